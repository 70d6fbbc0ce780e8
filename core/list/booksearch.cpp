#include "core/list/booksearch.h"

#include "core/store/sqlerrortext.h"
#include "core/model/bookfields.h"
#include "core/store/foldedlike.h"
#include "core/model/isbn.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <functional>

namespace BookSearch {

const Field Fields[FieldCount] = {
    {QT_TRANSLATE_NOOP("BookSearch", "Title"), Source::BookColumn, 0},
    {QT_TRANSLATE_NOOP("BookSearch", "Original Title"), Source::BookColumn, 1},
    {QT_TRANSLATE_NOOP("BookSearch", "Genre"), Source::BookColumn, 2},
    {QT_TRANSLATE_NOOP("BookSearch", "Count"), Source::BookColumn, 3},
    {QT_TRANSLATE_NOOP("BookSearch", "Date Published"), Source::BookColumn, 4},
    {QT_TRANSLATE_NOOP("BookSearch", "Publisher"), Source::BookColumn, 5},
    {QT_TRANSLATE_NOOP("BookSearch", "Published in Language"), Source::BookColumn, 6},
    {QT_TRANSLATE_NOOP("BookSearch", "Description"), Source::BookColumn, 7},
    {QT_TRANSLATE_NOOP("BookSearch", "Owner - Name & Lastname"), Source::BookColumn, 8},
    {QT_TRANSLATE_NOOP("BookSearch", "Owner - Adress"), Source::BookColumn, 9},
    {QT_TRANSLATE_NOOP("BookSearch", "Shop - Name"), Source::BookColumn, 10},
    {QT_TRANSLATE_NOOP("BookSearch", "Shop - Adress"), Source::BookColumn, 11},
    {QT_TRANSLATE_NOOP("BookSearch", "Shop - WWW"), Source::BookColumn, 12},
    {QT_TRANSLATE_NOOP("BookSearch", "Pages Count"), Source::BookColumn, 13},
    {QT_TRANSLATE_NOOP("BookSearch", "Format"), Source::BookColumn, 14},
    {QT_TRANSLATE_NOOP("BookSearch", "Binding"), Source::BookColumn, 15},
    {QT_TRANSLATE_NOOP("BookSearch", "Price"), Source::BookColumn, 16},
    {QT_TRANSLATE_NOOP("BookSearch", "ISBN"), Source::Isbn, IsbnField},
    {QT_TRANSLATE_NOOP("BookSearch", "Author"), Source::Author, -1},
    {QT_TRANSLATE_NOOP("BookSearch", "Borrower"), Source::Borrower, -1},
    {QT_TRANSLATE_NOOP("BookSearch", "Lent out"), Source::LentOut, -1},
};

namespace {

// A book whose several detail rows match is listed once, since it is chosen by id from the
// set of matching books.
const char *const ResultSql = "SELECT id, tytul, tytul_oryg, gatunek, rok_wyd FROM qmrmain WHERE %1 ORDER BY id";
// No order is asked for, so SQLite may read the books' index instead of the whole table;
// the ids are put in order afterwards.
const char *const ResultIdsSql = "SELECT id FROM qmrmain WHERE %1";
// %1 the function, %2 the column. A NULL (another program's, or an earlier import's) is
// searched as '', as the window shows it.
const char *const BookColumnMatch = "%1(?, coalesce(%2, ''))";
// %3 the ISBN function, which gives '' for NULL: the phrase as an ISBN by the import's rule,
// or (what is not ISBN-shaped, bound as NULL there) by %4 as text without hyphens and spaces.
const char *const IsbnMatch = "(%1(?, %3(%2)) OR %4(?, coalesce(%2, '')))";
// %1 the function, %2 the detail table, %3 the name's column (%4 the return date's).
const char *const DetailMatch = "id IN (SELECT id_m FROM %2 WHERE %1(?, coalesce(%3, '')))";
// A loan without a return date: NULL, or empty or blank as a new, unsaved row leaves it.
const char *const OpenLoanMatch =
    "id IN (SELECT id_m FROM %2 WHERE trim(coalesce(%4, '')) = '' AND %1(?, coalesce(%3, '')))";

QString condition(const Field &field)
{
    const QLatin1String function(FoldedLikeName);
    switch (field.source) {
    case Source::BookColumn:
        return QString::fromLatin1(BookColumnMatch).arg(function, QLatin1String(BookFields[field.bookField].column));
    case Source::Isbn:
        return QString::fromLatin1(IsbnMatch).arg(function, QLatin1String(BookFields[field.bookField].column),
                                                  QLatin1String(Isbn::SqlFunctionName),
                                                  QLatin1String(FoldedLikeUnhyphenatedName));
    case Source::Author: {
        const DetailSchema &authors = DetailSchemas[AuthorsTable];
        return QString::fromLatin1(DetailMatch)
            .arg(function, QLatin1String(authors.table), QLatin1String(authors.fields[0].column));
    }
    case Source::Borrower: {
        const DetailSchema &loans = DetailSchemas[LoansTable];
        return QString::fromLatin1(DetailMatch)
            .arg(function, QLatin1String(loans.table), QLatin1String(loans.fields[0].column));
    }
    case Source::LentOut: {
        const DetailSchema &loans = DetailSchemas[LoansTable];
        return QString::fromLatin1(OpenLoanMatch)
            .arg(function, QLatin1String(loans.table), QLatin1String(loans.fields[0].column),
                 QLatin1String(loans.fields[2].column));
    }
    }
    return QString();
}

// The phrase as the condition compares it: an ISBN field's text loses its hyphens and spaces.
QString pattern(const Field &field, QString phrase)
{
    if (field.source == Source::Isbn)
        phrase.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    return QLatin1Char('%') + phrase + QLatin1Char('%');
}

// The phrase as an ISBN by the import's rule; NULL (matching nothing) when it is not one.
QVariant isbnPattern(const QString &phrase)
{
    const QString isbn = Isbn::searchPhrase(phrase);
    if (isbn.isEmpty())
        return QVariant(QVariant::String);
    return QString(QLatin1Char('%') + isbn + QLatin1Char('%'));
}

} // namespace

QString fieldCaption(int field)
{
    return QCoreApplication::translate("BookSearch", Fields[field].caption);
}

bool searchesEmptyPhrase(int field)
{
    return field >= 0 && field < FieldCount && Fields[field].source == Source::LentOut;
}

namespace {

bool runs(int field, const QString &phrase)
{
    return field >= 0 && field < FieldCount && (!phrase.isEmpty() || searchesEmptyPhrase(field));
}

// Runs the search's statement (sql, given the field's condition) and hands each row to take.
// A step that fails half-way through the rows fails the search as a whole.
std::optional<CatalogueFailure> run(const QSqlDatabase &db, int field, const QString &phrase,
                                    const char *sql, const std::function<void(const QSqlQuery &)> &take)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    bool ok = query.prepare(QString::fromLatin1(sql).arg(condition(Fields[field])));
    if (ok) {
        if (Fields[field].source == Source::Isbn)
            query.addBindValue(isbnPattern(phrase));
        query.addBindValue(pattern(Fields[field], phrase));
        ok = query.exec();
    }
    while (ok && query.next())
        take(query);
    if (!ok || query.lastError().isValid())
        return CatalogueFailure{QStringLiteral("Fail Search index ") + QString::number(field),
                                sqlErrorText(query.lastError())};
    return std::nullopt;
}

// Runs a search in the catalogue of the working directory, giving each row to take:
// nothing runs for an empty phrase where it means nothing, an unknown field or a catalogue
// that does not open.
template <typename Result, typename Take>
Result search(int field, const QString &phrase, const char *sql, Take take)
{
    Result outcome;
    if (!runs(field, phrase))
        return outcome;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return outcome;
    outcome.ran = true;
    outcome.failure = run(catalogue.database(), field, phrase, sql,
                          [&](const QSqlQuery &query) { take(outcome, query); });
    return outcome;
}

} // namespace

Outcome find(int field, const QString &phrase)
{
    Outcome outcome = search<Outcome>(field, phrase, ResultSql, [](Outcome &found, const QSqlQuery &query) {
        found.rows.push_back({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                              query.value(3).toString(), query.value(4).toString()});
    });
    if (outcome.failure)
        outcome.rows.clear();
    return outcome;
}

IdOutcome findIds(int field, const QString &phrase)
{
    IdOutcome outcome = search<IdOutcome>(field, phrase, ResultIdsSql, [](IdOutcome &found, const QSqlQuery &query) {
        found.ids.push_back(query.value(0).toLongLong());
    });
    if (outcome.failure)
        outcome.ids.clear();
    std::sort(outcome.ids.begin(), outcome.ids.end());
    return outcome;
}

} // namespace BookSearch
