#ifndef QUILLMERE_BOOKSLIST_H
#define QUILLMERE_BOOKSLIST_H

#include "core/list/listorder.h"
#include "core/store/booklistcache.h"
#include "core/store/listread.h"

#include <QLocale>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

// What a books list shows: every book of the catalogue in the order a header click chose
// (the column and its direction), narrowed to the books that match the quick filter while
// one is on. It keeps the ids read from the catalogue (BookListCache) and the sorted order,
// so that the program's own writes move only the books written, by a binary search of
// their places, instead of reading, sorting and showing every book again.
class BooksList
{
public:
    // One book joining or leaving the rows shown; applied in turn, each to the rows as the
    // ones before left them.
    struct Edit
    {
        enum Kind { Remove, Insert };
        Kind kind;
        int row;
        qint64 id;
    };

    // How the rows shown were brought up to date.
    struct Refill
    {
        // Busy or Failed: the catalogue could not be read, and the rows stay as they were.
        ListRead result = ListRead::Done;
        // The rows shown were made anew (the catalogue changed otherwise than by the
        // program's own writes, or they could not follow them): hand every id over.
        bool reset = false;
        // Otherwise the rows that moved, in the order to apply them.
        std::vector<Edit> edits;
        // The books whose texts may have changed; none: every book.
        std::optional<QSet<qint64>> written;
        // Something in the catalogue changed since the last refill.
        bool changed = false;
    };

    // The list's columns as qmrmain names them: id, title, genre, publication date.
    static QStringList columns();

    explicit BooksList(const QStringList &columns = BooksList::columns());

    // The ids read from the catalogue, which the program's writes keep exact.
    BookListCache &cache() { return m_cache; }

    // The column sorted by (0: the id) and its direction; set before the first refill.
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void setSort(int column, Qt::SortOrder order);
    // The language whose alphabet a sorted list follows. True when the rows shown changed
    // for it; Busy or Failed leaves them as they were.
    bool setLocale(const QLocale &locale);

    // Reads what changed in the catalogue. The program's own writes move only the books
    // they wrote; anything else reads every book again.
    Refill refresh();

    // A click on a header: sorts by that column, or turns the order round when it is the
    // column already sorted by. When the books cannot be read, the order stays as it was.
    ListRead sortBy(int column);

    // The quick filter: the ids that match, ascending, or none for every book.
    void setFilter(std::optional<std::vector<qint64>> matching);
    bool isFiltered() const { return m_filter.has_value(); }

    // The ids of the rows shown, in their order.
    const std::vector<qint64> &shown() const { return m_shown; }
    // Every book of the catalogue, filtered or not.
    std::size_t bookCount() const { return m_listedCount; }

private:
    QString sortedColumn() const { return m_columns.value(m_sortColumn); }
    // Every book in the order chosen; when they cannot be read the order stays as it was.
    ListRead order();
    // The order chosen, every book.
    std::vector<qint64> listed() const;
    void showListed();
    // Moves the books written to their places; false when only a new order will do.
    bool follow(const QSet<qint64> &written, Refill &refill);
    // The book's row in the whole list, or -1 when the catalogue no longer holds it.
    int listedRow(qint64 id) const;

    QStringList m_columns;
    QLocale m_locale;
    BookListCache m_cache;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    // Every book sorted by the column, while it is not the id; kept for the second click.
    ListOrder::SortedBooks m_sorted;
    // The order is the ids' own: the list is sorted by the id, or the column's texts could
    // not be read.
    bool m_byId = true;
    std::optional<std::vector<qint64>> m_filter;
    std::vector<qint64> m_shown;
    std::size_t m_listedCount = 0;
};

#endif
