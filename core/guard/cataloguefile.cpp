#include "core/guard/cataloguefile.h"

#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/files/safefile.h"
#include "core/store/sideconnection.h"
#include "core/store/sqlitehandle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const CatalogueFile::BackupTemporaryPrefix = ".qmrmain-";

namespace {

// A backup's copy: no journal and no syncing of its own (it is synced once whole), read in
// one transaction of the catalogue, and left in the plain journal mode.
const char *const NoJournalSql = "PRAGMA journal_mode = OFF";
const char *const NoSyncSql = "PRAGMA synchronous = OFF";
const char *const BeginReadSql = "BEGIN";
const char *const EndReadSql = "COMMIT";
const char *const PlainJournalSql = "PRAGMA journal_mode = DELETE";
// Pages of the first step of a copy, and about how many steps the rest takes.
constexpr int FirstCopyPages = 16;
constexpr int CopySteps = 100;
// A restore that cannot copy pages: the backup attached read-only, its rows copied into the
// catalogue's tables in one write transaction.
const char *const AttachSql = "ATTACH DATABASE ? AS backup";
const char *const DetachSql = "DETACH DATABASE backup";
const char *const BeginWriteSql = "BEGIN IMMEDIATE";
const char *const CommitSql = "COMMIT";
const char *const ReadSchemaSql = "SELECT count(*) FROM sqlite_master";
const char *const JournalModeSql = "PRAGMA journal_mode";
const char *const PageSizeSql = "PRAGMA page_size";
const char *const RollbackSql = "ROLLBACK";
const char *const ClearSequenceSql = "DELETE FROM main.sqlite_sequence";
const char *const CopySequenceSql =
    "INSERT INTO main.sqlite_sequence (name, seq) SELECT name, seq FROM backup.sqlite_sequence";
// The temporary copies of restores made by earlier releases, beside the catalogue.
const char *const OldRestorePrefix = ".qmrmain.db.restore-";
// What SQLite keeps beside a database it has open or did not close.
const char *const SideFileSuffixes[] = {"-journal", "-wal", "-shm"};
// SQLite's lock bytes on a database file (the pending byte, the reserved byte, the shared
// range), whatever the page size.
constexpr off_t LockBytesStart = 0x40000000;
constexpr off_t LockBytesLength = 2 + 510;

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A lock of another process on SQLite's lock bytes of the file.
bool lockedBySqlite(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = LockBytesStart;
    probe.l_len = LockBytesLength;
    // An open file description lock: the query takes nothing, and closing this descriptor
    // drops no lock of this process.
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// Another process holds the file open (Linux: its descriptors under /proc).
bool openElsewhere(const struct stat &file)
{
    const QString self = QString::number(::getpid());
    QDirIterator processes(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        processes.next();
        const QString pid = processes.fileName();
        if (pid == self || pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QDirIterator descriptors(processes.filePath() + QLatin1String("/fd"), QDir::Files | QDir::System);
        while (descriptors.hasNext()) {
            struct stat opened;
            if (::stat(QFile::encodeName(descriptors.next()).constData(), &opened) == 0 &&
                sameFile(opened, file))
                return true;
        }
    }
    return false;
}

} // namespace

QString CatalogueFile::path()
{
    const QFileInfo info(QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName)));
    if (!info.isSymLink())
        return info.absoluteFilePath();
    return info.canonicalFilePath();
}

bool CatalogueFile::exists()
{
    return DatabaseFileExists();
}

unsigned CatalogueFile::mode()
{
    // stat, not open: a descriptor of the catalogue closed in this process would drop the
    // locks SQLite holds on it.
    struct stat status;
    if (::stat(CatalogueConnection::FileName, &status) != 0)
        return 0600;
    return status.st_mode & 0777;
}

bool CatalogueFile::giveCatalogueMode(int fd)
{
    return ::fchmod(fd, mode_t(mode())) == 0;
}

QString CatalogueFile::refusedTarget(const QString &target)
{
    struct stat catalogue;
    struct stat existing;
    const QByteArray name = QFile::encodeName(target);
    if (::stat(name.constData(), &existing) != 0)
        return QString();
    if (::stat(CatalogueConnection::FileName, &catalogue) == 0 && sameFile(catalogue, existing))
        return tr("%1 is the catalogue itself; a backup must be another file.").arg(target);
    if (!S_ISREG(existing.st_mode))
        return tr("%1 is not a file.").arg(target);
    bool inUse = lockedBySqlite(target);
    for (const char *suffix : SideFileSuffixes)
        inUse = inUse || QFileInfo::exists(target + QLatin1String(suffix));
    if (!inUse) {
        // Only an SQLite file is asked after: a program holding a text file open is no risk.
        QFile file(target);
        inUse = file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16) &&
                openElsewhere(existing);
    }
    if (inUse)
        return tr("%1 is a database another program has open; it was not overwritten. Choose "
                  "another file.").arg(target);
    return QString();
}

namespace {

// Whether the database's header marks it for WAL (its read and write versions are 2), read
// through SQLite's own file: a descriptor of our own, closed again, would drop its locks.
bool walHeader(sqlite3 *handle)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
        !file || !file->pMethods)
        return false;
    unsigned char header[20] = {};
    return file->pMethods->xRead(file, header, sizeof header, 0) == SQLITE_OK && header[18] == 2;
}

qint64 pragmaNumber(const QSqlDatabase &db, const char *sql, QString *text = nullptr)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(sql)) || !query.next())
        return -1;
    if (text)
        *text = query.value(0).toString().toLower();
    return query.value(0).toLongLong();
}

} // namespace

QString CatalogueFile::copyTo(const QString &target, const CopyProgress &progress, bool *stopped)
{
    if (stopped)
        *stopped = false;
    const QString folder = QFileInfo(target).absolutePath();
    const QString name = QFileInfo(target).fileName();
    QString error;
    const QString temporary =
        SafeFile::createTemporary(folder, QLatin1Char('.') + name + QLatin1Char('-'), mode(), &error);
    if (temporary.isEmpty())
        return tr("Cannot write in %1: %2").arg(folder, error);
    const qint64 total = QFileInfo(path()).size();
    bool stop = false;
    {
        SideConnection source(path(), readingMode());
        if (!source.isOpen()) {
            error = explain(source.database().lastError());
        } else if (progress && !progress(0, total)) {
            // Told once before SQLite starts, so a stop asked for at once costs nothing.
            stop = true;
        } else {
            SideConnection target(temporary, SideConnection::ReadWrite, 0);
            if (!target.isOpen())
                error = explain(target.database().lastError());
            else
                error = copyPages(source.database(), target.database(), total, progress, &stop);
        }
    }
    if (stop) {
        SafeFile::discard(temporary);
        if (stopped)
            *stopped = true;
        return tr("The copy was stopped.");
    }
    if (error.isEmpty() && SafeFile::sync(temporary, &error) &&
        SafeFile::replace(temporary, target, &error))
        return QString();
    SafeFile::discard(temporary);
    return error;
}

// The pages themselves, as SQLite's backup copies them: no row is read and no index
// rebuilt. The copy is read in one transaction, so it is one state of the catalogue
// however many steps it takes.
QString CatalogueFile::copyPages(const QSqlDatabase &source, const QSqlDatabase &target,
                                 qint64 total, const CopyProgress &progress, bool *stopped)
{
    sqlite3 *from = sqliteHandle(source);
    sqlite3 *into = sqliteHandle(target);
    if (!from || !into)
        return explainCode(SQLITE_MISUSE, QString());
    QSqlQuery copyQuery(target);
    // The copy is synced and renamed whole once written: a journal of it would keep nothing.
    if (!copyQuery.exec(QLatin1String(NoJournalSql)) || !copyQuery.exec(QLatin1String(NoSyncSql)))
        return explain(copyQuery.lastError());
    QSqlQuery reading(source);
    if (!reading.exec(QLatin1String(BeginReadSql)))
        return explain(reading.lastError());
    QString error;
    if (pragmaNumber(source, ReadSchemaSql) < 0) {
        error = explainCode(sqlite3_errcode(from), QString::fromUtf8(sqlite3_errmsg(from)));
    } else if (sqlite3_backup *copy = sqlite3_backup_init(into, "main", from, "main")) {
        // A few pages first, to learn how many there are; then about a hundred steps.
        int pages = FirstCopyPages;
        int stepped = SQLITE_OK;
        while (stepped == SQLITE_OK) {
            stepped = sqlite3_backup_step(copy, pages);
            const int count = sqlite3_backup_pagecount(copy);
            pages = qMax(FirstCopyPages, count / CopySteps);
            if (stepped == SQLITE_OK && progress && count > 0 &&
                !progress(total * (count - sqlite3_backup_remaining(copy)) / count, total)) {
                *stopped = true;
                break;
            }
        }
        if (!*stopped && stepped != SQLITE_DONE)
            error = explainCode(stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
        const int finished = sqlite3_backup_finish(copy);
        if (error.isEmpty() && !*stopped && finished != SQLITE_OK)
            error = explainCode(finished, QString::fromUtf8(sqlite3_errmsg(into)));
    } else {
        error = explainCode(sqlite3_errcode(into), QString::fromUtf8(sqlite3_errmsg(into)));
    }
    reading.exec(QLatin1String(EndReadSql));
    if (!error.isEmpty() || *stopped)
        return error;
    // The pages carry the catalogue's WAL mark; a backup is a plain file, which a restore
    // copies by pages and a read-only folder opens.
    if (!copyQuery.exec(QLatin1String(PlainJournalSql)))
        return explain(copyQuery.lastError());
    if (progress && !progress(total, total))
        *stopped = true;
    return QString();
}

SideConnection::Mode CatalogueFile::readingMode()
{
    const QString file = path();
    const QByteArray name = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    if (file.isEmpty() || ::access(name.constData(), W_OK) != 0 ||
        ::access(folder.constData(), W_OK) != 0)
        return SideConnection::ReadOnly;
    return SideConnection::ReadWrite;
}

bool CatalogueFile::makeDefensive(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return false;
    int on = 0;
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) != SQLITE_OK || on != 1)
        return false;
    int off = 1;
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &off) != SQLITE_OK || off != 0)
        return false;
#ifdef SQLITE_DBCONFIG_ENABLE_VIEW
    off = 1;
    if (sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &off) != SQLITE_OK || off != 0)
        return false;
#endif
#ifdef SQLITE_DBCONFIG_TRUSTED_SCHEMA
    off = 1;
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &off);
#endif
    return true;
}


QString CatalogueFile::replaceWith(const QSqlDatabase &source,
                                   const std::function<QString()> &beforeReplacing)
{
    QString file = path();
    if (file.isEmpty())
        return tr("The catalogue %1 is a link to a file that does not exist; nothing was changed.")
            .arg(QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName)));
    if (!QFileInfo::exists(file)) {
        // A new catalogue gets owner-only bits, as the program's own would.
        const int fd = ::open(QFile::encodeName(file).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return tr("Cannot make the catalogue %1: %2").arg(file, SafeFile::systemError(errno));
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    SideConnection target(file, SideConnection::ReadWrite, 2000, QStringLiteral("QSQLITE_OPEN_URI"));
    if (!target.isOpen())
        return explain(target.database().lastError());
    // Triggers off for the attached backup as for the catalogue: the copy runs no code.
    if (!makeDefensive(target.database()))
        return explainCode(SQLITE_MISUSE, QString());
    sqlite3 *from = sqliteHandle(source);
    sqlite3 *into = sqliteHandle(target.database());
    if (!from || !into)
        return explainCode(SQLITE_MISUSE, QString());
    QString journal;
    if (pragmaNumber(target.database(), ReadSchemaSql) < 0 ||
        pragmaNumber(target.database(), JournalModeSql, &journal) < 0)
        return explainCode(sqlite3_errcode(into), QString::fromUtf8(sqlite3_errmsg(into)));
    const bool wal = journal == QLatin1String("wal");
    // SQLite copies pages only between files of one page size into a WAL catalogue, and a
    // page copy would carry a backup's WAL mark into a catalogue that has none: those take
    // the backup's rows instead.
    if ((wal && pragmaNumber(source, PageSizeSql) != pragmaNumber(target.database(), PageSizeSql)) ||
        (!wal && walHeader(from)))
        return copyRows(target.database(), source.databaseName(), beforeReplacing);

    sqlite3_backup *copy = sqlite3_backup_init(into, "main", from, "main");
    if (!copy)
        return explainCode(sqlite3_errcode(into), QString::fromUtf8(sqlite3_errmsg(into)));
    QSqlQuery query(target.database());
    QString error;
    // The write lock is taken by the connection the pages go into, before they go: readers
    // go on meanwhile, so the copy of the old catalogue can be made under it, and the pages
    // are written in that same transaction, which SQLite's journal rolls back after a crash.
    if (!query.exec(QLatin1String(BeginWriteSql))) {
        error = explain(query.lastError());
    } else {
        error = beforeReplacing ? beforeReplacing() : QString();
        if (error.isEmpty()) {
            const int stepped = sqlite3_backup_step(copy, -1);
            if (stepped != SQLITE_DONE)
                error = explainCode(stepped, QString::fromUtf8(sqlite3_errstr(stepped)));
        }
    }
    // Finishing rolls back whatever the copy left uncommitted.
    const int finished = sqlite3_backup_finish(copy);
    if (error.isEmpty() && finished != SQLITE_OK)
        error = explainCode(finished, QString::fromUtf8(sqlite3_errmsg(into)));
    // Once the copy committed its transaction this ends nothing more.
    query.exec(QLatin1String(error.isEmpty() ? CommitSql : RollbackSql));
    return error;
}

QString CatalogueFile::copyRows(const QSqlDatabase &db, const QString &source,
                                const std::function<QString()> &beforeReplacing)
{
    QSqlQuery query(db);
    const auto run = [&query](const QString &sql) { return query.exec(sql); };
    QUrl uri = QUrl::fromLocalFile(source);
    uri.setQuery(QStringLiteral("mode=ro"));
    query.prepare(QLatin1String(AttachSql));
    query.addBindValue(uri.toString(QUrl::FullyEncoded));
    if (!query.exec())
        return explain(query.lastError());
    QString error;
    // The write lock, held until the new content is committed; readers go on meanwhile, so
    // the copy of the old catalogue can be made under it.
    if (!run(QLatin1String(BeginWriteSql))) {
        error = explain(query.lastError());
    } else {
        error = beforeReplacing ? beforeReplacing() : QString();
        for (int selector = 0; error.isEmpty() && selector < 4; ++selector) {
            const QString table = CatalogueSchema::tableName(selector);
            QStringList columns{QStringLiteral("id")};
            if (selector > 0)
                columns << QStringLiteral("id_m");
            columns << (selector == 0 ? CatalogueSchema::bookColumns()
                                      : CatalogueSchema::detailColumns(selector - 1));
            const QString listed = CatalogueSchema::listed(columns);
            const bool made = selector == 0 ? run(CatalogueSchema::createBooksTable().replace(
                                                  QLatin1String("CREATE TABLE "),
                                                  QLatin1String("CREATE TABLE IF NOT EXISTS ")))
                                            : run(CatalogueSchema::createDetailTable(selector - 1).replace(
                                                  QLatin1String("CREATE TABLE "),
                                                  QLatin1String("CREATE TABLE IF NOT EXISTS ")));
            if (!made || !run(QStringLiteral("DELETE FROM main.%1").arg(table)) ||
                !run(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1 ORDER BY id")
                         .arg(table, listed)))
                error = explain(query.lastError());
        }
        if (error.isEmpty() &&
            (!run(QLatin1String(ClearSequenceSql)) || !run(QLatin1String(CopySequenceSql)) ||
             !run(QLatin1String(CommitSql))))
            error = explain(query.lastError());
        if (!error.isEmpty())
            run(QLatin1String(RollbackSql));
    }
    run(QLatin1String(DetachSql));
    return error;
}

QString CatalogueFile::explain(const QSqlError &error)
{
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty())
        detail = error.driverText().trimmed();
    return explainCode(known ? code : SQLITE_ERROR, detail);
}

QString CatalogueFile::explainCode(int code, const QString &detail)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return SafeFile::diskFull();
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return tr("Another program is using the catalogue; nothing was changed. Close it and "
                  "try again.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return tr("The file or its folder is read-only. Change its permissions and try again.");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return tr("The file is damaged or is not an SQLite database.");
    case SQLITE_CANTOPEN:
        return tr("The file cannot be opened: it or its folder is missing or not readable.");
    case SQLITE_IOERR:
        return tr("Reading or writing the disk failed (%1).").arg(detail);
    default:
        return detail.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : detail;
    }
}

QStringList CatalogueFile::removeLeftovers(const QString &backupFolder)
{
    QStringList removed;
    // A journal a crash left: SQLite rolls it back on the first read of a connection that
    // may write. One that holds nothing to roll back it leaves; it goes once the write lock
    // is ours, since no write of anybody's can be using it then.
    const QString journal = path() + QLatin1String(SideFileSuffixes[0]);
    if (exists() && QFileInfo::exists(journal) && readingMode() == SideConnection::ReadWrite) {
        SideConnection catalogue(path(), SideConnection::ReadWrite, 0);
        QSqlQuery query(catalogue.database());
        if (catalogue.isOpen() && query.exec(QLatin1String(ReadSchemaSql)) && query.next()) {
            query.finish();
            if (QFileInfo::exists(journal) && query.exec(QLatin1String(BeginWriteSql))) {
                if (QFile::remove(journal))
                    removed << journal;
                query.exec(QLatin1String(RollbackSql));
            }
        }
    }
    const QString here = QFileInfo(path()).absolutePath();
    QStringList folders{here.isEmpty() ? QDir::currentPath() : here};
    const QString backups = QFileInfo(backupFolder).absoluteFilePath();
    if (!backupFolder.isEmpty() && !folders.contains(backups))
        folders << backups;
    for (const QString &folder : folders) {
        removed << SafeFile::removeLeftovers(folder, QLatin1String(BackupTemporaryPrefix));
        removed << SafeFile::removeLeftovers(folder, QLatin1String(OldRestorePrefix));
    }
    return removed;
}
