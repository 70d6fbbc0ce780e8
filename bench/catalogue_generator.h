#ifndef QUILLMERE_BENCH_CATALOGUE_GENERATOR_H
#define QUILLMERE_BENCH_CATALOGUE_GENERATOR_H

#include <QString>

// What the generator wrote, for the harness to aim at and check against.
struct GeneratedCatalogue
{
    int books = 0;
    int firstId = 0;
    int lastId = 0;
    int gaps = 0;               // ids skipped between the first and the last book
    int phraseMatches = 0;      // books whose title contains searchPhrase
    int authorMatches = 0;      // books with an author named AuthorName
    int borrowerMatches = 0;    // books lent to BorrowerName
    int openLoans = 0;          // loans without a return date (one book in twenty)
    double seconds = 0;         // time spent writing the file
    qint64 fileBytes = 0;
};

// The phrase that occurs in the titles of about 1% of the generated books and nowhere else
// in a title (SQLite's LIKE folds ASCII case, so no other title word contains it in any case).
extern const char *const SearchPhrase;

// An author of about 1% of the books, and the borrower of a loan of another 1%: names that
// no other author or borrower shares in any letter case (UTF-8).
extern const char *const AuthorName;
extern const char *const BorrowerName;

// Writes a fresh catalogue "qmrmain.db" into `directory` with the program's four tables and
// detail indexes, as its first start creates them, and `books` books: every field filled
// (titles of 20 to 60 characters, descriptions of about 500, Polish letters in some), ids
// with a few gaps, and per book two authors, one edition and one loan. One transaction with
// prepared statements on a connection of its own, which is closed and removed before
// returning. Returns false with `error` set on failure.
bool generateCatalogue(const QString &directory, int books, GeneratedCatalogue &result,
                       QString &error);

#endif
