#include "core/guard/backup.h"

#include "core/settings/backupsettings.h"
#include "core/store/catalogue.h"
#include "core/guard/cataloguefile.h"
#include "core/store/catalogueschema.h"
#include "core/store/cataloguestamp.h"
#include "core/files/safefile.h"
#include "core/store/sideconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

#include <cerrno>

#include <sys/stat.h>

const char *const CatalogueBackup::RecordFileName = ".quillmere-backups";

namespace {

const char *const CountBooksSql = "SELECT count(*) FROM qmrmain";
// A row in any of the four tables, each read up to its first row only.
QString anyRowSql()
{
    QStringList tables;
    for (int selector = 0; selector < 4; ++selector)
        tables << QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(CatalogueSchema::tableName(selector));
    return QLatin1String("SELECT ") + tables.join(QLatin1String(" OR "));
}
const char *const NameTimeFormat = "yyyyMMdd-HHmmss";
const QRegularExpression &backupName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^qmrmain-(\\d{8}-\\d{6})(?:-\\d+)?\\.db$"));
    return pattern;
}

// The folder's record, one part per catalogue: its state at the last backup there and the
// names of the backups made of it, oldest first. Lines before any "catalogue" line come
// from releases that kept one record per folder; they are the catalogue's whose default
// folder this is.
struct Part
{
    QString stamp;
    QStringList automatic;
    QStringList manual;
};

struct Record
{
    QString folder;
    QString identity;
    QMap<QString, Part> parts;

    Part &own() { return parts[identity]; }

    static Record read(const QString &folder)
    {
        Record record;
        record.folder = folder;
        record.identity = CatalogueBackup::catalogueIdentity();
        QFile file(folder + QLatin1Char('/') + QLatin1String(CatalogueBackup::RecordFileName));
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QString current;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.startsWith(QLatin1String("catalogue ")))
                    current = line.mid(10);
                else if (line.startsWith(QLatin1String("stamp ")))
                    record.parts[current].stamp = line.mid(6);
                else if (line.startsWith(QLatin1String("automatic ")))
                    record.parts[current].automatic << line.mid(10);
                else if (line.startsWith(QLatin1String("manual ")))
                    record.parts[current].manual << line.mid(7);
            }
        }
        const auto legacy = record.parts.find(QString());
        if (legacy != record.parts.end() && isDefaultFolder(folder)) {
            Part &own = record.parts[record.identity];
            own.automatic = legacy->automatic + own.automatic;
            own.manual = legacy->manual + own.manual;
            if (own.stamp.isEmpty())
                own.stamp = legacy->stamp;
            record.parts.remove(QString());
        }
        return record;
    }

    static bool isDefaultFolder(const QString &folder)
    {
        const QString catalogueFolder = QFileInfo(CatalogueFile::path()).absolutePath();
        return QFileInfo(folder).absoluteFilePath() ==
               QFileInfo(catalogueFolder + QLatin1Char('/') + BackupSettings::defaultFolderName())
                   .absoluteFilePath();
    }

    // The catalogue a backup of the folder belongs to; empty when no part names it.
    QString catalogueOf(const QString &name) const
    {
        for (auto part = parts.constBegin(); part != parts.constEnd(); ++part)
            if (part->automatic.contains(name) || part->manual.contains(name))
                return part.key();
        return QString();
    }

    bool write() const
    {
        QSaveFile file(folder + QLatin1Char('/') + QLatin1String(CatalogueBackup::RecordFileName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        QByteArray text;
        // The legacy part first, with no catalogue line, as it was read.
        const auto writePart = [&text](const Part &part) {
            if (!part.stamp.isEmpty())
                text += "stamp " + part.stamp.toUtf8() + '\n';
            for (const QString &name : part.automatic)
                text += "automatic " + name.toUtf8() + '\n';
            for (const QString &name : part.manual)
                text += "manual " + name.toUtf8() + '\n';
        };
        if (parts.contains(QString()))
            writePart(parts.value(QString()));
        for (auto part = parts.constBegin(); part != parts.constEnd(); ++part) {
            if (part.key().isEmpty())
                continue;
            text += "catalogue " + part.key().toUtf8() + '\n';
            writePart(part.value());
        }
        file.write(text);
        return file.commit();
    }
};

// The catalogue's state: SQLite's change counter while it keeps one; in WAL mode, where it
// does not move, the size and modification time of the file and of its WAL. Empty when
// the file is not there.
QString stateKey()
{
    const CatalogueStamp stamp = CatalogueStamp::read();
    if (stamp.isValid())
        return stamp.key();
    struct stat file;
    if (::stat(CatalogueConnection::FileName, &file) != 0)
        return QString();
    QString key = QStringLiteral("files:%1:%2:%3:%4.%5")
                      .arg(file.st_dev).arg(file.st_ino).arg(file.st_size)
                      .arg(file.st_mtim.tv_sec).arg(file.st_mtim.tv_nsec);
    struct stat wal;
    const QByteArray walName = QFile::encodeName(CatalogueFile::path() + QLatin1String("-wal"));
    if (::stat(walName.constData(), &wal) == 0 && wal.st_size > 0)
        key += QStringLiteral(":%1:%2.%3").arg(wal.st_size).arg(wal.st_mtim.tv_sec).arg(wal.st_mtim.tv_nsec);
    return key;
}

QString catalogueMissingText()
{
    return CatalogueBackup::tr("There is no catalogue (%1) in %2.")
        .arg(QLatin1String(CatalogueConnection::FileName), QDir::currentPath());
}

} // namespace

QString CatalogueBackup::nameFor(const QDateTime &when)
{
    return QLatin1String("qmrmain-") + when.toString(QLatin1String(NameTimeFormat)) +
           QLatin1String(".db");
}

CatalogueBackup::Result CatalogueBackup::copyTo(const QString &target, const Progress &progress)
{
    Result result;
    // A link is written through: the file it leads to is replaced or made, the link stays.
    const QString linked = SafeFile::linkedFile(target);
    const QFileInfo targetInfo(linked);
    result.path = linked.isEmpty() ? QDir::current().absoluteFilePath(target) : linked;
    if (!DatabaseFileExists()) {
        result.error = catalogueMissingText();
        return result;
    }
    if (linked.isEmpty()) {
        result.error = tr("The backup was not made: %1")
                           .arg(target + QLatin1String(": ") + SafeFile::systemError(ELOOP));
        return result;
    }
    const QString refused = CatalogueFile::refusedTarget(result.path);
    if (!refused.isEmpty()) {
        result.error = tr("The backup was not made: %1").arg(refused);
        return result;
    }
    const QString folder = targetInfo.absolutePath();
    if (!QDir().mkpath(folder)) {
        result.error = tr("Cannot make the folder %1.").arg(folder);
        return result;
    }
    const QString error = CatalogueFile::copyTo(result.path, progress, &result.stopped);
    if (error.isEmpty()) {
        result.ok = true;
        return result;
    }
    result.error = result.stopped ? tr("The backup was skipped; the earlier backups are as they were.")
                                  : tr("The backup failed: %1").arg(error);
    return result;
}

CatalogueBackup::Result CatalogueBackup::backUp(const QString &folder, Kind kind,
                                                const QDateTime &when, const Progress &progress)
{
    const QString base = nameFor(when);
    QString name = base;
    for (int n = 1; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = base.chopped(3) + QLatin1Char('-') + QString::number(n) + QLatin1String(".db");
    // The state comes first: a write during the copy then counts as a change not yet saved.
    const QString state = stateKey();
    Result result = copyTo(folder + QLatin1Char('/') + name, progress);
    if (!result.ok)
        return result;
    Record record = Record::read(folder);
    record.own().stamp = state;
    (kind == Automatic ? record.own().automatic : record.own().manual) << name;
    record.write();
    return result;
}

QStringList CatalogueBackup::rotate(const QString &folder, int keep)
{
    Record record = Record::read(folder);
    QStringList present;
    for (const QString &name : record.own().automatic)
        if (backupName().match(name).hasMatch() && QFileInfo(folder + QLatin1Char('/') + name).isFile())
            present << name;
    // The names sort by their time; the record keeps them in the order they were made.
    std::stable_sort(present.begin(), present.end(), [](const QString &a, const QString &b) {
        return backupName().match(a).captured(1) < backupName().match(b).captured(1);
    });
    QStringList removed;
    while (present.size() > qMax(keep, 0)) {
        const QString path = folder + QLatin1Char('/') + present.takeFirst();
        if (QFile::remove(path))
            removed << path;
    }
    record.own().automatic = present;
    record.write();
    return removed;
}

bool CatalogueBackup::changedSinceLastBackup(const QString &folder)
{
    // No state (no file) is no change; a file there whose state is unknown is one.
    const QString now = stateKey();
    if (now.isEmpty())
        return false;
    Record record = Record::read(folder);
    return now != record.own().stamp;
}

void CatalogueBackup::forgetLastBackup(const QString &folder)
{
    if (!QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(RecordFileName)))
        return;
    Record record = Record::read(folder);
    record.own().stamp.clear();
    record.write();
}

QString CatalogueBackup::catalogueIdentity()
{
    const QString file = CatalogueFile::path();
    return file.isEmpty() ? QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName))
                          : file;
}

// A catalogue that has never been backed up here and holds nothing has nothing to keep: the
// first close of a brand-new catalogue leaves no backup of nothing. Unknown counts as kept.
bool CatalogueBackup::nothingToKeep(const QString &folder)
{
    if (!Record::read(folder).own().stamp.isEmpty())
        return false;
    SideConnection catalogue(CatalogueFile::path(), SideConnection::ReadOnly);
    if (!catalogue.isOpen())
        return false;
    QSqlQuery query(catalogue.database());
    return query.exec(anyRowSql()) && query.next() && query.value(0).toInt() == 0;
}

CatalogueBackup::Result CatalogueBackup::automatic(const BackupSettings &settings,
                                                   const Progress &progress)
{
    Result result;
    const QString folder = settings.folderPath();
    if (!settings.automatic || !DatabaseFileExists() || !changedSinceLastBackup(folder) ||
        nothingToKeep(folder)) {
        result.ok = true;
        return result;
    }
    result = backUp(folder, Automatic, QDateTime::currentDateTime(), progress);
    if (result.ok)
        rotate(folder, settings.keep);
    return result;
}

QVector<CatalogueBackup::Entry> CatalogueBackup::list(const QString &folder)
{
    const Record record = Record::read(folder);
    QStringList automatic;
    for (const Part &part : record.parts)
        automatic << part.automatic;
    QVector<Entry> entries;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("qmrmain-*.db")}, QDir::Files);
    for (const QFileInfo &file : files) {
        Entry entry;
        entry.path = file.absoluteFilePath();
        entry.size = file.size();
        entry.automatic = automatic.contains(file.fileName());
        entry.catalogue = record.catalogueOf(file.fileName());
        // Backups no part names are this catalogue's in its own default folder.
        entry.ours = entry.catalogue == record.identity ||
                     (entry.catalogue.isEmpty() && Record::isDefaultFolder(folder));
        const QRegularExpressionMatch match = backupName().match(file.fileName());
        if (match.hasMatch())
            entry.made = QDateTime::fromString(match.captured(1), QLatin1String(NameTimeFormat));
        if (!entry.made.isValid())
            entry.made = file.lastModified();
        {
            SideConnection copy(entry.path, SideConnection::ReadOnly, 0);
            if (copy.isOpen()) {
                QSqlQuery query(copy.database());
                if (query.exec(QLatin1String(CountBooksSql)) && query.next())
                    entry.books = query.value(0).toInt();
            }
        }
        entries << entry;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.made > b.made; });
    return entries;
}
