#ifndef QUILLMERE_RESTOREDIALOG_H
#define QUILLMERE_RESTOREDIALOG_H

#include "ui_restoredialog.h"

#include <QDialog>

// Chooses the backup to restore: the backups of the backup folder with their date, size
// and number of books, newest first, or any other file.
class RestoreDialog : public QDialog
{
    Q_OBJECT

public:
    RestoreDialog(const QString &folder, QWidget *parent = nullptr);
    QString chosenFile() const;

private slots:
    void chooseFile();
    void backupChosen();
    void fileChanged();

private:
    Ui::RestoreDialog ui;
};

#endif
