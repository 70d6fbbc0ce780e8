#ifndef QUILLMERE_IMPORTROWS_H
#define QUILLMERE_IMPORTROWS_H

#include <QString>
#include <QStringList>

// The rules a record read from a file must pass before it is mapped to a book.
namespace ImportRows {

// Only delimiters and blanks: what spreadsheets write for empty formatted rows. Skipped and
// counted, never a book and never a problem.
bool isBlank(const QStringList &fields);

// A record's fields against the columns it should have: extra empty fields (a trailing
// delimiter) are allowed, anything else makes the row a problem (the reason; empty when
// the shape is right).
QString shapeProblem(const QStringList &fields, int columns);

} // namespace ImportRows

#endif
