#include "core/guard/catalogueupgrade.h"

#include "core/guard/backup.h"
#include "core/guard/cataloguefile.h"
#include "core/store/catalogue.h"
#include "core/store/schemaversions.h"
#include "core/store/sideconnection.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const BeginWriteSql = "BEGIN IMMEDIATE";
const char *const CommitSql = "COMMIT";
const char *const RollbackSql = "ROLLBACK";

CatalogueUpgrade::StatementHook &statementHook()
{
    static CatalogueUpgrade::StatementHook hook;
    return hook;
}

// `backupFolder` null: no backup (the catalogue was just restored from one).
CatalogueUpgrade::Result upgrade(const QString *backupFolder)
{
    using Result = CatalogueUpgrade::Result;
    Result result;
    const QString file = CatalogueFile::path();
    if (file.isEmpty() || !CatalogueFile::exists())
        return result;
    {
        // No waiting: a catalogue another program is writing is upgraded at a later start.
        SideConnection catalogue(file, SideConnection::ReadWrite, 0);
        if (!catalogue.isOpen())
            return result;
        QSqlDatabase db = catalogue.database();
        SchemaVersions::Found found = SchemaVersions::identify(db);
        result.from = found.version;
        if (found.kind == SchemaVersions::Found::Newer) {
            result.outcome = Result::Newer;
            return result;
        }
        if (found.kind != SchemaVersions::Found::Ours)
            return result;
        const auto current = [](const SchemaVersions::Found &f) {
            return f.stamped && f.version == SchemaVersions::Current;
        };
        if (!current(found)) {
            QSqlQuery query(db);
            const auto fail = [&](const QString &why) {
                query.exec(QLatin1String(RollbackSql));
                result.outcome = Result::NotUpgraded;
                result.error = why;
                return result;
            };
            if (!query.exec(QLatin1String(BeginWriteSql))) {
                result.outcome = Result::NotUpgraded;
                result.error = CatalogueFile::explain(query.lastError());
                return result;
            }
            // Under the lock: what the upgrade starts from, whatever happened meanwhile.
            found = SchemaVersions::identify(db);
            result.from = found.version;
            if (found.kind != SchemaVersions::Found::Ours || current(found)) {
                query.exec(QLatin1String(RollbackSql));
                result.outcome = found.kind == SchemaVersions::Found::Newer ? Result::Newer
                                 : current(found) ? Result::Current
                                                  : Result::LeftAlone;
                return result;
            }
            if (backupFolder) {
                const CatalogueBackup::Result copy =
                    CatalogueBackup::backUp(*backupFolder, CatalogueBackup::Manual);
                if (!copy.ok)
                    return fail(CatalogueUpgrade::tr("it could not be backed up first. %1")
                                    .arg(copy.error));
                result.previousCopy = copy.path;
            }
            QStringList statements;
            for (int version = found.version + 1; version <= SchemaVersions::Current; ++version)
                statements << SchemaVersions::step(version);
            statements << SchemaVersions::stamp();
            for (int i = 0; i < statements.size(); ++i) {
                if (statementHook() && !statementHook()(i))
                    return fail(CatalogueUpgrade::tr("the upgrade was stopped."));
                if (!query.exec(statements[i]))
                    return fail(CatalogueFile::explain(query.lastError()));
            }
            if (!query.exec(QLatin1String(CommitSql)))
                return fail(CatalogueFile::explain(query.lastError()));
            result.outcome = Result::Upgraded;
            return result;
        }
    }
    result.outcome = Result::Current;
    return result;
}

} // namespace

QString CatalogueUpgrade::Result::text() const
{
    switch (outcome) {
    case Upgraded:
        if (previousCopy.isEmpty())
            return tr("Upgraded the catalogue.");
        return tr("Upgraded the catalogue; the previous version is kept as %1")
            .arg(QDir::toNativeSeparators(previousCopy));
    case NotUpgraded:
        return tr("The catalogue was not upgraded and is used as it is: %1").arg(error);
    case Newer:
        return tr("This catalogue was made by a newer version of Quillmere (its schema is %1; "
                  "this version knows up to %2). It is opened read-only: you can read, search, "
                  "back up and export it, but nothing you change can be saved. Open it with the "
                  "newer version to make changes.")
            .arg(from)
            .arg(SchemaVersions::Current);
    case LeftAlone:
    case Current:
        break;
    }
    return QString();
}

CatalogueUpgrade::Result CatalogueUpgrade::atOpening(const QString &backupFolder)
{
    const Result result = upgrade(&backupFolder);
    // The indexes someone took away (the sqlite3 shell, say) come back. Only here: a
    // restore runs in a thread of its own, where the window's connection cannot be used.
    if (result.outcome == Result::Current)
        AddIndexes();
    return result;
}

CatalogueUpgrade::Result CatalogueUpgrade::afterRestore()
{
    return upgrade(nullptr);
}

QString CatalogueUpgrade::refusedReplacement()
{
    if (!CatalogueFile::exists())
        return QString();
    SideConnection catalogue(CatalogueFile::path(), SideConnection::ReadOnly, 0);
    if (!catalogue.isOpen())
        return QString();
    qint64 applicationId = 0;
    qint64 userVersion = 0;
    if (SchemaVersions::readStamp(catalogue.database(), &applicationId, &userVersion) &&
        SchemaVersions::isNewer(applicationId, userVersion))
        return SchemaVersions::newerCatalogueText();
    return QString();
}

void CatalogueUpgrade::setStatementHook(const StatementHook &hook)
{
    statementHook() = hook;
}
