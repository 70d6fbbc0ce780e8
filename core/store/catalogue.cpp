#include "core/store/catalogue.h"

#include "core/store/sqlerrortext.h"
#include "core/model/bookfields.h"
#include "core/store/catalogueschema.h"
#include "core/store/foldedlike.h"
#include "core/store/schemaversions.h"
#include "core/store/sqlitehandle.h"
#include "core/model/isbn.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include <sys/stat.h>

const char *const CatalogueConnection::FileName = "qmrmain.db";

namespace {

QString &connectOptions()
{
    static QString options;
    return options;
}

// The default connection is registered once and then only opened and closed, so the
// driver never warns about a duplicate connection name.
QSqlDatabase defaultConnection()
{
    if (!QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)))
        return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    return QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
}

const char *const SchemaNamesSql =
    "SELECT name FROM sqlite_master WHERE type IN ('table', 'index')";
// A catalogue another program holds locked is left alone at once instead of after the
// driver's busy timeout; the setting lasts only until the connection closes.
const char *const NoBusyWaitSql = "PRAGMA busy_timeout = 0";

// Creates the indexes that are missing; any failure leaves the catalogue as it was.
void createIndexes(QSqlDatabase db)
{
    if (!db.transaction())
        return;
    QStringList statements;
    for (int table = 0; table < DetailTableCount; ++table)
        statements << CatalogueSchema::createDetailIndex(table);
    statements << CatalogueSchema::createBooksIndex();
    bool created = true;
    for (const QString &sql : qAsConst(statements)) {
        QSqlQuery query(db);
        created = created && query.exec(sql);
    }
    if (!created || !db.commit())
        db.rollback();
}

// Takes a catalogue of the first schema to the current one, stamped; all or nothing.
void completeSchema(QSqlDatabase db)
{
    if (!db.transaction())
        return;
    QStringList statements;
    for (int version = 2; version <= SchemaVersions::Current; ++version)
        statements << SchemaVersions::step(version);
    statements << SchemaVersions::stamp();
    bool made = true;
    for (const QString &sql : qAsConst(statements)) {
        QSqlQuery query(db);
        made = made && query.exec(sql);
    }
    if (!made || !db.commit())
        db.rollback();
}

} // namespace

CatalogueConnection::CatalogueConnection() : m_db(defaultConnection())
{
    // An operation called from inside another one shares the open connection and
    // leaves the closing to the outer one.
    if (m_db.isOpen()) {
        m_open = true;
        return;
    }
    // The relative name is resolved when the file is opened, so each opening reaches the
    // catalogue of the current working directory.
    m_db.setDatabaseName(QLatin1String(FileName));
    m_db.setConnectOptions(connectOptions());
    m_open = m_db.open();
    m_ownsOpen = m_open;
    // Searches ignore letter case beyond basic Latin through this function.
    if (m_open) {
        InstallFoldedLike(m_db);
        // ISBN searches compare by the import's rule through this one.
        Isbn::installSqlFunction(sqliteHandle(m_db));
    }
}

CatalogueConnection::~CatalogueConnection()
{
    if (m_ownsOpen)
        m_db.close();
}

QString CatalogueConnection::errorText() const
{
    return sqlErrorText(m_db.lastError());
}

void CatalogueConnection::setConnectOptions(const QString &options)
{
    connectOptions() = options;
}

bool CatalogueConnection::anyOpen()
{
    return QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection)) &&
           QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
}

bool DatabaseFileExists()
{
    struct stat status;
    return ::stat(CatalogueConnection::FileName, &status) == 0;
}

QVector<CatalogueFailure> CreateDatabase()
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return {{QStringLiteral("FAIL"), QStringLiteral("Fail conn not established")}};
    QVector<CatalogueFailure> failures;
    for (const QString &sql : SchemaVersions::step(1)) {
        QSqlQuery query(catalogue.database());
        if (!query.exec(sql))
            failures.append({QStringLiteral("Fail"), sqlErrorText(query.lastError())});
    }
    // The rest of the schema and its stamp are no part of what the user is told about:
    // without them the catalogue only reads more slowly, and is upgraded at the next start.
    // A file whose tables were not all made is no catalogue to stamp.
    if (failures.isEmpty())
        completeSchema(catalogue.database());
    return failures;
}

void AddIndexes()
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return;
    QSqlDatabase db = catalogue.database();
    QSet<QString> names;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QLatin1String(NoBusyWaitSql)))
            return;
        // A newer release's catalogue is only read.
        qint64 applicationId = 0;
        qint64 userVersion = 0;
        if (!SchemaVersions::readStamp(db, &applicationId, &userVersion) ||
            SchemaVersions::isNewer(applicationId, userVersion))
            return;
        if (!query.exec(QLatin1String(SchemaNamesSql)))
            return;
        while (query.next())
            names.insert(query.value(0).toString());
        if (query.lastError().isValid())
            return;
    }
    // Only a whole catalogue gets them: a file without its tables is left as it is. One
    // that has them all is only read, so a read-only catalogue is never written to.
    for (int selector = 0; selector <= DetailTableCount; ++selector)
        if (!names.contains(CatalogueSchema::tableName(selector)))
            return;
    const QStringList wanted = CatalogueSchema::indexNames();
    if (std::any_of(wanted.begin(), wanted.end(), [&](const QString &name) { return !names.contains(name); }))
        createIndexes(db);
}
