#include "listview.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTest>

#include <algorithm>

QString ListView::text(const QAbstractItemView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

QList<QStringList> ListView::rows(const QAbstractItemView *view)
{
    QList<QStringList> rows;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

int ListView::rowCount(const QAbstractItemView *view)
{
    return view->model()->rowCount();
}

QPoint ListView::cellCentre(QAbstractItemView *view, int row, int column)
{
    const QModelIndex index = view->model()->index(row, column);
    if (!index.isValid())
        qFatal("no cell %d,%d", row, column);
    view->scrollTo(index);
    return view->visualRect(index).center();
}

void ListView::click(QAbstractItemView *view, int row, int column, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cellCentre(view, row, column));
}

void ListView::setCurrentRow(QAbstractItemView *view, int row, int column)
{
    view->setCurrentIndex(view->model()->index(row, column));
}

QList<int> ListView::selectedRows(const QAbstractItemView *view)
{
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}
