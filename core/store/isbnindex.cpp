#include "core/store/isbnindex.h"

#include "core/model/bookfields.h"
#include "core/model/isbn.h"
#include "core/store/catalogueschema.h"
#include "core/store/sqlerrortext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <string_view>

namespace {

// %1 the ISBN rule's function, %2 the books, %3 the ISBN column. Naming no other column
// lets SQLite read the books' index, which holds the ISBNs, instead of every field.
const char *const AllIsbnsSql = "SELECT id, %1(%3) FROM %2 WHERE %3 <> ''";
const char *const OneIsbnSql = "SELECT %1(%3) FROM %2 WHERE id = ?";

QString sql(const char *pattern)
{
    return QString::fromLatin1(pattern).arg(QLatin1String(Isbn::SqlFunctionName),
                                            QLatin1String(CatalogueSchema::BooksTable),
                                            QLatin1String(BookFields[IsbnField].column));
}

quint64 hashOf(const QString &normalised)
{
    return std::hash<std::u16string_view>()(std::u16string_view(
        reinterpret_cast<const char16_t *>(normalised.utf16()), size_t(normalised.size())));
}

} // namespace

std::optional<std::vector<qint64>> IsbnIndex::candidates(const QSqlDatabase &db,
                                                         const QString &normalised, QString *error)
{
    const bool current = m_valid && CatalogueStamp::read() == m_stamp;
    if (!(current ? rereadStale(db, error) : readAll(db, error))) {
        invalidate();
        return std::nullopt;
    }
    const Book key{hashOf(normalised), 0};
    std::vector<qint64> ids;
    for (auto at = std::lower_bound(m_byHash.begin(), m_byHash.end(), key, hashOrder);
         at != m_byHash.end() && at->hash == key.hash; ++at)
        ids.push_back(at->id);
    return ids;
}

void IsbnIndex::noteWrite(const CatalogueStamp &before, const CatalogueStamp &after, bool alone,
                          qint64 bookId)
{
    if (!m_valid)
        return;
    if (!alone || before != m_stamp || !after.isValid() || !after.sameFile(before)) {
        invalidate();
        return;
    }
    // An equal stamp: nothing was committed.
    if (after == before)
        return;
    m_stamp = after;
    if (bookId > 0)
        m_stale.insert(bookId);
}

void IsbnIndex::invalidate()
{
    m_valid = false;
    m_stale.clear();
    m_byHash.clear();
    m_byHash.shrink_to_fit();
    m_byId.clear();
    m_byId.shrink_to_fit();
}

bool IsbnIndex::readAll(const QSqlDatabase &db, QString *error)
{
    invalidate();
    // Taken before the rows: a write that comes between makes the next look-up read again.
    m_stamp = CatalogueStamp::read();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql(AllIsbnsSql))) {
        *error = sqlErrorText(query.lastError());
        return false;
    }
    while (query.next()) {
        const QString normalised = query.value(1).toString();
        if (!normalised.isEmpty())
            m_byId.push_back(Book{hashOf(normalised), query.value(0).toLongLong()});
    }
    if (query.lastError().isValid()) {
        *error = sqlErrorText(query.lastError());
        return false;
    }
    std::sort(m_byId.begin(), m_byId.end(), [](const Book &a, const Book &b) { return a.id < b.id; });
    m_byHash = m_byId;
    std::sort(m_byHash.begin(), m_byHash.end(), hashOrder);
    // An invalid stamp (no file, WAL mode) equals nothing: every look-up reads again.
    m_valid = m_stamp.isValid();
    return true;
}

bool IsbnIndex::rereadStale(const QSqlDatabase &db, QString *error)
{
    if (m_stale.isEmpty())
        return true;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql(OneIsbnSql))) {
        *error = sqlErrorText(query.lastError());
        return false;
    }
    for (const qint64 id : qAsConst(m_stale)) {
        query.addBindValue(id);
        if (!query.exec()) {
            *error = sqlErrorText(query.lastError());
            return false;
        }
        forget(id);
        // A deleted book gives no row.
        if (query.next()) {
            const QString normalised = query.value(0).toString();
            if (!normalised.isEmpty())
                add(id, hashOf(normalised));
        }
        query.finish();
    }
    m_stale.clear();
    return true;
}

bool IsbnIndex::hashOrder(const Book &a, const Book &b)
{
    return a.hash != b.hash ? a.hash < b.hash : a.id < b.id;
}

void IsbnIndex::forget(qint64 id)
{
    const auto byId = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                       [](const Book &book, qint64 wanted) { return book.id < wanted; });
    if (byId == m_byId.end() || byId->id != id)
        return;
    const auto at = std::lower_bound(m_byHash.begin(), m_byHash.end(), *byId, hashOrder);
    if (at != m_byHash.end() && at->hash == byId->hash && at->id == id)
        m_byHash.erase(at);
    m_byId.erase(byId);
}

void IsbnIndex::add(qint64 id, quint64 hash)
{
    const Book book{hash, id};
    m_byId.insert(std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                   [](const Book &b, qint64 wanted) { return b.id < wanted; }),
                  book);
    m_byHash.insert(std::lower_bound(m_byHash.begin(), m_byHash.end(), book, hashOrder), book);
}
