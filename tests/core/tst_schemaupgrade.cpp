// Catalogues of every schema a release has made, built here from the SQL those releases
// ran: each is known for what it is, upgraded once at opening after a backup, keeps every
// row and id, and a failure half way leaves the file byte for byte as it was. A backup of
// each restores and is upgraded. A catalogue of a newer release is not written.

#include "testsupport.h"

#include "core/books/bookstore.h"
#include "core/guard/catalogueupgrade.h"
#include "core/guard/restore.h"
#include "core/settings/backupsettings.h"
#include "core/store/catalogue.h"
#include "core/store/schemaversions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

// The tables as the first release wrote them (its books table with the double blank).
const char *const FirstReleaseTables[] = {
    "CREATE TABLE qmrmain (id integer primary key autoincrement, tytul varchar (1024), "
    "tytul_oryg varchar (1024), gatunek varchar (1024), ilosc varchar (1024), rok_wyd varchar "
    "(1024), wydawnictwo varchar (1024), jezyk_wydania varchar (1024), opis varchar (1024), "
    "WL_ImieNazw varchar (1024), WL_Adres varchar (1024), MZ_Nazwa varchar (1024), MZ_Adres "
    "varchar (1024), MZ_WWW varchar (1024), INFO_IloscStr varchar (1024), INFO_Format varchar "
    "(1024),  INFO_Oprawa varchar (1024), INFO_Ocena varchar (1024), ISBN varchar(1024))",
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
const char *const BooksIndex =
    "CREATE INDEX IF NOT EXISTS qmrmain_lookup ON qmrmain "
    "(tytul, tytul_oryg, gatunek, rok_wyd, wydawnictwo, ISBN)";

const char *const CollectionTableSql =
    "CREATE TABLE qmrk (id integer primary key, seria varchar (1024), tom varchar (1024), "
    "polka varchar (1024), status integer, ocena integer, chciane integer, dodano varchar "
    "(1024))";

const QStringList AllIndexes{"qmra_id_m", "qmrb_id_m", "qmrmain_lookup", "qmrp_id_m"};
constexpr qint64 BigId = Q_INT64_C(1099511627776); // 2^40

// The schemas shipped, by number (from the collection fields on, stamped).
QStringList shippedSql(int version)
{
    QStringList sql;
    for (const char *statement : FirstReleaseTables)
        sql << QLatin1String(statement);
    if (version >= 2)
        for (const char *statement : DetailIndexes)
            sql << QLatin1String(statement);
    if (version >= 3)
        sql << QLatin1String(BooksIndex);
    if (version >= 4)
        sql << QLatin1String(CollectionTableSql);
    return sql;
}

// A catalogue of that schema in the working directory, with books of small and large ids,
// their detail rows, and a sequence above every id left (the last book was deleted).
void makeShipped(int version)
{
    for (const QString &sql : shippedSql(version))
        Fixture::exec(sql);
    Fixture::addBook(QStringLiteral("Pan Tadeusz"), 1);
    Fixture::addBook({{"tytul", "Zażółć gęślą jaźń"}, {"ISBN", "9788301000000"}}, 7);
    const qint64 big = Fixture::addBook(QStringLiteral("Solaris"), BigId);
    Fixture::addAuthor(big, {"Stanisław Lem", "polska", "", ""});
    Fixture::addAuthor(7, {"Anna", "", "", ""});
    Fixture::addEdition(big, {"1961", "MON", "polski", "1", "Polska"});
    Fixture::addBorrow(1, {"Bożena", "2024-01-02", "", "dobry", ""});
    Fixture::addBook(QStringLiteral("Gone"), BigId + 5);
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id = ?"), {BigId + 5});
    if (version >= 4) {
        Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, seria, tom, polka, status, ocena, "
                                     "chciane, dodano) VALUES (?, 'Cykl', '0.5', 'B03', 2, 5, 0, "
                                     "'2025-03-01')"),
                      {BigId});
        Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, chciane) VALUES (7, 1)"));
    }
}

bool hasCollectionTable()
{
    return Fixture::value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'qmrk'"))
               .toLongLong() == 1;
}

// Every row of the catalogue, the ids' sequence included.
QList<QVariantList> content()
{
    QList<QVariantList> rows;
    for (const char *sql : {"SELECT * FROM qmrmain ORDER BY id", "SELECT * FROM qmra ORDER BY id",
                            "SELECT * FROM qmrp ORDER BY id", "SELECT * FROM qmrb ORDER BY id",
                            "SELECT name, seq FROM sqlite_sequence ORDER BY name"}) {
        rows << QVariantList{QLatin1String(sql)};
        rows << Fixture::rows(QLatin1String(sql));
    }
    if (hasCollectionTable())
        rows << Fixture::rows(QStringLiteral("SELECT * FROM qmrk ORDER BY id"));
    return rows;
}

QStringList indexes()
{
    QStringList names;
    for (const QVariantList &row : Fixture::rows(
             QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")))
        names << row.value(0).toString();
    return names;
}

// application_id and user_version of the catalogue.
QPair<qint64, qint64> stampOf()
{
    return {Fixture::value(QStringLiteral("PRAGMA application_id")).toLongLong(),
            Fixture::value(QStringLiteral("PRAGMA user_version")).toLongLong()};
}
const QPair<qint64, qint64> CurrentStamp{SchemaVersions::ApplicationId, SchemaVersions::Current};

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The hook of the upgrade's statements for one test.
class StatementHook
{
public:
    explicit StatementHook(const CatalogueUpgrade::StatementHook &hook)
    {
        CatalogueUpgrade::setStatementHook(hook);
    }
    ~StatementHook() { CatalogueUpgrade::setStatementHook({}); }
};

// The catalogue of the working directory stamped as a release after this one made it.
void stampNewer()
{
    Fixture::exec(QStringLiteral("PRAGMA application_id = %1").arg(SchemaVersions::ApplicationId));
    Fixture::exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersions::Current + 1));
}

} // namespace

class TestSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void identifiesTheSchema_data();
    void identifiesTheSchema();
    void newCatalogueIsCurrent();
    void shippedSchemaUpgradesOnce_data();
    void shippedSchemaUpgradesOnce();
    void upgradedFileStaysPlainSqlite();
    void failureHalfWayLeavesTheFile_data();
    void failureHalfWayLeavesTheFile();
    void noBackupNoUpgrade();
    void newerCatalogueIsNotWritten();
    void restoreOfEachSchemaUpgrades_data();
    void restoreOfEachSchemaUpgrades();
    void restoreRefusesByStamp_data();
    void restoreRefusesByStamp();
    void restoreRefusesAnotherCollectionTable_data();
    void restoreRefusesAnotherCollectionTable();
};

void TestSchemaUpgrade::identifiesTheSchema_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("stamped");

    const int ours = SchemaVersions::Found::Ours;
    const int foreign = SchemaVersions::Found::Foreign;
    const int newer = SchemaVersions::Found::Newer;
    const QString appId = QStringLiteral("PRAGMA application_id = %1").arg(SchemaVersions::ApplicationId);
    QTest::newRow("empty file") << QStringList() << foreign << 0 << false;
    QTest::newRow("unrelated table") << QStringList{"CREATE TABLE notes (x)"} << foreign << 0 << false;
    QTest::newRow("three of the tables") << QStringList(shippedSql(1).mid(0, 3)) << foreign << 0 << false;
    QTest::newRow("four tables") << shippedSql(1) << ours << 1 << false;
    QTest::newRow("detail indexes") << shippedSql(2) << ours << 2 << false;
    QTest::newRow("books index") << shippedSql(3) << ours << 3 << false;
    QTest::newRow("books index without a detail index")
        << shippedSql(1) + QStringList{DetailIndexes[0], BooksIndex} << ours << 1 << false;
    QTest::newRow("stamped current")
        << shippedSql(SchemaVersions::Current) + QStringList{appId, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersions::Current)}
        << ours << SchemaVersions::Current << true;
    QTest::newRow("stamped first") << shippedSql(1) + QStringList{appId, "PRAGMA user_version = 1"}
                                   << ours << 1 << true;
    QTest::newRow("stamped books index") << shippedSql(3) + QStringList{appId, "PRAGMA user_version = 3"}
                                         << ours << 3 << true;
    QTest::newRow("stamped newer")
        << shippedSql(3) + QStringList{appId, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersions::Current + 1)}
        << newer << SchemaVersions::Current + 1 << true;
    QTest::newRow("another program's id") << shippedSql(3) + QStringList{"PRAGMA application_id = 1234"}
                                          << foreign << 0 << false;
    QTest::newRow("a version without our id") << shippedSql(3) + QStringList{"PRAGMA user_version = 2"}
                                              << foreign << 0 << false;
}

void TestSchemaUpgrade::identifiesTheSchema()
{
    QFETCH(QStringList, sql);
    QFETCH(int, kind);
    QFETCH(int, version);
    QFETCH(bool, stamped);
    ScratchDir dir;
    QFile(QStringLiteral("qmrmain.db")).open(QIODevice::WriteOnly);
    for (const QString &statement : sql)
        Fixture::exec(statement);
    CatalogueConnection catalogue;
    QVERIFY(catalogue.isOpen());
    const SchemaVersions::Found found = SchemaVersions::identify(catalogue.database());
    QCOMPARE(int(found.kind), kind);
    QCOMPARE(found.version, version);
    QCOMPARE(found.stamped, stamped);
}

// A first start makes the current schema, stamped: opening it again does nothing.
void TestSchemaUpgrade::newCatalogueIsCurrent()
{
    ScratchDir dir;
    QVERIFY(CreateDatabase().isEmpty());
    QCOMPARE(stampOf(), CurrentStamp);
    QCOMPARE(indexes(), AllIndexes);
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));
    const CatalogueUpgrade::Result result = CatalogueUpgrade::atOpening(dir.filePath(QStringLiteral("backups")));
    QCOMPARE(int(result.outcome), int(CatalogueUpgrade::Result::Current));
    QCOMPARE(result.text(), QString());
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("backups"))));
}

void TestSchemaUpgrade::shippedSchemaUpgradesOnce_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("four tables") << 1;
    QTest::newRow("with the detail indexes") << 2;
    QTest::newRow("with the books index") << 3;
    QTest::newRow("with the books index, stamped") << -3;
}

void TestSchemaUpgrade::shippedSchemaUpgradesOnce()
{
    QFETCH(int, version);
    ScratchDir dir;
    // A negative version: the schema as a stamped release left it.
    const bool stamped = version < 0;
    version = qAbs(version);
    makeShipped(version);
    if (stamped)
        for (const QString &sql : SchemaVersions::stamp(version))
            Fixture::exec(sql);
    const QList<QVariantList> rows = content();
    const QList<QVariantList> schema =
        Fixture::rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    const QString folder = dir.filePath(QStringLiteral("backups"));

    const CatalogueUpgrade::Result result = CatalogueUpgrade::atOpening(folder);
    QCOMPARE(int(result.outcome), int(CatalogueUpgrade::Result::Upgraded));
    QCOMPARE(result.from, version);
    QVERIFY(result.previousCopy.startsWith(folder + QLatin1String("/qmrmain-")));
    QCOMPARE(result.text(), QStringLiteral("Upgraded the catalogue; the previous version is kept as %1")
                                .arg(result.previousCopy));
    QCOMPARE(stampOf(), CurrentStamp);
    QCOMPARE(indexes(), AllIndexes);
    // Every row and id kept; the books have no collection fields yet.
    QVERIFY(hasCollectionTable());
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrk")).toLongLong(), 0);
    QCOMPARE(content(), rows);
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // The backup is the catalogue as it was: its schema, its stamp, every row.
    QCOMPARE(filesIn(folder).filter(QStringLiteral(".db")), QStringList{QFileInfo(result.previousCopy).fileName()});
    {
        QDir::setCurrent(folder);
        QFile::rename(QFileInfo(result.previousCopy).fileName(), QStringLiteral("qmrmain.db"));
        const QPair<qint64, qint64> wasStamped(stamped ? SchemaVersions::ApplicationId : 0,
                                               stamped ? version : 0);
        QCOMPARE(stampOf(), wasStamped);
        QCOMPARE(Fixture::rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")), schema);
        QCOMPARE(content(), rows);
        QFile::rename(QStringLiteral("qmrmain.db"), QFileInfo(result.previousCopy).fileName());
        QDir::setCurrent(dir.path());
    }

    // Once is enough: the next opening leaves the file and the folder alone.
    const QByteArray upgradedFile = digest(QStringLiteral("qmrmain.db"));
    const QStringList backups = filesIn(folder);
    const CatalogueUpgrade::Result again = CatalogueUpgrade::atOpening(folder);
    QCOMPARE(int(again.outcome), int(CatalogueUpgrade::Result::Current));
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), upgradedFile);
    QCOMPARE(filesIn(folder), backups);
}

// The upgraded file is one the sqlite3 shell reads and writes: nothing in it needs the program.
void TestSchemaUpgrade::upgradedFileStaysPlainSqlite()
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        QSKIP("no sqlite3 shell here");
    ScratchDir dir;
    makeShipped(1);
    QCOMPARE(int(CatalogueUpgrade::atOpening(dir.filePath(QStringLiteral("backups"))).outcome),
             int(CatalogueUpgrade::Result::Upgraded));
    QProcess sqlite;
    sqlite.start(shell, {QStringLiteral("qmrmain.db"),
                         QStringLiteral("INSERT INTO qmrmain (tytul) VALUES ('From the shell'); "
                                        "INSERT INTO qmra (id_m, imie_nazw) VALUES (last_insert_rowid(), 'X'); "
                                        "SELECT count(*) FROM qmrmain; PRAGMA integrity_check;")});
    QVERIFY(sqlite.waitForFinished(20000));
    QCOMPARE(sqlite.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()), QStringLiteral("4\nok\n"));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT id FROM qmrmain WHERE tytul = 'From the shell'")).toLongLong(),
             BigId + 6);
}

void TestSchemaUpgrade::failureHalfWayLeavesTheFile_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("failAt");
    // The first schema's upgrade: three detail indexes, the books index, the collection
    // table, the two stamps.
    QTest::newRow("before the first statement") << 1 << 0;
    QTest::newRow("after the detail indexes") << 1 << 3;
    QTest::newRow("after the collection table") << 1 << 5;
    QTest::newRow("between the two stamps") << 1 << 6;
    QTest::newRow("books index schema, at its collection table") << 3 << 0;
    QTest::newRow("books index schema, at its stamp") << 3 << 1;
}

void TestSchemaUpgrade::failureHalfWayLeavesTheFile()
{
    QFETCH(int, version);
    QFETCH(int, failAt);
    ScratchDir dir;
    makeShipped(version);
    // Enough rows that the indexes fill pages of their own.
    Fixture::exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO qmra (id_m, imie_nazw) SELECT i, printf('Author %d', i) FROM n"));
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));
    QList<int> reached;
    const StatementHook hook([&](int statement) {
        reached << statement;
        return statement != failAt;
    });

    const CatalogueUpgrade::Result result = CatalogueUpgrade::atOpening(dir.filePath(QStringLiteral("backups")));
    QCOMPARE(int(result.outcome), int(CatalogueUpgrade::Result::NotUpgraded));
    QCOMPARE(reached.last(), failAt);
    QCOMPARE(result.text(), QStringLiteral("The catalogue was not upgraded and is used as it is: "
                                           "the upgrade was stopped."));
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
    QVERIFY(!QFileInfo::exists(QStringLiteral("qmrmain.db-journal")));
    QCOMPARE(stampOf(), (QPair<qint64, qint64>(0, 0)));
}

// The backup comes first: when it cannot be made, the catalogue is not touched.
void TestSchemaUpgrade::noBackupNoUpgrade()
{
    ScratchDir dir;
    makeShipped(2);
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));
    // A file where the backup folder should be.
    QFile blocker(dir.filePath(QStringLiteral("backups")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    bool ran = false;
    const StatementHook hook([&](int) { return ran = true; });

    const CatalogueUpgrade::Result result = CatalogueUpgrade::atOpening(dir.filePath(QStringLiteral("backups")));
    QCOMPARE(int(result.outcome), int(CatalogueUpgrade::Result::NotUpgraded));
    QVERIFY(!ran);
    QCOMPARE(result.text(), QStringLiteral("The catalogue was not upgraded and is used as it is: it could "
                                           "not be backed up first. Cannot make the folder %1.")
                                .arg(dir.filePath(QStringLiteral("backups"))));
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
}

// A newer release's catalogue is read, never written: not at opening, not by a write of
// the program's, not by its indexes, not by a restore.
void TestSchemaUpgrade::newerCatalogueIsNotWritten()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const qint64 id = Fixture::addBook(QStringLiteral("Kept"));
    Fixture::exec(QStringLiteral("DROP INDEX qmrmain_lookup"));
    stampNewer();
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));
    const QString folder = dir.filePath(QStringLiteral("backups"));

    const CatalogueUpgrade::Result result = CatalogueUpgrade::atOpening(folder);
    QCOMPARE(int(result.outcome), int(CatalogueUpgrade::Result::Newer));
    QCOMPARE(result.from, SchemaVersions::Current + 1);
    QCOMPARE(result.text(),
             QStringLiteral("This catalogue was made by a newer version of Quillmere (its schema is %1; "
                            "this version knows up to %2). It is opened read-only: you can read, search, "
                            "back up and export it, but nothing you change can be saved. Open it with the "
                            "newer version to make changes.")
                 .arg(SchemaVersions::Current + 1)
                 .arg(SchemaVersions::Current));
    AddIndexes();
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);

    const QString refused = QStringLiteral(
        "This catalogue was made by a newer version of Quillmere. This version only reads it: "
        "nothing was changed. Open it with the newer version to make changes.");
    BookStore store;
    const std::optional<CatalogueFailure> update = store.updateBook(id, QStringList{"Changed"});
    QVERIFY(update.has_value());
    QCOMPARE(update->text, refused);
    const Outcome<qint64> inserted = store.insertBook(QStringList{"New"});
    QVERIFY(!inserted.ok());
    QCOMPARE(inserted.failure().text, refused);

    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeShipped(3);
    QDir::setCurrent(dir.path());
    const CatalogueRestore::Result restore =
        CatalogueRestore::restore(QStringLiteral("other/qmrmain.db"), BackupSettings());
    QVERIFY(!restore.ok);
    QCOMPARE(restore.error, QStringLiteral("The restore failed: %1").arg(refused));

    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT group_concat(tytul) FROM qmrmain")).toString(),
             QStringLiteral("Kept"));
}

void TestSchemaUpgrade::restoreOfEachSchemaUpgrades_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<bool>("catalogueThere");
    QTest::newRow("four tables") << 1 << false << true;
    QTest::newRow("with the detail indexes") << 2 << false << true;
    QTest::newRow("with the books index") << 3 << false << true;
    QTest::newRow("stamped books index") << 3 << true << true;
    QTest::newRow("stamped current") << SchemaVersions::Current << true << true;
    QTest::newRow("four tables, no catalogue yet") << 1 << false << false;
    QTest::newRow("with the books index, no catalogue yet") << 3 << false << false;
}

void TestSchemaUpgrade::restoreOfEachSchemaUpgrades()
{
    QFETCH(int, version);
    QFETCH(bool, stamped);
    QFETCH(bool, catalogueThere);
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeShipped(version);
    if (stamped)
        for (const QString &sql : SchemaVersions::stamp(version))
            Fixture::exec(sql);
    const QList<QVariantList> rows = content();
    QDir::setCurrent(dir.path());
    if (catalogueThere) {
        Fixture::createCatalogue();
        Fixture::addBook(QStringLiteral("Replaced"));
    }

    QCOMPARE(CatalogueRestore::check(QStringLiteral("other/qmrmain.db")), QString());
    const CatalogueRestore::Result result =
        CatalogueRestore::restore(QStringLiteral("other/qmrmain.db"), BackupSettings());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.books, 3);
    QCOMPARE(content(), rows);
    QCOMPARE(stampOf(), CurrentStamp);
    QCOMPARE(indexes(), AllIndexes);
    // Once restored, the catalogue is current: opening it does nothing more.
    QCOMPARE(int(CatalogueUpgrade::atOpening(dir.filePath(QStringLiteral("backups"))).outcome),
             int(CatalogueUpgrade::Result::Current));
}

void TestSchemaUpgrade::restoreRefusesByStamp_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("reason");
    const QString appId = QStringLiteral("PRAGMA application_id = %1").arg(SchemaVersions::ApplicationId);
    QTest::newRow("newer")
        << QStringList{appId, QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersions::Current + 1)}
        << QStringLiteral("The backup %1 was made by a newer version of Quillmere (its schema is ") +
               QString::number(SchemaVersions::Current + 1) + QStringLiteral("; this version knows up to ") +
               QString::number(SchemaVersions::Current) + QStringLiteral("); it was not restored.");
    QTest::newRow("another program's id")
        << QStringList{"PRAGMA application_id = 1234"}
        << QStringLiteral("The file %1 is not a Quillmere catalogue: its header marks it as another program's.");
    QTest::newRow("a version without our id")
        << QStringList{"PRAGMA user_version = 1"}
        << QStringLiteral("The file %1 is not a Quillmere catalogue: its header marks it as another program's.");
    // The first schema had no indexes: a file stamped so is not what it says.
    QTest::newRow("first schema with later indexes")
        << QStringList{appId, "PRAGMA user_version = 1"}
        << QStringLiteral("The backup holds an index named qmra_id_m, which is not the program's; "
                          "it was not restored.");
}

void TestSchemaUpgrade::restoreRefusesByStamp()
{
    QFETCH(QStringList, sql);
    QFETCH(QString, reason);
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeShipped(3);
    for (const QString &statement : sql)
        Fixture::exec(statement);
    QDir::setCurrent(dir.path());
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Kept"));
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));

    const QString path = dir.filePath(QStringLiteral("other/qmrmain.db"));
    const QString expected = reason.contains(QLatin1String("%1")) ? reason.arg(path) : reason;
    QCOMPARE(CatalogueRestore::check(path), expected);
    const CatalogueRestore::Result result = CatalogueRestore::restore(path, BackupSettings());
    QVERIFY(!result.ok);
    QCOMPARE(result.error, expected);
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
}

// The collection table of a backup is checked as strictly as the four others.
void TestSchemaUpgrade::restoreRefusesAnotherCollectionTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("stamped");
    QTest::addColumn<QString>("reason");
    QTest::newRow("rating as text")
        << "CREATE TABLE qmrk (id integer primary key, seria varchar (1024), tom varchar (1024), "
           "polka varchar (1024), status integer, ocena text, chciane integer, dodano varchar (1024))"
        << true
        << "The backup's column ocena of table qmrk is declared \"text\" instead of \"integer\"; "
           "it was not restored.";
    QTest::newRow("id not the key")
        << "CREATE TABLE qmrk (id integer, seria varchar (1024), tom varchar (1024), "
           "polka varchar (1024), status integer, ocena integer, chciane integer, dodano varchar (1024))"
        << true
        << "The backup's column id of table qmrk is declared \"integer\" instead of \"integer "
           "primary key\"; it was not restored.";
    QTest::newRow("no date added")
        << "CREATE TABLE qmrk (id integer primary key, seria varchar (1024), tom varchar (1024), "
           "polka varchar (1024), status integer, ocena integer, chciane integer)"
        << true << "The file %1 is not a Quillmere catalogue: its table qmrk has no column dodano.";
    QTest::newRow("a column more")
        << "CREATE TABLE qmrk (id integer primary key, seria varchar (1024), tom varchar (1024), "
           "polka varchar (1024), status integer, ocena integer, chciane integer, dodano varchar "
           "(1024), okladka blob)"
        << true
        << "The backup's table qmrk has a column okladka, which a catalogue does not have; it was "
           "not restored.";
    QTest::newRow("stamped with it, but without it")
        << QString() << true << "The file %1 is not a Quillmere catalogue: it has no table qmrk.";
    QTest::newRow("without a stamp, which no release with it left")
        << QString::fromLatin1(CollectionTableSql) << false
        << "The backup holds a table named qmrk, which is not part of a catalogue; it was not "
           "restored.";
}

void TestSchemaUpgrade::restoreRefusesAnotherCollectionTable()
{
    QFETCH(QString, table);
    QFETCH(bool, stamped);
    QFETCH(QString, reason);
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeShipped(3);
    if (!table.isEmpty())
        Fixture::exec(table);
    if (stamped)
        for (const QString &sql : SchemaVersions::stamp(4))
            Fixture::exec(sql);
    QDir::setCurrent(dir.path());
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Kept"));
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));

    const QString path = dir.filePath(QStringLiteral("other/qmrmain.db"));
    const QString expected = reason.contains(QLatin1String("%1")) ? reason.arg(path) : reason;
    QCOMPARE(CatalogueRestore::check(path), expected);
    const CatalogueRestore::Result result = CatalogueRestore::restore(path, BackupSettings());
    QVERIFY(!result.ok);
    QCOMPARE(result.error, expected);
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
}

QTEST_GUILESS_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
