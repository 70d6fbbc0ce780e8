#include "forms/common/rowfollower.h"

#include <QKeyEvent>
#include <QTableView>

#include <algorithm>

KeyboardRowFollower::KeyboardRowFollower(QTableView *table) : QObject(table), m_table(table)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, &KeyboardRowFollower::settle);
    table->installEventFilter(this);
}

int KeyboardRowFollower::currentRow() const
{
    return m_table->currentIndex().row();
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
        if (currentRow() >= 0)
            emit rowChosen(currentRow());
        return true;
    }
    if (!m_quiet.isActive())
        m_rowBefore = currentRow();
    m_quiet.start();
    // In a list of rows Home and End go to the first and the last row, not to the first
    // and last column of the row.
    const bool home = key->key() == Qt::Key_Home;
    const QAbstractItemModel *model = m_table->model();
    if ((home || key->key() == Qt::Key_End) && key->modifiers() == Qt::NoModifier && model
        && model->rowCount() > 0) {
        const int column = std::max(m_table->currentIndex().column(), 0);
        m_table->setCurrentIndex(model->index(home ? 0 : model->rowCount() - 1, column));
        return true;
    }
    return false;
}

void KeyboardRowFollower::settle()
{
    const int row = currentRow();
    if (row >= 0 && row != m_rowBefore)
        emit rowChosen(row);
}
