#include "forms/common/rowfollower.h"

#include <QKeyEvent>
#include <QTableWidget>

#include <algorithm>

KeyboardRowFollower::KeyboardRowFollower(QTableWidget *table) : QObject(table), m_table(table)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, &KeyboardRowFollower::settle);
    table->installEventFilter(this);
}

bool KeyboardRowFollower::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the table moves its current row.
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter opens the current row at once, also the one the keys started on.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        m_quiet.stop();
        if (m_table->currentRow() >= 0)
            emit rowChosen(m_table->currentRow());
        return true;
    }
    if (!m_quiet.isActive())
        m_rowBefore = m_table->currentRow();
    m_quiet.start();
    // In a list of rows Home and End go to the first and the last row, not to the first
    // and last column of the row.
    const bool home = key->key() == Qt::Key_Home;
    if ((home || key->key() == Qt::Key_End) && key->modifiers() == Qt::NoModifier
        && m_table->rowCount() > 0) {
        const int column = std::max(m_table->currentColumn(), 0);
        m_table->setCurrentCell(home ? 0 : m_table->rowCount() - 1, column);
        return true;
    }
    return false;
}

void KeyboardRowFollower::settle()
{
    const int row = m_table->currentRow();
    if (row >= 0 && row != m_rowBefore)
        emit rowChosen(row);
}
