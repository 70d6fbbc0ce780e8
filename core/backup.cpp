#include "core/backup.h"

#include "core/backupsettings.h"
#include "core/catalogue.h"
#include "core/cataloguestamp.h"
#include "core/safefile.h"
#include "core/sideconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

const char *const CatalogueBackup::RecordFileName = ".quillmere-backups";

namespace {

const char *const VacuumIntoSql = "VACUUM INTO ?";
const char *const CountBooksSql = "SELECT count(*) FROM qmrmain";
const char *const NameTimeFormat = "yyyyMMdd-HHmmss";
const QRegularExpression &backupName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^qmrmain-(\\d{8}-\\d{6})(?:-\\d+)?\\.db$"));
    return pattern;
}

// The folder's record: the stamp of the catalogue at the last backup and the names of the
// automatic backups, oldest first.
struct Record
{
    QString stamp;
    QStringList automatic;

    static Record read(const QString &folder)
    {
        Record record;
        QFile file(folder + QLatin1Char('/') + QLatin1String(CatalogueBackup::RecordFileName));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return record;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1String("stamp ")))
                record.stamp = line.mid(6);
            else if (line.startsWith(QLatin1String("automatic ")))
                record.automatic << line.mid(10);
        }
        return record;
    }

    bool write(const QString &folder) const
    {
        QSaveFile file(folder + QLatin1Char('/') + QLatin1String(CatalogueBackup::RecordFileName));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
            return false;
        QByteArray text = "stamp " + stamp.toUtf8() + '\n';
        for (const QString &name : automatic)
            text += "automatic " + name.toUtf8() + '\n';
        file.write(text);
        return file.commit();
    }
};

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

CatalogueBackup::Result CatalogueBackup::copyTo(const QString &target)
{
    Result result;
    const QFileInfo targetInfo(QDir::current().absoluteFilePath(target));
    result.path = targetInfo.absoluteFilePath();
    if (!DatabaseFileExists()) {
        result.error = catalogueMissingText();
        return result;
    }
    const QString folder = targetInfo.absolutePath();
    if (!QDir().mkpath(folder)) {
        result.error = tr("Cannot make the folder %1.").arg(folder);
        return result;
    }
    QString error;
    const QString temporary = SafeFile::createTemporary(
        folder, QLatin1Char('.') + targetInfo.fileName() + QLatin1Char('-'),
        SafeFile::catalogueMode(), &error);
    if (temporary.isEmpty()) {
        result.error = tr("Cannot write in %1: %2").arg(folder, error);
        return result;
    }
    {
        SideConnection source(QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName)),
                              SideConnection::ReadOnly);
        if (!source.isOpen()) {
            error = source.errorText();
        } else {
            QSqlQuery query(source.database());
            query.prepare(QLatin1String(VacuumIntoSql));
            query.addBindValue(temporary);
            if (!query.exec())
                error = query.lastError().text();
        }
    }
    if (error.isEmpty() && SafeFile::sync(temporary, &error) &&
        SafeFile::replace(temporary, result.path, &error)) {
        result.ok = true;
        return result;
    }
    QFile::remove(temporary);
    result.error = tr("The backup failed: %1").arg(error.trimmed());
    return result;
}

CatalogueBackup::Result CatalogueBackup::backUp(const QString &folder, Kind kind,
                                                const QDateTime &when)
{
    const QString base = nameFor(when);
    QString name = base;
    for (int n = 1; QFileInfo::exists(folder + QLatin1Char('/') + name); ++n)
        name = base.chopped(3) + QLatin1Char('-') + QString::number(n) + QLatin1String(".db");
    // The stamp comes first: a write during the copy then counts as a change not yet saved.
    const CatalogueStamp stamp = CatalogueStamp::read();
    Result result = copyTo(folder + QLatin1Char('/') + name);
    if (!result.ok)
        return result;
    Record record = Record::read(folder);
    record.stamp = stamp.key();
    if (kind == Automatic)
        record.automatic << name;
    record.write(folder);
    return result;
}

QStringList CatalogueBackup::rotate(const QString &folder, int keep)
{
    Record record = Record::read(folder);
    QStringList present;
    for (const QString &name : record.automatic)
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
    record.automatic = present;
    record.write(folder);
    return removed;
}

bool CatalogueBackup::changedSinceLastBackup(const QString &folder)
{
    const QString now = CatalogueStamp::read().key();
    return now.isEmpty() || now != Record::read(folder).stamp;
}

CatalogueBackup::Result CatalogueBackup::automatic(const BackupSettings &settings)
{
    Result result;
    const QString folder = settings.folderPath();
    if (!settings.automatic || !DatabaseFileExists() || !changedSinceLastBackup(folder)) {
        result.ok = true;
        return result;
    }
    result = backUp(folder, Automatic);
    if (result.ok)
        rotate(folder, settings.keep);
    return result;
}

QVector<CatalogueBackup::Entry> CatalogueBackup::list(const QString &folder)
{
    const QStringList automatic = Record::read(folder).automatic;
    QVector<Entry> entries;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("qmrmain-*.db")}, QDir::Files);
    for (const QFileInfo &file : files) {
        Entry entry;
        entry.path = file.absoluteFilePath();
        entry.size = file.size();
        entry.automatic = automatic.contains(file.fileName());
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
