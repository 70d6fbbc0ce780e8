// A shutdown, a closed terminal or Ctrl+C (SIGTERM, SIGHUP, SIGINT) closes the window as the
// user would: the edit is stored, and the lock and the socket of the catalogue go with the
// program instead of staying behind.

#include "app/catalogueinstance.h"
#include "app/terminationrequests.h"
#include "recordformtest.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

#include <csignal>

using namespace RecordForm;

namespace {

const char *const Program = QUILLMERE_BUILD_DIR "/quillmere";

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

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
