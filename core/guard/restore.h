#ifndef QUILLMERE_RESTORE_H
#define QUILLMERE_RESTORE_H

#include <QCoreApplication>
#include <QString>

struct BackupSettings;

// Puts a backup in the catalogue's place. The file is checked first, read-only with
// SQLite's defensive settings and its triggers and views switched off: its header must
// match its size, its schema must be exactly one the program has made (SchemaVersions: the
// one its header names, or for a file without the stamp any of the earlier ones: the tables
// with their columns and types, the program's own indexes, nothing else), and it must pass
// integrity_check. Then, under the catalogue's write lock, the current catalogue is backed
// up and SQLite copies the backup's pages into the live catalogue (CatalogueFile), all
// within one read of the backup, so what was checked is what is restored; the restored
// catalogue is then upgraded to the current schema. Another program in the middle of a
// write makes it stop before anything changed; a catalogue of a newer release is not
// replaced.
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
};

#endif
