#ifndef QUILLMERE_ISBN_H
#define QUILLMERE_ISBN_H

#include <QString>

struct sqlite3;

// One rule for telling ISBNs apart, used by the import's duplicate check, the search and
// whatever else compares them: digits and X only (dashes of every kind, blanks and the
// rest ignored, a lowercase x taken as X), and an ISBN-10 turned into its ISBN-13, so
// "0-306-40615-2", "978 0 306 40615 7" and "9780306406157" are one book.
namespace Isbn {

// The ISBN as compared; empty when nothing is left.
QString normalised(const QString &isbn);

// A search phrase for the ISBN field: normalised the same way, keeping the "%" and "_"
// wildcards, and an ISBN-10 typed whole turned into its ISBN-13. Empty when the phrase holds
// anything but digits, X, dashes, blanks and wildcards: such a phrase is searched as text.
QString searchPhrase(const QString &phrase);

// True for ten characters, nine digits then a digit or X, whose check digit is right
// (the digits weighted 10 down to 1 add up to a multiple of 11).
bool hasIsbn10CheckDigit(const QString &isbn);

// A number of eight or nine digits that a spreadsheet made of an ISBN-10, dropping its
// leading zeros: given them back when that makes a valid ISBN-10, else left as it is.
QString withLeadingZeros(const QString &digits);

// SQL function isbn_normalised(text): normalised() on the connection, for searches; NULL
// gives ''. Registered per connection like folded_like, never stored in the schema;
// false when `connection` is null or SQLite refused.
extern const char *const SqlFunctionName;
bool installSqlFunction(sqlite3 *connection);

} // namespace Isbn

#endif
