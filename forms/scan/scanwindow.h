#ifndef QUILLMERE_SCANWINDOW_H
#define QUILLMERE_SCANWINDOW_H

#include "core/books/isbnscan.h"

class BookSession;
#include "ui_scanwindow.h"

#include <QDialog>

#include <optional>

// Record, Add by ISBN: one field that a barcode scanner (a keyboard that types the code
// and Enter) or the user fills, book after book, without the mouse. Each Enter checks the
// code, stores a new book with its ISBN, or asks what to do with a book already in the
// catalogue, and lists what it did, newest first. Non-modal, one per main window.
//
// A book already there waits for a choice (each button has its key); Enter on the empty
// field, or the next code, takes the choice set in the window, which is remembered.
class ScanWindow : public QDialog
{
    Q_OBJECT

public:
    ScanWindow(BookSession &session, QWidget *parent = nullptr);

    // Beeps at a refused code; tests record the beeps instead.
    static void setBeeper(std::function<void()> beeper);

    const IsbnScan &scan() const { return m_scan; }

signals:
    // A book was stored or its Amount raised: the books list shows it.
    void bookWritten(qint64 bookId);
    // The user asked to open the book (a choice, or a double-click in the log).
    void bookChosen(qint64 bookId);

public slots:
    // The field's Enter.
    void enterCode();
    void settle(IsbnScan::Choice choice);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Adds a line to the top of the log (or, for the duplicate waiting, updates its line).
    void log(const IsbnScan::Entry &entry);
    void showLast(const IsbnScan::Entry &entry);
    QString happened(const IsbnScan::Entry &entry) const;
    void showSession();
    void fillChoices();
    void readyForNext(bool keepCode);

    Ui::ScanWindow ui;
    IsbnScan m_scan;
    // The book already in the catalogue that waits for a choice, and its line in the log.
    std::optional<IsbnScan::Entry> m_waiting;
};

#endif
