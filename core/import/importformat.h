#ifndef QUILLMERE_IMPORTFORMAT_H
#define QUILLMERE_IMPORTFORMAT_H

#include <QString>
#include <QStringList>
#include <QVector>

// Where one column of an imported file goes.
struct ImportColumn
{
    enum Kind {
        Skip,
        Field,        // book field `field`
        FieldIfEmpty, // book field `field`, when no Field column gave it a value
        Authors,      // authors' names joined by "; " (an export's Authors column)
        FirstAuthor,  // one name, the book's first author
        MoreAuthors,  // further names, separated by commas (Goodreads)
        SourceId      // the book's id in an export, which its detail rows name
    };
    Kind kind = Skip;
    int field = -1;

    static ImportColumn skip() { return {}; }
    static ImportColumn bookField(int field) { return {Field, field}; }
    bool operator==(const ImportColumn &other) const
    {
        return kind == other.kind &&
               ((kind != Field && kind != FieldIfEmpty) || field == other.field);
    }
};

enum class ImportFormat {
    Unknown,   // nothing recognised: the user maps the columns
    OwnExport, // books.csv of Quillmere's export, with its detail files when beside it
    Goodreads, // a Goodreads library export
    Captions   // headers that are field captions, English or Polish
};

struct ImportMapping
{
    ImportFormat format = ImportFormat::Unknown;
    QVector<ImportColumn> columns;

    // True when at least one column goes somewhere.
    bool mapsAnything() const;
};

namespace ImportFormats {

// The columns of a file whose first record is `header`, as far as they are recognised.
ImportMapping recognise(const QStringList &header);

// The columns of a detail file of the export (authors.csv ...) for detail table `table`:
// the row id, the book id and the table's fields in any order. Index -1 for a field absent
// from the file; false when the book id column is missing.
bool recogniseDetail(const QStringList &header, int table, int &bookIdColumn,
                     QVector<int> &fieldColumns);

// A header cell matches a caption in English or in Polish (the export's words of either
// language, and the words earlier releases wrote), whatever the case and blanks around it
// and whatever language the program runs in.
bool headerMatches(const QString &cell, const char *caption);

// A column the format knows and leaves out on purpose (Goodreads' ratings, dates, shelves).
bool skippedOnPurpose(ImportFormat format, const QString &header);

// Goodreads writes ISBNs as ="0439023483" so spreadsheets keep their zeros.
QString stripSpreadsheetFormula(const QString &value);

// What a user calls a format: "Quillmere export", "Goodreads", ...
QString name(ImportFormat format);

} // namespace ImportFormats

#endif
