#ifndef QUILLMERE_BACKUPSETTINGS_H
#define QUILLMERE_BACKUPSETTINGS_H

#include <QString>

class QSettings;

// Where backups go and how many automatic ones stay, kept under "backup/" in the user's
// settings file.
struct BackupSettings
{
    static constexpr int DefaultKeep = 10;

    QString folder; // empty: "backups" beside the catalogue
    bool automatic = true;
    int keep = DefaultKeep;

    static BackupSettings load(QSettings &settings);
    void save(QSettings &settings) const;

    // The backup folder as an absolute path; a relative one is taken from the catalogue's
    // folder (the working directory).
    QString folderPath() const;
    static QString defaultFolderName();

    // $XDG_CONFIG_HOME/quillmere/quillmere.conf (~/.config when unset).
    static QString userSettingsFile();
};

#endif
