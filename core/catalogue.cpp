#include "core/catalogue.h"

#include "core/foldedlike.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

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

const char *const CreateBooksSql =
    "CREATE TABLE qmrmain (id integer primary key autoincrement, tytul varchar (1024), "
    "tytul_oryg varchar (1024), gatunek varchar (1024), ilosc varchar (1024), rok_wyd varchar "
    "(1024), wydawnictwo varchar (1024), jezyk_wydania varchar (1024), opis varchar (1024), "
    "WL_ImieNazw varchar (1024), WL_Adres varchar (1024), MZ_Nazwa varchar (1024), MZ_Adres "
    "varchar (1024), MZ_WWW varchar (1024), INFO_IloscStr varchar (1024), INFO_Format varchar "
    "(1024),  INFO_Oprawa varchar (1024), INFO_Ocena varchar (1024), ISBN varchar(1024))";
const char *const CreateAuthorsSql =
    "CREATE TABLE qmra (id integer primary key autoincrement, id_m integer, imie_nazw varchar "
    "(1024), narod varchar (1024), spec varchar (1024), rozdz varchar (1024))";
const char *const CreateEditionsSql =
    "CREATE TABLE qmrp (id integer primary key autoincrement, id_m integer, data_wyd varchar "
    "(1024), wyd varchar (1024), jezyk varchar (1024), numer_wyd varchar (1024), kraj_wyd "
    "varchar (1024))";
const char *const CreateBorrowsSql =
    "CREATE TABLE qmrb (id integer primary key autoincrement, id_m integer, osoba varchar "
    "(1024), data_wyp varchar (1024), data_odd varchar (1024), stan_wyp varchar (1024), "
    "stan_odd varchar (1024))";

// Each book's detail rows are read, and deleted, by id_m: without these indexes every such
// statement reads its whole table. An index changes no table and no stored row.
const char *const DetailIndexNames[] = {"qmra_id_m", "qmrp_id_m", "qmrb_id_m"};
const char *const CreateDetailIndexSql[] = {"CREATE INDEX IF NOT EXISTS qmra_id_m ON qmra (id_m)",
                                            "CREATE INDEX IF NOT EXISTS qmrp_id_m ON qmrp (id_m)",
                                            "CREATE INDEX IF NOT EXISTS qmrb_id_m ON qmrb (id_m)"};
const char *const CatalogueTableNames[] = {"qmrmain", "qmra", "qmrp", "qmrb"};
const char *const SchemaNamesSql = "SELECT name FROM sqlite_master WHERE type IN ('table', 'index')";
// A catalogue another program holds locked is left alone at once instead of after the
// driver's busy timeout; the setting lasts only until the connection closes.
const char *const NoBusyWaitSql = "PRAGMA busy_timeout = 0";

// Creates the indexes that are missing; any failure leaves the catalogue as it was.
void createDetailIndexes(QSqlDatabase db)
{
    if (!db.transaction())
        return;
    bool created = true;
    for (const char *sql : CreateDetailIndexSql) {
        QSqlQuery query(db);
        created = created && query.exec(QLatin1String(sql));
    }
    if (!created || !db.commit())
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
    if (m_open)
        InstallFoldedLike(m_db);
}

CatalogueConnection::~CatalogueConnection()
{
    if (m_ownsOpen)
        m_db.close();
}

QString CatalogueConnection::errorText() const
{
    return m_db.lastError().text();
}

void CatalogueConnection::setConnectOptions(const QString &options)
{
    connectOptions() = options;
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
    for (const char *sql : {CreateBooksSql, CreateAuthorsSql, CreateEditionsSql, CreateBorrowsSql}) {
        QSqlQuery query(catalogue.database());
        if (!query.exec(QLatin1String(sql)))
            failures.append({QStringLiteral("Fail"), query.lastError().text()});
    }
    // The indexes are no part of what the user is told about: without them the catalogue
    // only reads more slowly.
    createDetailIndexes(catalogue.database());
    return failures;
}

void AddDetailIndexes()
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
        if (!query.exec(QLatin1String(SchemaNamesSql)))
            return;
        while (query.next())
            names.insert(query.value(0).toString());
        if (query.lastError().isValid())
            return;
    }
    // Only a whole catalogue gets them: a file without its tables is left as it is. One
    // that has them all is only read, so a read-only catalogue is never written to.
    for (const char *table : CatalogueTableNames)
        if (!names.contains(QLatin1String(table)))
            return;
    bool missing = false;
    for (const char *index : DetailIndexNames)
        missing = missing || !names.contains(QLatin1String(index));
    if (missing)
        createDetailIndexes(db);
}
