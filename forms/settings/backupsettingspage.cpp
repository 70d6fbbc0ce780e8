#include "forms/settings/backupsettingspage.h"

#include <QEvent>
#include <QFileDialog>
#include <QSettings>

BackupSettingsPage::BackupSettingsPage(QWidget *parent) : QWidget(parent)
{
    ui.setupUi(this);
    setSettings(BackupSettings());
    fitFolderField();
}

void BackupSettingsPage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui.retranslateUi(this);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::FontChange)
        fitFolderField();
    QWidget::changeEvent(event);
}

void BackupSettingsPage::fitFolderField()
{
    QLineEdit *edit = ui.lineEdit_Folder;
    // The frame and the margins the line edit keeps around its text, plus room for the cursor.
    const int frame = edit->sizeHint().width() - edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->placeholderText()) + qMax(frame, 12));
}

void BackupSettingsPage::setSettings(const BackupSettings &settings)
{
    ui.lineEdit_Folder->setText(settings.folder);
    ui.checkBox_Automatic->setChecked(settings.automatic);
    ui.spinBox_Keep->setValue(settings.keep);
    ui.spinBox_Keep->setEnabled(settings.automatic);
}

BackupSettings BackupSettingsPage::settings() const
{
    BackupSettings settings;
    settings.folder = ui.lineEdit_Folder->text().trimmed();
    settings.automatic = ui.checkBox_Automatic->isChecked();
    settings.keep = ui.spinBox_Keep->value();
    return settings;
}

void BackupSettingsPage::load()
{
    QSettings file(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    setSettings(BackupSettings::load(file));
}

void BackupSettingsPage::save() const
{
    QSettings file(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    settings().save(file);
}

void BackupSettingsPage::chooseFolder()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Backup folder"),
                                                             settings().folderPath());
    if (!chosen.isEmpty())
        ui.lineEdit_Folder->setText(chosen);
}
