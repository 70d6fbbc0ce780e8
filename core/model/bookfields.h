#ifndef QUILLMERE_BOOKFIELDS_H
#define QUILLMERE_BOOKFIELDS_H

// What the catalogue holds, described once: the eighteen book columns of qmrmain and the
// columns of the three detail tables, each with the caption a user reads for it. Every
// statement, the report's rows, the export's headers and the import's column guesses are
// built from these tables, so a column name is written here and nowhere else.
//
// Captions are English source texts in the "BookFields" context; the translations give
// them in the user's language. They name each field on its own (the form groups some of
// them under a heading, as "Address" under "Owner Data"), so they also serve as headers.
// Which widget of the window shows a column is the window's business (forms/mainwindow).

struct BookField
{
    const char *column;  // qmrmain column
    const char *caption; // translated in context "BookFields"
};

// The book columns in form order (id excluded): the first seven top fields, the
// description, the Info page's fields, and ISBN last.
constexpr int BookFieldCount = 18;
extern const BookField BookFields[BookFieldCount];
// Column index of each field whose place the code relies on.
enum BookFieldIndex {
    TitleField = 0, GenreField = 2, AmountField = 3, DatePubField = 4, PublisherField = 5, LanguageField = 6,
    DescriptionField = 7, PageCountField = 13, IsbnField = 17
};

struct DetailField
{
    const char *column;
    const char *caption; // translated in context "BookFields"
};

// One detail table: its rows belong to the book whose id their id_m holds. Besides its
// text fields every table has the columns id and id_m.
struct DetailSchema
{
    const char *table;  // qmra, qmrp, qmrb
    const char *name;  // what a user calls the rows ("Authors"), context "BookFields"
    int fieldCount;
    DetailField fields[5];
};

// By selector: 0 authors, 1 editions, 2 loans.
constexpr int DetailTableCount = 3;
extern const DetailSchema DetailSchemas[DetailTableCount];
enum DetailTableIndex { AuthorsTable = 0, EditionsTable = 1, LoansTable = 2 };

// The translated caption of a book field or of a detail field.
class QString;
QString bookFieldCaption(int field);
QString detailFieldCaption(int table, int field);

#endif
