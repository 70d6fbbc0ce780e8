// Backup and restore of the catalogue without a window: copies made by SQLite while the
// catalogue is busy, rotation of the automatic backups, restores that must refuse a bad file
// and leave the catalogue byte for byte as it was, a kill -9 in the middle of a restore, and
// a full disk.
#include "core/backup.h"
#include "core/backupsettings.h"
#include "core/catalogue.h"
#include "core/restore.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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
    void restoreRefusesABadFile_data();
    void restoreRefusesABadFile();
    void restoreReplacesTheCatalogueAndKeepsTheOld();
    void restoreWhileAnotherProgramWritesChangesNothing();
    void killDuringRestoreLeavesOldOrNew();
    void fullDiskDuringBackupLeavesNoFile();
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
        QVERIFY2(result.error.contains(QLatin1String("locked")), qPrintable(result.error));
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
    QTest::newRow("damaged catalogue") << "damaged" << "damaged";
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
        } else if (kind != QLatin1String("missing")) {
            makeCatalogue(3000);
            if (kind == QLatin1String("no loans"))
                Fixture::exec(QStringLiteral("DROP TABLE qmrb"));
            if (kind == QLatin1String("no isbn"))
                Fixture::exec(QStringLiteral("ALTER TABLE qmrmain DROP COLUMN ISBN"));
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
    const CatalogueRestore::Result result =
        CatalogueRestore::restore(dir.filePath(QStringLiteral("other/qmrmain.db")), BackupSettings());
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
    const qint64 span = qMax<qint64>(timer.elapsed(), 20);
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
        const int books = valueIn(dir.filePath(QStringLiteral("qmrmain.db")), QStringLiteral("SELECT count(*) FROM qmrmain")).toInt();
        QVERIFY2(books == 7 || books == 40000, qPrintable(QString::number(books)));
        QCOMPARE(valueIn(dir.filePath(QStringLiteral("qmrmain.db")), QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        outcomes.insert(books);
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

QTEST_GUILESS_MAIN(BackupTest)
#include "tst_backup.moc"
