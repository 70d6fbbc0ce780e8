#include "core/report/report.h"

#include "core/model/bookfields.h"
#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/settings/maker.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>
#include <QVector>

namespace {

// The basic section's labels: one for each book field after the title, in field order.
const char *const BookLabels[BookFieldCount - 1] = {
    QT_TRANSLATE_NOOP("Drukuj", "Oryginalny tytuł"),
    QT_TRANSLATE_NOOP("Drukuj", "Gatunek"),
    QT_TRANSLATE_NOOP("Drukuj", "Ilość"),
    QT_TRANSLATE_NOOP("Drukuj", "Rok wydania"),
    QT_TRANSLATE_NOOP("Drukuj", "Wydawnictwo"),
    QT_TRANSLATE_NOOP("Drukuj", "Język wydania"),
    QT_TRANSLATE_NOOP("Drukuj", "Opis"),
    QT_TRANSLATE_NOOP("Drukuj", "Właściciel - Imię i nazwisko"),
    QT_TRANSLATE_NOOP("Drukuj", "Właściciel - Adres"),
    QT_TRANSLATE_NOOP("Drukuj", "Miejsce zakupu - Nazwa"),
    QT_TRANSLATE_NOOP("Drukuj", "Miejsce zakupu - Adres"),
    QT_TRANSLATE_NOOP("Drukuj", "Miejsce zakupu - WWW"),
    QT_TRANSLATE_NOOP("Drukuj", "Ilość stron"),
    QT_TRANSLATE_NOOP("Drukuj", "Format"),
    QT_TRANSLATE_NOOP("Drukuj", "Oprawa"),
    QT_TRANSLATE_NOOP("Drukuj", "Ocena książki"),
    QT_TRANSLATE_NOOP("Drukuj", "ISBN"),
};
constexpr int BookRowCount = BookFieldCount - 1;
// Where the statements below put a book's id, its title and its other fields.
constexpr int IdPosition = 0;
constexpr int TitlePosition = 1 + TitleField;
constexpr int FirstRowPosition = TitlePosition + 1;
// ... and a detail row's book id and first text.
constexpr int BookIdPosition = 1;
constexpr int FirstTextPosition = 2;

// The detail sections in the order they follow a book's basic data, one per detail table:
// a heading and a label for each text of the table, in its order.
struct DetailSection
{
    const char *heading;
    const char *labels[5];
};
const DetailSection DetailSections[DetailTableCount] = {
    {"<h1>Autorzy",
     {QT_TRANSLATE_NOOP("Drukuj", "Imie i Nazwisko"), QT_TRANSLATE_NOOP("Drukuj", "Narodowość"),
      QT_TRANSLATE_NOOP("Drukuj", "Specjalność"),
      QT_TRANSLATE_NOOP("Drukuj", "Napisane rozdziały")}},
    {"<h1>Wydawcy",
     {QT_TRANSLATE_NOOP("Drukuj", "Data Wydania"), QT_TRANSLATE_NOOP("Drukuj", "Wydawca"),
      QT_TRANSLATE_NOOP("Drukuj", "Język wydania"), QT_TRANSLATE_NOOP("Drukuj", "Numer Wydania"),
      QT_TRANSLATE_NOOP("Drukuj", "Kraj Wydania")}},
    {"<h1>Bibliotekarz",
     {QT_TRANSLATE_NOOP("Drukuj", "Osoba wypożyczająca"),
      QT_TRANSLATE_NOOP("Drukuj", "Data wypożyczenia"), QT_TRANSLATE_NOOP("Drukuj", "Data oddania"),
      QT_TRANSLATE_NOOP("Drukuj", "Stan przed wypożyczeniem"),
      QT_TRANSLATE_NOOP("Drukuj", "Stan po oddaniu")}},
};

// One book's entries of a detail table, its id bound.
QString detailSql(int table)
{
    return CatalogueSchema::selectDetails(table) + QLatin1String(" where id_m = ?");
}

// Every book's entries of a detail table, by book and then in row order. Only integers can
// equal a book id; other id_m values never belong to a book.
QString detailWalkSql(int table)
{
    return CatalogueSchema::selectDetails(table) +
           QLatin1String(" where typeof(id_m) = 'integer' order by id_m, id");
}

// Only for the progress shown while writing.
const char *const CountBooksSql = "SELECT count(*) FROM qmrmain";
// The ids in the order selectBooks() gives the books.
const char *const BookIdsSql = "SELECT id FROM qmrmain";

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
QStringList rowStarts(const char *const *labels, int count)
{
    QStringList starts;
    for (int i = 0; i < count; ++i)
        starts << QLatin1String("<tr><td><p>") + QCoreApplication::translate("Drukuj", labels[i]) +
                      QLatin1String("</p></td><td>");
    return starts;
}

QString textAt(const QSqlQuery &query, int position)
{
    return query.value(position).toString();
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
        : m_out(out), m_db(db), m_bookRowStarts(rowStarts(BookLabels, BookRowCount))
    {
        const bool chosen[3] = {sections.authors, sections.editions, sections.borrows};
        for (int s = 0; s < 3; ++s) {
            m_detailRowStarts[s] = rowStarts(DetailSections[s].labels, DetailSchemas[s].fieldCount);
            m_details[s].chosen = chosen[s];
            if (chosen[s] && manyBooks)
                startWalk(s);
        }
    }

    static qlonglong idOf(const QSqlQuery &book) { return book.value(IdPosition).toLongLong(); }

    // One book block; `book` is null for a book that is gone (every value empty).
    void writeBlock(const QSqlQuery *book, qlonglong id)
    {
        QTextStream &out = m_out;
        out << QLatin1String("<h1>");
        if (book)
            writeValue(out, textAt(*book, TitlePosition));
        out << QLatin1String("</h1><table >");
        for (int i = 0; i < BookRowCount; ++i)
            writeRow(out, m_bookRowStarts[i],
                     book ? textAt(*book, FirstRowPosition + i) : QString());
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

        // The whole table in (id_m, id) order, walked alongside ascending book ids.
        bool walking = false;
        QSqlQuery walk;
        bool walked = false;
        qlonglong lastWalkedBook = 0;
        bool onRow = false;
        qlonglong rowBook = 0;
    };

    void startWalk(int s)
    {
        Detail &detail = m_details[s];
        detail.walk = QSqlQuery(m_db);
        detail.walk.setForwardOnly(true);
        if (!detail.walk.exec(detailWalkSql(s))) {
            detail.walk = QSqlQuery();
            return; // the per-book statement decides for every book
        }
        detail.walking = true;
        advance(detail);
    }

    static void advance(Detail &detail)
    {
        detail.onRow = detail.walk.next();
        if (detail.onRow)
            detail.rowBook = detail.walk.value(BookIdPosition).toLongLong();
    }

    void writeWalked(int s, qlonglong id)
    {
        Detail &detail = m_details[s];
        detail.walked = true;
        detail.lastWalkedBook = id;
        while (detail.onRow && detail.rowBook < id)
            advance(detail); // entries of books that are not printed
        const QStringList &starts = m_detailRowStarts[s];
        QTextStream &out = m_out;
        out << QLatin1String(DetailSections[s].heading) << QLatin1String("</h1><table >");
        while (detail.onRow && detail.rowBook == id) {
            for (int i = 0; i < starts.size(); ++i)
                writeRow(out, starts[i], textAt(detail.walk, FirstTextPosition + i));
            advance(detail);
        }
        out << QLatin1String("</table>");
    }

    void writeQueried(int s, qlonglong id)
    {
        Detail &detail = m_details[s];
        if (!detail.prepareTried) {
            detail.prepareTried = true;
            detail.query = QSqlQuery(m_db);
            detail.query.setForwardOnly(true);
            detail.prepared = detail.query.prepare(detailSql(s));
        }
        if (!detail.prepared)
            return; // a section that cannot be read is left out, heading included
        detail.query.bindValue(0, id);
        if (!detail.query.exec())
            return;
        const QStringList &starts = m_detailRowStarts[s];
        QTextStream &out = m_out;
        out << QLatin1String(DetailSections[s].heading) << QLatin1String("</h1><table >");
        while (detail.query.next()) {
            for (int i = 0; i < starts.size(); ++i)
                writeRow(out, starts[i], textAt(detail.query, FirstTextPosition + i));
        }
        out << QLatin1String("</table>");
        detail.query.finish();
    }

    QTextStream &m_out;
    QSqlDatabase m_db;
    QStringList m_bookRowStarts; // see rowStarts
    QStringList m_detailRowStarts[3];
    Detail m_details[3];
};

} // namespace

ReportWriter::ReportWriter(QTextStream &out, Sections sections) : m_out(out), m_sections(sections)
{
}

bool ReportWriter::write(Scope scope, qint64 recId)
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
    if (m_stopped)
        return false;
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

bool ReportWriter::writeCurrentBook(const QSqlDatabase &db, qint64 recId)
{
    BookBlocks books(m_out, m_sections, db, false);
    QSqlQuery book(db);
    book.setForwardOnly(true);
    if (!book.prepare(CatalogueSchema::selectBooks() + QLatin1String(" WHERE id = ?")))
        return false;
    book.addBindValue(recId);
    if (!book.exec())
        return false;
    // A book deleted since the dialog opened still gets its block, with empty values.
    const bool found = book.next();
    books.writeBlock(found ? &book : nullptr, recId);
    wroteBook(1);
    return true;
}

bool ReportWriter::writeAllBooks(const QSqlDatabase &db)
{
    QSqlQuery book(db);
    book.setForwardOnly(true);
    if (!book.exec(CatalogueSchema::selectBooks()))
        return false;
    int total = 0;
    if (m_progress) {
        QSqlQuery count(db);
        if (count.exec(QLatin1String(CountBooksSql)) && count.next())
            total = count.value(0).toInt();
    }
    BookBlocks books(m_out, m_sections, db, true);
    while (book.next()) {
        books.writeBlock(&book, books.idOf(book));
        if (!wroteBook(qMax(total, m_written + 1)))
            break;
    }
    return true;
}

int ReportWriter::bookCount(Scope scope, qint64 recId)
{
    if (recId == 0)
        return 0;
    if (scope == CurrentBook)
        return 1;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return 0;
    QSqlQuery count(catalogue.database());
    if (!count.exec(QLatin1String(CountBooksSql)) || !count.next())
        return 0;
    return count.value(0).toInt();
}

int ReportWriter::writeSample(int sampleBooks)
{
    writeHead();
    int sampled = 0;
    {
        CatalogueConnection catalogue;
        QVector<qlonglong> ids;
        if (catalogue.isOpen()) {
            QSqlQuery all(catalogue.database());
            all.setForwardOnly(true);
            if (all.exec(QLatin1String(BookIdsSql)))
                while (all.next())
                    ids << all.value(0).toLongLong();
        }
        QSqlQuery book(catalogue.database());
        book.setForwardOnly(true);
        if (!ids.isEmpty() &&
            book.prepare(CatalogueSchema::selectBooks() + QLatin1String(" WHERE id = ?"))) {
            BookBlocks blocks(m_out, m_sections, catalogue.database(), false);
            const int count = qMin(qMax(1, sampleBooks), ids.size());
            for (int i = 0; i < count; ++i) {
                // Evenly spread: books with more details late in the catalogue count too.
                const qlonglong id = ids[int(qint64(i) * ids.size() / count)];
                book.bindValue(0, id);
                if (!book.exec())
                    break;
                const bool found = book.next();
                blocks.writeBlock(found ? &book : nullptr, id);
                book.finish();
                ++sampled;
            }
        }
    }
    writeEnd();
    return sampled;
}

bool ReportWriter::wroteBook(int total)
{
    ++m_written;
    if (m_progress && !m_progress(m_written, total))
        m_stopped = true;
    return !m_stopped;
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
