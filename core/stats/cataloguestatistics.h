#ifndef QUILLMERE_CATALOGUESTATISTICS_H
#define QUILLMERE_CATALOGUESTATISTICS_H

#include "core/store/cataloguefailure.h"

#include <QDate>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <optional>

class QSqlDatabase;

// The figures of the Statistics window, counted in SQL over the whole catalogue at once.
namespace CatalogueStatistics {

// The charts, each a list of bars.
enum Chart { Genres, Decades, Languages, Publishers, LoansPerMonth, Borrowers, ChartCount };

// How many bars the grouped charts show before the rest goes into one "other" figure.
constexpr int LargestGroups = 15;
constexpr int TopBorrowers = 10;
constexpr int LoanMonths = 24;

struct Bar
{
    QString label; // the most common spelling, the decade's first year, "2026-01"
    QString key;   // what selects its books: the folded value, the decade's first year
    qint64 count = 0;
};

struct Groups
{
    QVector<Bar> bars;
    qint64 other = 0; // in the groups past the largest
    qint64 blank = 0; // books without a value
    qint64 distinct = 0; // groups with a value
};

struct Figures
{
    qint64 books = 0;
    qint64 copies = 0; // the Amounts that are whole numbers, added up
    qint64 authors = 0; // distinct names, case and surrounding blanks ignored
    qint64 publishers = 0;
    qint64 pages = 0; // the page counts that are whole numbers, added up
    qint64 lentOut = 0; // books with a loan not yet returned
    qint64 overdue = 0; // of those, out longer than the loan period
    Groups genres;
    Groups languages;
    Groups publisherGroups;
    QVector<Bar> decades; // oldest first, only decades with books
    qint64 undated = 0;   // books whose publication date gives no year
    QVector<Bar> loansPerMonth; // the last LoanMonths months, oldest first, zeros included
    QVector<Bar> borrowers;     // the most loans first
    QDate today;
    int loanPeriod = 0;

    // The bars of one chart.
    const QVector<Bar> &bars(Chart chart) const;
};

// Counts on an open connection (which gets folded_text). `today` and `loanPeriod` (days,
// 0 marks nothing overdue) say what is overdue and which months are the last ones.
// `failure` is set when a statement failed.
Figures count(const QSqlDatabase &db, const QDate &today, int loanPeriod,
              std::optional<CatalogueFailure> *failure);

// The ids, ascending, of the books behind one bar of a grouped chart or of the decades
// (for the others: none). Nothing when a statement failed.
std::optional<QVector<qint64>> bookIds(const QSqlDatabase &db, Chart chart, const QString &key);
// The same on a read-only connection of its own to the catalogue in the working directory.
std::optional<QVector<qint64>> bookIds(Chart chart, const QString &key);

} // namespace CatalogueStatistics

Q_DECLARE_METATYPE(CatalogueStatistics::Figures)

#endif
