#ifndef QUILLMERE_BOOKSEARCH_H
#define QUILLMERE_BOOKSEARCH_H

#include "core/store/catalogue.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// Finds the books whose chosen field contains a phrase, as the search dialog offers it:
// the book's own fields in their long-standing order, then its ISBN, its authors, its
// borrowers and the borrowers of loans not yet returned. The phrase is a LIKE pattern
// ("%" any run of characters, "_" any one) that ignores the case of every letter; it is
// always bound, never pasted into a statement.
namespace BookSearch {

enum class Source {
    BookColumn, // a column of qmrmain
    Isbn,       // qmrmain's ISBN, hyphens and spaces ignored on both sides
    Author,     // any author's name
    Borrower,   // the person of any loan
    LentOut     // the person of a loan without a return date
};

struct Field
{
    const char *caption; // translated in context "BookSearch"
    Source source;
    int bookField;       // index into BookFields for a qmrmain column, else -1
};

constexpr int FieldCount = 21;
extern const Field Fields[FieldCount];
enum FieldIndex { IsbnEntry = 17, AuthorEntry = 18, BorrowerEntry = 19, LentOutEntry = 20 };

// The field's caption in the user's language.
QString fieldCaption(int field);
// True when an empty phrase searches too (every book still lent); for the other fields
// it runs nothing.
bool searchesEmptyPhrase(int field);

// One book found: id (decimal text), title, original title, genre, publication date.
using Row = std::array<QString, 5>;

struct Outcome
{
    // False when nothing ran: an empty phrase where it means nothing, an unknown field,
    // or a catalogue that does not open. Callers then keep what they showed.
    bool ran = false;
    // In id order, each book once however many of its rows match.
    std::vector<Row> rows;
    // The statement failed ("Fail Search index N" and the database's text); no rows then.
    std::optional<CatalogueFailure> failure;
};

// Searches the catalogue in the working directory, opening it for this one operation.
Outcome find(int field, const QString &phrase);

// The same search giving only the ids of the books found (in id order), for a list that
// reads the texts of the rows it shows.
struct IdOutcome
{
    bool ran = false;
    std::vector<qint64> ids;
    std::optional<CatalogueFailure> failure;
};
IdOutcome findIds(int field, const QString &phrase);

} // namespace BookSearch

#endif
