#include "core/report.h"

#include "core/maker.h"
#include "core/catalogue.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QVector>

namespace {

struct LabelledColumn
{
    const char *column;
    const char *label;
};

// The basic section's rows, below the title.
const LabelledColumn BookRows[] = {
    {"tytul_oryg", QT_TRANSLATE_NOOP("Drukuj", "Oryginalny tytuł")},
    {"gatunek", QT_TRANSLATE_NOOP("Drukuj", "Gatunek")},
    {"ilosc", QT_TRANSLATE_NOOP("Drukuj", "Ilość")},
    {"rok_wyd", QT_TRANSLATE_NOOP("Drukuj", "Rok wydania")},
    {"wydawnictwo", QT_TRANSLATE_NOOP("Drukuj", "Wydawnictwo")},
    {"jezyk_wydania", QT_TRANSLATE_NOOP("Drukuj", "Język wydania")},
    {"opis", QT_TRANSLATE_NOOP("Drukuj", "Opis")},
    {"WL_ImieNazw", QT_TRANSLATE_NOOP("Drukuj", "Właściciel - Imię i nazwisko")},
    {"WL_Adres", QT_TRANSLATE_NOOP("Drukuj", "Właściciel - Adres")},
    {"MZ_Nazwa", QT_TRANSLATE_NOOP("Drukuj", "Miejsce zakupu - Nazwa")},
    {"MZ_Adres", QT_TRANSLATE_NOOP("Drukuj", "Miejsce zakupu - Adres")},
    {"MZ_WWW", QT_TRANSLATE_NOOP("Drukuj", "Miejsce zakupu - WWW")},
    {"INFO_IloscStr", QT_TRANSLATE_NOOP("Drukuj", "Ilość stron")},
    {"INFO_Format", QT_TRANSLATE_NOOP("Drukuj", "Format")},
    {"INFO_Oprawa", QT_TRANSLATE_NOOP("Drukuj", "Oprawa")},
    {"INFO_Ocena", QT_TRANSLATE_NOOP("Drukuj", "Ocena książki")},
    {"ISBN", QT_TRANSLATE_NOOP("Drukuj", "ISBN")},
};
const int BookRowCount = int(sizeof(BookRows) / sizeof(BookRows[0]));

const LabelledColumn AuthorRows[] = {
    {"imie_nazw", QT_TRANSLATE_NOOP("Drukuj", "Imie i Nazwisko")},
    {"narod", QT_TRANSLATE_NOOP("Drukuj", "Narodowość")},
    {"spec", QT_TRANSLATE_NOOP("Drukuj", "Specjalność")},
    {"rozdz", QT_TRANSLATE_NOOP("Drukuj", "Napisane rozdziały")},
};
const LabelledColumn EditionRows[] = {
    {"data_wyd", QT_TRANSLATE_NOOP("Drukuj", "Data Wydania")},
    {"wyd", QT_TRANSLATE_NOOP("Drukuj", "Wydawca")},
    {"jezyk", QT_TRANSLATE_NOOP("Drukuj", "Język wydania")},
    {"numer_wyd", QT_TRANSLATE_NOOP("Drukuj", "Numer Wydania")},
    {"kraj_wyd", QT_TRANSLATE_NOOP("Drukuj", "Kraj Wydania")},
};
const LabelledColumn BorrowRows[] = {
    {"osoba", QT_TRANSLATE_NOOP("Drukuj", "Osoba wypożyczająca")},
    {"data_wyp", QT_TRANSLATE_NOOP("Drukuj", "Data wypożyczenia")},
    {"data_odd", QT_TRANSLATE_NOOP("Drukuj", "Data oddania")},
    {"stan_wyp", QT_TRANSLATE_NOOP("Drukuj", "Stan przed wypożyczeniem")},
    {"stan_odd", QT_TRANSLATE_NOOP("Drukuj", "Stan po oddaniu")},
};

// The detail sections in the order they follow a book's basic data.
struct DetailSection
{
    const char *heading;
    const char *sql;     // one book's entries: the book id is bound to its placeholder
    const char *walkSql; // every book's entries, by book and then in row order
    const LabelledColumn *rows;
    int rowCount;
};
#define QMR_DETAIL_WALK " where typeof(id_m) = 'integer' order by id_m, id"
const DetailSection DetailSections[3] = {
    {"<h1>Autorzy", "select id, id_m, imie_nazw, narod, spec, rozdz from qmra where id_m = ?",
     "select id, id_m, imie_nazw, narod, spec, rozdz from qmra" QMR_DETAIL_WALK, AuthorRows, 4},
    {"<h1>Wydawcy",
     "select id, id_m, data_wyd, wyd, jezyk, numer_wyd, kraj_wyd from qmrp where id_m = ?",
     "select id, id_m, data_wyd, wyd, jezyk, numer_wyd, kraj_wyd from qmrp" QMR_DETAIL_WALK,
     EditionRows, 5},
    {"<h1>Bibliotekarz",
     "select id, id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd from qmrb where id_m = ?",
     "select id, id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd from qmrb" QMR_DETAIL_WALK,
     BorrowRows, 5},
};
#undef QMR_DETAIL_WALK

const char *const BooksSql =
    "SELECT id, tytul, tytul_oryg, gatunek, ilosc, rok_wyd, wydawnictwo, jezyk_wydania, opis, "
    "WL_ImieNazw, WL_Adres, MZ_Nazwa, MZ_Adres, MZ_WWW, INFO_IloscStr, INFO_Format,  "
    "INFO_Oprawa, INFO_Ocena, ISBN FROM qmrmain";

const char *const Doctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                            "\"http://www.w3.org/TR/html4/loose.dtd\">";
const char *const HeadEnd =
    "</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
    "<style type=\"text/css\">p {font-family: Verdana, Arial, Helvetica, sans-serif;"
    "font-size: 12px;}</style></head><body>";

bool needsEscaping(const QString &value)
{
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
        case '<':
        case '>':
        case '"':
            return true;
        default:
            break;
        }
    }
    return false;
}

void writeValue(QTextStream &out, const QString &value)
{
    if (needsEscaping(value))
        out << ReportWriter::escaped(value);
    else
        out << value;
}

// `rowStart` is a row's markup up to its value (see rowStarts); a report of many books
// writes the same few of them over and over, so each is put together only once.
void writeRow(QTextStream &out, const QString &rowStart, const QString &value)
{
    out << rowStart;
    writeValue(out, value);
    out << QStringLiteral("</td></tr>");
}

// "<tr><td><p>", the translated label and "</p></td><td>" for each row.
QStringList rowStarts(const LabelledColumn *rows, int count)
{
    QStringList starts;
    for (int i = 0; i < count; ++i)
        starts << QLatin1String("<tr><td><p>") + QCoreApplication::translate("Drukuj", rows[i].label)
                      + QLatin1String("</p></td><td>");
    return starts;
}

// Positions of the named columns in a result, looked up once per statement; -1 for a
// column the result lacks, which then reads as empty.
QVector<int> positionsOf(const QSqlRecord &record, const LabelledColumn *rows, int count)
{
    QVector<int> positions;
    positions.reserve(count);
    for (int i = 0; i < count; ++i)
        positions << record.indexOf(QLatin1String(rows[i].column));
    return positions;
}

QString textAt(const QSqlQuery &query, int position)
{
    return position < 0 ? QString() : query.value(position).toString();
}

// Writes book blocks on one open connection.
//
// A detail section of one book comes from its statement with the book's id bound to it;
// the statement is prepared once and run again for each book. The detail tables have no
// index on id_m, though, so running it for every one of many books would scan each table
// once per book. When the books come in ascending id order (as a plain scan of qmrmain
// returns them) each chosen detail table is therefore read once instead, sorted by book and
// then by row id, and walked alongside the books: the same entries in the same order as
// the per-book statement gives. A book that arrives out of that order falls back to the
// per-book statement.
class BookBlocks
{
public:
    BookBlocks(QTextStream &out, ReportWriter::Sections sections, const QSqlDatabase &db,
               bool manyBooks)
        : m_out(out), m_db(db), m_bookRowStarts(rowStarts(BookRows, BookRowCount))
    {
        const bool chosen[3] = {sections.authors, sections.editions, sections.borrows};
        for (int s = 0; s < 3; ++s) {
            m_detailRowStarts[s] =
                rowStarts(DetailSections[s].rows, DetailSections[s].rowCount);
            m_details[s].chosen = chosen[s];
            if (chosen[s] && manyBooks)
                startWalk(s);
        }
    }

    // Reads the positions of the book columns from the book statement's result.
    void setBookColumns(const QSqlRecord &record)
    {
        m_titlePosition = record.indexOf(QLatin1String("tytul"));
        m_idPosition = record.indexOf(QLatin1String("id"));
        m_bookPositions = positionsOf(record, BookRows, BookRowCount);
    }

    qlonglong idOf(const QSqlQuery &book) const { return book.value(m_idPosition).toLongLong(); }

    // One book block; `book` is null for a book that is gone (every value empty).
    void writeBlock(const QSqlQuery *book, qlonglong id)
    {
        QTextStream &out = m_out;
        out << QLatin1String("<h1>");
        if (book)
            writeValue(out, textAt(*book, m_titlePosition));
        out << QLatin1String("</h1><table >");
        for (int i = 0; i < BookRowCount; ++i)
            writeRow(out, m_bookRowStarts[i], book ? textAt(*book, m_bookPositions[i]) : QString());
        out << QLatin1String("</table >");

        for (int s = 0; s < 3; ++s) {
            Detail &detail = m_details[s];
            if (!detail.chosen)
                continue;
            if (detail.walking && (!detail.walked || id > detail.lastWalkedBook))
                writeWalked(s, id);
            else
                writeQueried(s, id);
        }
    }

private:
    struct Detail
    {
        bool chosen = false;

        // The per-book statement, prepared on first use.
        bool prepareTried = false;
        bool prepared = false;
        QSqlQuery query;
        QVector<int> positions;
        bool located = false;

        // The whole table in (id_m, id) order, walked alongside ascending book ids.
        bool walking = false;
        QSqlQuery walk;
        QVector<int> walkPositions;
        int bookPosition = -1;
        bool walked = false;
        qlonglong lastWalkedBook = 0;
        bool onRow = false;
        qlonglong rowBook = 0;
    };

    void startWalk(int s)
    {
        Detail &detail = m_details[s];
        const DetailSection &section = DetailSections[s];
        detail.walk = QSqlQuery(m_db);
        detail.walk.setForwardOnly(true);
        // Only integers can equal a book id; other id_m values never belong to a book.
        const QString sql = QLatin1String(section.walkSql);
        if (!detail.walk.exec(sql)) {
            detail.walk = QSqlQuery();
            return; // the per-book statement decides for every book
        }
        const QSqlRecord record = detail.walk.record();
        detail.walkPositions = positionsOf(record, section.rows, section.rowCount);
        detail.bookPosition = record.indexOf(QLatin1String("id_m"));
        detail.walking = true;
        advance(detail);
    }

    static void advance(Detail &detail)
    {
        detail.onRow = detail.walk.next();
        if (detail.onRow)
            detail.rowBook = detail.walk.value(detail.bookPosition).toLongLong();
    }

    void writeWalked(int s, qlonglong id)
    {
        Detail &detail = m_details[s];
        detail.walked = true;
        detail.lastWalkedBook = id;
        while (detail.onRow && detail.rowBook < id)
            advance(detail); // entries of books that are not printed
        const DetailSection &section = DetailSections[s];
        const QStringList &starts = m_detailRowStarts[s];
        QTextStream &out = m_out;
        out << QLatin1String(section.heading) << QLatin1String("</h1><table >");
        while (detail.onRow && detail.rowBook == id) {
            for (int i = 0; i < section.rowCount; ++i)
                writeRow(out, starts[i], textAt(detail.walk, detail.walkPositions[i]));
            advance(detail);
        }
        out << QLatin1String("</table>");
    }

    void writeQueried(int s, qlonglong id)
    {
        Detail &detail = m_details[s];
        const DetailSection &section = DetailSections[s];
        if (!detail.prepareTried) {
            detail.prepareTried = true;
            detail.query = QSqlQuery(m_db);
            detail.query.setForwardOnly(true);
            detail.prepared = detail.query.prepare(QLatin1String(section.sql));
        }
        if (!detail.prepared)
            return; // a section that cannot be read is left out, heading included
        detail.query.bindValue(0, id);
        if (!detail.query.exec())
            return;
        if (!detail.located) {
            detail.positions = positionsOf(detail.query.record(), section.rows, section.rowCount);
            detail.located = true;
        }
        const QStringList &starts = m_detailRowStarts[s];
        QTextStream &out = m_out;
        out << QLatin1String(section.heading) << QLatin1String("</h1><table >");
        while (detail.query.next()) {
            for (int i = 0; i < section.rowCount; ++i)
                writeRow(out, starts[i], textAt(detail.query, detail.positions[i]));
        }
        out << QLatin1String("</table>");
        detail.query.finish();
    }

    QTextStream &m_out;
    QSqlDatabase m_db;
    QStringList m_bookRowStarts; // see rowStarts
    QStringList m_detailRowStarts[3];
    Detail m_details[3];
    int m_titlePosition = -1;
    int m_idPosition = -1;
    QVector<int> m_bookPositions;
};

} // namespace

ReportWriter::ReportWriter(QTextStream &out, Sections sections) : m_out(out), m_sections(sections)
{
}

bool ReportWriter::write(Scope scope, int recId)
{
    writeHead();
    {
        CatalogueConnection catalogue;
        if (!catalogue.isOpen()) {
            if (scope == CurrentBook)
                return false;
        } else if (recId != 0) {
            if (scope == CurrentBook)
                writeCurrentBook(catalogue.database(), recId);
            else
                writeAllBooks(catalogue.database());
        }
    }
    writeEnd();
    return true;
}

void ReportWriter::writeHead()
{
    m_out << QLatin1String(Doctype) << QLatin1String("<html><head><title>") << pageTitle()
          << QLatin1String(HeadEnd) << QLatin1Char('\n');
}

void ReportWriter::writeEnd()
{
    m_out << QLatin1String("</body></html>");
}

bool ReportWriter::writeCurrentBook(const QSqlDatabase &db, int recId)
{
    BookBlocks books(m_out, m_sections, db, false);
    QSqlQuery book(db);
    book.setForwardOnly(true);
    const QString sql = QLatin1String(BooksSql) + QLatin1String(" WHERE id = '") +
                        QString::number(recId) + QLatin1Char('\'');
    if (!book.exec(sql))
        return false;
    books.setBookColumns(book.record());
    // A book deleted since the dialog opened still gets its block, with empty values.
    const bool found = book.next();
    books.writeBlock(found ? &book : nullptr, recId);
    return true;
}

bool ReportWriter::writeAllBooks(const QSqlDatabase &db)
{
    QSqlQuery book(db);
    book.setForwardOnly(true);
    if (!book.exec(QLatin1String(BooksSql)))
        return false;
    BookBlocks books(m_out, m_sections, db, true);
    books.setBookColumns(book.record());
    while (book.next())
        books.writeBlock(&book, books.idOf(book));
    return true;
}

QString ReportWriter::pageTitle()
{
    return QCoreApplication::translate("Drukuj", "Quillmere Printing from database - ") +
           Maker::webAddress();
}

QString ReportWriter::escaped(const QString &value)
{
    QString result;
    result.reserve(value.size() + 16);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            result += QLatin1String("&amp;");
            break;
        case '<':
            result += QLatin1String("&lt;");
            break;
        case '>':
            result += QLatin1String("&gt;");
            break;
        case '"':
            result += QLatin1String("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}
