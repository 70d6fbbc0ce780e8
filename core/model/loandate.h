#ifndef QUILLMERE_LOANDATE_H
#define QUILLMERE_LOANDATE_H

#include <QDate>
#include <QString>

// The dates of the lending register are free text: the program writes ISO dates
// (YYYY-MM-DD), but older rows and the user's own typing hold other forms. These read the
// common ones so that days out, overdue marks and sorting mean something; a text they
// cannot read is shown as typed, sorts after every date and is never overdue.
namespace LoanDate {

// ISO "2026-11-02", "2.11.2026", "2/11/2026", "2-11-2026" and "2026.11.02" (day and month
// with one or two digits, blanks around the text ignored). An invalid QDate when the text
// is none of these or names no day of the calendar.
QDate read(const QString &text);

// The form every new date is written in: "2026-11-02".
QString write(const QDate &date);

// The day the program takes as today: the system's date, or the one a test set.
QDate today();
// Fixes today (tests); an invalid date goes back to the system's.
void setToday(const QDate &date);

// Whole days from `lent` to `today` (negative for a date still to come).
qint64 daysOut(const QDate &lent, const QDate &today);

// Out longer than `periodDays` (0: never overdue). An unreadable date is never overdue.
bool isOverdue(const QDate &lent, const QDate &today, int periodDays);

// Orders two date texts: readable dates by day, each before every unreadable text, which
// keep their order among themselves (0). Negative, 0 or positive as a comparison.
int compare(const QDate &a, const QDate &b);

} // namespace LoanDate

#endif
