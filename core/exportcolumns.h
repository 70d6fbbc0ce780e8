#ifndef QUILLMERE_EXPORTCOLUMNS_H
#define QUILLMERE_EXPORTCOLUMNS_H

#include "core/bookfields.h"

// The files of a spreadsheet export and their columns besides the captions of
// core/bookfields.h: books.csv holds an id column, the eighteen fields and the authors'
// names; each detail file its row's id, its book's id and the table's fields. The import
// recognises an export by these.
namespace ExportColumns {

extern const char *const BooksFile;                     // "books.csv"
extern const char *const DetailFiles[DetailTableCount]; // authors.csv, editions.csv, loans.csv

// Headers, in context "BookFields" like the captions.
extern const char *const IdCaption;     // "Id": the row's own id
extern const char *const BookIdCaption; // "Book id": a detail row's book
// books.csv's last column, headed by the authors table's name, joins the names with this.
extern const char *const AuthorsSeparator; // "; "

} // namespace ExportColumns

#endif
