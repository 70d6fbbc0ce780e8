#ifndef QUILLMERE_CATALOGUESCHEMA_H
#define QUILLMERE_CATALOGUESCHEMA_H

#include "core/model/bookfields.h"

#include <QString>
#include <QStringList>

// The pieces every statement of the catalogue is built from, taken from the field tables of
// bookfields.h, so that no statement spells out a column list of its own.
namespace CatalogueSchema {

extern const char *const BooksTable; // qmrmain

// The book columns in field order, id excluded.
QStringList bookColumns();
// The text columns of one detail table, id and id_m excluded.
QStringList detailColumns(int table);
// The tables a book's rows are in, by selector: the books table (0), the three detail
// tables (1 to 3) and the collection fields (4).
constexpr int CollectionSelector = DetailTableCount + 1;
constexpr int TableCount = DetailTableCount + 2;
QString tableName(int selector);
// The column that holds the book's id in that table: id in the books table and the
// collection fields, id_m in the detail tables.
QString bookKeyColumn(int selector);
// The collection field columns in field order, id excluded.
QStringList collectionColumns();

// "a, b, c"
QString listed(const QStringList &columns);
// "a = ?, b = ?"
QString assigned(const QStringList &columns);
// "?, ?, ?"
QString placeholders(int count);

// "SELECT id, tytul, ..., ISBN FROM qmrmain": id, then the book fields in field order.
QString selectBooks();
// "SELECT id, id_m, imie_nazw, ... FROM qmra": id, id_m, then the texts in table order.
QString selectDetails(int table);

// The schema of an empty catalogue.
QString createBooksTable();
QString createDetailTable(int table);
// Each book's detail rows are read, and deleted, by id_m: the detail tables' indexes on it.
QString detailIndexName(int table);
QString createDetailIndex(int table);
// The list, its sorting, the searches and the filter read the books' short texts from this
// index instead of the whole table, whose rows carry the descriptions.
extern const char *const BooksIndex; // qmrmain_lookup
QString createBooksIndex();
// Every index the program makes, by name.
QStringList indexNames();

} // namespace CatalogueSchema

#endif
