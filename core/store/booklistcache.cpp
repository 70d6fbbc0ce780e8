#include "core/store/booklistcache.h"

#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/store/bulkread.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// Every id. Without an order SQLite reads them from the narrowest index, a fraction of the
// table, whose rows carry the descriptions; they are put in id order here.
const QString &listSql()
{
    static const QString sql = QStringLiteral("SELECT id FROM %1")
                                   .arg(QLatin1String(CatalogueSchema::BooksTable));
    return sql;
}

// Whether one book is there.
const QString &bookRowSql()
{
    static const QString sql = QStringLiteral("SELECT id FROM %1 WHERE id = ?")
                                   .arg(QLatin1String(CatalogueSchema::BooksTable));
    return sql;
}

} // namespace

std::optional<BookListCache::Listing> BookListCache::read()
{
    Listing listing;
    listing.stamp = CatalogueStamp::read();
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return std::nullopt;
    // A failed statement gives the rows read until then, and the listing is not complete.
    const ListReads::LockWait wait(catalogue.database());
    listing.result = BulkRead::ids(catalogue.database(), listSql(), listing.ids);
    listing.complete = listing.result == ListRead::Done;
    std::sort(listing.ids.begin(), listing.ids.end());
    return listing;
}

void BookListCache::noteWrite(const CatalogueStamp &before, const CatalogueStamp &after, bool alone,
                              qint64 bookId)
{
    m_isbns.noteWrite(before, after, alone, bookId);
    if (!m_valid)
        return;
    if (!alone || before != m_stamp || !after.isValid() || !after.sameFile(before)) {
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
    const ListReads::LockWait wait(catalogue.database());
    QSqlQuery query(catalogue.database());
    if (!ListReads::prepare(query, bookRowSql()))
        return false;
    for (qint64 id : qAsConst(m_stale)) {
        query.addBindValue(id);
        if (!query.exec()) {
            ListReads::noted(query.lastError());
            return false;
        }
        const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        const bool listed = at != m_ids.end() && *at == id;
        if (query.next()) {
            if (!listed)
                m_ids.insert(at, id);
        } else if (listed) {
            m_ids.erase(at);
        }
        query.finish();
    }
    m_stale.clear();
    return true;
}

void BookListCache::reset(Listing listing)
{
    m_ids = std::move(listing.ids);
    // Room for new books, so that adding one does not copy every id to a new array.
    m_ids.reserve(m_ids.size() + m_ids.size() / 16 + 16);
    // Rows must come in ascending id order for the lookups; anything else is not kept.
    m_valid = listing.complete && listing.stamp.isValid() &&
              std::is_sorted(m_ids.begin(), m_ids.end()) &&
              std::adjacent_find(m_ids.begin(), m_ids.end()) == m_ids.end();
    m_stamp = listing.stamp;
    m_stale.clear();
    m_unshown.clear();
}

void BookListCache::invalidate()
{
    m_isbns.invalidate();
    m_valid = false;
    m_stale.clear();
    m_unshown.clear();
}

int BookListCache::indexOf(qint64 bookId) const
{
    const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), bookId);
    return at != m_ids.end() && *at == bookId ? int(at - m_ids.begin()) : -1;
}

QSet<qint64> BookListCache::takeUnshown()
{
    QSet<qint64> unshown;
    unshown.swap(m_unshown);
    return unshown;
}
