#include "core/cataloguestamp.h"

#include "core/catalogue.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int HeaderSize = 100;
const char Magic[] = "SQLite format 3";
constexpr int WriteVersionOffset = 18; // 1: rollback journal, 2: WAL
constexpr int ReadVersionOffset = 19;
constexpr int ChangeCounterOffset = 24;

} // namespace

CatalogueStamp CatalogueStamp::read()
{
    CatalogueStamp stamp;
    const int fd = ::open(CatalogueConnection::FileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return stamp;
    unsigned char header[HeaderSize];
    struct stat status;
    const bool complete = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                          ::pread(fd, header, HeaderSize, 0) == HeaderSize;
    ::close(fd);
    if (!complete || std::memcmp(header, Magic, sizeof Magic) != 0 ||
        header[WriteVersionOffset] != 1 || header[ReadVersionOffset] != 1)
        return stamp;
    stamp.m_valid = true;
    stamp.m_device = quint64(status.st_dev);
    stamp.m_inode = quint64(status.st_ino);
    stamp.m_counter = quint32(header[ChangeCounterOffset]) << 24 |
                      quint32(header[ChangeCounterOffset + 1]) << 16 |
                      quint32(header[ChangeCounterOffset + 2]) << 8 |
                      quint32(header[ChangeCounterOffset + 3]);
    return stamp;
}

QString CatalogueStamp::key() const
{
    if (!m_valid)
        return QString();
    return QStringLiteral("%1:%2:%3").arg(m_device).arg(m_inode).arg(m_counter);
}
