#include "core/restore.h"

#include "core/backup.h"
#include "core/backupsettings.h"
#include "core/bookfields.h"
#include "core/catalogue.h"
#include "core/safefile.h"
#include "core/sideconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

const char *const CatalogueRestore::TemporaryPrefix = ".qmrmain.db.restore-";

namespace {

const char *const TableColumnsSql = "SELECT name FROM pragma_table_info(?)";
const char *const IntegrityCheckSql = "PRAGMA integrity_check";
const char *const CountBooksSql = "SELECT count(*) FROM qmrmain";
const char *const VacuumIntoSql = "VACUUM INTO ?";
// The write lock: no other program can start a write until the swap is over, while readers
// still can (the copy of the current catalogue is one of them).
const char *const BeginWriteSql = "BEGIN IMMEDIATE";
const char *const RollbackSql = "ROLLBACK";
constexpr int LockWaitMs = 2000;

struct Table
{
    QString name;
    QStringList columns;
};

QVector<Table> catalogueTables()
{
    Table books{QStringLiteral("qmrmain"), {QStringLiteral("id")}};
    for (const BookField &field : BookFields)
        books.columns << QLatin1String(field.column);
    QVector<Table> tables{books};
    for (const DetailSchema &schema : DetailSchemas) {
        Table table{QLatin1String(schema.table), {QStringLiteral("id"), QStringLiteral("id_m")}};
        for (int i = 0; i < schema.fieldCount; ++i)
            table.columns << QLatin1String(schema.fields[i].column);
        tables << table;
    }
    return tables;
}

} // namespace

QString CatalogueRestore::check(const QString &path, int *books)
{
    const QFileInfo info(path);
    if (!info.exists())
        return tr("The file %1 does not exist.").arg(path);
    if (!info.isFile())
        return tr("%1 is not a file.").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("The file %1 cannot be read: %2").arg(path, file.errorString());
    if (file.size() == 0)
        return tr("The file %1 is empty.").arg(path);
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        return tr("The file %1 is not an SQLite database.").arg(path);
    file.close();

    SideConnection copy(info.absoluteFilePath(), SideConnection::ReadOnly, 0);
    if (!copy.isOpen())
        return tr("The file %1 cannot be opened: %2").arg(path, copy.errorText().trimmed());
    QSqlQuery query(copy.database());
    query.setForwardOnly(true);
    for (const Table &table : catalogueTables()) {
        query.prepare(QLatin1String(TableColumnsSql));
        query.addBindValue(table.name);
        if (!query.exec())
            return tr("The file %1 cannot be read: %2").arg(path, query.lastError().text().trimmed());
        QSet<QString> present;
        while (query.next())
            present.insert(query.value(0).toString().toLower());
        if (present.isEmpty())
            return tr("The file %1 is not a Quillmere catalogue: it has no table %2.")
                .arg(path, table.name);
        for (const QString &column : table.columns)
            if (!present.contains(column.toLower()))
                return tr("The file %1 is not a Quillmere catalogue: its table %2 has no column %3.")
                    .arg(path, table.name, column);
    }
    if (!query.exec(QLatin1String(IntegrityCheckSql)))
        return tr("The file %1 is damaged: %2").arg(path, query.lastError().text().trimmed());
    QStringList problems;
    while (query.next())
        problems << query.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")})
        return tr("The file %1 is damaged: %2").arg(path, problems.mid(0, 3).join(QLatin1String("; ")));
    if (!query.exec(QLatin1String(CountBooksSql)) || !query.next())
        return tr("The file %1 cannot be read: %2").arg(path, query.lastError().text().trimmed());
    if (books)
        *books = query.value(0).toInt();
    return QString();
}

CatalogueRestore::Result CatalogueRestore::restore(const QString &path, const BackupSettings &settings)
{
    Result result;
    const QString source = QFileInfo(path).absoluteFilePath();
    result.error = check(source, &result.books);
    if (!result.error.isEmpty())
        return result;

    const QString catalogue = QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName));
    QString error;
    const QString temporary = SafeFile::createTemporary(QDir::currentPath(), QLatin1String(TemporaryPrefix),
                                                        SafeFile::catalogueMode(), &error);
    if (temporary.isEmpty()) {
        result.error = tr("Cannot write beside the catalogue: %1").arg(error);
        return result;
    }
    {
        SideConnection copy(source, SideConnection::ReadOnly);
        QSqlQuery query(copy.database());
        query.prepare(QLatin1String(VacuumIntoSql));
        query.addBindValue(temporary);
        if (!copy.isOpen())
            error = copy.errorText();
        else if (!query.exec())
            error = query.lastError().text();
    }
    if (!error.isEmpty() || !SafeFile::sync(temporary, &error)) {
        QFile::remove(temporary);
        result.error = tr("The restore failed: %1").arg(error.trimmed());
        return result;
    }

    if (!DatabaseFileExists()) {
        if (!SafeFile::replace(temporary, catalogue, &error)) {
            QFile::remove(temporary);
            result.error = tr("The restore failed: %1").arg(error);
            return result;
        }
        result.ok = true;
        return result;
    }

    SideConnection current(catalogue, SideConnection::ReadWrite, LockWaitMs);
    {
        QSqlQuery query(current.database());
        if (!current.isOpen() || !query.exec(QLatin1String(BeginWriteSql))) {
            QFile::remove(temporary);
            const QString why = current.isOpen() ? query.lastError().text() : current.errorText();
            result.error = why.contains(QLatin1String("locked"))
                               ? tr("Another program is using the catalogue; nothing was changed. "
                                    "Close it and try again.")
                               : tr("The catalogue cannot be opened: %1").arg(why.trimmed());
            return result;
        }
    }
    const CatalogueBackup::Result copy = CatalogueBackup::backUp(settings.folderPath(), CatalogueBackup::Manual);
    if (copy.ok) {
        result.previousCopy = copy.path;
        result.ok = SafeFile::replace(temporary, catalogue, &error);
    } else {
        error = copy.error;
    }
    {
        QSqlQuery query(current.database());
        query.exec(QLatin1String(RollbackSql));
    }
    if (!result.ok) {
        QFile::remove(temporary);
        result.error = copy.ok ? tr("The restore failed: %1").arg(error)
                               : tr("The catalogue was not replaced, since it could not be backed up "
                                    "first. %1").arg(error);
    }
    return result;
}
