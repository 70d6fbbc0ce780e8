// One window per catalogue: the lock beside the catalogue and the request to come forward,
// within this process and between real programs. A lock left by a killed program, a folder
// where no lock can be made and a holder that never answers keep no window shut.

#include "testsupport.h"

#include "app/catalogueinstance.h"
#include "core/store/catalogue.h"
#include "forms/mainwindow/quillmere.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

#include <unistd.h>

namespace {

const char *const Program = QUILLMERE_BUILD_DIR "/quillmere";

// A claim made as a second program makes it, from a thread of its own: a first claim in this
// process answers from this thread's event loop, which keeps running meanwhile.
bool claimFromAnotherThread(const QString &folder, bool *held = nullptr)
{
    bool opens = true;
    bool holds = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        CatalogueInstance second(folder);
        opens = second.claim();
        holds = second.holdsCatalogue();
    }));
    thread->start();
    const QDeadlineTimer deadline(30000);
    while (!thread->isFinished() && !deadline.hasExpired())
        QTest::qWait(10);
    thread->wait();
    if (held)
        *held = holds;
    return opens;
}

// The process id written in a lock file (0 when there is none).
qint64 lockFileHolder(const QString &path)
{
    QLockFile lock(path);
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) ? pid : 0;
}

// The same for the lock beside the folder's catalogue.
qint64 lockHolder(const QString &folder)
{
    return lockFileHolder(CatalogueInstance::lockFilePath(folder));
}

// Whether the window holding the folder's catalogue answers a request to come forward.
bool answers(const QString &folder)
{
    QLocalSocket socket;
    socket.connectToServer(CatalogueInstance::serverName(folder));
    return socket.waitForConnected(1000) && socket.waitForReadyRead(5000) && socket.read(1) == "1";
}

// The program's window, offscreen, started in `folder` with `arguments`. Killed when it goes;
// when it held the catalogue, the socket file it leaves in the temporary folder goes too.
class RunningProgram
{
public:
    RunningProgram(const QString &folder, const QStringList &arguments = QStringList())
        : m_folder(folder)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(QLatin1String(Program), arguments);
        if (process.waitForStarted())
            m_pid = process.processId();
    }
    ~RunningProgram()
    {
        const bool held = m_pid != 0 && lockHolder(m_folder) == m_pid;
        const QString fileLock = CatalogueInstance::fileLockPath(m_folder);
        const bool heldFile = m_pid != 0 && !fileLock.isEmpty() && lockFileHolder(fileLock) == m_pid;
        const QString fileServer = CatalogueInstance::fileServerName(m_folder);
        process.kill();
        process.waitForFinished();
        if (held)
            QLocalServer::removeServer(CatalogueInstance::serverName(m_folder));
        // What it kept in the temporary folder for its file.
        if (heldFile) {
            QLocalServer::removeServer(fileServer);
            QFile::remove(fileLock);
        }
    }

    // Waits until it holds the catalogue's lock and answers on its socket.
    bool waitUntilOpen()
    {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && process.state() != QProcess::NotRunning) {
            if (lockHolder(m_folder) == process.processId() && answers(m_folder))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    QProcess process;

private:
    QString m_folder;
    qint64 m_pid = 0;
};

// Runs the program to its end in `folder` with `arguments`; its exit code, -1 for a crash or
// a program still running after 30 s.
int runToEnd(const QString &folder, const QStringList &arguments)
{
    RunningProgram program(folder, arguments);
    if (!program.process.waitForFinished(30000) || program.process.exitStatus() != QProcess::NormalExit)
        return -1;
    return program.process.exitCode();
}

} // namespace

class CatalogueInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void secondClaimAsksTheFirst_data();
    void secondClaimAsksTheFirst();
    void catalogueNotThereYet_data();
    void catalogueNotThereYet();
    void lockHeldForHoursStaysHeld();
    void otherFolderOpens();
    void releasedCatalogueCanBeClaimedAgain();
    void holderThatNeverAnswersKeepsNothingShut();
    void folderWithoutALockOpens();
    void windowComesForward_data();
    void windowComesForward();
    void killedProgramBlocksNothing();
    void lockNamingAnotherLiveQuillmereIsStale();
    void secondProgramEndsAndTheFirstStays_data();
    void secondProgramEndsAndTheFirstStays();
    void commandsRunBesideTheWindow_data();
    void commandsRunBesideTheWindow();
};

void CatalogueInstanceTest::secondClaimAsksTheFirst_data()
{
    QTest::addColumn<QString>("path"); // the second claim's way to the catalogue in "books"
    QTest::newRow("same folder") << "books";
    QTest::newRow("through a symlink") << "link";
    QTest::newRow("through a symlinked parent") << "parentlink/books";
    QTest::newRow("a path with .. in it") << "other/../books";
    QTest::newRow("a symlinked catalogue in another folder") << "symlinked";
    QTest::newRow("a hard-linked catalogue in another folder") << "hardlinked";
    QTest::newRow("a symlink to a symlinked catalogue") << "chained";
}

void CatalogueInstanceTest::secondClaimAsksTheFirst()
{
    QFETCH(QString, path);
    ScratchDir dir;
    for (const char *folder : {"books", "other", "symlinked", "hardlinked", "chained"})
        QVERIFY(QDir().mkpath(QLatin1String(folder)));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("books")), QStringLiteral("link")));
    QVERIFY(QFile::link(dir.path(), QStringLiteral("parentlink")));
    QFile catalogue(QStringLiteral("books/qmrmain.db"));
    QVERIFY(catalogue.open(QIODevice::WriteOnly));
    catalogue.close();
    // As ln and ln -s make them.
    QVERIFY(::symlink("../books/qmrmain.db", "symlinked/qmrmain.db") == 0);
    QVERIFY(::link("books/qmrmain.db", "hardlinked/qmrmain.db") == 0);
    QVERIFY(::symlink("../symlinked/qmrmain.db", "chained/qmrmain.db") == 0);
    CatalogueInstance first(dir.filePath(QStringLiteral("books")));
    QSignalSpy requests(&first, &CatalogueInstance::forwardRequested);
    QVERIFY(first.claim());
    QVERIFY(first.holdsCatalogue());
    QVERIFY(QFile::exists(QStringLiteral("books/qmrmain.db.lock")));

    QVERIFY(!claimFromAnotherThread(dir.filePath(path)));
    QCOMPARE(requests.count(), 1);
    QVERIFY(first.holdsCatalogue());
    QCOMPARE(lockHolder(dir.filePath(QStringLiteral("books"))), QCoreApplication::applicationPid());
    // The second start kept no lock of its own anywhere.
    for (const char *folder : {"other", "symlinked", "hardlinked", "chained"})
        QVERIFY2(QDir(QLatin1String(folder)).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty(), folder);
}

void CatalogueInstanceTest::catalogueNotThereYet_data()
{
    QTest::addColumn<bool>("hardLink"); // else a symlink made before the file
    QTest::newRow("a symlink to the file the window makes") << false;
    QTest::newRow("a hard link made once the window made the file") << true;
}

// A first start finds no file: the window holds the catalogue by its path until it has made
// the file, and by the file itself from then on.
void CatalogueInstanceTest::catalogueNotThereYet()
{
    QFETCH(bool, hardLink);
    ScratchDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("books")) && QDir().mkpath(QStringLiteral("other")));
    if (!hardLink)
        QVERIFY(::symlink("../books/qmrmain.db", "other/qmrmain.db") == 0);
    CatalogueInstance first(dir.filePath(QStringLiteral("books")));
    QSignalSpy requests(&first, &CatalogueInstance::forwardRequested);
    QVERIFY(first.claim());
    QVERIFY(first.holdsCatalogue());
    QVERIFY(CatalogueInstance::fileLockPath(dir.filePath(QStringLiteral("books"))).isEmpty());
    if (!hardLink)
        QVERIFY(!claimFromAnotherThread(dir.filePath(QStringLiteral("other"))));

    QFile catalogue(QStringLiteral("books/qmrmain.db"));
    QVERIFY(catalogue.open(QIODevice::WriteOnly));
    catalogue.close();
    first.holdMadeFile();
    const QString fileLock = CatalogueInstance::fileLockPath(dir.filePath(QStringLiteral("books")));
    QVERIFY(!fileLock.isEmpty());
    QCOMPARE(lockFileHolder(fileLock), QCoreApplication::applicationPid());
    if (hardLink)
        QVERIFY(::link("books/qmrmain.db", "other/qmrmain.db") == 0);
    QCOMPARE(CatalogueInstance::fileLockPath(dir.filePath(QStringLiteral("other"))), fileLock);
    QVERIFY(!claimFromAnotherThread(dir.filePath(QStringLiteral("other"))));
    QCOMPARE(requests.count(), hardLink ? 1 : 2);
    QVERIFY(QDir(QStringLiteral("other")).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());
}

// A window open all day: the age of its lock file makes the lock no weaker.
void CatalogueInstanceTest::lockHeldForHoursStaysHeld()
{
    ScratchDir dir;
    CatalogueInstance first;
    QSignalSpy requests(&first, &CatalogueInstance::forwardRequested);
    QVERIFY(first.claim());
    QFile lock(QLatin1String(CatalogueInstance::LockFileName));
    QVERIFY(lock.open(QIODevice::ReadOnly));
    QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-8 * 3600),
                             QFileDevice::FileModificationTime));
    lock.close();

    QVERIFY(!claimFromAnotherThread(dir.path()));
    QCOMPARE(requests.count(), 1);
    QCOMPARE(lockHolder(dir.path()), QCoreApplication::applicationPid());
}

void CatalogueInstanceTest::otherFolderOpens()
{
    ScratchDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("books")));
    QVERIFY(QDir().mkpath(QStringLiteral("more books")));
    // Two catalogues alike, byte for byte, are still two.
    for (const QString &file : {QStringLiteral("books/qmrmain.db"), QStringLiteral("more books/qmrmain.db")}) {
        QFile catalogue(file);
        QVERIFY(catalogue.open(QIODevice::WriteOnly));
    }
    CatalogueInstance first(dir.filePath(QStringLiteral("books")));
    QSignalSpy requests(&first, &CatalogueInstance::forwardRequested);
    QVERIFY(first.claim());

    CatalogueInstance other(dir.filePath(QStringLiteral("more books")));
    QVERIFY(other.claim());
    QVERIFY(other.holdsCatalogue());
    QVERIFY(QFile::exists(QStringLiteral("more books/qmrmain.db.lock")));
    QCOMPARE(requests.count(), 0);
    QVERIFY(first.holdsCatalogue());
    QVERIFY(CatalogueInstance::serverName(QStringLiteral("books"))
            != CatalogueInstance::serverName(QStringLiteral("more books")));
    QVERIFY(CatalogueInstance::fileServerName(QStringLiteral("books"))
            != CatalogueInstance::fileServerName(QStringLiteral("more books")));
}

// The first window closed: its lock is gone and the next start holds the catalogue itself.
void CatalogueInstanceTest::releasedCatalogueCanBeClaimedAgain()
{
    ScratchDir dir;
    auto first = std::make_unique<CatalogueInstance>();
    QVERIFY(first->claim());
    QVERIFY(QFile::exists(QLatin1String(CatalogueInstance::LockFileName)));
    first.reset();
    QVERIFY(!QFile::exists(QLatin1String(CatalogueInstance::LockFileName)));

    bool held = false;
    QVERIFY(claimFromAnotherThread(dir.path(), &held));
    QVERIFY(held);
    CatalogueInstance again;
    QVERIFY(again.claim());
    QVERIFY(again.holdsCatalogue());
}

// A live holder with no socket to answer on (a program still starting, or one that could not
// listen): the second start waits a little, then opens a window after all.
void CatalogueInstanceTest::holderThatNeverAnswersKeepsNothingShut()
{
    ScratchDir dir;
    QLockFile lock(CatalogueInstance::lockFilePath(dir.path()));
    lock.setStaleLockTime(0);
    QVERIFY(lock.tryLock(0));

    CatalogueInstance second;
    QVERIFY(second.claim());
    QVERIFY(!second.holdsCatalogue());
    QVERIFY(lock.isLocked());
    QCOMPARE(lockHolder(dir.path()), QCoreApplication::applicationPid());
}

// A folder where even root cannot make a file (immutable): the window opens without a lock.
void CatalogueInstanceTest::folderWithoutALockOpens()
{
    ScratchDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("sealed")));
    const QString sealed = dir.filePath(QStringLiteral("sealed"));
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), sealed}) != 0)
        QSKIP("chattr +i is not available here");
    struct Unseal
    {
        QString path;
        ~Unseal() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
    } unseal{sealed};
    QFile probe(sealed + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly))
        QSKIP("the sealed folder still takes files");

    CatalogueInstance instance(sealed);
    QVERIFY(instance.claim());
    QVERIFY(!instance.holdsCatalogue());
}

void CatalogueInstanceTest::windowComesForward_data()
{
    QTest::addColumn<bool>("minimised"); // else hidden
    QTest::newRow("minimised") << true;
    QTest::newRow("hidden") << false;
}

// The window of the first start, wired as main() wires it, comes forward when asked.
void CatalogueInstanceTest::windowComesForward()
{
    QFETCH(bool, minimised);
    ScratchDir dir;
    BoxRecorder boxes;
    CatalogueInstance instance;
    QVERIFY(instance.claim());
    Quillmere window;
    instance.bringsForward(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Another window is the active one meanwhile.
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    if (minimised)
        window.showMinimized();
    else
        window.hide();
    other.activateWindow();
    QTRY_VERIFY(other.isActiveWindow());
    QCOMPARE(window.isMinimized(), minimised);
    QCOMPARE(window.isVisible(), minimised);

    QVERIFY(!claimFromAnotherThread(dir.path()));
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMinimized());
    QVERIFY(!other.isActiveWindow());
    QCOMPARE(QApplication::topLevelWidgets().count(&window), 1);
    QCOMPARE(boxes.titles(), QStringList());
}

// A program killed outright leaves its lock file and its socket file behind; neither keeps
// the next start from holding the catalogue and answering.
void CatalogueInstanceTest::killedProgramBlocksNothing()
{
    ScratchDir dir;
    {
        RunningProgram killed(dir.path());
        QVERIFY(killed.waitUntilOpen());
        killed.process.kill();
        QVERIFY(killed.process.waitForFinished(30000));
        QVERIFY(QFile::exists(QLatin1String(CatalogueInstance::LockFileName)));

        RunningProgram next(dir.path());
        QVERIFY2(next.waitUntilOpen(), "the next start did not take over the lock");
        QCOMPARE(lockHolder(dir.path()), next.process.processId());
        next.process.kill();
        QVERIFY(next.process.waitForFinished(30000));
    }
    // And within this process too.
    QVERIFY(QFile::exists(QLatin1String(CatalogueInstance::LockFileName)));
    CatalogueInstance instance;
    QVERIFY(instance.claim());
    QVERIFY(instance.holdsCatalogue());
    QVERIFY(!claimFromAnotherThread(dir.path()));
}

// A lock left behind whose PID now belongs to another running Quillmere (of another
// catalogue): nobody holds it, so the start takes it and opens its window with it.
void CatalogueInstanceTest::lockNamingAnotherLiveQuillmereIsStale()
{
    ScratchDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("first")) && QDir().mkpath(QStringLiteral("second")));
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    RunningProgram living(first);
    QVERIFY(living.waitUntilOpen());
    // The living program's own lock, as a copy in the other folder: its PID, name and host.
    QVERIFY(QFile::copy(CatalogueInstance::lockFilePath(first), CatalogueInstance::lockFilePath(second)));
    QCOMPARE(lockHolder(second), living.process.processId());

    RunningProgram next(second);
    QVERIFY2(next.waitUntilOpen(), "the start did not take the lock");
    QCOMPARE(lockHolder(second), next.process.processId());
    QCOMPARE(lockHolder(first), living.process.processId());
}

void CatalogueInstanceTest::secondProgramEndsAndTheFirstStays_data()
{
    QTest::addColumn<QString>("folder"); // where the second start runs
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("same folder") << "books" << QStringList();
    QTest::newRow("catalogue option") << "." << QStringList{"--catalogue", "books"};
    QTest::newRow("symlinked folder") << "link" << QStringList();
    QTest::newRow("catalogue option through a symlink")
        << "other" << QStringList{"--catalogue", "../link"};
    QTest::newRow("the toolkit's own options") << "books" << QStringList{"-style", "fusion", "--reverse"};
    QTest::newRow("a symlinked catalogue in another folder") << "symlinked" << QStringList();
    QTest::newRow("a hard-linked catalogue in another folder") << "hardlinked" << QStringList();
    QTest::newRow("catalogue option to a hard-linked catalogue")
        << "." << QStringList{"--catalogue", "hardlinked"};
}

// The real program started again on an open catalogue ends at once with 0; the first one
// goes on holding it.
void CatalogueInstanceTest::secondProgramEndsAndTheFirstStays()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    ScratchDir dir;
    for (const char *made : {"books", "other", "symlinked", "hardlinked"})
        QVERIFY(QDir().mkpath(QLatin1String(made)));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("books")), QStringLiteral("link")));
    QVERIFY(::symlink("../books/qmrmain.db", "symlinked/qmrmain.db") == 0);
    const QString books = dir.filePath(QStringLiteral("books"));
    // The first start makes the catalogue; the hard link comes once it is there.
    QVERIFY(!QFile::exists(QStringLiteral("books/qmrmain.db")));
    RunningProgram first(books);
    QVERIFY(first.waitUntilOpen());
    QVERIFY(::link("books/qmrmain.db", "hardlinked/qmrmain.db") == 0);

    QCOMPARE(runToEnd(dir.filePath(folder), arguments), 0);
    QCOMPARE(first.process.state(), QProcess::Running);
    QCOMPARE(lockHolder(books), first.process.processId());
    QCOMPARE(lockFileHolder(CatalogueInstance::fileLockPath(books)), first.process.processId());
    QVERIFY(answers(books));
    QVERIFY(QDir(QStringLiteral("hardlinked")).entryList({QStringLiteral("*.lock")}, QDir::Files).isEmpty());
}

void CatalogueInstanceTest::commandsRunBesideTheWindow_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("made");
    QTest::newRow("--backup") << QStringList{"--backup", "../copy.db"} << "copy.db";
    QTest::newRow("--export") << QStringList{"--export", "../out"} << "out/books.csv";
    QTest::newRow("--import") << QStringList{"--import", "../out/books.csv"} << "";
}

// A command needs no window: it does its work while the window is open on the catalogue.
void CatalogueInstanceTest::commandsRunBesideTheWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, made);
    ScratchDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("books")));
    QVERIFY(QDir::setCurrent(QStringLiteral("books")));
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Solaris"));
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString books = dir.filePath(QStringLiteral("books"));
    if (made.isEmpty()) {
        QVERIFY(QDir().mkpath(QStringLiteral("out")));
        QFile file(QStringLiteral("out/books.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Title\nThe Cyberiad\n");
    }
    RunningProgram window(books);
    QVERIFY(window.waitUntilOpen());

    QCOMPARE(runToEnd(books, arguments), 0);
    if (made.isEmpty()) {
        QVERIFY(QDir::setCurrent(books));
        QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 2);
        QVERIFY(QDir::setCurrent(dir.path()));
    } else {
        QVERIFY2(QFile::exists(made), qPrintable(made));
    }
    QCOMPARE(window.process.state(), QProcess::Running);
}

QTEST_MAIN(CatalogueInstanceTest)
#include "tst_catalogueinstance.moc"
