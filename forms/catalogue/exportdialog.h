#ifndef QUILLMERE_EXPORTDIALOG_H
#define QUILLMERE_EXPORTDIALOG_H

#include "ui_exportdialog.h"

#include <QDialog>

// Chooses the export's format, where it goes, and for CSV the delimiter (by default the one
// the locale's spreadsheets expect). CSV writes four files into a folder, the workbook is one
// .xlsx file.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    enum Format { Csv, Workbook };

    explicit ExportDialog(QWidget *parent = nullptr);
    Format format() const;
    // The folder of the CSV files, or the workbook's file.
    QString folder() const;
    QChar delimiter() const;

private slots:
    void chooseFolder();
    void folderChanged();
    void formatChanged();

private:
    Ui::ExportDialog ui;
};

#endif
