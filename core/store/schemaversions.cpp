#include "core/store/schemaversions.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <climits>

namespace {

// The statements as the releases wrote them into sqlite_master.
const char *const FourTables[] = {
    "CREATE TABLE qmrmain (id integer primary key autoincrement, tytul varchar (1024), "
    "tytul_oryg varchar (1024), gatunek varchar (1024), ilosc varchar (1024), rok_wyd varchar "
    "(1024), wydawnictwo varchar (1024), jezyk_wydania varchar (1024), opis varchar (1024), "
    "WL_ImieNazw varchar (1024), WL_Adres varchar (1024), MZ_Nazwa varchar (1024), MZ_Adres "
    "varchar (1024), MZ_WWW varchar (1024), INFO_IloscStr varchar (1024), INFO_Format varchar "
    "(1024), INFO_Oprawa varchar (1024), INFO_Ocena varchar (1024), ISBN varchar(1024))",
    "CREATE TABLE qmra (id integer primary key autoincrement, id_m integer, imie_nazw varchar "
    "(1024), narod varchar (1024), spec varchar (1024), rozdz varchar (1024))",
    "CREATE TABLE qmrp (id integer primary key autoincrement, id_m integer, data_wyd varchar "
    "(1024), wyd varchar (1024), jezyk varchar (1024), numer_wyd varchar (1024), kraj_wyd "
    "varchar (1024))",
    "CREATE TABLE qmrb (id integer primary key autoincrement, id_m integer, osoba varchar "
    "(1024), data_wyp varchar (1024), data_odd varchar (1024), stan_wyp varchar (1024), "
    "stan_odd varchar (1024))",
};
const char *const DetailIndexes[] = {
    "CREATE INDEX IF NOT EXISTS qmra_id_m ON qmra (id_m)",
    "CREATE INDEX IF NOT EXISTS qmrp_id_m ON qmrp (id_m)",
    "CREATE INDEX IF NOT EXISTS qmrb_id_m ON qmrb (id_m)",
};
const char *const BooksIndex[] = {
    "CREATE INDEX IF NOT EXISTS qmrmain_lookup ON qmrmain "
    "(tytul, tytul_oryg, gatunek, rok_wyd, wydawnictwo, ISBN)",
};

// Each book's collection fields: one row per book, made when a value is first stored, its
// id the book's.
const char *const CollectionTable[] = {
    "CREATE TABLE qmrk (id integer primary key, seria varchar (1024), tom varchar (1024), "
    "polka varchar (1024), status integer, ocena integer, chciane integer, dodano varchar "
    "(1024))",
};

template <std::size_t N> QStringList statements(const char *const (&sql)[N])
{
    QStringList list;
    for (const char *statement : sql)
        list << QLatin1String(statement);
    return list;
}

// The name a CREATE statement gives its table or index.
QString createdName(const QString &sql)
{
    static const QRegularExpression name(QStringLiteral(
        "^CREATE\\s+(?:UNIQUE\\s+)?(?:TABLE|INDEX)\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    return name.match(sql).captured(1).toLower();
}

const char *const StampSql =
    "SELECT a.application_id, u.user_version FROM pragma_application_id AS a, "
    "pragma_user_version AS u";
const char *const NamesSql = "SELECT lower(name) FROM sqlite_master WHERE type IN ('table', 'index')";

} // namespace

QStringList SchemaVersions::step(int version)
{
    switch (version) {
    case 1:
        return statements(FourTables);
    case 2:
        return statements(DetailIndexes);
    case 3:
        return statements(BooksIndex);
    case 4:
        return statements(CollectionTable);
    default:
        return {};
    }
}

QStringList SchemaVersions::create(int version)
{
    QStringList list;
    for (int v = 1; v <= version; ++v)
        list << step(v);
    return list;
}

QStringList SchemaVersions::stamp(int version)
{
    // A pragma takes no bound value; both are numbers of the program's own.
    return {QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId),
            QStringLiteral("PRAGMA user_version = %1").arg(version)};
}

bool SchemaVersions::readStamp(const QSqlDatabase &db, qint64 *applicationId, qint64 *userVersion,
                               QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(StampSql)) || !query.next()) {
        if (error)
            *error = query.lastError().databaseText();
        return false;
    }
    *applicationId = query.value(0).toLongLong();
    *userVersion = query.value(1).toLongLong();
    return true;
}

bool SchemaVersions::isNewer(qint64 applicationId, qint64 userVersion)
{
    return applicationId == ApplicationId && userVersion > Current;
}

SchemaVersions::Found SchemaVersions::identify(const QSqlDatabase &db)
{
    Found found;
    qint64 applicationId = 0;
    qint64 userVersion = 0;
    if (!readStamp(db, &applicationId, &userVersion, &found.error))
        return found;
    if (applicationId == ApplicationId && userVersion > 0) {
        found.stamped = true;
        found.version = int(qMin<qint64>(userVersion, INT_MAX));
        found.kind = userVersion > Current ? Found::Newer : Found::Ours;
        return found;
    }
    if ((applicationId != 0 && applicationId != ApplicationId) || userVersion != 0) {
        found.kind = Found::Foreign;
        return found;
    }
    QSet<QString> names;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QLatin1String(NamesSql))) {
            found.error = query.lastError().databaseText();
            return found;
        }
        while (query.next())
            names.insert(query.value(0).toString());
    }
    const auto has = [&names](int version) {
        for (const QString &sql : step(version))
            if (!names.contains(createdName(sql)))
                return false;
        return true;
    };
    if (!has(1)) {
        found.kind = Found::Foreign;
        return found;
    }
    found.kind = Found::Ours;
    found.version = 1;
    while (found.version < LastUnstamped && has(found.version + 1))
        ++found.version;
    return found;
}

QString SchemaVersions::newerCatalogueText()
{
    return QCoreApplication::translate(
        "SchemaVersions",
        "This catalogue was made by a newer version of Quillmere. This version only reads it: "
        "nothing was changed. Open it with the newer version to make changes.");
}
