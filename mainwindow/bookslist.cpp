#include "mainwindow/quillmere.h"

#include "storage/catalogue.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <array>
#include <vector>

namespace {

const char *const BooksListSql = "SELECT id, tytul, gatunek, rok_wyd FROM qmrmain";
constexpr int BooksListColumns = 4;
using BooksListRow = std::array<QString, BooksListColumns>;

// Brings the list to exactly these rows. Items whose text is already right are kept, so a
// refill after one saved or deleted book touches a handful of items instead of recreating
// every one; the result is the same list as a fresh fill, with no selection and no
// current cell.
void showRows(QTableWidget *list, const std::vector<BooksListRow> &rows)
{
    const bool updates = list->updatesEnabled();
    list->setUpdatesEnabled(false);
    list->selectionModel()->clear();
    list->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int column = 0; column < BooksListColumns; ++column) {
            const QString &text = rows[row][column];
            QTableWidgetItem *item = list->item(row, column);
            if (!item)
                list->setItem(row, column, new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
    }
    list->scrollToTop();
    list->setUpdatesEnabled(updates);
}

} // namespace

void Quillmere::FillBooksList()
{
    std::vector<BooksListRow> rows;
    {
        CatalogueConnection catalogue;
        if (!catalogue.isOpen())
            return;
        QSqlQuery query(catalogue.database());
        query.setForwardOnly(true);
        query.exec(QLatin1String(BooksListSql)); // a failed query simply gives no rows
        const QSqlRecord record = query.record();
        const int positions[BooksListColumns] = {
            record.indexOf(QStringLiteral("id")), record.indexOf(QStringLiteral("tytul")),
            record.indexOf(QStringLiteral("gatunek")), record.indexOf(QStringLiteral("rok_wyd"))};
        while (query.next()) {
            BooksListRow row;
            for (int column = 0; column < BooksListColumns; ++column)
                row[column] = query.value(positions[column]).toString();
            rows.push_back(std::move(row));
        }
    }
    showRows(ui.tableWidget_BooksList, rows);
}

void Quillmere::BooksListClicked(QTableWidgetItem *item)
{
    if (!item)
        return;
    QString id = item->text();
    if (item->column() != 0) {
        const QTableWidgetItem *idItem = ui.tableWidget_BooksList->item(item->row(), 0);
        id = idItem ? idItem->text() : QString();
    }
    SetRecAkt(id);
}
