#include "forms/mainwindow/detailcolumns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

void showTextColumnsOnly(QTableWidget *table)
{
    table->hideColumn(0);
    table->hideColumn(1);
    const int visible = table->columnCount() - 2;
    if (visible <= 0)
        return;
    // The room beside the row numbers, with a vertical scroll bar shown.
    const int room = table->width() - 2 * table->frameWidth() -
                     table->verticalHeader()->sizeHint().width() -
                     table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    QHeaderView *header = table->horizontalHeader();
    if (header->defaultSectionSize() * visible > room)
        header->setDefaultSectionSize(room / visible);
}
