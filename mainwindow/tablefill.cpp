#include "mainwindow/tablefill.h"

#include <QAbstractItemModel>
#include <QTableWidget>

TableFill::TableFill(QTableWidget *table) : m_table(table), m_quiet(table->model())
{
}

TableFill::~TableFill()
{
    m_quiet.unblock();
    QAbstractItemModel *model = m_table->model();
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (rows > 0 && columns > 0)
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, columns - 1));
}
