/*
 * Keeps an in-memory copy of book rows usable across the program's own writes. An OwnWrite object
 * brackets one write and hands the stamps from both ends to noteOwnWrite(), which either marks the
 * book as stale or drops the copy. Marked books are read again only when isCurrent() is next
 * asked, so callers ask it before they use the rows or indexOf(). After a false answer the copy
 * has to be refilled through reset().
 */
#include "core/booklistcache.h"

#include "core/catalogue.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

const char *const BookRowSql = "SELECT id, tytul, gatunek, rok_wyd FROM qmrmain WHERE id = ?";

} // namespace

// Must be built before the write starts and destroyed after it is committed, since the two stamps
// are read at exactly those moments.
BookListCache::OwnWrite::OwnWrite(BookListCache &cache, int bookId)
    : m_cache(cache), m_before(CatalogueStamp::read()), m_bookId(bookId)
{
}

BookListCache::OwnWrite::~OwnWrite()
{
    m_cache.noteOwnWrite(m_before, CatalogueStamp::read(), m_bookId);
}

void BookListCache::noteOwnWrite(const CatalogueStamp &before, const CatalogueStamp &after,
                                 int bookId)
{
    if (!m_valid)
        return;
    // A `before` stamp other than m_stamp means the file had already changed since the rows were
    // matched to it, so rereading this one book could not bring them up to date.
    if (before != m_stamp || !after.isValid()) {
        invalidate();
        return;
    }
    // Every committed write moves the counter: an equal stamp means nothing was written (a
    // save of the values already stored), and the rows need not be read again.
    if (after == before)
        return;
    m_stamp = after;
    if (bookId > 0) {
        m_stale.insert(bookId);
        m_unshown.insert(bookId);
    }
}

bool BookListCache::isCurrent()
{
    if (!m_valid)
        return false;
    // The stamp is compared first, so no book is reread for a copy that is dropped anyway. A
    // reread that fails halfway leaves some rows new and some old, hence the invalidate().
    if (CatalogueStamp::read() != m_stamp || !rereadStale()) {
        invalidate();
        return false;
    }
    return true;
}

bool BookListCache::rereadStale()
{
    if (m_stale.isEmpty())
        return true;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return false;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(QLatin1String(BookRowSql)))
        return false;
    for (int id : qAsConst(m_stale)) {
        query.addBindValue(id);
        if (!query.exec())
            return false;
        const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        // The position is kept as a number because inserting or erasing in m_ids invalidates `at`,
        // and m_rows must change at the same place. With ids 2, 5, 9, a new book 7 gets index 2 in
        // both vectors.
        const auto index = at - m_ids.begin();
        const bool listed = at != m_ids.end() && *at == id;
        if (query.next()) {
            Row row;
            for (int column = 0; column < Columns; ++column)
                row[column] = query.value(column).toString();
            if (listed) {
                m_rows[index] = std::move(row);
            } else {
                m_ids.insert(at, id);
                m_rows.insert(m_rows.begin() + index, std::move(row));
            }
        } else if (listed) {
            m_ids.erase(at);
            m_rows.erase(m_rows.begin() + index);
        }
        query.finish();
    }
    m_stale.clear();
    return true;
}

// Ids must strictly ascend: 3, 5, 5 is sorted but refused because of the repeat. A refused list
// leaves m_valid false, so isCurrent() keeps answering false.
void BookListCache::reset(std::vector<Row> rows, std::vector<int> ids, const CatalogueStamp &stamp)
{
    m_rows = std::move(rows);
    m_ids = std::move(ids);
    // Rows must come in ascending id order for the lookups; anything else is not kept.
    m_valid = stamp.isValid() && m_ids.size() == m_rows.size() && std::is_sorted(m_ids.begin(), m_ids.end()) &&
              std::adjacent_find(m_ids.begin(), m_ids.end()) == m_ids.end();
    m_stamp = stamp;
    m_stale.clear();
    m_unshown.clear();
}

void BookListCache::invalidate()
{
    m_valid = false;
    m_stale.clear();
    m_unshown.clear();
}

int BookListCache::indexOf(int bookId) const
{
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), bookId);
    return at != m_ids.end() && *at == bookId ? int(at - m_ids.begin()) : -1;
}

QSet<int> BookListCache::takeUnshown()
{
    // Swapping empties the member, so each change is handed out once. Deleted books are among the
    // ids too, and indexOf() gives -1 for them.
    QSet<int> unshown;
    unshown.swap(m_unshown);
    return unshown;
}
