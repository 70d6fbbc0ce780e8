#ifndef QUILLMERE_DRUKUJ_H
#define QUILLMERE_DRUKUJ_H

#include "core/report/report.h"
#include "ui_drukuj.h"

#include <QDialog>

class QPrinter;

// Print options: the current book or every book, with or without each book's authors,
// editions and borrows. Print writes the report to wydruk.html and prints it; Preview
// writes it and shows its pages first. Both read the file back a few books at a time, with
// progress and Cancel, so a report of any size prints.
class Drukuj : public QDialog
{
    Q_OBJECT

public:
    // `recId` is the book shown in the main window when the dialog opens (0: none); it is
    // what "Current record" prints for as long as the dialog lives.
    Drukuj(QWidget *parent, Qt::WindowFlags flags, qint64 recId);
    ~Drukuj() override;

    qint64 recordId() const { return recId; }

    // The report file, in the working directory.
    static const char *const ReportFileName;
    // The most books the preview shows; a longer report is offered for printing instead,
    // with its length estimated before anything is written.
    static const int PreviewBooks;

public slots:
    void BTN_PRINT_CLICKED();
    void BTN_CANCEL_CLICKED();
    void BTN_PREVIEW_CLICKED();
    // Print and Preview wait until "All" or "Current record" is chosen.
    void choiceChanged();

protected:
    // The texts follow a change of language made in Settings.
    void changeEvent(QEvent *event) override;
    // Closing the dialog (or the program ending) while it writes or prints stops that.
    void closeEvent(QCloseEvent *event) override;

private:
    // Writes the report for the choices made to the report file. False when there is
    // nothing to print: no choice, the current book's catalogue could not be opened,
    // writing was stopped, or the file could not be written whole (said in a box). The
    // report is put in place only once whole: otherwise the last one stays as it was.
    bool writeReport();
    ReportWriter::Sections chosenSections() const;
    // For a report of `books` books, too long to preview: tells the pages it would take,
    // estimated from a sample before any of it is written, and prints it if the user wants.
    void offerPrinting(int books);
    // Prints whatever the report file holds now, on the printer picked in the print dialog.
    void PrintReport();
    // Prints the report file on `printer` with progress; false when stopped or when its
    // output could not be written (said in a box).
    bool printOn(QPrinter &printer, const QString &text);
    // After a job: a dialog closed meanwhile goes now.
    void jobDone();

    Ui::Drukuj ui;
    qint64 recId = 0;
    // The book blocks of the report file last written.
    int books = 0;
    bool busy = false;
    bool stopRequested = false;
    bool deleteWhenDone = false;
};

#endif
