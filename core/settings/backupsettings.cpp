#include "core/settings/backupsettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
const char *const FolderKey = "backup/folder";
const char *const AutomaticKey = "backup/automatic";
const char *const KeepKey = "backup/keep";
} // namespace

BackupSettings BackupSettings::load(QSettings &settings)
{
    BackupSettings loaded;
    loaded.folder = settings.value(QLatin1String(FolderKey)).toString();
    loaded.automatic = settings.value(QLatin1String(AutomaticKey), true).toBool();
    bool ok = false;
    const int keep = settings.value(QLatin1String(KeepKey), DefaultKeep).toInt(&ok);
    loaded.keep = ok && keep >= 1 ? keep : DefaultKeep;
    return loaded;
}

void BackupSettings::save(QSettings &settings) const
{
    settings.setValue(QLatin1String(FolderKey), folder);
    settings.setValue(QLatin1String(AutomaticKey), automatic);
    settings.setValue(QLatin1String(KeepKey), keep);
}

QString BackupSettings::folderPath() const
{
    const QString chosen = folder.trimmed().isEmpty() ? defaultFolderName() : folder.trimmed();
    return QDir::cleanPath(QDir::current().absoluteFilePath(chosen));
}

QString BackupSettings::defaultFolderName()
{
    return QStringLiteral("backups");
}

QString BackupSettings::userSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
           QLatin1String("/quillmere/quillmere.conf");
}
