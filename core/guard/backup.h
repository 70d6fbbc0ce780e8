#ifndef QUILLMERE_BACKUP_H
#define QUILLMERE_BACKUP_H

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

struct BackupSettings;

// Copies of the catalogue made by SQLite itself (VACUUM INTO), so a copy taken while the
// catalogue is in use is one consistent state of it, never a torn file. A copy is written
// under a temporary name, synced and renamed, with the catalogue's permission bits.
//
// A backup folder keeps a small record, ".quillmere-backups", with one part per catalogue
// (its file, links resolved): the backups the program made of it there, which of them were
// automatic, and the catalogue's state at its last backup. Rotation removes only the
// automatic backups of the catalogue closing, so catalogues may share a folder; the
// automatic backup is skipped while the state is unchanged. A catalogue in WAL mode, whose
// header counter does not move, is judged by the size and time of its files.
class CatalogueBackup
{
    Q_DECLARE_TR_FUNCTIONS(CatalogueBackup)

public:
    struct Result
    {
        bool ok = false;
        QString path;  // the copy made (empty when there was nothing to do)
        QString error; // one line for the user when !ok
        // The progress said to stop: no backup was made, nothing was recorded, no part left.
        bool stopped = false;
    };
    enum Kind { Manual, Automatic };

    // A backup of the catalogue in the working directory as `target`; refused when the
    // target is the catalogue itself or a database another program has open.
    // `progress`, when given, hears how far the copy is and may stop it by returning false
    // (see CatalogueFile::copyTo).
    using Progress = std::function<bool(qint64 written, qint64 total)>;
    static Result copyTo(const QString &target, const Progress &progress = {});
    // A backup in the folder (made when missing) named qmrmain-YYYYMMDD-HHMMSS.db; a name
    // already taken gets "-1", "-2" ... before ".db".
    static Result backUp(const QString &folder, Kind kind,
                         const QDateTime &when = QDateTime::currentDateTime(),
                         const Progress &progress = {});
    // Removes the oldest automatic backups of the folder beyond `keep`; returns their paths.
    static QStringList rotate(const QString &folder, int keep);
    // False when the catalogue's state equals the one noted at its last backup in the folder.
    static bool changedSinceLastBackup(const QString &folder);
    // True for a catalogue never backed up in the folder that holds no row at all.
    static bool nothingToKeep(const QString &folder);
    // The next automatic backup is made whatever the state (after a restore).
    static void forgetLastBackup(const QString &folder);
    // What the window does when it closes: when automatic backups are on and the
    // catalogue changed (and holds something), a backup, then rotation. ok with an empty path: nothing to do.
    // A backup `progress` stops leaves the earlier ones and the record as they were.
    static Result automatic(const BackupSettings &settings, const Progress &progress = {});

    static QString nameFor(const QDateTime &when);

    // The backups in a folder (qmrmain-*.db), newest first.
    struct Entry
    {
        QString path;
        QDateTime made; // from the name, else the file's modification time
        qint64 size = 0;
        int books = -1; // -1 when it cannot be read as a catalogue
        bool automatic = false;
        // The catalogue it is a backup of (its file); empty when the record does not say.
        QString catalogue;
        // A backup of the catalogue in the working directory.
        bool ours = false;
    };
    static QVector<Entry> list(const QString &folder);
    // The identity backups of the catalogue in the working directory are recorded under.
    static QString catalogueIdentity();

    static const char *const RecordFileName;
};

#endif
