#include "forms/mainwindow/tablekeys.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>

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

// The cell editor hands its text to the table, as it does when it loses the focus.
void TableButtonKeys::commitEditedCell()
{
    QWidget *editor = QApplication::focusWidget();
    if (editor && editor != m_table && m_table->isAncestorOf(editor))
        emit m_table->itemDelegate()->commitData(editor);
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
    commitEditedCell();
    button->click();
    // The table's rows are read again; the keyboard stays with it.
    m_table->setFocus();
    return true;
}
