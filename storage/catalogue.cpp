#include "storage/catalogue.h"

#include "app/failurebox.h"

#include <QSqlError>
#include <QSqlQuery>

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

void CreateDatabase(QWidget *parent)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen()) {
        FailureBox::show(parent, QStringLiteral("FAIL"), QStringLiteral("Fail conn not established"));
        return;
    }
    for (const char *sql : {CreateBooksSql, CreateAuthorsSql, CreateEditionsSql, CreateBorrowsSql}) {
        QSqlQuery query(catalogue.database());
        if (!query.exec(QLatin1String(sql)))
            FailureBox::show(parent, QStringLiteral("Fail"), query.lastError().text());
    }
}
