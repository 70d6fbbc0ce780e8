#ifndef QUILLMERE_CATALOGUEFILE_H
#define QUILLMERE_CATALOGUEFILE_H

#include <QCoreApplication>
#include <QString>

#include "core/store/sideconnection.h"

#include <functional>

class QSqlDatabase;
class QSqlError;

// The guard of the catalogue file: every copy of it (backup, backup on close, export,
// report) and every replacement of it (restore) goes through here.
//
// - The catalogue is the file qmrmain.db of the working directory stands for: a link is
//   followed, so a restore writes into the file it points to.
// - Copies are written under a temporary name (SafeFile), get the catalogue's permission
//   bits once written, are synced and renamed; they never land on the catalogue itself
//   nor on another file SQLite has open.
// - The catalogue is read through a connection that can roll back a journal a crash left
//   ("hot"), unless the file is read-only to us.
// - A replacement writes into the live file through SQLite, one write transaction under
//   the catalogue's write lock that copies the backup's pages (its rows where pages cannot
//   go): other connections, a WAL file beside it and links all stay right, and a crash
//   leaves SQLite's journal to roll the old catalogue back. The file is never renamed over.
// - Files under inspection are opened read-only with SQLite's defensive settings, their
//   triggers and views switched off.
class CatalogueFile
{
    Q_DECLARE_TR_FUNCTIONS(CatalogueFile)

public:
    // The catalogue's file, absolute, links resolved; empty when qmrmain.db is a link to
    // nothing. The path of qmrmain.db itself when it is missing.
    static QString path();
    // qmrmain.db is there (or a link to a file that is).
    static bool exists();
    // The permission bits of the catalogue (0600 when it is missing).
    static unsigned mode();
    // Gives an open file the catalogue's permission bits.
    static bool giveCatalogueMode(int fd);

    // Why a copy of the catalogue may not be written as `target` (empty when it may): it is
    // the catalogue itself (same device and inode, links resolved), or SQLite has it open
    // (a journal or WAL beside it, a lock on it, or a program that holds it open).
    static QString refusedTarget(const QString &target);

    // Bytes of the copy written so far, and the catalogue's size. Returns false to stop the
    // copy.
    using CopyProgress = std::function<bool(qint64 written, qint64 total)>;

    // A consistent copy of the catalogue, page by page, as `target`, written under a
    // temporary name with the catalogue's bits, synced and renamed; empty, or the reason.
    // `progress`, when given, is called now and then while SQLite copies. A copy it stops
    // leaves no file behind (the target, if there was one, stays as it was) and sets
    // `*stopped`.
    static QString copyTo(const QString &target, const CopyProgress &progress = {},
                          bool *stopped = nullptr);

    // How to open the catalogue for reading: read-write when the file and its folder are
    // writable, so a journal left by a crash is rolled back first (a read-only connection
    // cannot, and fails every read until something else does).
    static SideConnection::Mode readingMode();

    // Switches an open connection to inspection: defensive, no triggers, no views.
    static bool makeDefensive(const QSqlDatabase &db);

    // Puts the checked catalogue `source` (open, in the read transaction it was checked in)
    // in place of the catalogue (created when missing) under its write lock: SQLite copies
    // its pages in one write transaction of the catalogue's. `beforeReplacing` runs once the
    // lock is held, while the old catalogue can still be read; its non-empty answer stops
    // the replacement. Empty, or the reason.
    static QString replaceWith(const QSqlDatabase &source,
                               const std::function<QString()> &beforeReplacing);

    // What went wrong, for the user: SQLite's reason in the program's words, without the
    // driver's text.
    static QString explain(const QSqlError &error);
    // The same for a failure of the C interface (an SQLite result code).
    static QString explainCode(int code, const QString &detail);

    // Removes what copies and restores killed mid-way left in the catalogue's folder and in
    // `backupFolder`: their own temporary files and journals, nothing else.
    static QStringList removeLeftovers(const QString &backupFolder);

    // The prefix of the temporary files of the copies written into a backup folder.
    static const char *const BackupTemporaryPrefix;

private:
    static QString copyPages(const QSqlDatabase &source, const QSqlDatabase &target, qint64 total,
                             const CopyProgress &progress, bool *stopped);
    // The replacement where pages cannot be copied: the rows of the file `source`, attached
    // read-only, copied into the catalogue open as `db`, table by table.
    static QString copyRows(const QSqlDatabase &db, const QString &source,
                            const std::function<QString()> &beforeReplacing);
};

#endif
