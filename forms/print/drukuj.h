#ifndef QUILLMERE_DRUKUJ_H
#define QUILLMERE_DRUKUJ_H

#include "ui_drukuj.h"

#include <QDialog>

// Print options: the current book or every book, with or without each book's authors,
// editions and borrows. Print writes the report to wydruk.html and prints it.
class Drukuj : public QDialog
{
    Q_OBJECT

public:
    // `recId` is the book shown in the main window when the dialog opens (0: none); it is
    // what "Current record" prints for as long as the dialog lives.
    Drukuj(QWidget *parent, Qt::WindowFlags flags, int recId);
    ~Drukuj() override;

    int recordId() const { return recId; }

    // The report file, in the working directory.
    static const char *const ReportFileName;

public slots:
    void BTN_PRINT_CLICKED();
    void BTN_CANCEL_CLICKED();

protected:
    // The texts follow a change of language made in Settings.
    void changeEvent(QEvent *event) override;

private:
    // Prints whatever the report file holds now, on the printer picked in the print dialog.
    void PrintReport();

    Ui::Drukuj ui;
    int recId = 0;
};

#endif
