#include "forms/common/wholevaluetips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace {

bool lineEditCutsText(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
        ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QMargins margins = edit->textMargins();
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                         .width() - margins.left() - margins.right() - 4; // the edit's own inset
    return edit->fontMetrics().horizontalAdvance(edit->displayText()) > room;
}

bool cellCutsText(const QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.rect = view->visualRect(index);
    const QSize needed = view->itemDelegate(index)->sizeHint(option, index);
    return needed.width() > option.rect.width() || needed.height() > option.rect.height();
}

} // namespace

void WholeValueTips::install(QWidget *root)
{
    auto *tips = new WholeValueTips(root);
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        edit->installEventFilter(tips);
    // The tips of a view come to its viewport.
    for (QAbstractItemView *view : root->findChildren<QAbstractItemView *>())
        view->viewport()->installEventFilter(tips);
}

QString WholeValueTips::tipText(const QString &value)
{
    QString text = value;
    if (text.size() > MostCharacters) {
        int cut = MostCharacters;
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        text = text.left(cut) + QChar(0x2026);
    }
    // Rich text is what makes a tip wrap its lines; the value itself stays plain.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

bool WholeValueTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
        // An edit with a tip of its own keeps it.
        if (!edit->toolTip().isEmpty())
            return false;
        if (edit->displayText().isEmpty() || !lineEditCutsText(edit)) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), tipText(edit->displayText()), edit);
        return true;
    }
    auto *viewport = qobject_cast<QWidget *>(watched);
    auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    if (!view)
        return false;
    const QModelIndex index = view->indexAt(help->pos());
    if (!index.isValid() || index.data(Qt::ToolTipRole).isValid())
        return false; // the view shows a cell's own tip as usual
    const QString value = index.data(Qt::DisplayRole).toString();
    if (value.isEmpty() || !cellCutsText(view, index)) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(help->globalPos(), tipText(value), viewport, view->visualRect(index));
    return true;
}
