#include "app/catalogueinstance.h"

#include "core/catalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// What the holder sends back once it has brought its window forward.
const char Answer = '1';
// A holder that refuses connections has no server yet: ask again after this pause.
constexpr int RetryPause = 100;

// The lock file of a program that is gone: its holder keeps an flock on it for the lock's
// whole life (QLockFile does), and the flock goes with the process, whatever became of its
// PID since. A file still empty is being made and counts as held. Removed while we hold the
// flock, so a holder's own removal and ours cannot cross.
bool removeAbandonedLock(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    const bool abandoned = ::fstat(fd, &status) == 0 && status.st_size > 0 &&
                           ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct stat named;
    // Still the same file (not removed and made again in between).
    const bool removed = abandoned && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
                         named.st_dev == status.st_dev && named.st_ino == status.st_ino &&
                         ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(fd);
    return removed;
#else
    Q_UNUSED(path);
    return false;
#endif
}

QString canonicalFolder(const QString &folder)
{
    const QString path = folder.isEmpty() ? QDir::currentPath() : folder;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir(path).absolutePath() : canonical;
}

} // namespace

const char *const CatalogueInstance::LockFileName = "qmrmain.db.lock";

CatalogueInstance::CatalogueInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_serverName(serverName(folder)), m_lockPath(lockFilePath(folder)),
      m_lock(m_lockPath)
{
    // The lock lasts as long as the window: only a holder that is gone makes it stale, never
    // its age.
    m_lock.setStaleLockTime(0);
}

CatalogueInstance::~CatalogueInstance() = default;

QString CatalogueInstance::lockFilePath(const QString &folder)
{
    return QDir(canonicalFolder(folder)).filePath(QLatin1String(LockFileName));
}

// Hashed, since a Unix socket's whole path must stay under about 100 bytes; the user is part
// of it, so users sharing a folder never meet another's socket in the temporary folder.
QString CatalogueInstance::serverName(const QString &folder)
{
    QByteArray key = canonicalFolder(folder).toUtf8();
#ifdef Q_OS_UNIX
    key += '\n' + QByteArray::number(uint(getuid()));
#endif
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("quillmere-") + QString::fromLatin1(hash.left(32));
}

bool CatalogueInstance::claim()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock.tryLock(0)) {
            listen();
            return true;
        }
        // No lock can be made here (a read-only folder...): nothing to ask, open anyway.
        if (m_lock.error() != QLockFile::LockFailedError)
            return true;
        // A PID alone does not tell a lock's holder is alive: it may be another program's
        // now, even another Quillmere's.
        if (removeAbandonedLock(m_lockPath))
            continue;
        const int left = HolderWait - int(waited.elapsed());
        if (left <= 0)
            return true;
        if (askHolder(left))
            return false;
        QThread::msleep(RetryPause);
    }
}

void CatalogueInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CatalogueInstance::answerRequests);
    // A socket file left by a holder that died would stop the listening; the lock says it is
    // ours now.
    QLocalServer::removeServer(m_serverName);
    // Without the server a second start waits a little and opens a window of its own.
    m_server->listen(m_serverName);
}

// Each connection is one request: the window comes forward, then the asker hears so.
void CatalogueInstance::answerRequests()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        emit forwardRequested();
        socket->write(&Answer, 1);
        socket->disconnectFromServer();
    }
}

bool CatalogueInstance::askHolder(int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(waitMs))
        return false;
    // The holder answers from its event loop, which runs once its window is built.
    QElapsedTimer waited;
    waited.start();
    while (socket.bytesAvailable() < 1) {
        const int left = waitMs - int(waited.elapsed());
        if (left <= 0 || !socket.waitForReadyRead(left))
            break;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == Answer;
}

void CatalogueInstance::bringsForward(QWidget *window)
{
    connect(this, &CatalogueInstance::forwardRequested, window, [window] { bringForward(window); });
}

void CatalogueInstance::bringForward(QWidget *window)
{
    window->show();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}
