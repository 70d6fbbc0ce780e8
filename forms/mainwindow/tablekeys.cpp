#include "forms/mainwindow/tablekeys.h"

#include "forms/mainwindow/detailtables.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTableWidget>

#include <algorithm>

namespace {

// Columns 0 and 1 hold the row's id and its book's id.
constexpr int FirstTextColumn = 2;

} // namespace

TableButtonKeys::TableButtonKeys(QTableWidget *table, QAbstractButton *newButton,
                                 QAbstractButton *saveButton, QAbstractButton *deleteButton)
    : QObject(table), m_table(table), m_new(newButton), m_save(saveButton), m_delete(deleteButton)
{
    table->installEventFilter(this);
}

QAbstractButton *TableButtonKeys::buttonFor(const QEvent *event) const
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Insert && modifiers == Qt::NoModifier)
        return m_new;
    if (key->key() == Qt::Key_Delete
        && (modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier))
        return m_delete;
    if (key->key() == Qt::Key_S && modifiers == Qt::ControlModifier)
        return m_save;
    return nullptr;
}

bool TableButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_table)
        return false;
    // Keys the cell editor does not use come on to the table, the window's shortcuts
    // included: those are claimed here first.
    if (event->type() == QEvent::ShortcutOverride) {
        if (buttonFor(event)) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    QAbstractButton *button = buttonFor(event);
    if (!button)
        return false;
    // The cell being edited hands its text to the table, as on every way out of the book.
    commitOpenCellEditor(m_table);
    const int row = m_table->currentRow();
    const int column = m_table->currentColumn();
    button->click();
    // The table's rows are read again; the keyboard stays with it, in the cell it was in,
    // or in the first text cell of a row just added, ready for typing.
    m_table->setFocus();
    const int rows = m_table->rowCount();
    if (rows == 0)
        return true;
    if (button == m_new)
        m_table->setCurrentCell(rows - 1, FirstTextColumn);
    else
        m_table->setCurrentCell(std::min(std::max(row, 0), rows - 1), std::max(column, 0));
    return true;
}
