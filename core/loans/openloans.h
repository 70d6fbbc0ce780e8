#ifndef QUILLMERE_OPENLOANS_H
#define QUILLMERE_OPENLOANS_H

#include "core/store/cataloguefailure.h"
#include "core/store/cataloguestamp.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QVector>

// One loan of the lending register that has no return date yet.
struct OpenLoan
{
    qlonglong id = 0; // the row of qmrb
    qint64 bookId = 0;
    QString borrower;
    QString title;
    QString dateLent;  // as stored
    QString condition; // when lent
    QDate lent;        // dateLent read by LoanDate::read (invalid when unreadable)
};

// The books that are out: every loan row without a return date whose book is in the
// catalogue. A row with neither a borrower nor a date (a blank row the record form's New
// makes) is no loan.
class OpenLoans
{
    Q_DECLARE_TR_FUNCTIONS(OpenLoans)

public:
    // The SQL condition on a qmrb row that makes it an open loan (no table alias).
    static const char *const OpenCondition;

    struct Listing
    {
        QVector<OpenLoan> loans; // in row id order
        CatalogueStamp stamp;    // taken before the rows were read
    };
    static Outcome<Listing> read();
};

#endif
