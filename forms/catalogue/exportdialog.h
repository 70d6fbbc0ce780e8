#ifndef QUILLMERE_EXPORTDIALOG_H
#define QUILLMERE_EXPORTDIALOG_H

#include "ui_exportdialog.h"

#include <QDialog>

// Chooses where the spreadsheet files go and their delimiter (by default the one the
// locale's spreadsheets expect).
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ExportDialog(QWidget *parent = nullptr);
    QString folder() const;
    QChar delimiter() const;

private slots:
    void chooseFolder();
    void folderChanged();

private:
    Ui::ExportDialog ui;
};

#endif
