#ifndef QUILLMERE_EXPORTCOLUMNS_H
#define QUILLMERE_EXPORTCOLUMNS_H

#include "core/model/bookfields.h"

#include <QStringList>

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

// Headers earlier releases wrote for a caption, still recognised by the import.
struct FormerHeader
{
    const char *caption; // the caption's source text
    const char *header;  // what was written
};
extern const FormerHeader FormerHeaders[];
extern const int FormerHeaderCount;

// Every header the export writes or wrote for `caption` (context "BookFields"): the source
// text, its English and Polish translations, and the former headers. The import matches
// these, so a file reads the same whatever translation the program runs with.
QStringList headerWords(const char *caption);

} // namespace ExportColumns

#endif
