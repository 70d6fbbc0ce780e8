#ifndef QUILLMERE_OUTPUTFILE_H
#define QUILLMERE_OUTPUTFILE_H

#include <QCoreApplication>
#include <QString>

class QFile;

// A file written for the user (a report, a printout): written under a temporary name
// beside it (SafeFile), which this program holds locked while it writes, then synced and
// renamed over it. A write that fails or stops leaves the older file of that name as it
// was and removes the temporary one; what went wrong is said in words (a full disk as
// such).
class OutputFile
{
    Q_DECLARE_TR_FUNCTIONS(OutputFile)

public:
    // `mode`: the permission bits the file gets.
    OutputFile(const QString &target, unsigned mode);
    // Removes the temporary file unless commit() succeeded.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the temporary file; false with error() set.
    bool create();
    // The temporary file, for a writer that opens it by name (a printer).
    QString temporaryPath() const { return m_temporary; }
    // The temporary file opened for writing, unbuffered (every write reaches the system
    // at once, so its failure shows then); null when it could not be opened (error()).
    QFile *device();

    // Records that writing failed; `systemError` is errno when known (0 otherwise).
    // `otherwise` is said when the disk is not full.
    void fail(int systemError, const QString &otherwise);
    bool failed() const { return !m_error.isEmpty(); }

    // Closes and syncs the temporary file and renames it over the target; false (and the
    // temporary file removed) when that or an earlier write failed.
    bool commit();
    // Gives up: the temporary file goes, the target stays as it was.
    void discard();

    QString error() const { return m_error; }
    QString target() const { return m_target; }

private:
    QString m_target;
    unsigned m_mode;
    QString m_temporary;
    QFile *m_file = nullptr;
    QString m_error;
    bool m_committed = false;
};

#endif
