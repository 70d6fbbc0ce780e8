#include "core/export/stderrcapture.h"

#include <QList>
#include <QMutex>

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

QMutex captureMutex;

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

StderrCapture::StderrCapture(LineFilter libraryLine) : m_libraryLine(std::move(libraryLine))
{
    captureMutex.lock();
    m_locked = true;
    // In memory: a full disk, the likely reason for the library to speak, takes no part.
    m_memory = ::memfd_create("quillmere-stderr", MFD_CLOEXEC);
    if (m_memory < 0)
        return;
    std::fflush(stderr);
    m_saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (m_saved < 0 || ::dup2(m_memory, 2) < 0) {
        if (m_saved >= 0)
            ::close(m_saved);
        m_saved = -1;
        ::close(m_memory);
        m_memory = -1;
    }
}

StderrCapture::~StderrCapture()
{
    finish();
}

QByteArray StderrCapture::finish()
{
    QByteArray library;
    if (m_saved >= 0) {
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
        const off_t size = ::lseek(m_memory, 0, SEEK_END);
        QByteArray captured(int(qMax<off_t>(0, size)), Qt::Uninitialized);
        if (size > 0 && ::pread(m_memory, captured.data(), size_t(size), 0) != size)
            captured.clear();
        QByteArray others;
        for (const QByteArray &line : captured.split('\n')) {
            if (line.isEmpty())
                continue;
            if (m_libraryLine(line))
                library += line + '\n';
            else
                others += line + '\n';
        }
        writeAll(2, others.constData(), others.size());
    }
    if (m_memory >= 0) {
        ::close(m_memory);
        m_memory = -1;
    }
    if (m_locked) {
        m_locked = false;
        captureMutex.unlock();
    }
    return library;
}
