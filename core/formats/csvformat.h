#ifndef QUILLMERE_CSVFORMAT_H
#define QUILLMERE_CSVFORMAT_H

#include <QChar>
#include <QString>

class QLocale;

// The catalogue's spreadsheet files: UTF-8 with a byte order mark, RFC 4180 quoting, CRLF
// line ends, one header row of captions. Export writes them and import reads them back, so
// both sides of each rule live here.
namespace CsvFormat {

// ";" where the locale writes decimals with a comma (a spreadsheet there reads "," as part
// of a number), "," elsewhere.
QChar defaultDelimiter(const QLocale &locale);

// Spreadsheets run a cell that starts with =, +, - or @ as a formula. Such a value is
// written with one apostrophe in front, which spreadsheets show as text. So that this
// reads back exactly, a value that already starts with apostrophes followed by one of
// those characters gets one more as well; reading takes exactly one away from a field
// of that shape and leaves every other field as it is.
QString protectFromFormula(const QString &value);
QString unprotectFormula(const QString &field);

// One field as written: protected, then quoted when it holds the delimiter, a quote, a
// CR or LF, or when it starts or ends with a blank (some readers trim them); quotes
// inside are doubled.
QString field(const QString &value, QChar delimiter);

} // namespace CsvFormat

#endif
