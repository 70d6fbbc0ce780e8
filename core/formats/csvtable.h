#ifndef QUILLMERE_CSVTABLE_H
#define QUILLMERE_CSVTABLE_H

#include <QByteArray>
#include <QChar>
#include <QStringList>
#include <QVector>

// A table as one spreadsheet file in the rules of CsvFormat (a byte order mark, the
// header row, each field protected and quoted as the catalogue's export writes it, CRLF),
// for a window's export of what it shows.
namespace CsvTable {

QByteArray write(const QStringList &header, const QVector<QStringList> &rows, QChar delimiter);

} // namespace CsvTable

#endif
