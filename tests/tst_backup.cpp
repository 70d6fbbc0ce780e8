// Backup and restore of the catalogue without a window: copies made by SQLite while the
// catalogue is busy, rotation of the automatic backups, restores that must refuse a bad file
// and leave the catalogue byte for byte as it was, a kill -9 in the middle of a restore, and
// a full disk.
#include "core/guard/backup.h"
#include "core/settings/backupsettings.h"
#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/guard/restore.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A catalogue of `books` books, each with one author, in the working directory.
void makeCatalogue(int books, const QString &titlePrefix = QStringLiteral("Book"))
{
    Fixture::createCatalogue();
    Fixture::exec(QStringLiteral(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                      "INSERT INTO qmrmain (tytul, opis, ISBN) SELECT ? || ' ' || i, "
                      "printf('%.200c', 'x'), printf('%013d', i) FROM n"),
                  {books, titlePrefix});
    Fixture::exec(QStringLiteral("INSERT INTO qmra (id_m, imie_nazw) SELECT id, 'Author ' || id FROM qmrmain"));
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Opens a database file apart from everything else and returns one value.
QVariant valueIn(const QString &path, const QString &sql)
{
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                result = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return result;
}

// Every row of a query on a database file apart from everything else.
QList<QVariantList> rowsIn(const QString &path, const QString &sql)
{
    QList<QVariantList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql)) {
                while (query.next()) {
                    QVariantList row;
                    for (int column = 0; column < query.record().count(); ++column)
                        row << query.value(column);
                    rows << row;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
}

// The whole content of a catalogue, table by table, in the order of the ids.
const QStringList &wholeCatalogue()
{
    static const QStringList queries{
        QStringLiteral("SELECT * FROM qmrmain ORDER BY id"), QStringLiteral("SELECT * FROM qmra ORDER BY id"),
        QStringLiteral("SELECT * FROM qmrp ORDER BY id"), QStringLiteral("SELECT * FROM qmrb ORDER BY id"),
        QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name")};
    return queries;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Another program with a transaction open on the catalogue: "immediate" has written a row
// not yet committed (a reserved lock, readers go on), "exclusive" keeps readers out too.
class LockingProgram
{
public:
    explicit LockingProgram(const QString &lock)
    {
        const QString script = QStringLiteral(
            "import sqlite3, sys\n"
            "db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
            "db.execute('BEGIN %1')\n"
            "db.execute(\"INSERT INTO qmrmain (tytul) VALUES ('uncommitted')\")\n"
            "print('ready', flush=True)\n"
            "sys.stdin.read()\n"
            "db.execute('ROLLBACK')\n").arg(lock.toUpper());
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
        m_ready = m_process.waitForReadyRead(10000) && m_process.readAll().startsWith("ready");
    }
    ~LockingProgram()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(10000);
    }
    bool ready() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};

// RLIMIT_FSIZE for the length of a scope: a write past it fails with EFBIG, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved;
};

} // namespace

class BackupTest : public QObject
{
    Q_OBJECT

private slots:
    void backupIsAConsistentPrivateCopy();
    void namesTakenInTheSameSecondGetANumber();
    void backupWhileAnotherProgramWrites_data();
    void backupWhileAnotherProgramWrites();
    void backupDuringTheProgramsOwnWrite();
    void backupOfAMissingCatalogueFails();
    void rotationKeepsTheNewestAutomaticBackupsOnly();
    void automaticBackupOnlyAfterAChange();
    void newEmptyCatalogueIsNotBackedUp();
    void restoreRefusesABadFile_data();
    void restoreRefusesABadFile();
    void restoreReplacesTheCatalogueAndKeepsTheOld();
    void restoreBringsBackEveryTableRowForRow();
    void restoreWhileAnotherProgramWritesChangesNothing();
    void killDuringRestoreLeavesOldOrNew();
    void fullDiskDuringBackupLeavesNoFile();
    void killDuringBackupLeavesNothingAfterAStart();
    void restoreThroughLinks();
    void restoreOverAnOpenWalCatalogue();
    void backupOfAnOpenWalCatalogue();
    void restoreEqualsTheBackupRowForRow_data();
    void restoreEqualsTheBackupRowForRow();
    void backupRefusesTheCatalogueAndFilesInUse_data();
    void backupRefusesTheCatalogueAndFilesInUse();
    void catalogueSharingAFolderKeepTheirOwnBackups();
    void oldRecordsBelongToTheFolderTheyWereMadeFor_data();
    void oldRecordsBelongToTheFolderTheyWereMadeFor();
    void unchangedWalCatalogueMakesNoBackup();
    void commitDuringTheCopyStillCountsAsAChange();
    void startAfterACrashInTheMiddleOfAWrite();
    void readOnlyCatalogueBacksUpAndExports();
    void copiesAreSyncedBeforeTheyAreRenamed_data();
    void copiesAreSyncedBeforeTheyAreRenamed();
    void stoppedAutomaticBackupLeavesEverythingAsItWas_data();
    void stoppedAutomaticBackupLeavesEverythingAsItWas();
};

void BackupTest::backupIsAConsistentPrivateCopy()
{
    ScratchDir dir;
    makeCatalogue(50);
    QVERIFY(::chmod("qmrmain.db", 0640) == 0);
    const QDateTime when(QDate(2026, 3, 7), QTime(9, 5, 1));
    const CatalogueBackup::Result result =
        CatalogueBackup::backUp(dir.filePath(QStringLiteral("backups")), CatalogueBackup::Manual, when);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.path, dir.filePath(QStringLiteral("backups/qmrmain-20260307-090501.db")));
    QCOMPARE(valueIn(result.path, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 50);
    QCOMPARE(valueIn(result.path, QStringLiteral("SELECT ISBN FROM qmrmain WHERE id = 7")).toString(),
             QStringLiteral("0000000000007"));
    QCOMPARE(valueIn(result.path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(QFile(result.path).permissions(), QFile(QStringLiteral("qmrmain.db")).permissions());
    // Only the copy and the folder's record: no temporary file left behind.
    QCOMPARE(filesIn(dir.filePath(QStringLiteral("backups"))),
             QStringList({QStringLiteral(".quillmere-backups"), QStringLiteral("qmrmain-20260307-090501.db")}));
}

void BackupTest::namesTakenInTheSameSecondGetANumber()
{
    ScratchDir dir;
    makeCatalogue(3);
    const QDateTime when(QDate(2026, 1, 2), QTime(3, 4, 5));
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << QFileInfo(CatalogueBackup::backUp(QStringLiteral("b"), CatalogueBackup::Manual, when).path).fileName();
    QCOMPARE(names, QStringList({"qmrmain-20260102-030405.db", "qmrmain-20260102-030405-1.db",
                                 "qmrmain-20260102-030405-2.db"}));
}

void BackupTest::backupWhileAnotherProgramWrites_data()
{
    QTest::addColumn<QString>("lock");
    QTest::addColumn<bool>("succeeds");
    // A writer that has not committed yet: the copy is the last committed state.
    QTest::newRow("write in progress") << "immediate" << true;
    // A writer that keeps readers out: the backup waits its few seconds, then says so.
    QTest::newRow("exclusive lock") << "exclusive" << false;
}

void BackupTest::backupWhileAnotherProgramWrites()
{
    QFETCH(QString, lock);
    QFETCH(bool, succeeds);
    ScratchDir dir;
    makeCatalogue(20);
    LockingProgram other(lock);
    QVERIFY(other.ready());
    const CatalogueBackup::Result result = CatalogueBackup::copyTo(QStringLiteral("copy.db"));
    QCOMPARE(result.ok, succeeds);
    if (succeeds) {
        QCOMPARE(valueIn(result.path, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 20);
        QCOMPARE(valueIn(result.path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    } else {
        QVERIFY2(result.error.contains(QLatin1String("Another program is using the catalogue")), qPrintable(result.error));
        QVERIFY(!QFile::exists(QStringLiteral("copy.db")));
    }
    QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".part")), QStringList());
}

void BackupTest::backupDuringTheProgramsOwnWrite()
{
    ScratchDir dir;
    makeCatalogue(10);
    CatalogueConnection catalogue;
    QVERIFY(catalogue.isOpen());
    QSqlDatabase db = catalogue.database();
    QVERIFY(db.transaction());
    {
        QSqlQuery insert(db);
        QVERIFY(insert.exec(QStringLiteral("INSERT INTO qmrmain (tytul) VALUES ('mine')")));
    }
    const CatalogueBackup::Result result = CatalogueBackup::copyTo(QStringLiteral("copy.db"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(valueIn(result.path, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 10);
    // The program's own transaction still holds its lock and commits.
    QVERIFY2(db.commit(), qPrintable(db.lastError().text()));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 11);
}

void BackupTest::backupOfAMissingCatalogueFails()
{
    ScratchDir dir;
    const CatalogueBackup::Result result = CatalogueBackup::backUp(QStringLiteral("backups"), CatalogueBackup::Manual);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QLatin1String("qmrmain.db")), qPrintable(result.error));
    QVERIFY(!QFile::exists(QStringLiteral("qmrmain.db")));
}

void BackupTest::rotationKeepsTheNewestAutomaticBackupsOnly()
{
    ScratchDir dir;
    makeCatalogue(2);
    const QString folder = dir.filePath(QStringLiteral("backups"));
    QDir().mkpath(folder);
    // The user's own files, some named like backups: never touched.
    const QStringList own{"qmrmain-20000101-000000.db", "notes.txt", "qmrmain-old.db"};
    for (const QString &name : own) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    QStringList automatic;
    const QDateTime start(QDate(2026, 5, 1), QTime(12, 0, 0));
    for (int i = 0; i < 6; ++i) {
        // A manual backup between the automatic ones counts for nothing.
        if (i == 3)
            QVERIFY(CatalogueBackup::backUp(folder, CatalogueBackup::Manual, start.addSecs(150)).ok);
        const CatalogueBackup::Result made =
            CatalogueBackup::backUp(folder, CatalogueBackup::Automatic, start.addSecs(60 * i));
        QVERIFY2(made.ok, qPrintable(made.error));
        automatic << QFileInfo(made.path).fileName();
    }
    const QStringList removed = CatalogueBackup::rotate(folder, 4);
    QCOMPARE(removed.size(), 2);
    QStringList expected = own;
    expected << automatic.mid(2) << QStringLiteral("qmrmain-20260501-120230.db")
             << QStringLiteral(".quillmere-backups");
    expected.sort();
    QCOMPARE(filesIn(folder), expected);
    // Again with nothing beyond the count: nothing goes.
    QVERIFY(CatalogueBackup::rotate(folder, 4).isEmpty());
    QCOMPARE(filesIn(folder), expected);
}

void BackupTest::automaticBackupOnlyAfterAChange()
{
    ScratchDir dir;
    makeCatalogue(2);
    BackupSettings settings;
    settings.keep = 2;
    auto backupCount = [&] { return filesIn(settings.folderPath()).filter(QStringLiteral(".db")).size(); };

    QVERIFY(CatalogueBackup::automatic(settings).ok);
    QCOMPARE(backupCount(), 1);
    QVERIFY(CatalogueBackup::automatic(settings).path.isEmpty()); // unchanged: nothing to do
    QCOMPARE(backupCount(), 1);
    for (int i = 0; i < 3; ++i) {
        Fixture::addBook(QStringLiteral("new %1").arg(i));
        QTest::qWait(1000); // a new name each time
        const CatalogueBackup::Result result = CatalogueBackup::automatic(settings);
        QVERIFY2(result.ok && !result.path.isEmpty(), qPrintable(result.error));
    }
    QCOMPARE(backupCount(), 2);
    settings.automatic = false;
    Fixture::addBook(QStringLiteral("off"));
    QVERIFY(CatalogueBackup::automatic(settings).path.isEmpty());
}

void BackupTest::restoreRefusesABadFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("garbage") << "garbage" << "not an SQLite database";
    QTest::newRow("zero bytes") << "empty" << "is empty";
    QTest::newRow("missing file") << "missing" << "does not exist";
    QTest::newRow("a table missing") << "no loans" << "has no table qmrb";
    QTest::newRow("a column missing") << "no isbn" << "has no column ISBN";
    QTest::newRow("unrelated SQLite file") << "unrelated" << "has no table qmrmain";
    QTest::newRow("the catalogue itself") << "itself" << "is the catalogue itself";
    QTest::newRow("damaged catalogue") << "damaged" << "damaged";
    // A title changed inside the books' page, its header and the file's intact: only
    // integrity_check sees that the index no longer matches.
    QTest::newRow("bytes damaged inside a table page") << "damaged row" << "is damaged: row 2 missing from index qmrmain_lookup";
    // Files that would plant code or break every write once restored.
    QTest::newRow("a trigger") << "trigger" << "holds a trigger named wipe;";
    QTest::newRow("a view named qmrmain") << "view" << "holds a view named qmrmain;";
    QTest::newRow("an extra table") << "extra table" << "holds a table named notes,";
    QTest::newRow("a text id") << "text id" << "column id of table qmrmain is declared \"text primary key\"";
    QTest::newRow("an extra column") << "extra column" << "has a column secret,";
    QTest::newRow("an index of its own") << "extra index" << "holds an index named by_title,";
    QTest::newRow("the program's index on other columns") << "index columns" << "index qmra_id_m is not the program's";
    QTest::newRow("the program's index made unique") << "unique index" << "index qmrp_id_m is not the program's";
    QTest::newRow("a table with a constraint of its own") << "table constraint"
                                                          << "table qmrb is not declared as a catalogue's is";
    QTest::newRow("uncommitted pages in a WAL beside it") << "wal" << "qmrmain.db-wal beside it";
    QTest::newRow("a header of zero pages") << "zero pages" << "cut short or damaged";
    QTest::newRow("a huge page count") << "huge page count" << "cut short or damaged";
}

void BackupTest::restoreRefusesABadFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    // The bad file is made as a catalogue in a folder of its own.
    {
        QDir::setCurrent(dir.filePath(QStringLiteral("other")));
        if (kind == QLatin1String("garbage")) {
            QFile file(QStringLiteral("qmrmain.db"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int i = 0; i < 100; ++i)
                file.write(QByteArray::number(QRandomGenerator::global()->generate64()));
        } else if (kind == QLatin1String("empty")) {
            QFile file(QStringLiteral("qmrmain.db"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("unrelated")) {
            Fixture::exec(QStringLiteral("CREATE TABLE notes (id integer, text varchar)"));
        } else if (kind == QLatin1String("extra table") || kind == QLatin1String("damaged row")) {
            makeCatalogue(3);
        } else if (kind != QLatin1String("missing")) {
            makeCatalogue(3000);
            if (kind == QLatin1String("no loans"))
                Fixture::exec(QStringLiteral("DROP TABLE qmrb"));
            if (kind == QLatin1String("no isbn")) {
                // As an older release left it, without the index that holds the column.
                Fixture::exec(QStringLiteral("DROP INDEX qmrmain_lookup"));
                Fixture::exec(QStringLiteral("ALTER TABLE qmrmain DROP COLUMN ISBN"));
            }
        }
        if (kind == QLatin1String("trigger"))
            Fixture::exec(QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON qmrmain BEGIN "
                                         "DELETE FROM qmrmain WHERE id <> new.id; END"));
        if (kind == QLatin1String("view")) {
            Fixture::exec(QStringLiteral("ALTER TABLE qmrmain RENAME TO books"));
            Fixture::exec(QStringLiteral("CREATE VIEW qmrmain AS SELECT * FROM books"));
        }
        if (kind == QLatin1String("extra table"))
            Fixture::exec(QStringLiteral("CREATE TABLE notes (id integer, text varchar)"));
        if (kind == QLatin1String("extra column"))
            Fixture::exec(QStringLiteral("ALTER TABLE qmrmain ADD COLUMN secret varchar (1024)"));
        if (kind == QLatin1String("extra index"))
            Fixture::exec(QStringLiteral("CREATE INDEX by_title ON qmrmain (tytul)"));
        if (kind == QLatin1String("index columns")) {
            Fixture::exec(QStringLiteral("DROP INDEX qmra_id_m"));
            Fixture::exec(QStringLiteral("CREATE INDEX qmra_id_m ON qmra (imie_nazw)"));
        }
        if (kind == QLatin1String("unique index")) {
            Fixture::exec(QStringLiteral("DROP INDEX qmrp_id_m"));
            Fixture::exec(QStringLiteral("CREATE UNIQUE INDEX qmrp_id_m ON qmrp (id_m)"));
        }
        if (kind == QLatin1String("table constraint")) {
            Fixture::exec(QStringLiteral("DROP TABLE qmrb"));
            Fixture::exec(CatalogueSchema::createDetailTable(2).chopped(1) + QLatin1String(", UNIQUE (osoba))"));
            Fixture::exec(CatalogueSchema::createDetailIndex(2));
        }
        if (kind == QLatin1String("damaged row")) {
            const int page = Fixture::value(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'qmrmain'")).toInt();
            const int pageSize = Fixture::value(QStringLiteral("PRAGMA page_size")).toInt();
            QFile file(QStringLiteral("qmrmain.db"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(qint64(page - 1) * pageSize));
            const int at = file.read(pageSize).indexOf("Book 2");
            QVERIFY(at > 0);
            QVERIFY(file.seek(qint64(page - 1) * pageSize + at + 1));
            QCOMPARE(file.write("u"), qint64(1));
        }
        if (kind == QLatin1String("text id")) {
            Fixture::exec(QStringLiteral("DROP TABLE qmrmain"));
            Fixture::exec(QStringLiteral("CREATE TABLE qmrmain (id text primary key, %1)")
                              .arg(Fixture::bookColumns().join(QLatin1String(" varchar (1024), ")) +
                                   QLatin1String(" varchar (1024)")));
        }
        if (kind == QLatin1String("wal")) {
            // A writer killed in the middle of a transaction whose pages went to the WAL.
            QProcess writer;
            writer.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(
                "import os, sqlite3\n"
                "db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
                "db.execute('PRAGMA journal_mode=WAL')\n"
                "db.execute('PRAGMA cache_size=1')\n"
                "db.execute('BEGIN')\n"
                "db.execute(\"UPDATE qmrmain SET opis = printf('%.900c', 'w')\")\n"
                "os.kill(os.getpid(), 9)\n")});
            QVERIFY(writer.waitForFinished(20000));
            QVERIFY(QFileInfo(QStringLiteral("qmrmain.db-wal")).size() > 0);
        }
        if (kind == QLatin1String("zero pages") || kind == QLatin1String("huge page count")) {
            QFile file(QStringLiteral("qmrmain.db"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (kind == QLatin1String("zero pages"))
                QVERIFY(file.resize(4096));
            // The page count at 28, valid while the number at 92 equals the counter at 24.
            QVERIFY(file.seek(24));
            const QByteArray counter = file.read(4);
            QVERIFY(file.seek(28));
            file.write(kind == QLatin1String("zero pages") ? QByteArray(4, '\0')
                                                           : QByteArray::fromHex("7fffffff"));
            QVERIFY(file.seek(92));
            file.write(counter);
        }
        if (kind == QLatin1String("damaged")) {
            // A page in the middle of the books overwritten.
            QFile file(QStringLiteral("qmrmain.db"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(file.size() / 2 - 4096 - (file.size() / 2) % 4096));
            file.write(QByteArray(4096, '\x5a'));
        }
        QDir::setCurrent(dir.path());
    }
    makeCatalogue(5);
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));
    const QString chosen = dir.filePath(kind == QLatin1String("itself") ? QStringLiteral("qmrmain.db")
                                                                        : QStringLiteral("other/qmrmain.db"));
    const CatalogueRestore::Result result = CatalogueRestore::restore(chosen, BackupSettings());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(reason), qPrintable(result.error));
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("qmrmain.db")});
}

void BackupTest::restoreReplacesTheCatalogueAndKeepsTheOld()
{
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeCatalogue(30, QStringLiteral("Backed up"));
    QDir::setCurrent(dir.path());
    makeCatalogue(5, QStringLiteral("Current"));
    QVERIFY(::chmod("qmrmain.db", 0600) == 0);
    const CatalogueRestore::Result result =
        CatalogueRestore::restore(QStringLiteral("other/qmrmain.db"), BackupSettings());
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.books, 30);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 30")).toString(),
             QStringLiteral("Backed up 30"));
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(QFile(QStringLiteral("qmrmain.db")).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The catalogue it replaced went to the backup folder first.
    QVERIFY(result.previousCopy.startsWith(dir.filePath(QStringLiteral("backups/qmrmain-"))));
    QCOMPARE(valueIn(result.previousCopy, QStringLiteral("SELECT group_concat(tytul) FROM qmrmain")).toString(),
             QStringLiteral("Current 1,Current 2,Current 3,Current 4,Current 5"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("qmrmain.db")});
}

// Books, authors, editions, loans and the ids' sequence come back exactly as backed up,
// ids included, whatever was changed, deleted or added since.
void BackupTest::restoreBringsBackEveryTableRowForRow()
{
    ScratchDir dir;
    makeCatalogue(4);
    for (int book = 1; book <= 4; ++book) {
        const QString n = QString::number(book);
        Fixture::addEdition(book, {"200" + n, "Publisher " + n, "pl", n, "PL"});
        Fixture::addBorrow(book, {"Reader " + n, "2024-03-0" + n, book % 2 ? "" : "2024-04-0" + n, "good", ""});
    }
    // Gaps in the ids, and sequences beyond the last id.
    Fixture::exec(QStringLiteral("DELETE FROM qmrp WHERE id = 2"));
    Fixture::exec(QStringLiteral("DELETE FROM qmrb WHERE id = 4"));
    const CatalogueBackup::Result backup = CatalogueBackup::copyTo(QStringLiteral("b.db"));
    QVERIFY2(backup.ok, qPrintable(backup.error));
    QList<QList<QVariantList>> backedUp;
    for (const QString &query : wholeCatalogue())
        backedUp << rowsIn(backup.path, query);
    QCOMPARE(backedUp.at(3).size(), 3);

    Fixture::exec(QStringLiteral("UPDATE qmrp SET wyd = 'changed', jezyk = NULL WHERE id = 1"));
    Fixture::exec(QStringLiteral("DELETE FROM qmrp WHERE id = 3"));
    Fixture::exec(QStringLiteral("UPDATE qmrb SET data_odd = '2025-01-01' WHERE id = 1"));
    Fixture::exec(QStringLiteral("DELETE FROM qmrb WHERE id_m = 2"));
    Fixture::addBorrow(3, {"Someone else", "2025-02-02", "", "", ""});
    Fixture::addEdition(4, {"2030", "New", "en", "9", "UK"});
    Fixture::exec(QStringLiteral("UPDATE qmra SET imie_nazw = 'changed' WHERE id = 2"));
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id = 3"));
    Fixture::addBook(QStringLiteral("Added after the backup"));
    for (int table = 0; table < wholeCatalogue().size(); ++table)
        QVERIFY(Fixture::rows(wholeCatalogue().at(table)) != backedUp.at(table));

    const CatalogueRestore::Result result = CatalogueRestore::restore(QStringLiteral("b.db"), BackupSettings());
    QVERIFY2(result.ok, qPrintable(result.error));
    for (int table = 0; table < wholeCatalogue().size(); ++table)
        QCOMPARE(Fixture::rows(wholeCatalogue().at(table)), backedUp.at(table));
}

void BackupTest::restoreWhileAnotherProgramWritesChangesNothing()
{
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeCatalogue(3);
    QDir::setCurrent(dir.path());
    makeCatalogue(5);
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));
    LockingProgram other(QStringLiteral("immediate"));
    QVERIFY(other.ready());
    const CatalogueRestore::Result result =
        CatalogueRestore::restore(QStringLiteral("other/qmrmain.db"), BackupSettings());
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(QLatin1String("Another program")), qPrintable(result.error));
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
    QVERIFY(!QFile::exists(QStringLiteral("backups")));
    QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".part")), QStringList());
}

void BackupTest::killDuringRestoreLeavesOldOrNew()
{
    ScratchDir dir;
    const QString program = QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere");
    QVERIFY(QFile::exists(program));
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeCatalogue(40000, QStringLiteral("New"));
    QDir::setCurrent(dir.path());
    makeCatalogue(7, QStringLiteral("Old"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    // How long one whole restore takes, then kills spread over that time.
    QElapsedTimer timer;
    QProcess whole;
    whole.setProcessEnvironment(environment);
    timer.start();
    whole.start(program, {QStringLiteral("--restore"), QStringLiteral("other/qmrmain.db")});
    QVERIFY(whole.waitForFinished(60000));
    QCOMPARE(whole.exitCode(), 0);
    qint64 span = qMax<qint64>(timer.elapsed(), 20);
    QSet<int> outcomes;
    // Kills at random moments over the length of a whole restore, until both the old and
    // the new catalogue have been seen (the kills fell before and after the swap).
    for (int round = 0; round < 80 && (round < 12 || outcomes.size() < 2); ++round) {
        // Back to the old catalogue, from the copy the first restore made of it.
        if (Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt() != 7) {
            const QStringList copies = QDir(QStringLiteral("backups")).entryList({QStringLiteral("qmrmain-*.db")});
            QString old;
            for (const QString &copy : copies)
                if (valueIn(QStringLiteral("backups/") + copy, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt() == 7)
                    old = QStringLiteral("backups/") + copy;
            QVERIFY(!old.isEmpty());
            QVERIFY(CatalogueRestore::restore(old, BackupSettings()).ok);
        }
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(program, {QStringLiteral("--restore"), QStringLiteral("other/qmrmain.db")});
        QVERIFY(child.waitForStarted());
        const int delay = int(QRandomGenerator::global()->bounded(int(span * 3 / 2)));
        if (delay > 0)
            QTest::qSleep(delay);
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        // The next start rolls back what the killed one left half written and removes its
        // temporary files.
        QProcess start;
        start.setProcessEnvironment(environment);
        start.start(program, {QStringLiteral("--export"), QStringLiteral("exported")});
        QVERIFY(start.waitForFinished(60000));
        QCOMPARE(start.exitCode(), 0);
        QCOMPARE(filesIn(dir.path()).join(QLatin1Char(' ')), QStringLiteral("qmrmain.db"));
        QCOMPARE(filesIn(QStringLiteral("backups")).filter(QRegularExpression(QStringLiteral("part|journal"))),
                 QStringList());
        const int books = valueIn(dir.filePath(QStringLiteral("qmrmain.db")), QStringLiteral("SELECT count(*) FROM qmrmain")).toInt();
        QVERIFY2(books == 7 || books == 40000, qPrintable(QString::number(books)));
        QCOMPARE(valueIn(dir.filePath(QStringLiteral("qmrmain.db")), QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        outcomes.insert(books);
        // A machine busier or calmer than at the first restore: the kills move later while
        // only the old catalogue was seen, earlier while only the new one was.
        if (round >= 12 && outcomes.size() < 2)
            span = outcomes.contains(7) ? qMin<qint64>(span * 2, 60000) : qMax<qint64>(span / 2, 2);
    }
    QCOMPARE(outcomes.size(), 2);
}

void BackupTest::fullDiskDuringBackupLeavesNoFile()
{
    ScratchDir dir;
    makeCatalogue(2000);
    QVERIFY(QFileInfo(QStringLiteral("qmrmain.db")).size() > 256 * 1024);
    QDir().mkpath(QStringLiteral("backups"));
    CatalogueBackup::Result result;
    {
        FileSizeLimit limit(64 * 1024);
        result = CatalogueBackup::backUp(QStringLiteral("backups"), CatalogueBackup::Manual);
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QLatin1String("The backup failed")), qPrintable(result.error));
    QCOMPARE(filesIn(QStringLiteral("backups")), QStringList());
}

namespace {

const char *const Program = QUILLMERE_BUILD_DIR "/quillmere";

QProcessEnvironment commandEnvironment(const ScratchDir &dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.configPath());
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

// Runs the program with a command in the working directory; its exit code, and its output
// in *output.
int runCommand(const ScratchDir &dir, const QStringList &arguments, QString *output = nullptr,
               const QString &program = QLatin1String(Program))
{
    QProcess process;
    process.setProcessEnvironment(commandEnvironment(dir));
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    return process.exitCode();
}

// A python program at the catalogue that prints "ready" once `setup` ran, then waits for a
// line on its input and runs `finish`.
class PythonProgram
{
public:
    PythonProgram(const QString &setup, const QString &finish = QString())
    {
        const QString script = QStringLiteral(
            "import os, sqlite3, sys, time\n%1\nprint('ready', flush=True)\nsys.stdin.readline()\n%2\n")
                                   .arg(setup, finish);
        m_process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script});
        m_ready = m_process.waitForReadyRead(20000) && m_process.readAllStandardOutput().startsWith("ready");
    }
    ~PythonProgram() { finish(); }
    bool ready() const { return m_ready; }
    void finish()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("go\n");
        m_process.closeWriteChannel();
        m_process.waitForFinished(20000);
    }
    QByteArray output() { return m_process.readAllStandardOutput(); }

private:
    QProcess m_process;
    bool m_ready = false;
};

} // namespace

void BackupTest::killDuringBackupLeavesNothingAfterAStart()
{
    ScratchDir dir;
    makeCatalogue(40000);
    const QByteArray before = digest(QStringLiteral("qmrmain.db"));
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        child.setProcessEnvironment(commandEnvironment(dir));
        child.start(QLatin1String(Program), {QStringLiteral("--backup")});
        QVERIFY(child.waitForStarted());
        QTest::qSleep(int(QRandomGenerator::global()->bounded(400)));
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
    }
    QCOMPARE(runCommand(dir, {QStringLiteral("--export"), QStringLiteral("exported")}), 0);
    QCOMPARE(filesIn(QStringLiteral("backups")).filter(QRegularExpression(QStringLiteral("part|journal"))),
             QStringList());
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), before);
    for (const QString &copy : QDir(QStringLiteral("backups")).entryList({QStringLiteral("qmrmain-*.db")}))
        QCOMPARE(valueIn(QStringLiteral("backups/") + copy, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 40000);
}

// A backup that is a link is read through; a catalogue that is a link gets the backup's
// books in the file it points to, and stays a link.
void BackupTest::restoreThroughLinks()
{
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir().mkpath(QStringLiteral("real"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeCatalogue(12, QStringLiteral("Backed up"));
    QDir::setCurrent(dir.filePath(QStringLiteral("real")));
    makeCatalogue(4, QStringLiteral("Current"));
    QDir::setCurrent(dir.path());
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("real/qmrmain.db")), QStringLiteral("qmrmain.db")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("other/qmrmain.db")), QStringLiteral("backup-link.db")));
    const CatalogueRestore::Result result =
        CatalogueRestore::restore(QStringLiteral("backup-link.db"), BackupSettings());
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(QFileInfo(QStringLiteral("qmrmain.db")).isSymLink());
    QVERIFY(QFileInfo(QStringLiteral("backup-link.db")).isSymLink());
    QCOMPARE(valueIn(dir.filePath(QStringLiteral("real/qmrmain.db")), QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 12);
    QCOMPARE(valueIn(result.previousCopy, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 4);
}

// Another program holds the catalogue open in WAL mode with a change in its WAL: the restore
// writes through SQLite, so the result is the backup, whole, for that program too.
void BackupTest::restoreOverAnOpenWalCatalogue()
{
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeCatalogue(1500, QStringLiteral("Backed up"));
    QDir::setCurrent(dir.path());
    makeCatalogue(3000, QStringLiteral("Current"));
    PythonProgram shell(QStringLiteral(
        "db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
        "db.execute('PRAGMA journal_mode=WAL')\n"
        "db.execute('PRAGMA wal_autocheckpoint=0')\n"
        "db.execute(\"UPDATE qmrmain SET tytul = 'changed' WHERE id = 1000\")\n"),
                        QStringLiteral("print(db.execute('SELECT count(*) FROM qmrmain').fetchone()[0], flush=True)"));
    QVERIFY(shell.ready());
    QVERIFY(QFileInfo(QStringLiteral("qmrmain.db-wal")).size() > 0);
    const CatalogueRestore::Result result =
        CatalogueRestore::restore(QStringLiteral("other/qmrmain.db"), BackupSettings());
    QVERIFY2(result.ok, qPrintable(result.error));
    shell.finish();
    QCOMPARE(shell.output().trimmed(), QByteArray("1500"));
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 1500);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 1000")).toString(),
             QStringLiteral("Backed up 1000"));
    // The copy of the catalogue replaced holds the change the other program committed.
    QCOMPARE(valueIn(result.previousCopy, QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 1000")).toString(),
             QStringLiteral("changed"));
}

void BackupTest::restoreEqualsTheBackupRowForRow_data()
{
    // The catalogue in WAL mode, held open by another program with a change in its WAL; the
    // backup's page size (0: SQLite's default); the backup marked for WAL in its header.
    QTest::addColumn<bool>("walHeldOpen");
    QTest::addColumn<int>("backupPageSize");
    QTest::addColumn<bool>("walBackup");
    QTest::newRow("rollback journal") << false << 0 << false;
    QTest::newRow("WAL, held open") << true << 0 << false;
    QTest::newRow("rollback journal, backup of another page size") << false << 8192 << false;
    QTest::newRow("WAL, held open, backup of another page size") << true << 8192 << false;
    QTest::newRow("rollback journal, backup marked for WAL") << false << 0 << true;
}

// Whatever way SQLite copies it, the restored catalogue holds the backup's rows with their
// ids and the ids' sequence, for another program that has it open too, and keeps its own
// journal mode.
void BackupTest::restoreEqualsTheBackupRowForRow()
{
    QFETCH(bool, walHeldOpen);
    QFETCH(int, backupPageSize);
    QFETCH(bool, walBackup);
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("other"));
    QDir::setCurrent(dir.filePath(QStringLiteral("other")));
    makeCatalogue(1200, QStringLiteral("Backed up"));
    for (int book = 1; book <= 1200; book += 7) {
        Fixture::addEdition(book, {QStringLiteral("1999"), QStringLiteral("Publisher"), QStringLiteral("pl"),
                                   QString::number(book), QStringLiteral("PL")});
        Fixture::addBorrow(book, {QStringLiteral("Reader"), QStringLiteral("2024-03-01"), QString(),
                                  QStringLiteral("good"), QString()});
    }
    // Gaps in the ids, and sequences beyond the last ids.
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id % 10 = 3 OR id = 1200"));
    Fixture::exec(QStringLiteral("DELETE FROM qmra WHERE id % 9 = 4"));
    Fixture::exec(QStringLiteral("DELETE FROM qmrb WHERE id % 2 = 0"));
    if (backupPageSize > 0)
        Fixture::exec(QStringLiteral("PRAGMA page_size = %1").arg(backupPageSize));
    Fixture::exec(QStringLiteral("VACUUM"));
    if (walBackup)
        Fixture::exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    Fixture::exec(QStringLiteral("PRAGMA integrity_check")); // closed once more: no -wal left
    QDir::setCurrent(dir.path());
    QVERIFY(!QFile::exists(QStringLiteral("other/qmrmain.db-wal")));
    QList<QList<QVariantList>> backedUp;
    for (const QString &query : wholeCatalogue())
        backedUp << rowsIn(QStringLiteral("other/qmrmain.db"), query);
    QVERIFY(backedUp.at(4).size() >= 3);

    makeCatalogue(3000, QStringLiteral("Current"));
    Fixture::addBorrow(5, {QStringLiteral("Someone"), QStringLiteral("2025-01-01"), QString(), QString(), QString()});
    std::unique_ptr<PythonProgram> other;
    if (walHeldOpen) {
        // It compares what it reads itself with the backup, table by table.
        other = std::make_unique<PythonProgram>(
            QStringLiteral("db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
                           "db.execute('PRAGMA journal_mode=WAL')\n"
                           "db.execute('PRAGMA wal_autocheckpoint=0')\n"
                           "db.execute(\"UPDATE qmrmain SET tytul = 'changed' WHERE id = 1000\")\n"),
            QStringLiteral("backup = sqlite3.connect('file:other/qmrmain.db?mode=ro', uri=True)\n"
                           "for q in %1:\n"
                           "    print(q, db.execute(q).fetchall() == backup.execute(q).fetchall(), flush=True)\n")
                .arg(QStringLiteral("['") + wholeCatalogue().join(QStringLiteral("', '")) + QStringLiteral("']")));
        QVERIFY(other->ready());
        QVERIFY(QFileInfo(QStringLiteral("qmrmain.db-wal")).size() > 0);
    }
    const QString journal = Fixture::value(QStringLiteral("PRAGMA journal_mode")).toString();
    QCOMPARE(journal, QLatin1String(walHeldOpen ? "wal" : "delete"));

    const CatalogueRestore::Result result =
        CatalogueRestore::restore(QStringLiteral("other/qmrmain.db"), BackupSettings());
    QVERIFY2(result.ok, qPrintable(result.error));
    if (other) {
        other->finish();
        const QByteArray seen = other->output();
        for (const QString &query : wholeCatalogue())
            QVERIFY2(seen.contains((query + QLatin1String(" True")).toUtf8()), seen.constData());
    }
    for (int table = 0; table < wholeCatalogue().size(); ++table)
        QCOMPARE(Fixture::rows(wholeCatalogue().at(table)), backedUp.at(table));
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA journal_mode")).toString(), journal);
    // The copy of the catalogue replaced holds what was there, the other program's change too.
    QCOMPARE(valueIn(result.previousCopy, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 3000);
    QCOMPARE(valueIn(result.previousCopy, QStringLiteral("SELECT count(*) FROM qmrb")).toInt(), 1);
    if (walHeldOpen)
        QCOMPARE(valueIn(result.previousCopy, QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 1000")).toString(),
                 QStringLiteral("changed"));
}

void BackupTest::backupRefusesTheCatalogueAndFilesInUse_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the catalogue") << "qmrmain.db" << "is the catalogue itself";
    QTest::newRow("a link to the catalogue") << "link.db" << "is the catalogue itself";
    QTest::newRow("a database another program has open") << "open.db" << "another program has open";
}

void BackupTest::backupRefusesTheCatalogueAndFilesInUse()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    ScratchDir dir;
    makeCatalogue(50);
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("qmrmain.db")), QStringLiteral("link.db")));
    QVERIFY(QFile::copy(QStringLiteral("qmrmain.db"), QStringLiteral("open.db")));
    // A writer at the catalogue, and a program with open.db open (no transaction).
    PythonProgram other(QStringLiteral(
        "db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
        "held = sqlite3.connect('open.db', isolation_level=None)\n"
        "held.execute('SELECT count(*) FROM qmrmain').fetchone()\n"),
                        QStringLiteral("db.execute(\"INSERT INTO qmrmain (tytul) VALUES ('committed after')\")"));
    QVERIFY(other.ready());
    const QByteArray openBefore = digest(QStringLiteral("open.db"));
    QString output;
    QCOMPARE(runCommand(dir, {QStringLiteral("--backup"), target}, &output), 1);
    QVERIFY2(output.contains(reason), qPrintable(output));
    QVERIFY(QFileInfo(QStringLiteral("link.db")).isSymLink());
    QCOMPARE(digest(QStringLiteral("open.db")), openBefore);
    other.finish();
    // The writer's commit is in the catalogue: nothing was renamed over it.
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 51);
    QCOMPARE(filesIn(dir.path()).filter(QStringLiteral(".part")), QStringList());
}

void BackupTest::catalogueSharingAFolderKeepTheirOwnBackups()
{
    ScratchDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    BackupSettings settings;
    settings.folder = shared;
    settings.keep = 3;
    const QStringList catalogues{dir.filePath(QStringLiteral("first")), dir.filePath(QStringLiteral("second"))};
    for (const QString &folder : catalogues) {
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
        makeCatalogue(2);
    }
    for (int close = 0; close < 5; ++close) {
        for (const QString &folder : catalogues) {
            QDir::setCurrent(folder);
            Fixture::addBook(QStringLiteral("close %1").arg(close));
            const CatalogueBackup::Result result = CatalogueBackup::automatic(settings);
            QVERIFY2(result.ok && !result.path.isEmpty(), qPrintable(result.error));
        }
    }
    for (const QString &folder : catalogues) {
        QDir::setCurrent(folder);
        const QVector<CatalogueBackup::Entry> entries = CatalogueBackup::list(shared);
        QCOMPARE(entries.size(), 6);
        QStringList own;
        for (const CatalogueBackup::Entry &entry : entries) {
            QVERIFY(entry.automatic);
            if (entry.ours) {
                QCOMPARE(entry.catalogue, QDir(folder).filePath(QStringLiteral("qmrmain.db")));
                own << entry.path;
            }
        }
        QCOMPARE(own.size(), 3);
        // The newest three of this catalogue: after the third, fourth and fifth close.
        QList<int> books;
        for (const QString &path : own)
            books << valueIn(path, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt();
        std::sort(books.begin(), books.end());
        QCOMPARE(books, (QList<int>{5, 6, 7}));
    }
    QDir::setCurrent(dir.path());
}

void BackupTest::oldRecordsBelongToTheFolderTheyWereMadeFor_data()
{
    QTest::addColumn<QString>("folder");   // the backup folder, beside the catalogues
    QTest::addColumn<QString>("rotating"); // the catalogue that backs up into it and rotates
    QTest::addColumn<bool>("claimed");     // its rotation takes the old record's backups
    QTest::newRow("a shared folder of its own") << "shared" << "first" << false;
    QTest::newRow("another catalogue's default folder") << "first/backups" << "second" << false;
    QTest::newRow("the catalogue's own default folder") << "first/backups" << "first" << true;
}

// A record written by a release that kept one record per folder names no catalogue: its
// backups are those of the catalogue whose default folder it is, and no other catalogue's
// rotation ever removes them.
void BackupTest::oldRecordsBelongToTheFolderTheyWereMadeFor()
{
    QFETCH(QString, folder);
    QFETCH(QString, rotating);
    QFETCH(bool, claimed);
    ScratchDir dir;
    const QString backups = dir.filePath(folder);
    QVERIFY(QDir().mkpath(backups));
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        QDir().mkpath(name);
        QDir::setCurrent(dir.filePath(name));
        makeCatalogue(2);
        QDir::setCurrent(dir.path());
    }
    const QStringList old{"qmrmain-20200101-000001.db", "qmrmain-20200102-000001.db",
                          "qmrmain-20200103-000001.db"};
    QByteArray record("stamp 1:2:3\n");
    for (const QString &name : old) {
        QVERIFY(QFile::copy(QStringLiteral("first/qmrmain.db"), backups + QLatin1Char('/') + name));
        record += "automatic " + name.toUtf8() + '\n';
    }
    {
        QFile file(backups + QLatin1Char('/') + QLatin1String(CatalogueBackup::RecordFileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(record), qint64(record.size()));
    }

    QDir::setCurrent(dir.filePath(rotating));
    BackupSettings settings;
    settings.folder = backups;
    settings.keep = 2;
    QStringList made;
    for (int close = 0; close < 3; ++close) {
        Fixture::addBook(QStringLiteral("close %1").arg(close));
        const CatalogueBackup::Result result = CatalogueBackup::automatic(settings);
        QVERIFY2(result.ok && !result.path.isEmpty(), qPrintable(result.error));
        made << QFileInfo(result.path).fileName();
    }
    QStringList oldLeft;
    for (const QString &name : old)
        if (QFile::exists(backups + QLatin1Char('/') + name))
            oldLeft << name;
    QCOMPARE(oldLeft, claimed ? QStringList() : old);
    QVERIFY(!QFile::exists(backups + QLatin1Char('/') + made.first()));
    QVERIFY(QFile::exists(backups + QLatin1Char('/') + made.at(1)));
    QVERIFY(QFile::exists(backups + QLatin1Char('/') + made.at(2)));
    for (const CatalogueBackup::Entry &entry : CatalogueBackup::list(backups)) {
        QVERIFY(entry.automatic);
        QCOMPARE(entry.ours, made.contains(QFileInfo(entry.path).fileName()));
    }
    // Unclaimed, the record still holds them as it did, for the catalogue they belong to.
    if (!claimed) {
        QDir::setCurrent(dir.filePath(QStringLiteral("first")));
        int firstsOld = 0;
        for (const CatalogueBackup::Entry &entry : CatalogueBackup::list(backups))
            firstsOld += old.contains(QFileInfo(entry.path).fileName()) && entry.ours;
        QCOMPARE(firstsOld, folder == QLatin1String("first/backups") ? 3 : 0);
    }
    QDir::setCurrent(dir.path());
}

// A brand-new catalogue closed with nothing in it leaves no backup; once it held a book,
// emptying it again is a change worth keeping like any other.
void BackupTest::newEmptyCatalogueIsNotBackedUp()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BackupSettings settings;
    for (int close = 0; close < 2; ++close) {
        const CatalogueBackup::Result result = CatalogueBackup::automatic(settings);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.path, QString());
    }
    QVERIFY(CatalogueBackup::list(settings.folderPath()).isEmpty());
    // A loan row alone is something to keep.
    Fixture::exec(QStringLiteral("INSERT INTO qmrb (id_m, osoba) VALUES (1, 'Anna')"));
    const CatalogueBackup::Result first = CatalogueBackup::automatic(settings);
    QVERIFY2(first.ok && !first.path.isEmpty(), qPrintable(first.error));
    Fixture::exec(QStringLiteral("DELETE FROM qmrb"));
    QTest::qWait(1000); // a new name
    const CatalogueBackup::Result emptied = CatalogueBackup::automatic(settings);
    QVERIFY2(emptied.ok && !emptied.path.isEmpty(), qPrintable(emptied.error));
    QCOMPARE(CatalogueBackup::list(settings.folderPath()).size(), 2);
}

void BackupTest::unchangedWalCatalogueMakesNoBackup()
{
    ScratchDir dir;
    makeCatalogue(20);
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA journal_mode=WAL")).toString(), QStringLiteral("wal"));
    BackupSettings settings;
    QVERIFY(CatalogueBackup::backUp(settings.folderPath(), CatalogueBackup::Manual).ok);
    for (int close = 0; close < 3; ++close) {
        Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain"));
        const CatalogueBackup::Result result = CatalogueBackup::automatic(settings);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.path, QString());
    }
    QCOMPARE(CatalogueBackup::list(settings.folderPath()).size(), 1);
    Fixture::addBook(QStringLiteral("a change"));
    const CatalogueBackup::Result changed = CatalogueBackup::automatic(settings);
    QVERIFY(changed.ok && !changed.path.isEmpty());
    QCOMPARE(valueIn(changed.path, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 21);
}

// Another program commits as soon as the copy's temporary file appears: the state noted
// for the backup is the one before, so that commit still counts as a change.
void BackupTest::commitDuringTheCopyStillCountsAsAChange()
{
    ScratchDir dir;
    makeCatalogue(5000);
    QDir().mkpath(QStringLiteral("backups"));
    PythonProgram writer(QStringLiteral(
        "db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
        "db.execute('BEGIN EXCLUSIVE')\n"
        "db.execute(\"INSERT INTO qmrmain (tytul) VALUES ('during the copy')\")\n"
        "print('ready', flush=True)\n"
        "while not any(n.endswith('.part') for n in os.listdir('backups')): time.sleep(0.001)\n"
        "db.execute('COMMIT')\n"));
    QVERIFY(writer.ready());
    const CatalogueBackup::Result result = CatalogueBackup::backUp(QStringLiteral("backups"), CatalogueBackup::Manual);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(CatalogueBackup::changedSinceLastBackup(QStringLiteral("backups")));
}

// A crash in the middle of a write leaves a hot journal: the backup and the export of the
// next start still read the catalogue (as it was before that write).
void BackupTest::startAfterACrashInTheMiddleOfAWrite()
{
    ScratchDir dir;
    makeCatalogue(3000);
    QProcess importer;
    importer.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(
        "import os, sqlite3\n"
        "db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
        "db.execute('PRAGMA cache_size=1')\n"
        "db.execute('BEGIN')\n"
        "db.execute(\"INSERT INTO qmrmain (tytul, opis) SELECT 'imported', opis FROM qmrmain\")\n"
        "os.kill(os.getpid(), 9)\n")});
    QVERIFY(importer.waitForFinished(20000));
    QVERIFY(QFileInfo(QStringLiteral("qmrmain.db-journal")).size() > 0);
    QString output;
    QCOMPARE(runCommand(dir, {QStringLiteral("--backup"), QStringLiteral("copy.db")}, &output), 0);
    QCOMPARE(valueIn(QStringLiteral("copy.db"), QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 3000);
    QCOMPARE(runCommand(dir, {QStringLiteral("--export"), QStringLiteral("exported")}, &output), 0);
    QVERIFY(QFile::exists(QStringLiteral("exported/books.csv")));
}

// The owner of a read-only catalogue backs it up and exports it (as a user root's bypass of
// the bits does not hide).
void BackupTest::readOnlyCatalogueBacksUpAndExports()
{
    if (::getuid() != 0)
        QSKIP("needs root to run the program as another user");
    ScratchDir dir;
    makeCatalogue(30);
    QVERIFY(::chmod("qmrmain.db", 0444) == 0);
    QVERIFY(::chown(qPrintable(dir.path()), 65534, 65534) == 0);
    QVERIFY(::chown("qmrmain.db", 65534, 65534) == 0);
    QVERIFY(::chown(qPrintable(dir.configPath()), 65534, 65534) == 0);
    const QStringList asNobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), QLatin1String(Program)};
    QString output;
    QCOMPARE(runCommand(dir, asNobody + QStringList{QStringLiteral("--backup"), QStringLiteral("copy.db")},
                        &output, QStringLiteral("setpriv")), 0);
    struct stat copy;
    QVERIFY(::stat("copy.db", &copy) == 0);
    QCOMPARE(copy.st_mode & 0777, mode_t(0444));
    QCOMPARE(valueIn(QStringLiteral("copy.db"), QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 30);
    QCOMPARE(runCommand(dir, asNobody + QStringList{QStringLiteral("--export"), QStringLiteral("exported")},
                        &output, QStringLiteral("setpriv")), 0);
    QVERIFY2(QFile::exists(QStringLiteral("exported/loans.csv")), qPrintable(output));
}

void BackupTest::copiesAreSyncedBeforeTheyAreRenamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("backup") << QStringList{QStringLiteral("--backup"), QStringLiteral("copy.db")};
    QTest::newRow("export") << QStringList{QStringLiteral("--export"), QStringLiteral("exported")};
    QTest::newRow("restore") << QStringList{QStringLiteral("--restore"), QStringLiteral("other.db")};
}

// Every file renamed into place was synced first (or a power cut could leave it empty), and
// its folder after the rename; a restore renames nothing over the catalogue, and SQLite
// syncs it.
void BackupTest::copiesAreSyncedBeforeTheyAreRenamed()
{
    QFETCH(QStringList, arguments);
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        QSKIP("strace is not installed");
    ScratchDir dir;
    makeCatalogue(40);
    QVERIFY(QFile::copy(QStringLiteral("qmrmain.db"), QStringLiteral("other.db")));
    QString output;
    QCOMPARE(runCommand(dir, QStringList{QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-qq"),
                                         QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2"),
                                         QLatin1String(Program)} + arguments,
                        &output, QStringLiteral("strace")), 0);
    QSet<QString> synced;
    // Folders a file was renamed into and not synced since (or a power cut could lose the
    // new name).
    QSet<QString> unsyncedFolders;
    int renames = 0;
    const QRegularExpression sync(QStringLiteral("f(?:data)?sync\\(\\d+<([^>]+)>\\) += 0"));
    const QRegularExpression rename(QStringLiteral(
        "rename(?:at2?)?\\((?:AT_FDCWD(?:<[^>]*>)?, )?\"([^\"]+)\", (?:AT_FDCWD(?:<[^>]*>)?, )?\"([^\"]+)\""));
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch syncMatch = sync.match(line);
        if (syncMatch.hasMatch()) {
            synced.insert(QFileInfo(syncMatch.captured(1)).fileName());
            unsyncedFolders.remove(syncMatch.captured(1));
        }
        const QRegularExpressionMatch renameMatch = rename.match(line);
        if (renameMatch.hasMatch() && renameMatch.captured(1).endsWith(QLatin1String(".part"))) {
            ++renames;
            QVERIFY2(synced.contains(QFileInfo(renameMatch.captured(1)).fileName()), qPrintable(line));
            unsyncedFolders.insert(
                QFileInfo(QFileInfo(QDir(dir.path()), renameMatch.captured(2)).absolutePath()).canonicalFilePath());
        }
    }
    QVERIFY2(unsyncedFolders.isEmpty(), qPrintable(QStringList(unsyncedFolders.values()).join(QLatin1String(", "))));
    if (arguments.first() == QLatin1String("--restore")) {
        QCOMPARE(renames, 1); // the copy of the catalogue replaced, into the backup folder
        QVERIFY2(synced.contains(QStringLiteral("qmrmain.db")), qPrintable(output));
    } else {
        QVERIFY(renames >= 1);
    }
}

// Another program holds the catalogue open in WAL mode with changes still in its WAL: the
// backup holds them, row for row, and is a plain file (no WAL mark, nothing beside it).
void BackupTest::backupOfAnOpenWalCatalogue()
{
    ScratchDir dir;
    makeCatalogue(2000, QStringLiteral("Before"));
    PythonProgram shell(QStringLiteral(
        "db = sqlite3.connect('qmrmain.db', isolation_level=None)\n"
        "db.execute('PRAGMA journal_mode=WAL')\n"
        "db.execute('PRAGMA wal_autocheckpoint=0')\n"
        "db.execute(\"UPDATE qmrmain SET tytul = 'changed' WHERE id = 1000\")\n"
        "db.execute(\"DELETE FROM qmrmain WHERE id > 1990\")\n"));
    QVERIFY(shell.ready());
    QVERIFY(QFileInfo(QStringLiteral("qmrmain.db-wal")).size() > 0);
    const CatalogueBackup::Result result = CatalogueBackup::copyTo(QStringLiteral("copy.db"));
    QVERIFY2(result.ok, qPrintable(result.error));
    shell.finish();
    const QString rowsSql = QStringLiteral("SELECT group_concat(id || ':' || tytul, ',') FROM "
                                           "(SELECT id, tytul FROM qmrmain ORDER BY id)");
    QCOMPARE(valueIn(QStringLiteral("copy.db"), rowsSql), Fixture::value(rowsSql));
    QCOMPARE(valueIn(QStringLiteral("copy.db"), QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 1990);
    QCOMPARE(valueIn(QStringLiteral("copy.db"), QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 1000")).toString(),
             QStringLiteral("changed"));
    QCOMPARE(valueIn(QStringLiteral("copy.db"), QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QFile copy(QStringLiteral("copy.db"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray header = copy.read(20);
    QCOMPARE(header.mid(18, 2), QByteArray("\x01\x01", 2));
    for (const char *beside : {"copy.db-wal", "copy.db-shm", "copy.db-journal"})
        QVERIFY2(!QFileInfo::exists(QLatin1String(beside)), beside);
}

void BackupTest::stoppedAutomaticBackupLeavesEverythingAsItWas_data()
{
    QTest::addColumn<int>("stopAtCall");
    // Before SQLite starts, and from SQLite's progress handler in the middle of the copy.
    QTest::newRow("at once") << 1;
    QTest::newRow("halfway") << 3;
}

// The closing backup stopped (Skip): the earlier backups, the record and the catalogue
// stay as they were, no part file is left, and the next automatic backup is made, since
// the catalogue's state was not recorded as backed up.
void BackupTest::stoppedAutomaticBackupLeavesEverythingAsItWas()
{
    QFETCH(int, stopAtCall);
    // Enough for SQLite's copy to call its progress handler a few times.
    const int Books = 20000;
    ScratchDir dir;
    makeCatalogue(Books);
    BackupSettings settings;
    QVERIFY(CatalogueBackup::backUp(settings.folderPath(), CatalogueBackup::Automatic,
                                    QDateTime::currentDateTime().addDays(-1)).ok);
    Fixture::addBook(QStringLiteral("changed since"));
    const QString folder = settings.folderPath();
    const QStringList filesBefore = filesIn(folder);
    const QByteArray recordBefore = digest(folder + QStringLiteral("/.quillmere-backups"));
    const QByteArray catalogueBefore = digest(QStringLiteral("qmrmain.db"));

    int calls = 0;
    const CatalogueBackup::Result result =
        CatalogueBackup::automatic(settings, [&](qint64, qint64) { return ++calls < stopAtCall; });

    QCOMPARE(calls, stopAtCall);
    QVERIFY(!result.ok);
    QVERIFY(result.stopped);
    QCOMPARE(result.error, QStringLiteral("The backup was skipped; the earlier backups are as they were."));
    QCOMPARE(filesIn(folder), filesBefore);
    QCOMPARE(digest(folder + QStringLiteral("/.quillmere-backups")), recordBefore);
    QCOMPARE(digest(QStringLiteral("qmrmain.db")), catalogueBefore);
    QCOMPARE(valueIn(QStringLiteral("qmrmain.db"), QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    QVERIFY(CatalogueBackup::changedSinceLastBackup(folder));

    const CatalogueBackup::Result next = CatalogueBackup::automatic(settings);
    QVERIFY2(next.ok && !next.path.isEmpty(), qPrintable(next.error));
    QCOMPARE(valueIn(next.path, QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), Books + 1);
}

QTEST_GUILESS_MAIN(BackupTest)
#include "tst_backup.moc"
