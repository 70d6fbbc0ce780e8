#include "forms/loans/loandateedit.h"

#include "core/model/loandate.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <limits>

namespace {

class LoanDateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        return new LoanDateEdit(parent);
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<LoanDateEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        model->setData(index, static_cast<LoanDateEdit *>(editor)->text(), Qt::EditRole);
    }

protected:
    // The focus going to the editor's own calendar does not end the edit.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            auto *edit = qobject_cast<LoanDateEdit *>(object);
            if (edit && ((edit->calendar() && edit->calendar()->isVisible())
                         || static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason))
                return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

LoanDateEdit::LoanDateEdit(QWidget *parent) : QLineEdit(parent)
{
    // A cell may hold a text of any length, as the other cells of the table.
    setMaxLength(std::numeric_limits<int>::max());
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("actionCalendar"));
    pick->setToolTip(tr("Choose the day in a calendar (Alt+Down)"));
    connect(pick, &QAction::triggered, this, &LoanDateEdit::showCalendar);
}

void LoanDateEdit::install(QTableWidget *table, const QList<int> &columns)
{
    auto *delegate = new LoanDateDelegate(table);
    for (int column : columns)
        table->setItemDelegateForColumn(column, delegate);
}

// The calendar is a child of the editor, so the table does not take its focus for the end
// of the edit.
void LoanDateEdit::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setObjectName(QStringLiteral("calendarWidget_Date"));
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &date) {
            setText(LoanDate::write(date));
            m_calendar->hide();
            setFocus(Qt::PopupFocusReason);
        });
        connect(m_calendar, &QCalendarWidget::clicked, m_calendar, &QCalendarWidget::activated);
    }
    const QDate typed = LoanDate::read(text());
    m_calendar->setSelectedDate(typed.isValid() ? typed : LoanDate::today());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void LoanDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier)
        || (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
