// A shutdown, a closed terminal or Ctrl+C (SIGTERM, SIGHUP, SIGINT) closes the window as the
// user would: the edit is stored, and the lock and the socket of the catalogue go with the
// program instead of staying behind.

#include "app/catalogueinstance.h"
#include "app/terminationrequests.h"
#include "core/guard/backup.h"
#include "core/settings/backupsettings.h"
#include "forms/catalogue/progress.h"
#include "recordformtest.h"

#include <QAction>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>

using namespace RecordForm;

namespace {

const char *const Program = QUILLMERE_BUILD_DIR "/quillmere";
// The real program run by runWindowProgram, its user stood in for (termination_child.cpp).
const char *const Child = QUILLMERE_TEST_BINARY_DIR "/termination_child";
const char *const TypedTitle = "typed before the signal";

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray digest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The books table of the catalogue in the working directory, or of another file, row by
// row as text.
QStringList booksTable(const QString &file = QString())
{
    const char *const Sql = "SELECT * FROM qmrmain ORDER BY id";
    QList<QVariantList> rows;
    if (file.isEmpty()) {
        rows = Fixture::rows(QLatin1String(Sql));
    } else {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
            db.setDatabaseName(file);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            QSqlQuery query(db);
            if (db.open() && query.exec(QLatin1String(Sql))) {
                while (query.next()) {
                    QVariantList row;
                    for (int c = 0; c < query.record().count(); ++c)
                        row << query.value(c);
                    rows << row;
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    }
    QStringList texts;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells << cell.toString();
        texts << cells.join(QLatin1Char('|'));
    }
    return texts;
}

// The progress dialog of the work under way when it shows, else null.
QProgressDialog *shownProgress()
{
    return qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
}

} // namespace

class TestTermination : public QObject
{
    Q_OBJECT

private slots:
    void signalClosesWindowStoringTheEdit_data();
    void signalClosesWindowStoringTheEdit();
    void programEndsCleanly();
    void ignoredSignalStaysIgnored();
    void burstOfSignalsNeverBlocks();
    void signalEndsTheProgramWhenStoringFails();
    void signalClosesEveryOtherWindow();
    void signalDuringTheStartUpBoxEndsTheProgram();
    void signalDuringAnImportCancelsIt();
    void secondRequestSkipsTheClosingBackup_data();
    void secondRequestSkipsTheClosingBackup();
};

void TestTermination::signalClosesWindowStoringTheEdit_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestTermination::signalClosesWindowStoringTheEdit()
{
    QFETCH(int, number);
    // Run with the signal ignored (nohup), the program rightly keeps ignoring it.
    struct sigaction now = {};
    sigaction(number, nullptr, &now);
    if (now.sa_handler == SIG_IGN)
        QSKIP("the signal is ignored in this run");
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    TerminationRequests termination;
    QVERIFY(termination.isListening());
    connect(&termination, &TerminationRequests::requested, &w, &QWidget::close);
    QSignalSpy requests(&termination, &TerminationRequests::requested);
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("typed before the shutdown"));

    std::raise(number);
    QVERIFY(requests.wait(5000));

    QVERIFY(!w.isVisible());
    QCOMPARE(Fixture::book(1).value("tytul"), QString("typed before the shutdown"));
    QCOMPARE(boxes.titles(), QStringList());
}

// The real program, sent SIGTERM, ends with status 0 and leaves neither its lock nor its
// socket behind.
void TestTermination::programEndsCleanly()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    QVERIFY(QDir().mkdir(QStringLiteral("tmp")));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QLatin1String(Program), QStringList());
    QVERIFY(program.waitForStarted());
    const QString lock = CatalogueInstance::lockFilePath(dir.path());
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(lock); }, 10000));
    const auto socketFiles = [&dir] {
        return QDir(dir.filePath("tmp")).entryList({QStringLiteral("quillmere*")}, QDir::System);
    };
    QVERIFY(QTest::qWaitFor([&] { return !socketFiles().isEmpty(); }, 10000));

    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(!QFile::exists(lock));
    QCOMPARE(socketFiles(), QStringList());
}

// Started with SIGHUP ignored (nohup), the program keeps ignoring it: closing the terminal
// leaves the window open.
void TestTermination::ignoredSignalStaysIgnored()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    QCOMPARE(sigaction(SIGHUP, &ignore, &before), 0);
    {
        TerminationRequests termination;
        QVERIFY(termination.isListening());
        QSignalSpy requests(&termination, &TerminationRequests::requested);
        std::raise(SIGHUP);
        QVERIFY(!requests.wait(300));
        struct sigaction now = {};
        sigaction(SIGHUP, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_IGN);
    }
    sigaction(SIGHUP, &before, nullptr);
}

// 10,000 signals the event loop has not read yet: the handler never blocks on the full
// socket, and they close the window once, storing the edit.
void TestTermination::burstOfSignalsNeverBlocks()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    TerminationRequests termination;
    QVERIFY(termination.isListening());
    connect(&termination, &TerminationRequests::requested, &w,
            [&w] { TerminationRequests::closeWindows(&w); });
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("typed before the burst"));
    for (int i = 0; i < 10000; ++i)
        std::raise(SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
    QCOMPARE(Fixture::book(1).value("tytul"), QString("typed before the burst"));
    QCOMPARE(boxes.titles(), QStringList());
}

// A catalogue that refuses every change of a book (a trigger the test adds to its own
// file): the edit cannot be stored, the failure is reported, and the termination still
// closes the window, well within 3 s, the file as it was.
void TestTermination::signalEndsTheProgramWhenStoringFails()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    Fixture::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON qmrmain "
                                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    TerminationRequests termination;
    QVERIFY(termination.isListening());
    connect(&termination, &TerminationRequests::requested, &w,
            [&w] { TerminationRequests::closeWindows(&w); });
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("typed before the shutdown"));

    std::raise(SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 3000);

    QCOMPARE(Fixture::book(1).value("tytul"), QString("tytul 1"));
    // Each attempt to close reports the refusal; the second closes all the same.
    QCOMPARE(boxes.titles(), (QStringList{"Fail REC qmrmain SAVE", "Fail REC qmrmain SAVE"}));
    for (const RecordedBox &box : boxes.boxes)
        QCOMPARE(box.text, QStringLiteral("refused by the test\nUnable to fetch row"));
}

// With the About, Search, Print and Help windows open (some have no parent), a termination
// closes them all with the main window, so the program can end.
void TestTermination::signalClosesEveryOtherWindow()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    TerminationRequests termination;
    connect(&termination, &TerminationRequests::requested, &w,
            [&w] { TerminationRequests::closeWindows(&w); });
    for (const char *action : {"actionO_programie", "actionWyszukaj", "actionDrukuj", "actionPomoc"}) {
        QAction *item = w.findChild<QAction *>(QLatin1String(action));
        QVERIFY2(item, action);
        item->trigger();
    }
    const auto others = [&w] {
        QStringList shown;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != &w && window->isVisible())
                shown << QString::fromLatin1(window->metaObject()->className());
        return shown;
    };
    QTRY_VERIFY(others().size() >= 3);
    std::raise(SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
    QTRY_COMPARE(others(), QStringList());
}

// The start-up failure box of a zero-byte catalogue does not hold a termination back: the
// program ends at once, and the file stays as it was.
void TestTermination::signalDuringTheStartUpBoxEndsTheProgram()
{
    ScratchDir dir;
    {
        QFile empty(QStringLiteral("qmrmain.db"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir().mkdir(QStringLiteral("tmp")));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.configPath());
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QLatin1String(Program), QStringList());
    QVERIFY(program.waitForStarted());
    const QString lock = CatalogueInstance::lockFilePath(dir.path());
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(lock); }, 10000));
    // Time for the box to come up (it is up once the program stops using the processor).
    QTest::qWait(1500);
    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    QVERIFY2(program.waitForFinished(1000), "the program did not end within a second");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QFileInfo(QStringLiteral("qmrmain.db")).size(), 0);
    QVERIFY(!QFile::exists(lock));
}

// SIGTERM to the real program in the middle of a large import: the import is rolled back
// (no row of it stored), the title typed before it is stored, and the program ends at once
// instead of finishing the import first. The window closes only once the import has ended:
// its closing backup, not held up by the import's lock, holds what the file holds. The
// import's rows are long, so SQLite has written some of them to the file (and holds it
// exclusively) by the time the signal comes.
void TestTermination::signalDuringAnImportCancelsIt()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("First"), 1);
    Fixture::addBook(QStringLiteral("Second"), 2);
    QFile csv(dir.filePath(QStringLiteral("many.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    QByteArray bytes = "Title,Authors\n";
    const QByteArray filler(1000, 'x');
    for (int i = 0; i < 6000; ++i)
        bytes += "Imported " + QByteArray::number(i) + ' ' + filler + ",Author " + QByteArray::number(i) + "\n";
    QCOMPARE(csv.write(bytes), qint64(bytes.size()));
    csv.close();
    const QStringList before = booksTable();
    const QString shown = Fixture::value(QStringLiteral("SELECT min(id) FROM qmrmain")).toString();

    QVERIFY(QDir().mkdir(QStringLiteral("tmp")));
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.configPath());
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(dir.path());
    program.start(QLatin1String(Child), {QStringLiteral("import"), csv.fileName()});
    QVERIFY(program.waitForStarted());
    QByteArray output;
    QVERIFY(QTest::qWaitFor([&] {
        output += program.readAllStandardOutput();
        return output.contains("importing\n") || program.state() != QProcess::Running;
    }, 60000));
    QVERIFY2(output.contains("importing\n"), output.constData());
    QVERIFY2(!output.contains("summary"), output.constData());

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    program.terminate();
    // A watchdog, not a measurement: the program is meant to end within two seconds.
    QVERIFY2(program.waitForFinished(5000), "the program did not end within five seconds");
    qInfo("ended %lld ms after SIGTERM", sinceSignal.elapsed());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    output += program.readAllStandardOutput();
    QVERIFY2(output.contains("summary The import was cancelled. The catalogue is as it was.\n"),
             output.constData());

    QStringList expected = before;
    const int row = shown.toInt() - 1;
    QStringList cells = expected[row].split(QLatin1Char('|'));
    cells[1] = QLatin1String(TypedTitle);
    expected[row] = cells.join(QLatin1Char('|'));
    QCOMPARE(booksTable(), expected);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmra")).toInt(), 0);
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QVERIFY(!QFile::exists(QStringLiteral("qmrmain.db-journal")));
    const QStringList backups = QDir(QStringLiteral("backups")).entryList({QStringLiteral("qmrmain-*.db")}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(booksTable(QStringLiteral("backups/") + backups.first()), expected);
}

void TestTermination::secondRequestSkipsTheClosingBackup_data()
{
    QTest::addColumn<bool>("closedByRequest");
    QTest::addColumn<bool>("skipPressed");
    QTest::newRow("SIGTERM, then SIGTERM") << true << false;
    QTest::newRow("SIGTERM, then Skip") << true << true;
    QTest::newRow("File > Exit, then SIGTERM") << false << false;
}

// The backup of a closing window whose catalogue changed shows its progress with Skip
// (the copy is held at its start, as a large catalogue's would take long). A second request,
// or Skip, ends the program without it: the earlier backups and their record stay as they
// were, no part file is left, the catalogue holds the edit and is intact, and the next start
// works and makes the backup at its close.
void TestTermination::secondRequestSkipsTheClosingBackup()
{
    QFETCH(bool, closedByRequest);
    QFETCH(bool, skipPressed);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    const QString folder = BackupSettings().folderPath();
    QVERIFY(CatalogueBackup::backUp(folder, CatalogueBackup::Automatic,
                                    QDateTime::currentDateTime().addDays(-1)).ok);
    const QStringList backupsBefore = filesIn(folder);
    const QByteArray recordBefore = digest(folder + QStringLiteral("/.quillmere-backups"));

    std::atomic<bool> held{false};
    WorkProgress::setPause([&held](const WorkProgress &progress) {
        held = true;
        QElapsedTimer waited;
        waited.start();
        while (!progress.stopRequested() && waited.elapsed() < 20000)
            QThread::msleep(5);
    });
    BoxRecorder boxes;
    {
        Quillmere w;
        w.show();
        TerminationRequests termination;
        connect(&termination, &TerminationRequests::requested, &w,
                [&w] { TerminationRequests::closeWindows(&w); });
        lineEdit(w, "lineEdit_Tytul")->setText(QLatin1String(TypedTitle));

        // The close runs its own loop until the backup ends, so what happens meanwhile is
        // done from a timer.
        QString label;
        QString button;
        QTimer actor;
        actor.setInterval(10);
        connect(&actor, &QTimer::timeout, &w, [&] {
            QProgressDialog *progress = shownProgress();
            if (!progress || !progress->isVisible())
                return;
            actor.stop();
            label = progress->labelText();
            QPushButton *skip = progress->findChild<QPushButton *>();
            button = skip ? skip->text() : QString();
            if (skipPressed && skip)
                skip->click();
            else
                std::raise(SIGTERM);
        });
        actor.start();
        if (closedByRequest)
            std::raise(SIGTERM);
        else
            QTimer::singleShot(0, w.findChild<QAction *>(QStringLiteral("actionKoniec")), &QAction::trigger);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 10000);
        QTRY_VERIFY(!TerminationRequests::isClosing());
        QVERIFY(held);
        QCOMPARE(label, QStringLiteral("Backing up the catalogue…"));
        QCOMPARE(button, QStringLiteral("Skip"));
    }
    WorkProgress::setPause({});
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(filesIn(folder), backupsBefore);
    QCOMPARE(digest(folder + QStringLiteral("/.quillmere-backups")), recordBefore);
    QCOMPARE(Fixture::book(1).value("tytul"), QLatin1String(TypedTitle));
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

    // The next start shows the book, and its close makes the backup left out.
    Quillmere next;
    next.show();
    QCOMPARE(lineEdit(next, "lineEdit_Tytul")->text(), QLatin1String(TypedTitle));
    next.close();
    QCOMPARE(filesIn(folder).size(), backupsBefore.size() + 1);
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
