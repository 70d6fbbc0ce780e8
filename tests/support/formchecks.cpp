#include "formchecks.h"

#include "forms/common/formlook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

QString describe(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool isFormWidget(const QWidget *widget)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

QRect lineEditContents(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    const QMargins margins = edit->textMargins();
    return edit->style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
        .marginsRemoved(margins);
}

namespace {

QStyleOptionGroupBox groupBoxOption(const QGroupBox *box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!box->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    option.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return option;
}

QRect groupBoxTitle(const QGroupBox *box)
{
    const QStyleOptionGroupBox option = groupBoxOption(box);
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel,
                                        box);
}

QRect groupBoxFrame(const QGroupBox *box)
{
    const QStyleOptionGroupBox option = groupBoxOption(box);
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame,
                                        box);
}

QRect comboField(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                          QStyle::SC_ComboBoxEditField, combo);
}

// Where a widget's text is drawn, in its parent's coordinates; empty for widgets without text.
QRect textArea(const QWidget *widget)
{
    QRect area;
    if (auto label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty())
            return {};
        if (label->wordWrap())
            area = label->contentsRect();
        else
            area = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                       label->sizeHint(), label->rect());
    } else if (qobject_cast<const QCheckBox *>(widget) ||
               qobject_cast<const QRadioButton *>(widget)) {
        area = QStyle::alignedRect(widget->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter,
                                   QSize(widget->sizeHint().width(), widget->height()),
                                   widget->rect());
    } else if (qobject_cast<const QPushButton *>(widget)) {
        area = widget->rect();
    } else if (auto combo = qobject_cast<const QComboBox *>(widget)) {
        area = comboField(combo);
    } else if (auto view = qobject_cast<const QAbstractItemView *>(widget)) {
        area = view->contentsRect(); // headers and cells lie inside the frame
    } else if (auto edit = qobject_cast<const QLineEdit *>(widget)) {
        area = lineEditContents(edit);
    } else if (auto box = qobject_cast<const QGroupBox *>(widget)) {
        area = groupBoxTitle(box);
    } else if (auto tabs = qobject_cast<const QTabWidget *>(widget)) {
        area = tabs->tabBar()->geometry();
    } else {
        return {};
    }
    return area.translated(widget->pos());
}

// What a widget paints over the widgets below it: a plain label only its text.
QRect coveredArea(const QWidget *widget)
{
    auto label = qobject_cast<const QLabel *>(widget);
    if (label && !label->autoFillBackground() && label->frameShape() == QFrame::NoFrame)
        return textArea(widget);
    return widget->geometry();
}

// Each text whole in the rectangle its style gives it.
void checkTextFits(QWidget *widget, QStringList &problems)
{
    const QFontMetrics metrics = widget->fontMetrics();
    auto report = [&](const QString &what, const QString &text, const QSize &needed,
                      const QSize &given) {
        problems << QStringLiteral("%1: %2 \"%3\" needs %4x%5, has %6x%7")
                        .arg(describe(widget), what, text)
                        .arg(needed.width())
                        .arg(needed.height())
                        .arg(given.width())
                        .arg(given.height());
    };
    auto check = [&](const QString &what, const QString &text, const QSize &needed,
                     const QSize &given) {
        if (needed.width() > given.width() || needed.height() > given.height())
            report(what, text, needed, given);
    };

    if (auto label = qobject_cast<QLabel *>(widget)) {
        if (label->text().isEmpty())
            return;
        if (label->wordWrap())
            check("label", label->text(),
                  QSize(label->width(), label->heightForWidth(label->width())), label->size());
        else
            check("label", label->text(), label->sizeHint(), label->size());
    } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
        auto button = static_cast<QAbstractButton *>(widget);
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const bool radio = qobject_cast<QRadioButton *>(widget);
        const QRect contents = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, button);
        // The hint holds the indicator, the spacing and the text.
        check("button", button->text(), QSize(button->sizeHint().width(), metrics.height()),
              QSize(button->width(), contents.height()));
    } else if (auto button = qobject_cast<QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (button->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        check("push button", button->text(),
              QSize(metrics.horizontalAdvance(button->text()), metrics.height()), contents.size());
    } else if (auto edit = qobject_cast<QLineEdit *>(widget)) {
        check("line of text", QStringLiteral("Ągjpy,"), QSize(1, metrics.height()),
              lineEditContents(edit).size());
    } else if (auto combo = qobject_cast<QComboBox *>(widget)) {
        const QRect field = comboField(combo);
        for (int i = 0; i < combo->count(); ++i)
            check("entry", combo->itemText(i),
                  QSize(metrics.horizontalAdvance(combo->itemText(i)), metrics.height()),
                  field.size());
    } else if (auto box = qobject_cast<QGroupBox *>(widget)) {
        const QRect title = groupBoxTitle(box);
        QFont bold = box->font();
        bold.setBold(true);
        // Some styles draw the title bold; either way it must fit.
        const int width = qMax(metrics.horizontalAdvance(box->title()),
                               QFontMetrics(bold).horizontalAdvance(box->title()));
        check("title", box->title(), QSize(width, metrics.height()),
              QSize(box->width() - title.left(), title.height()));
        const QRect frame = groupBoxFrame(box);
        for (QWidget *child : box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->geometry().top() <= qMax(frame.top(), title.bottom()))
                problems << QStringLiteral("%1 %2 lies on the title %3 or top edge (y %4) of %5")
                                .arg(describe(child), rectText(child->geometry()), rectText(title))
                                .arg(frame.top())
                                .arg(describe(box));
        }
    } else if (auto tabs = qobject_cast<QTabWidget *>(widget)) {
        QTabBar *bar = tabs->tabBar();
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i)
            check("tab", bar->tabText(i),
                  QSize(bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + space,
                        bar->fontMetrics().height()),
                  bar->tabRect(i).size());
        check("tab bar", QString(), bar->sizeHint(), bar->size());
    } else if (auto table = qobject_cast<QTableView *>(widget)) {
        QHeaderView *header = table->horizontalHeader();
        QFont bold = header->font();
        bold.setBold(true);
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // A list that fits its columns to its width fills it exactly and keeps its first two
        // captions (id and title) whole; the others give way where it is narrow.
        const bool ownSections = table->property(FormLook::OwnSectionsProperty).toBool();
        if (ownSections) {
            int width = 0;
            for (int i = 0; i < header->count(); ++i)
                width += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
            if (table->isVisible() && width != table->viewport()->width())
                problems << QStringLiteral("%1: columns are %2 wide, the list %3")
                                .arg(describe(table))
                                .arg(width)
                                .arg(table->viewport()->width());
        }
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || (ownSections && i > 1))
                continue;
            const QString text = table->model()->headerData(i, Qt::Horizontal).toString();
            const QSize given(header->sectionSize(i), header->height());
            check("header", text, QSize(header->sectionSizeHint(i), 0), given);
            check("header", text,
                  QSize(QFontMetrics(bold).horizontalAdvance(text) + 2 * margin,
                        QFontMetrics(bold).height()),
                  given);
            if (ownSections)
                continue;
            // Only a section that needs more room than the table gives grows, and only by that.
            const int expected = qMax(header->defaultSectionSize(), header->sectionSizeHint(i));
            if (header->sectionSize(i) != expected)
                problems << QStringLiteral("%1: header \"%2\" is %3 wide, expected %4")
                                .arg(describe(table), text)
                                .arg(header->sectionSize(i))
                                .arg(expected);
        }
    }
}

// No widget lies on a sibling's text, and no text runs out of its parent.
void checkSiblings(QWidget *parent, QStringList &problems)
{
    QList<QWidget *> children;
    for (QWidget *child : parent->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && isFormWidget(child))
            children << child;
    QRect inside = parent->rect();
    if (auto box = qobject_cast<QGroupBox *>(parent))
        inside = groupBoxFrame(box).adjusted(1, 1, -1, -1);
    for (int i = 0; i < children.size(); ++i) {
        const QRect text = textArea(children.at(i));
        if (text.isEmpty())
            continue;
        if (!inside.contains(text))
            problems << QStringLiteral("%1: text %2 runs out of %3 %4")
                            .arg(describe(children.at(i)), rectText(text), describe(parent),
                                 rectText(inside));
        // Widgets made later lie on top of earlier ones.
        for (int j = 0; j < children.size(); ++j) {
            if (j == i)
                continue;
            const QRect other = j > i ? coveredArea(children.at(j)) : textArea(children.at(j));
            if (other.intersects(text))
                problems << QStringLiteral("%1 %2 and the text of %3 %4 overlap")
                                .arg(describe(children.at(j)), rectText(other),
                                     describe(children.at(i)), rectText(text));
        }
    }
}

} // namespace

QStringList formProblems(QWidget *form)
{
    QStringList problems;
    QList<QWidget *> widgets = form->findChildren<QWidget *>();
    widgets.prepend(form);
    for (QWidget *widget : qAsConst(widgets)) {
        if ((!isFormWidget(widget) && widget != form) || !widget->isVisible())
            continue;
        checkTextFits(widget, problems);
        checkSiblings(widget, problems);
    }
    problems.removeDuplicates();
    return problems;
}

// Shows the form so the style sheet is applied, page by page for the main window.
QStringList shownFormProblems(QWidget *form)
{
    form->show();
    if (!QTest::qWaitForWindowExposed(form))
        return {QStringLiteral("%1 was never shown").arg(describe(form))};
    QStringList problems;
    if (auto tabs = form->findChild<QTabWidget *>()) {
        for (int page = 0; page < tabs->count(); ++page) {
            tabs->setCurrentIndex(page);
            QCoreApplication::processEvents();
            problems << formProblems(form);
        }
        tabs->setCurrentIndex(0);
    } else {
        problems << formProblems(form);
    }
    problems.removeDuplicates();
    return problems;
}

