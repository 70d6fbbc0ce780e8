#ifndef QUILLMERE_RESTORE_H
#define QUILLMERE_RESTORE_H

#include <QCoreApplication>
#include <QString>

struct BackupSettings;

// Puts a backup in the catalogue's place. The file is checked first (an SQLite file with
// the catalogue's four tables and their columns that passes integrity_check); the current
// catalogue is backed up; the backup is copied by SQLite beside the catalogue, synced and
// renamed over it, so a crash leaves the old catalogue or the new one, never a mix. While
// it runs it holds the catalogue's write lock: another program in the middle of a write
// makes it stop before anything changed. Every connection to the catalogue must be closed
// before, and opened anew after.
class CatalogueRestore
{
    Q_DECLARE_TR_FUNCTIONS(CatalogueRestore)

public:
    struct Result
    {
        bool ok = false;
        QString error;         // one line for the user when !ok
        QString previousCopy;  // the backup of the catalogue replaced (empty when none was)
        int books = 0;         // books in the restored catalogue
    };

    // Empty when `path` is a catalogue that can be restored, else why not; `books` gets
    // its number of books.
    static QString check(const QString &path, int *books = nullptr);
    static Result restore(const QString &path, const BackupSettings &settings);

    // Prefix of the temporary file written beside the catalogue.
    static const char *const TemporaryPrefix;
};

#endif
