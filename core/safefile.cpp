#include "core/safefile.h"

#include "core/catalogue.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    return QString::fromLocal8Bit(std::strerror(error));
}

unsigned SafeFile::catalogueMode()
{
    // stat, not open: a descriptor of the catalogue closed in this process would drop the
    // locks SQLite holds on it.
    struct stat status;
    if (::stat(CatalogueConnection::FileName, &status) != 0)
        return 0600;
    return status.st_mode & 0777;
}

QString SafeFile::createTemporary(const QString &folder, const QString &prefix, unsigned mode,
                                  QString *error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder + QLatin1Char('/') + prefix +
                             QString::number(QRandomGenerator::global()->generate(), 36) +
                             QLatin1String(".part");
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *error = systemError(errno);
            return QString();
        }
        // fchmod ignores the umask, so the copy gets exactly the catalogue's bits.
        const bool moded = ::fchmod(fd, mode_t(mode)) == 0;
        const int chmodError = errno;
        ::close(fd);
        if (!moded) {
            QFile::remove(path);
            *error = systemError(chmodError);
            return QString();
        }
        return path;
    }
    *error = systemError(EEXIST);
    return QString();
}

bool SafeFile::sync(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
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
    return true;
}
