#include "core/store/cataloguestamp.h"

#include "core/store/catalogue.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr int HeaderSize = 100;
const char Magic[] = "SQLite format 3";
constexpr int WriteVersionOffset = 18; // 1: rollback journal, 2: WAL
constexpr int ReadVersionOffset = 19;
constexpr int ChangeCounterOffset = 24;

// The descriptor the header is read through, opened once per file and kept open.
struct KeptDescriptor
{
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    // Descriptors of files that were the catalogue once (replaced, deleted, or another
    // working directory); closed once no connection of the program may hold locks on them.
    std::vector<int> retired;
};

KeptDescriptor &kept()
{
    static KeptDescriptor descriptor;
    return descriptor;
}

void closeRetired(KeptDescriptor &kept)
{
    if (kept.retired.empty() || CatalogueConnection::anyOpen())
        return;
    for (int fd : kept.retired)
        ::close(fd);
    kept.retired.clear();
}

// The descriptor of the file the catalogue's name stands for now, or -1.
int descriptorFor(const struct stat &named)
{
    KeptDescriptor &k = kept();
    if (k.fd >= 0 && (k.device != named.st_dev || k.inode != named.st_ino)) {
        k.retired.push_back(k.fd);
        k.fd = -1;
    }
    closeRetired(k);
    if (k.fd < 0) {
        const int fd = ::open(CatalogueConnection::FileName, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev ||
            opened.st_ino != named.st_ino) {
            // Replaced between the two looks: another try will find it settled.
            k.retired.push_back(fd);
            return -1;
        }
        k.fd = fd;
        k.device = named.st_dev;
        k.inode = named.st_ino;
    }
    return k.fd;
}

} // namespace

CatalogueStamp CatalogueStamp::read()
{
    CatalogueStamp stamp;
    struct stat named;
    if (::stat(CatalogueConnection::FileName, &named) != 0 || !S_ISREG(named.st_mode))
        return stamp;
    stamp.m_device = quint64(named.st_dev);
    stamp.m_inode = quint64(named.st_ino);
    const int fd = descriptorFor(named);
    unsigned char header[HeaderSize];
    if (fd < 0 || ::pread(fd, header, HeaderSize, 0) != HeaderSize ||
        std::memcmp(header, Magic, sizeof Magic) != 0 || header[WriteVersionOffset] != 1 ||
        header[ReadVersionOffset] != 1)
        return stamp;
    stamp.m_valid = true;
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
