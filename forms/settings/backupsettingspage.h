#ifndef QUILLMERE_BACKUPSETTINGSPAGE_H
#define QUILLMERE_BACKUPSETTINGSPAGE_H

#include "core/settings/backupsettings.h"
#include "ui_backupsettingspage.h"

#include <QWidget>

// The Backups section of the settings: the folder, automatic backups on or off, and how
// many automatic backups stay.
class BackupSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit BackupSettingsPage(QWidget *parent = nullptr);

    void setSettings(const BackupSettings &settings);
    BackupSettings settings() const;

    // From and to the user's settings file.
    void load();
    void save() const;

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void chooseFolder();

private:
    // The folder field is at least as wide as what it says when empty, in any language.
    void fitFolderField();

    Ui::BackupSettingsPage ui;
};

#endif
