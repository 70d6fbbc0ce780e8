#include "core/files/outputfile.h"
#include "core/settings/systemmessages.h"

#include "core/files/safefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

OutputFile::OutputFile(const QString &target, unsigned mode)
    : m_target(QFileInfo(target).absoluteFilePath()), m_mode(mode)
{
}

OutputFile::~OutputFile()
{
    if (!m_committed)
        discard();
}

bool OutputFile::create()
{
    QString error;
    m_temporary = SafeFile::createTemporary(QFileInfo(m_target).absolutePath(),
                                            SafeFile::temporaryPrefix(m_target), m_mode, &error);
    if (m_temporary.isEmpty())
        m_error = error;
    return !m_temporary.isEmpty();
}

QFile *OutputFile::device()
{
    if (m_file || m_temporary.isEmpty())
        return m_file;
    m_file = new QFile(m_temporary);
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(errno, SystemMessages::fileError(*m_file));
        delete m_file;
        m_file = nullptr;
    }
    return m_file;
}

void OutputFile::fail(int systemError, const QString &otherwise)
{
    if (failed())
        return;
    // Checked before the temporary file goes, while it still takes the room it took.
    if (systemError == ENOSPC || systemError == EDQUOT ||
        SafeFile::folderIsFull(QFileInfo(m_target).absolutePath()))
        m_error = SafeFile::diskFull();
    else if (systemError != 0)
        m_error = SafeFile::systemError(systemError);
    else
        m_error = otherwise.isEmpty() ? tr("the file was not written whole") : otherwise;
}

bool OutputFile::commit()
{
    if (m_temporary.isEmpty())
        return false;
    if (m_file) {
        errno = 0;
        if (m_file->error() != QFileDevice::NoError)
            fail(errno, SystemMessages::fileError(*m_file));
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    QString error;
    if (!failed() && !SafeFile::sync(m_temporary, &error))
        fail(0, error);
    if (!failed() && !SafeFile::replace(m_temporary, m_target, &error))
        fail(0, error);
    if (failed()) {
        discard();
        return false;
    }
    m_committed = true;
    return true;
}

void OutputFile::discard()
{
    if (m_file) {
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    if (!m_temporary.isEmpty())
        SafeFile::discard(m_temporary);
    m_temporary.clear();
}
