// A shutdown, a closed terminal or Ctrl+C (SIGTERM, SIGHUP, SIGINT) closes the window as the
// user would: the edit is stored, and the lock and the socket of the catalogue go with the
// program instead of staying behind.

#include "app/catalogueinstance.h"
#include "app/terminationrequests.h"
#include "recordformtest.h"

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

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
