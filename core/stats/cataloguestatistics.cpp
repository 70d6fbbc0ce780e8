#include "core/stats/cataloguestatistics.h"

#include "core/loans/openloans.h"
#include "core/model/bookfields.h"
#include "core/model/loandate.h"
#include "core/stats/publicationyear.h"
#include "core/store/catalogue.h"
#include "core/store/foldedlike.h"
#include "core/store/sideconnection.h"
#include "core/store/sqlerrortext.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>

namespace CatalogueStatistics {

namespace {

// The blanks a value may have around it: space, tab, line feed, carriage return.
const char *const Blanks = "char(32, 9, 10, 13)";

// %1 the Amount column, %2 the page count's: a value counts when, blanks trimmed, it is
// digits only. total() never overflows as sum() would on an absurd value.
const char *const TotalsSql =
    "SELECT count(*),"
    " total(CASE WHEN trim(%1, %3) <> '' AND trim(%1, %3) NOT GLOB '*[^0-9]*'"
    " THEN CAST(trim(%1, %3) AS INTEGER) END),"
    " total(CASE WHEN trim(%2, %3) <> '' AND trim(%2, %3) NOT GLOB '*[^0-9]*'"
    " THEN CAST(trim(%2, %3) AS INTEGER) END)"
    " FROM qmrmain";
// The distinct authors of the books in the catalogue (%1 the table, %2 the name column):
// the names are made distinct as stored first, so each is folded once.
const char *const AuthorsSql =
    "SELECT count(DISTINCT folded_text(trim(v, %3)))"
    " FROM (SELECT DISTINCT %2 AS v FROM %1 WHERE id_m IN (SELECT id FROM qmrmain))"
    " WHERE trim(coalesce(v, ''), %3) <> ''";
// A book column's values grouped exactly first (the column's index serves that), then by
// their folded text: each row one spelling of a group with its books.
const char *const ValuesSql =
    "SELECT folded_text(trim(coalesce(v, ''), %2)), trim(coalesce(v, ''), %2), sum(n)"
    " FROM (SELECT %1 AS v, count(*) AS n FROM qmrmain GROUP BY %1) GROUP BY 1, 2";
// The publication dates with their books.
const char *const DatesSql = "SELECT %1, count(*) FROM qmrmain GROUP BY %1";
// Loans of the books in the catalogue (a row with neither a borrower nor a date is none):
// their lending dates, and their borrowers grouped as the book values are.
const char *const LoanCondition =
    "(trim(coalesce(osoba, '')) <> '' OR trim(coalesce(data_wyp, '')) <> '')"
    " AND id_m IN (SELECT id FROM qmrmain)";
const char *const LoanDatesSql = "SELECT data_wyp, count(*) FROM qmrb WHERE %1 GROUP BY data_wyp";
const char *const BorrowersSql =
    "SELECT folded_text(trim(coalesce(v, ''), %2)), trim(coalesce(v, ''), %2), sum(n)"
    " FROM (SELECT osoba AS v, count(*) AS n FROM qmrb WHERE %1 GROUP BY osoba) GROUP BY 1, 2";
const char *const OpenLoansSql =
    "SELECT id_m, data_wyp FROM qmrb WHERE %1 AND id_m IN (SELECT id FROM qmrmain)";

// The books of one bar.
const char *const ValueIdsSql = "SELECT id FROM qmrmain WHERE folded_text(trim(coalesce(%1, ''), %2)) = ?";
const char *const DateIdsSql = "SELECT id, %1 FROM qmrmain";
const char *const LoanIdsSql = "SELECT id_m, data_wyp FROM qmrb WHERE %1";
const char *const BorrowerIdsSql =
    "SELECT id_m FROM qmrb WHERE %1 AND folded_text(trim(coalesce(osoba, ''), %2)) = ?";

const char *const ReadTitle = QT_TRANSLATE_NOOP("CatalogueStatistics", "Statistics");

QLatin1String column(int field)
{
    return QLatin1String(BookFields[field].column);
}

// Runs a statement, giving each row to take; false when it failed.
bool run(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
         const std::function<void(const QSqlQuery &)> &take, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    while (ok && query.next())
        take(query);
    if (!ok || query.lastError().isValid()) {
        *error = sqlErrorText(query.lastError());
        return false;
    }
    return true;
}

// The spellings of each folded value gathered into groups: the largest first (ties by
// label), each shown by its most common spelling.
struct Spellings
{
    struct Group
    {
        qint64 count = 0;
        QString label;
        qint64 labelCount = -1;
    };
    std::map<QString, Group> groups; // by folded value
    qint64 blank = 0;

    void add(const QString &key, const QString &spelling, qint64 count)
    {
        if (key.isEmpty()) {
            blank += count;
            return;
        }
        Group &group = groups[key];
        group.count += count;
        if (count > group.labelCount || (count == group.labelCount && spelling < group.label)) {
            group.label = spelling;
            group.labelCount = count;
        }
    }

    QVector<Bar> ranked() const
    {
        QVector<Bar> bars;
        bars.reserve(int(groups.size()));
        for (const auto &entry : groups)
            bars.append(Bar{entry.second.label, entry.first, entry.second.count});
        std::sort(bars.begin(), bars.end(), [](const Bar &a, const Bar &b) {
            return a.count != b.count ? a.count > b.count : a.label < b.label;
        });
        return bars;
    }

    Groups largest(int shown) const
    {
        Groups result;
        QVector<Bar> bars = ranked();
        result.distinct = bars.size();
        result.blank = blank;
        for (int i = shown; i < bars.size(); ++i)
            result.other += bars[i].count;
        if (bars.size() > shown)
            bars.resize(shown);
        result.bars = bars;
        return result;
    }
};

bool readSpellings(const QSqlDatabase &db, const QString &sql, Spellings &spellings, QString *error)
{
    return run(db, sql, {}, [&](const QSqlQuery &query) {
        spellings.add(query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong());
    }, error);
}

QString blanks()
{
    return QLatin1String(Blanks);
}

// The first day of the month `back` months before today's.
QDate monthStart(const QDate &today, int back)
{
    return QDate(today.year(), today.month(), 1).addMonths(-back);
}

QString monthKey(const QDate &month)
{
    return month.toString(QStringLiteral("yyyy-MM"));
}

int decadeOf(int year)
{
    return year / 10 * 10;
}

} // namespace

const QVector<Bar> &Figures::bars(Chart chart) const
{
    switch (chart) {
    case Genres:
        return genres.bars;
    case Decades:
        return decades;
    case Languages:
        return languages.bars;
    case Publishers:
        return publisherGroups.bars;
    case LoansPerMonth:
        return loansPerMonth;
    case Borrowers:
    case ChartCount:
        break;
    }
    return borrowers;
}

Figures count(const QSqlDatabase &db, const QDate &today, int loanPeriod,
              std::optional<CatalogueFailure> *failure)
{
    Figures figures;
    figures.today = today;
    figures.loanPeriod = loanPeriod;
    QString error;
    auto failed = [&] {
        if (failure)
            *failure = CatalogueFailure{QCoreApplication::translate("CatalogueStatistics", ReadTitle), error};
        return Figures();
    };
    if (!InstallFoldedText(db)) {
        error = sqlErrorText(db.lastError());
        return failed();
    }
    // One read transaction: every figure is of the same state of the file.
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("BEGIN"))) {
        error = sqlErrorText(begin.lastError());
        return failed();
    }
    struct Ender
    {
        QSqlDatabase db;
        ~Ender()
        {
            QSqlQuery end(db);
            end.exec(QStringLiteral("COMMIT"));
        }
    } ender{db};

    const QString totals = QString::fromLatin1(TotalsSql).arg(column(AmountField), column(PageCountField), blanks());
    if (!run(db, totals, {}, [&](const QSqlQuery &query) {
            figures.books = query.value(0).toLongLong();
            figures.copies = qRound64(query.value(1).toDouble());
            figures.pages = qRound64(query.value(2).toDouble());
        }, &error))
        return failed();

    const DetailSchema &authors = DetailSchemas[AuthorsTable];
    const QString authorsSql = QString::fromLatin1(AuthorsSql).arg(
        QLatin1String(authors.table), QLatin1String(authors.fields[0].column), blanks());
    if (!run(db, authorsSql, {}, [&](const QSqlQuery &query) { figures.authors = query.value(0).toLongLong(); },
             &error))
        return failed();

    const std::pair<int, Groups *> grouped[] = {{GenreField, &figures.genres},
                                                {LanguageField, &figures.languages},
                                                {PublisherField, &figures.publisherGroups}};
    for (const auto &field : grouped) {
        Spellings spellings;
        if (!readSpellings(db, QString::fromLatin1(ValuesSql).arg(column(field.first), blanks()), spellings, &error))
            return failed();
        *field.second = spellings.largest(LargestGroups);
    }
    figures.publishers = figures.publisherGroups.distinct;

    std::map<int, qint64> decades;
    if (!run(db, QString::fromLatin1(DatesSql).arg(column(DatePubField)), {}, [&](const QSqlQuery &query) {
            const int year = PublicationYear::read(query.value(0).toString());
            if (year == 0)
                figures.undated += query.value(1).toLongLong();
            else
                decades[decadeOf(year)] += query.value(1).toLongLong();
        }, &error))
        return failed();
    for (const auto &decade : decades)
        figures.decades.append(Bar{QString::number(decade.first), QString::number(decade.first), decade.second});

    const QDate first = monthStart(today, LoanMonths - 1);
    QVector<qint64> months(LoanMonths, 0);
    if (!run(db, QString::fromLatin1(LoanDatesSql).arg(QLatin1String(LoanCondition)), {},
             [&](const QSqlQuery &query) {
                 const QDate lent = LoanDate::read(query.value(0).toString());
                 if (!lent.isValid() || lent < first || lent > today)
                     return;
                 const int month = (lent.year() - first.year()) * 12 + lent.month() - first.month();
                 months[month] += query.value(1).toLongLong();
             }, &error))
        return failed();
    for (int i = 0; i < LoanMonths; ++i) {
        const QString key = monthKey(first.addMonths(i));
        figures.loansPerMonth.append(Bar{key, key, months[i]});
    }

    Spellings borrowers;
    if (!readSpellings(db, QString::fromLatin1(BorrowersSql).arg(QLatin1String(LoanCondition), blanks()),
                       borrowers, &error))
        return failed();
    figures.borrowers = borrowers.largest(TopBorrowers).bars;

    QSet<qint64> lent;
    QSet<qint64> overdue;
    if (!run(db, QString::fromLatin1(OpenLoansSql).arg(QLatin1String(OpenLoans::OpenCondition)), {},
             [&](const QSqlQuery &query) {
                 const qint64 book = query.value(0).toLongLong();
                 lent.insert(book);
                 if (LoanDate::isOverdue(LoanDate::read(query.value(1).toString()), today, loanPeriod))
                     overdue.insert(book);
             }, &error))
        return failed();
    figures.lentOut = lent.size();
    figures.overdue = overdue.size();
    return figures;
}

std::optional<QVector<qint64>> bookIds(const QSqlDatabase &db, Chart chart, const QString &key)
{
    QVector<qint64> ids;
    QString error;
    if (!InstallFoldedText(db))
        return std::nullopt;
    auto takeId = [&](const QSqlQuery &query) { ids.append(query.value(0).toLongLong()); };
    bool ok = true;
    switch (chart) {
    case Genres:
    case Languages:
    case Publishers: {
        const int field = chart == Genres ? GenreField : chart == Languages ? LanguageField : PublisherField;
        ok = run(db, QString::fromLatin1(ValueIdsSql).arg(column(field), blanks()), {key}, takeId, &error);
        break;
    }
    case Decades: {
        const int decade = key.toInt();
        ok = run(db, QString::fromLatin1(DateIdsSql).arg(column(DatePubField)), {}, [&](const QSqlQuery &query) {
            const int year = PublicationYear::read(query.value(1).toString());
            if (year != 0 && decadeOf(year) == decade)
                ids.append(query.value(0).toLongLong());
        }, &error);
        break;
    }
    case LoansPerMonth:
        ok = run(db, QString::fromLatin1(LoanIdsSql).arg(QLatin1String(LoanCondition)), {},
                 [&](const QSqlQuery &query) {
                     const QDate lent = LoanDate::read(query.value(1).toString());
                     if (lent.isValid() && monthKey(lent) == key)
                         ids.append(query.value(0).toLongLong());
                 }, &error);
        break;
    case Borrowers:
        ok = run(db, QString::fromLatin1(BorrowerIdsSql).arg(QLatin1String(LoanCondition), blanks()), {key},
                 takeId, &error);
        break;
    case ChartCount:
        break;
    }
    if (!ok)
        return std::nullopt;
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::optional<QVector<qint64>> bookIds(Chart chart, const QString &key)
{
    SideConnection connection(QLatin1String(CatalogueConnection::FileName), SideConnection::ReadOnly);
    if (!connection.isOpen())
        return std::nullopt;
    return bookIds(connection.database(), chart, key);
}

} // namespace CatalogueStatistics
