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

// ---- Checking a code and writing an ISBN ------------------------------------------------

// What is wrong with a code typed or scanned as an ISBN.
enum class Problem {
    None,       // a valid ISBN-10 or ISBN-13
    Empty,      // nothing but hyphens and blanks
    Characters, // something besides digits, hyphens, blanks and an ISBN-10's final X
    AddOn,      // five digits: the price add-on printed beside the book's barcode
    Length,     // neither 10 nor 13 digits
    NotIsbn,    // 13 digits of another kind of barcode (not 978, nor 979 but 9790)
    CheckDigit  // the last digit is not the one the others ask for
};

struct Check
{
    Problem problem = Problem::Empty;
    QString digits;   // the code without hyphens and blanks, a lowercase x as X
    QChar expected;   // CheckDigit: the check digit the other digits ask for
    bool ok() const { return problem == Problem::None; }
};

// Hyphens (of every kind) and blanks are ignored, a lowercase x is taken as X.
Check check(const QString &code);

// Why the code is refused, on one line that starts with the code as given ("9788374805727:
// the check digit should be 8 — typed wrong?"); empty for a valid one.
QString problemText(const Check &check, const QString &code);

// A valid ISBN-10 or ISBN-13 in its ISBN-13 digits; empty for any other code.
QString isbn13(const QString &code);

// A valid ISBN-10 or ISBN-13 hyphenated by the published ranges, as the same kind
// ("978-83-7480-572-8", "0-306-40615-2"); one outside the known ranges as bare digits. Any
// other code comes back as given.
QString hyphenated(const QString &code);

} // namespace Isbn

#endif
