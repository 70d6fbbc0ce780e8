#include "app/catalogueinstance.h"

#include "core/store/catalogue.h"
#include "core/files/safefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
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
const char *const NamePrefix = "quillmere-";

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

// Hashed, since a Unix socket's whole path must stay under about 100 bytes; the user is part
// of it, so users sharing a folder never meet another's socket or lock in the temporary
// folder.
QString hashedName(const QByteArray &key)
{
    QByteArray keyed = key;
#ifdef Q_OS_UNIX
    keyed += '\n' + QByteArray::number(uint(getuid()));
#endif
    const QByteArray hash = QCryptographicHash::hash(keyed, QCryptographicHash::Sha256).toHex();
    return QLatin1String(NamePrefix) + QString::fromLatin1(hash.left(32));
}

// The file's device and inode; stat, never open: closing a descriptor of the catalogue
// would drop the locks SQLite holds on it.
QByteArray fileIdentity(const QString &folder)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(CatalogueInstance::catalogueFile(folder)).constData(), &status) != 0)
        return QByteArray();
    return "file " + QByteArray::number(quint64(status.st_dev)) + ':' +
           QByteArray::number(quint64(status.st_ino));
#else
    Q_UNUSED(folder);
    return QByteArray();
#endif
}

} // namespace

// One way of finding the window: a lock, and the socket its holder answers on.
class CatalogueInstance::Key
{
public:
    enum Outcome { Held, NotMade, Forwarded, Unanswered };

    Key(const QString &lockPath, const QString &serverName)
        : m_serverName(serverName), m_lockPath(lockPath), m_lock(lockPath)
    {
        // The lock lasts as long as the window: only a holder that is gone makes it stale,
        // never its age.
        m_lock.setStaleLockTime(0);
    }

    // Takes the lock, or asks its holder for the window (when `ask`, until HolderWait has
    // passed since `waited` started).
    Outcome claim(const QElapsedTimer &waited, bool ask)
    {
        for (;;) {
            if (m_lock.tryLock(0))
                return Held;
            // No lock can be made here (a read-only folder...): nothing to ask.
            if (m_lock.error() != QLockFile::LockFailedError)
                return NotMade;
            // A PID alone does not tell a lock's holder is alive: it may be another
            // program's now, even another Quillmere's.
            if (removeAbandonedLock(m_lockPath))
                continue;
            const int left = HolderWait - int(waited.elapsed());
            if (!ask || left <= 0)
                return Unanswered;
            if (askHolder(left))
                return Forwarded;
            QThread::msleep(RetryPause);
        }
    }

    bool held() const { return m_lock.isLocked(); }

    void listen(CatalogueInstance *owner)
    {
        m_server.reset(new QLocalServer);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer *server = m_server.get();
        connect(server, &QLocalServer::newConnection, owner,
                [owner, server] { owner->answerRequests(server); });
        // A socket file left by a holder that died would stop the listening; the lock says
        // it is ours now.
        QLocalServer::removeServer(m_serverName);
        // Without the server a second start waits a little and opens a window of its own.
        m_server->listen(m_serverName);
    }

    void release()
    {
        m_server.reset();
        if (m_lock.isLocked())
            m_lock.unlock();
    }

private:
    bool askHolder(int waitMs) const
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

    QString m_serverName;
    QString m_lockPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

const char *const CatalogueInstance::LockFileName = "qmrmain.db.lock";

CatalogueInstance::CatalogueInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder)
{
}

CatalogueInstance::~CatalogueInstance() = default;

QString CatalogueInstance::catalogueFile(const QString &folder)
{
    const QString base = folder.isEmpty() ? QDir::currentPath() : QDir(folder).absolutePath();
    QString file = SafeFile::linkedFile(QDir(base).filePath(QLatin1String(CatalogueConnection::FileName)));
    // A loop of links: the name in the folder is all there is to go by.
    if (file.isEmpty())
        file = QDir(base).filePath(QLatin1String(CatalogueConnection::FileName));
    const QFileInfo info(file);
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : QDir(canonical).filePath(info.fileName());
}

QString CatalogueInstance::lockFilePath(const QString &folder)
{
    return catalogueFile(folder) + QLatin1String(".lock");
}

QString CatalogueInstance::serverName(const QString &folder)
{
    return hashedName(catalogueFile(folder).toUtf8());
}

QString CatalogueInstance::fileLockPath(const QString &folder)
{
    const QByteArray identity = fileIdentity(folder);
    if (identity.isEmpty())
        return QString();
    return QDir(QDir::tempPath()).filePath(hashedName(identity) + QLatin1String(".lock"));
}

QString CatalogueInstance::fileServerName(const QString &folder)
{
    const QByteArray identity = fileIdentity(folder);
    return identity.isEmpty() ? QString() : hashedName(identity);
}

bool CatalogueInstance::claim()
{
    QElapsedTimer waited;
    waited.start();
    // Beside the file first: every start of one path meets there, whatever the file's state.
    m_keys.clear();
    m_keys.emplace_back(new Key(lockFilePath(m_folder), serverName(m_folder)));
    const QString fileLock = fileLockPath(m_folder);
    if (!fileLock.isEmpty())
        m_keys.emplace_back(new Key(fileLock, fileServerName(m_folder)));
    for (const auto &key : m_keys) {
        if (key->claim(waited, true) == Key::Forwarded) {
            for (const auto &taken : m_keys)
                taken->release();
            return false;
        }
    }
    for (const auto &key : m_keys)
        if (key->held())
            key->listen(this);
    return true;
}

void CatalogueInstance::holdMadeFile()
{
    const QString fileLock = fileLockPath(m_folder);
    if (m_keys.size() != 1 || fileLock.isEmpty())
        return;
    m_keys.emplace_back(new Key(fileLock, fileServerName(m_folder)));
    QElapsedTimer waited;
    waited.start();
    // The window is open already: a holder found now only keeps its own.
    if (m_keys.back()->claim(waited, false) == Key::Held)
        m_keys.back()->listen(this);
}

bool CatalogueInstance::holdsCatalogue() const
{
    for (const auto &key : m_keys)
        if (key->held())
            return true;
    return false;
}

// Each connection is one request: the window comes forward, then the asker hears so.
void CatalogueInstance::answerRequests(QLocalServer *server)
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        emit forwardRequested();
        socket->write(&Answer, 1);
        socket->disconnectFromServer();
    }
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
