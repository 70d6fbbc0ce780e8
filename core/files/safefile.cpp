#include "core/files/safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <functional>

namespace {

const char *const TemporarySuffix = ".part";
const char *const JournalSuffix = "-journal";
// As the system's own limit on the links of one path (ELOOP).
constexpr int MaxLinks = 40;

// The temporary files of this process: the descriptor that holds the flock, and the bits
// the file gets once written.
struct Held
{
    int fd;
    unsigned mode;
};

QMutex heldMutex;
QHash<QString, Held> &held()
{
    static QHash<QString, Held> files;
    return files;
}

bool takeHeld(const QString &path, Held *file)
{
    QMutexLocker lock(&heldMutex);
    const auto found = held().find(path);
    if (found == held().end())
        return false;
    *file = found.value();
    held().erase(found);
    return true;
}

// Below this much room a write refused without a reason of its own is put down to a full
// disk.
constexpr qint64 NearlyFullBytes = 256 * 1024;

// The temporary files of the files this program writes for the user, and those of its older
// printouts (one fixed name beside the PDF).
bool isOutputTemporary(const QString &name)
{
    static const QRegularExpression ours(
        QStringLiteral("^\\..+\\.(csv|xlsx|pdf|html)-[0-9a-z]+\\.part$|^\\..+\\.pdf\\.part$"),
        QRegularExpression::CaseInsensitiveOption);
    return ours.match(name).hasMatch();
}

// Removes the temporary files of the folder that `ours` accepts and no living program
// holds (a program writing one keeps an flock on it), with their SQLite journals.
QStringList sweep(const QString &folder, const QStringList &filters,
                  const std::function<bool(const QString &name)> &ours)
{
    QStringList removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!ours(name))
            continue;
        const QString path = dir.filePath(name);
        {
            QMutexLocker lock(&heldMutex);
            if (held().contains(path))
                continue;
        }
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Held by a program still writing it (this one included): not a leftover.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            const QString journal = path + QLatin1String(JournalSuffix);
            if (QFile::exists(journal) && QFile::remove(journal))
                removed << journal;
            if (QFile::remove(path))
                removed << path;
        }
        ::close(fd);
    }
    return removed;
}

bool syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

QString SafeFile::systemError(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return diskFull();
    return QString::fromLocal8Bit(std::strerror(error));
}

QString SafeFile::diskFull()
{
    return QCoreApplication::translate("CatalogueFile",
                                       "The disk is full. Make room on it and try again.");
}

bool SafeFile::folderIsFull(const QString &folder)
{
    struct statvfs disk;
    if (::statvfs(QFile::encodeName(folder).constData(), &disk) != 0)
        return false;
    return qint64(disk.f_bavail) * qint64(disk.f_frsize) < NearlyFullBytes;
}

QString SafeFile::temporaryPrefix(const QString &target)
{
    return QLatin1Char('.') + QFileInfo(target).fileName() + QLatin1Char('-');
}

QString SafeFile::linkedFile(const QString &path)
{
    QFileInfo file(QDir::current().absoluteFilePath(path));
    for (int links = 0; file.isSymLink(); ++links) {
        if (links == MaxLinks)
            return QString();
        file = QFileInfo(file.symLinkTarget());
    }
    return file.absoluteFilePath();
}

QString SafeFile::createTemporary(const QString &folder, const QString &prefix, unsigned mode,
                                  QString *error)
{
    removeOutputLeftovers(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + QLatin1Char('/') + prefix +
                             QString::number(QRandomGenerator::global()->generate(), 36) +
                             QLatin1String(TemporarySuffix);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *error = systemError(errno);
            return QString();
        }
        // 0600 whatever the umask, until sync() gives it its own bits.
        ::fchmod(fd, 0600);
        ::flock(fd, LOCK_EX | LOCK_NB);
        QMutexLocker lock(&heldMutex);
        held().insert(path, Held{fd, mode});
        return path;
    }
    *error = systemError(EEXIST);
    return QString();
}

bool SafeFile::sync(const QString &path, QString *error)
{
    Held file{-1, 0};
    bool ours = false;
    {
        QMutexLocker lock(&heldMutex);
        const auto found = held().constFind(path);
        if (found != held().constEnd()) {
            file = found.value();
            ours = true;
        }
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // fchmod ignores the umask, so the file gets exactly the bits asked for; only now, so a
    // read-only catalogue's copy could be written first.
    if (fd < 0 || (ours && ::fchmod(fd, mode_t(file.mode)) != 0) || ::fsync(fd) != 0) {
        *error = systemError(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool SafeFile::replace(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = systemError(errno);
        return false;
    }
    syncFolderOf(to);
    Held file;
    if (takeHeld(from, &file))
        ::close(file.fd);
    return true;
}

void SafeFile::discard(const QString &path)
{
    QFile::remove(path + QLatin1String(JournalSuffix));
    QFile::remove(path);
    Held file;
    if (takeHeld(path, &file))
        ::close(file.fd);
}

QStringList SafeFile::removeLeftovers(const QString &folder, const QString &prefix)
{
    QStringList removed = sweep(folder, {prefix + QLatin1Char('*') + QLatin1String(TemporarySuffix)},
                                [](const QString &) { return true; });
    const QDir dir(folder);
    // A journal whose temporary file is gone already.
    const QStringList journals = dir.entryList(
        {prefix + QLatin1Char('*') + QLatin1String(TemporarySuffix) + QLatin1String(JournalSuffix)},
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : journals) {
        const QString path = dir.filePath(name);
        if (!QFile::exists(path.chopped(int(std::strlen(JournalSuffix)))) && QFile::remove(path))
            removed << path;
    }
    return removed;
}

QStringList SafeFile::removeOutputLeftovers(const QString &folder)
{
    return sweep(folder, {QStringLiteral(".*") + QLatin1String(TemporarySuffix)}, isOutputTemporary);
}
