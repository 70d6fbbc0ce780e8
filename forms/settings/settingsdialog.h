#ifndef QUILLMERE_SETTINGSDIALOG_H
#define QUILLMERE_SETTINGSDIALOG_H

#include "ui_settingsdialog.h"

#include <QDialog>

// File, Settings: the program's options, one section (group box) each, stacked. It shows
// the saved settings; OK saves them and applies them to the open windows at once, Cancel
// changes nothing.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SettingsDialog(QWidget *parent = nullptr);
    ~SettingsDialog() override;

    // Opens a dialog over `parent`, modal to it, deleted when closed.
    static SettingsDialog *openOver(QWidget *parent);

    // The note shown when the main window at the chosen form size is more than the screen
    // has room for: it is kept, and the window scrolls.
    static QString scrollsText();

public slots:
    void accept() override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showFormSizeLimit();

    Ui::SettingsDialog ui;
};

#endif
