#include "core/store/cataloguewrite.h"

#include "core/store/sqlerrortext.h"
#include "core/store/booklistcache.h"
#include "core/store/cataloguechanges.h"
#include "core/store/schemaversions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const BeginSql = "BEGIN IMMEDIATE";
const char *const CommitSql = "COMMIT";
const char *const RollbackSql = "ROLLBACK";
const char *const DataVersionSql = "PRAGMA data_version";
// Every row the connection's statements and their triggers changed since it opened.
const char *const TotalChangesSql = "SELECT total_changes()";

} // namespace

CatalogueWrite::CatalogueWrite(QSqlDatabase db, BookListCache *cache, qint64 bookId)
    : m_db(db), m_cache(cache), m_bookId(bookId)
{
}

CatalogueWrite::~CatalogueWrite()
{
    if (m_open)
        run(RollbackSql);
    if (!m_begun)
        return;
    if (!m_cache) {
        CatalogueChanges::instance()->noteWrite();
        return;
    }
    const qint64 totalChanges = number(TotalChangesSql);
    const CatalogueStamp after = CatalogueStamp::read();
    const qint64 version = number(DataVersionSql);
    const bool alone = version >= 0 && version == m_version && m_totalChanges >= 0 &&
                       totalChanges - m_totalChanges == m_changed;
    CatalogueChanges::instance()->noteWrite({m_before, after, alone});
    m_cache->noteWrite(m_before, after, alone, m_bookId);
}

bool CatalogueWrite::begin()
{
    if (!run(BeginSql))
        return false;
    // A catalogue of a newer release is only read: its schema may hold what this one would
    // leave wrong. Checked under the lock, so it is the schema the write would meet.
    qint64 applicationId = 0;
    qint64 userVersion = 0;
    if (SchemaVersions::readStamp(m_db, &applicationId, &userVersion) &&
        SchemaVersions::isNewer(applicationId, userVersion)) {
        run(RollbackSql);
        m_error = SchemaVersions::newerCatalogueText();
        return false;
    }
    m_open = true;
    m_begun = true;
    if (!m_cache)
        return true;
    m_before = CatalogueStamp::read();
    m_version = number(DataVersionSql);
    m_totalChanges = number(TotalChangesSql);
    return true;
}

bool CatalogueWrite::commit()
{
    if (!m_open)
        return false;
    const bool committed = run(CommitSql);
    if (!committed) {
        const QString error = m_error;
        run(RollbackSql);
        m_error = error;
    }
    m_open = false;
    return committed;
}

bool CatalogueWrite::run(const char *sql)
{
    QSqlQuery query(m_db);
    if (query.exec(QLatin1String(sql)))
        return true;
    m_error = sqlErrorText(query.lastError());
    return false;
}

qint64 CatalogueWrite::number(const char *sql)
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(sql)) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}
