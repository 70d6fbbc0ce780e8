#ifndef QUILLMERE_RESTOREDIALOG_H
#define QUILLMERE_RESTOREDIALOG_H

#include "ui_restoredialog.h"

#include <QDialog>

// Chooses the backup to restore: the backups of this catalogue in the backup folder (or,
// when asked, of every catalogue that shares it) with their date, size, number of books
// and catalogue, newest first, or any other file.
class RestoreDialog : public QDialog
{
    Q_OBJECT

public:
    RestoreDialog(const QString &folder, QWidget *parent = nullptr);
    QString chosenFile() const;

private slots:
    void fillList();
    void chooseFile();
    void backupChosen();
    void fileChanged();

private:
    Ui::RestoreDialog ui;
    QString m_folder;
};

#endif
