#ifndef QUILLMERE_CATALOGUEUPGRADE_H
#define QUILLMERE_CATALOGUEUPGRADE_H

#include <QCoreApplication>
#include <QString>

#include <functional>

// Brings the catalogue of the working directory to the current schema (SchemaVersions):
// the missing steps and the stamp in one write transaction, so a failure anywhere leaves
// the file as it was. When the window opens the catalogue, the old file is backed up into
// the backup folder first, under the same write lock, so the copy is the file the upgrade
// starts from. A catalogue of a newer release is never written.
class CatalogueUpgrade
{
    Q_DECLARE_TR_FUNCTIONS(CatalogueUpgrade)

public:
    struct Result
    {
        enum Outcome {
            LeftAlone,   // no catalogue, or not one of ours: nothing to do
            Current,     // already of the current schema
            Upgraded,    // upgraded now, from schema `from`
            NotUpgraded, // older, but left as it was: `error` says why
            Newer,       // made by a newer release (schema `from`): only read
        };
        Outcome outcome = LeftAlone;
        int from = 0;
        QString previousCopy; // the backup of the catalogue as it was (Upgraded at opening)
        QString error;

        // What the user is told: empty for LeftAlone and Current.
        QString text() const;
    };

    // When the window opens the catalogue: an older one is backed up into `backupFolder`
    // and upgraded; a current one gets the indexes it lacks.
    static Result atOpening(const QString &backupFolder);
    // After a restore: the restored catalogue is upgraded where it stands; the backup it
    // came from is its previous version.
    static Result afterRestore();
    // Why a restore may not put a backup in the catalogue's place (empty when it may): a
    // newer release's catalogue is only read.
    static QString refusedReplacement();

    // Called before each statement of an upgrade with its number (from 0); false stops
    // the upgrade there, as a failing statement would. Empty: none.
    using StatementHook = std::function<bool(int statement)>;
    static void setStatementHook(const StatementHook &hook);
};

#endif
