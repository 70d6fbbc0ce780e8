#include "core/import/importformat.h"

#include "core/model/bookfields.h"
#include "core/formats/exportcolumns.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// A header as compared: a U+FEFF (a second byte order mark some programs write) is no
// part of a column's name.
QString folded(QString text)
{
    return text.remove(QChar::ByteOrderMark).simplified().toCaseFolded();
}

int fieldOfColumn(const char *column)
{
    for (int i = 0; i < BookFieldCount; ++i)
        if (qstrcmp(BookFields[i].column, column) == 0)
            return i;
    return -1;
}

// Goodreads' columns that have a place in the catalogue; the others are skipped.
struct GoodreadsColumn
{
    const char *header;
    ImportColumn::Kind kind;
    const char *column;
};
const GoodreadsColumn GoodreadsColumns[] = {
    {"Title", ImportColumn::Field, "tytul"},
    {"Author", ImportColumn::FirstAuthor, nullptr},
    {"Additional Authors", ImportColumn::MoreAuthors, nullptr},
    {"ISBN13", ImportColumn::Field, "ISBN"},
    {"ISBN", ImportColumn::FieldIfEmpty, "ISBN"},
    {"Publisher", ImportColumn::Field, "wydawnictwo"},
    {"Binding", ImportColumn::Field, "INFO_Oprawa"},
    {"Number of Pages", ImportColumn::Field, "INFO_IloscStr"},
    {"Year Published", ImportColumn::Field, "rok_wyd"},
    {"Bookshelves", ImportColumn::Field, "gatunek"},
    {"My Review", ImportColumn::Field, "opis"},
    {"Owned Copies", ImportColumn::Field, "ilosc"},
};
// Goodreads' columns that have no place in the catalogue.
const char *const GoodreadsSkipped[] = {"Book Id", "Author l-f", "My Rating", "Average Rating",
                                        "Original Publication Year", "Date Read", "Date Added",
                                        "Bookshelves with positions", "Exclusive Shelf", "Spoiler",
                                        "Private Notes", "Read Count"};
// Headers only a Goodreads export has together.
const char *const GoodreadsMarks[] = {"Book Id", "Title", "Author", "Additional Authors",
                                      "Exclusive Shelf"};

bool isGoodreads(const QStringList &header)
{
    QStringList cells;
    for (const QString &cell : header)
        cells << folded(cell);
    for (const char *mark : GoodreadsMarks)
        if (!cells.contains(folded(QLatin1String(mark))))
            return false;
    return true;
}

ImportMapping goodreadsMapping(const QStringList &header)
{
    ImportMapping mapping;
    mapping.format = ImportFormat::Goodreads;
    for (const QString &cell : header) {
        ImportColumn column;
        for (const GoodreadsColumn &known : GoodreadsColumns) {
            if (folded(cell) != folded(QLatin1String(known.header)))
                continue;
            column.kind = known.kind;
            if (known.column)
                column.field = fieldOfColumn(known.column);
        }
        mapping.columns.append(column);
    }
    return mapping;
}

// The words collectors head their own sheets with, English and Polish, for the fields whose
// captions they seldom use; nullptr as the column stands for the authors' names.
struct CollectorHeader
{
    const char *column;
    const char *words[10];
};
const CollectorHeader CollectorHeaders[] = {
    {"tytul", {"Book", "Book title", "Tytuł książki"}},
    {"tytul_oryg", {"Original", "Tytuł oryginału", "Oryginalny tytuł", "Oryginał"}},
    {"gatunek", {"Category", "Subject", "Kategoria", "Temat", "Rodzaj"}},
    {"ilosc", {"Copies", "Number of copies", "Quantity", "Qty", "Egzemplarze", "Liczba egzemplarzy",
               "Egz", "Sztuk", "Szt"}},
    {"rok_wyd", {"Year", "Published", "Year published", "Publication year", "Date published",
                 "Rok", "Rok wyd", "Data wydania", "Wydano"}},
    {"wydawnictwo", {"Publishing house", "Imprint", "Wydawnictwo", "Wydawca", "Wyd"}},
    {"jezyk_wydania", {"Language", "Lang", "Język", "Jezyk"}},
    {"opis", {"Notes", "Note", "Comments", "Comment", "Summary", "Uwagi", "Uwaga", "Notatki",
              "Komentarz", "Komentarze"}},
    {"WL_ImieNazw", {"Owner", "Właściciel"}},
    {"MZ_Nazwa", {"Shop", "Store", "Bookshop", "Bought at", "Sklep", "Księgarnia", "Kupiono w"}},
    {"MZ_WWW", {"Website", "URL", "WWW", "Strona", "Strona WWW"}},
    {"INFO_IloscStr", {"Pages", "Number of pages", "No of pages", "Strony", "Stron", "Liczba stron",
                       "Ilość stron", "Str"}},
    {"INFO_Format", {"Size", "Dimensions", "Rozmiar", "Wymiary"}},
    {"INFO_Oprawa", {"Cover", "Cover type", "Okładka"}},
    {"INFO_Ocena", {"Cost", "Value", "Koszt", "Wartość"}},
    {"ISBN", {"ISBN10", "ISBN13", "ISBN/EAN", "EAN"}},
    {nullptr, {"Author", "Authors", "Writer", "Autor", "Autorzy", "Autorka", "Pisarz"}},
};

// A collector's header as compared: case, blanks and the marks people put between words
// ("ISBN-13", "No. of pages", "Rok wyd.:") ignored.
QString collectorKey(const QString &text)
{
    QString key;
    for (const QChar c : folded(text))
        if (c.isLetterOrNumber() || c == QLatin1Char('/'))
            key += c;
    return key;
}

ImportColumn collectorColumn(const QString &cell)
{
    static const QHash<QString, ImportColumn> columns = [] {
        QHash<QString, ImportColumn> byKey;
        for (const CollectorHeader &header : CollectorHeaders) {
            const ImportColumn column = header.column
                                            ? ImportColumn::bookField(fieldOfColumn(header.column))
                                            : ImportColumn{ImportColumn::Authors, -1};
            for (const char *word : header.words)
                if (word)
                    byKey.insert(collectorKey(QString::fromUtf8(word)), column);
        }
        return byKey;
    }();
    return columns.value(collectorKey(cell));
}

ImportColumn captionColumn(const QString &cell)
{
    for (int i = 0; i < BookFieldCount; ++i)
        if (ImportFormats::headerMatches(cell, BookFields[i].caption))
            return ImportColumn::bookField(i);
    if (ImportFormats::headerMatches(cell, DetailSchemas[AuthorsTable].name))
        return {ImportColumn::Authors, -1};
    if (ImportFormats::headerMatches(cell, ExportColumns::IdCaption))
        return {ImportColumn::SourceId, -1};
    return collectorColumn(cell);
}

} // namespace

bool ImportMapping::mapsAnything() const
{
    for (const ImportColumn &column : columns)
        if (column.kind != ImportColumn::Skip && column.kind != ImportColumn::SourceId)
            return true;
    return false;
}

bool ImportFormats::skippedOnPurpose(ImportFormat format, const QString &header)
{
    if (format != ImportFormat::Goodreads)
        return false;
    for (const char *skipped : GoodreadsSkipped)
        if (folded(header) == folded(QLatin1String(skipped)))
            return true;
    return false;
}

bool ImportFormats::headerMatches(const QString &cell, const char *caption)
{
    const QString text = folded(cell);
    if (text.isEmpty())
        return false;
    // The words of every language, not the one loaded now: a file reads the same whatever
    // the program's language.
    for (const QString &word : ExportColumns::headerWords(caption))
        if (text == folded(word))
            return true;
    return false;
}

ImportMapping ImportFormats::recognise(const QStringList &header)
{
    if (isGoodreads(header))
        return goodreadsMapping(header);
    ImportMapping mapping;
    QVector<bool> seen(BookFieldCount, false);
    bool authors = false;
    for (const QString &cell : header) {
        ImportColumn column = captionColumn(cell);
        // A field's second column is left to the user.
        if (column.kind == ImportColumn::Field) {
            if (seen[column.field])
                column = {};
            else
                seen[column.field] = true;
        }
        mapping.columns.append(column);
        authors = authors || column.kind == ImportColumn::Authors;
    }
    if (!mapping.mapsAnything()) {
        mapping.columns.fill(ImportColumn::skip());
        return mapping;
    }
    // The export's books.csv: the id first, every field, the authors' names.
    const bool allFields = !seen.contains(false);
    const bool ownExport =
        allFields && authors && mapping.columns.first().kind == ImportColumn::SourceId;
    mapping.format = ownExport ? ImportFormat::OwnExport : ImportFormat::Captions;
    return mapping;
}

bool ImportFormats::recogniseDetail(const QStringList &header, int table, int &bookIdColumn,
                                    QVector<int> &fieldColumns)
{
    const DetailSchema &schema = DetailSchemas[table];
    bookIdColumn = -1;
    fieldColumns.fill(-1, schema.fieldCount);
    for (int i = 0; i < header.size(); ++i) {
        if (bookIdColumn < 0 && headerMatches(header[i], ExportColumns::BookIdCaption)) {
            bookIdColumn = i;
            continue;
        }
        for (int f = 0; f < schema.fieldCount; ++f)
            if (fieldColumns[f] < 0 && headerMatches(header[i], schema.fields[f].caption))
                fieldColumns[f] = i;
    }
    return bookIdColumn >= 0;
}

QString ImportFormats::stripSpreadsheetFormula(const QString &value)
{
    if (value.size() >= 3 && value.startsWith(QLatin1String("=\"")) &&
        value.endsWith(QLatin1Char('"')))
        return value.mid(2, value.size() - 3);
    return value;
}

QString ImportFormats::name(ImportFormat format)
{
    switch (format) {
    case ImportFormat::OwnExport:
        return QCoreApplication::translate("ImportFormats", "Quillmere export");
    case ImportFormat::Goodreads:
        return QCoreApplication::translate("ImportFormats", "Goodreads library export");
    case ImportFormat::Captions:
        return QCoreApplication::translate("ImportFormats", "headers named after the fields");
    case ImportFormat::Unknown:
        break;
    }
    return QCoreApplication::translate("ImportFormats", "not recognised: choose the fields");
}
