#include "forms/mainwindow/quillmere.h"

#include "forms/mainwindow/tablefill.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using BooksListRow = BookListCache::Row;
constexpr int BooksListColumns = BookListCache::Columns;

void setRowTexts(QTableWidget *list, int row, const BooksListRow &texts)
{
    for (int column = 0; column < BooksListColumns; ++column) {
        const QString &text = texts[column];
        QTableWidgetItem *item = list->item(row, column);
        if (!item)
            list->setItem(row, column, new TextItem(text));
        else if (item->text() != text)
            item->setText(text);
    }
}

// Brings the list to exactly these rows. Items whose text is already right are kept; the
// result is the same list as a fresh fill, with no selection and no current cell.
void showRows(QTableWidget *list, const std::vector<BooksListRow> &rows)
{
    const int kept = list->rowCount();
    list->setRowCount(int(rows.size()));
    const TableFill fill(list);
    for (int row = 0; row < int(rows.size()); ++row) {
        if (row < kept) {
            setRowTexts(list, row, rows[row]);
            continue;
        }
        // A row just added has no items yet.
        for (int column = 0; column < BooksListColumns; ++column)
            list->setItem(row, column, new TextItem(rows[row][column]));
    }
}

int listedId(const QTableWidget *list, int row)
{
    const QTableWidgetItem *item = list->item(row, 0);
    return item ? item->text().toInt() : 0;
}

// The first row whose book id is `id` or higher (the rows are in id order); the row count
// when there is none.
int firstRowFrom(const QTableWidget *list, int id)
{
    int low = 0;
    int high = list->rowCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (listedId(list, middle) < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The list shows the rows in id order, so each changed book's row is found by a binary
// search and updated, inserted or removed; the highest ids go first so the lower rows
// keep their places.
void showChangedRows(QTableWidget *list, const BookListCache &books, const QSet<int> &changed)
{
    std::vector<int> ids(changed.begin(), changed.end());
    std::sort(ids.begin(), ids.end(), std::greater<int>());
    for (int id : ids) {
        const int low = firstRowFrom(list, id);
        const bool listed = low < list->rowCount() && listedId(list, low) == id;
        const int index = books.indexOf(id);
        if (index >= 0) {
            if (!listed)
                list->insertRow(low);
            setRowTexts(list, low, books.rows()[index]);
        } else if (listed) {
            list->removeRow(low);
        }
    }
}

// Puts the row at the top of the view.
void scrollToRow(QTableWidget *list, int row)
{
    if (row < 0)
        return;
    const bool perItem = list->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
    list->verticalScrollBar()->setValue(perItem ? row
                                                : list->verticalHeader()->sectionPosition(row));
}

} // namespace

// The list keeps its place: the book at the top of the view stays there (or, when it is
// gone, the one that followed it), so the rows the user scrolled to do not move.
void Quillmere::FillBooksList()
{
    QTableWidget *list = ui.tableWidget_BooksList;
    const bool updates = list->updatesEnabled();
    const int topRow = list->rowAt(0);
    const int topId = topRow >= 0 ? listedId(list, topRow) : 0;
    if (bookList.isCurrent()) {
        list->setUpdatesEnabled(false);
        showChangedRows(list, bookList, bookList.takeUnshown());
    } else {
        std::optional<BookListCache::Listing> listing = BookListCache::read();
        if (!listing)
            return;
        list->setUpdatesEnabled(false);
        // A statement that failed gives no rows, or the rows it read.
        showRows(list, listing->rows);
        bookList.reset(std::move(*listing));
    }
    list->selectionModel()->clear();
    if (topRow >= 0)
        scrollToRow(list, std::min(firstRowFrom(list, topId), list->rowCount() - 1));
    list->setUpdatesEnabled(updates);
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
