#include "core/bookimport.h"

#include "core/catalogue.h"
#include "core/csvformat.h"
#include "core/exportcolumns.h"
#include "core/importduplicates.h"
#include "core/importrecords.h"
#include "core/workbookimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Records between two progress reports.
constexpr int ProgressEvery = 256;

// The texts of this file, in context "BookImport".
class Text
{
    Q_DECLARE_TR_FUNCTIONS(BookImport)
};

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString insertBookSql()
{
    QStringList columns;
    QStringList marks;
    for (const BookField &field : BookFields) {
        columns << QLatin1String(field.column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO qmrmain (%1) VALUES (%2)")
        .arg(columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

QString insertDetailSql(int table)
{
    const DetailSchema &schema = DetailSchemas[table];
    QStringList columns{QStringLiteral("id_m")};
    QStringList marks{QStringLiteral("?")};
    for (int f = 0; f < schema.fieldCount; ++f) {
        columns << QLatin1String(schema.fields[f].column);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(schema.table), columns.join(QLatin1String(", ")),
             marks.join(QLatin1String(", ")));
}

// Row numbers as ranges: "2-5, 9", naming at most `listed` ranges.
QString rowList(const QVector<qint64> &rows, int listed)
{
    QStringList ranges;
    int shown = 0;
    int i = 0;
    while (i < rows.size()) {
        int j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        if (listed >= 0 && shown == listed) {
            ranges << Text::tr("and %1 more").arg(rows.size() - i);
            break;
        }
        ranges << (j > i ? QStringLiteral("%1-%2").arg(rows[i]).arg(rows[j])
                         : QString::number(rows[i]));
        ++shown;
        i = j + 1;
    }
    return ranges.join(QLatin1String(", "));
}

// A record's fields against the columns it should have: extra empty fields (a trailing
// delimiter) are allowed, anything else makes the row a problem.
QString shapeProblem(const QStringList &fields, int columns)
{
    if (fields.size() > columns) {
        for (int i = columns; i < fields.size(); ++i)
            if (!fields[i].isEmpty())
                return Text::tr("too many fields (%1 where the header has %2)")
                    .arg(fields.size())
                    .arg(columns);
    } else if (fields.size() < columns) {
        return Text::tr("too few fields (%1 where the header has %2)")
            .arg(fields.size())
            .arg(columns);
    }
    return QString();
}

bool isBlank(const QStringList &fields)
{
    return fields.size() == 1 && fields.first().isEmpty();
}

QString readFailure(const QString &path, const QFile &file, const CsvReader &reader)
{
    return Text::tr("%1 could not be read: %2")
        .arg(shownName(path),
             reader.errorText().isEmpty() ? file.errorString() : reader.errorText());
}

QString readFailure(const QString &path, const ImportRecords &reader)
{
    return Text::tr("%1 could not be read: %2").arg(shownName(path), reader.errorText());
}

// The columns that go to the ISBN field.
QVector<int> isbnColumns(const ImportMapping &mapping)
{
    QVector<int> columns;
    for (int i = 0; i < mapping.columns.size(); ++i)
        if (mapping.columns[i].field == IsbnField &&
            (mapping.columns[i].kind == ImportColumn::Field ||
             mapping.columns[i].kind == ImportColumn::FieldIfEmpty))
            columns << i;
    return columns;
}

struct Book
{
    QString values[BookFieldCount];
    QStringList authors;
    qint64 sourceId = 0;
    bool hasSourceId = false;
};

class Importer
{
public:
    Importer(const ImportSource &source, const BookImport::Progress &progress, bool write)
        : m_source(source), m_progress(progress), m_write(write)
    {
        m_authorsFromFile = write && source.mapping.format == ImportFormat::OwnExport &&
                            !source.detailPaths[AuthorsTable].isEmpty();
        // A workbook's cells are text as they are: nothing was protected from formulas.
        m_keepApostrophes = source.sheet >= 0 ||
                            (source.mapping.format != ImportFormat::OwnExport &&
                             source.mapping.format != ImportFormat::Captions);
    }

    ImportSummary run()
    {
        if (!m_source.mapping.mapsAnything()) {
            m_summary.failure =
                Text::tr("No column of %1 goes to a field.").arg(shownName(m_source.path));
            return m_summary;
        }
        if (!m_catalogue.isOpen()) {
            m_summary.failure =
                Text::tr("The catalogue could not be opened: %1").arg(m_catalogue.errorText());
            return m_summary;
        }
        m_db = m_catalogue.database();
        m_summary.note = m_source.note;
        m_total = ImportRecords::sizeOf(m_source.path, m_source.sheet);
        if (m_write) {
            for (int table = 0; table < DetailTableCount; ++table)
                if (!m_source.detailPaths[table].isEmpty())
                    m_total += ImportRecords::sizeOf(m_source.detailPaths[table], m_source.detailSheets[table]);
            if (m_authorsFromFile)
                m_total += ImportRecords::sizeOf(m_source.detailPaths[AuthorsTable],
                                                 m_source.detailSheets[AuthorsTable]);
            if (!m_db.transaction()) {
                m_summary.failure =
                    Text::tr("The catalogue could not be written: %1").arg(m_db.lastError().text());
                return m_summary;
            }
        }
        const bool done = importAll();
        if (m_write) {
            if (!done || !m_db.commit()) {
                if (done)
                    m_summary.failure = Text::tr("The catalogue could not be written: %1")
                                            .arg(m_db.lastError().text());
                m_insertBook.clear();
                for (QSqlQuery &query : m_insertDetail)
                    query.clear();
                m_db.rollback();
            }
        }
        if (!m_summary.succeeded()) {
            m_summary.imported = 0;
            m_summary.firstBookId = 0;
        }
        return m_summary;
    }

private:
    bool importAll()
    {
        if (!m_keys.addCatalogue(m_db, m_summary.failure)) {
            m_summary.failure =
                Text::tr("The catalogue could not be read: %1").arg(m_summary.failure);
            return false;
        }
        if (m_write && !prepare())
            return false;
        if (m_authorsFromFile && !readFirstAuthors())
            return false;
        if (!importBooks())
            return false;
        if (!m_write || m_source.mapping.format != ImportFormat::OwnExport)
            return true;
        for (int table = 0; table < DetailTableCount; ++table)
            if (!m_source.detailPaths[table].isEmpty() && !importDetails(table))
                return false;
        return true;
    }

    bool prepare()
    {
        m_insertBook = QSqlQuery(m_db);
        bool prepared = m_insertBook.prepare(insertBookSql());
        for (int table = 0; table < DetailTableCount && prepared; ++table) {
            m_insertDetail[table] = QSqlQuery(m_db);
            prepared = m_insertDetail[table].prepare(insertDetailSql(table));
            if (!prepared)
                m_summary.failure = m_insertDetail[table].lastError().text();
        }
        if (!prepared) {
            if (m_summary.failure.isEmpty())
                m_summary.failure = m_insertBook.lastError().text();
            m_summary.failure =
                Text::tr("The catalogue could not be written: %1").arg(m_summary.failure);
        }
        return prepared;
    }

    // Reports progress every so many records; false once the user cancelled.
    bool tick(qint64 doneInFile, bool now = false)
    {
        if (!m_progress || (!now && ++m_records % ProgressEvery != 0))
            return true;
        if (m_progress(m_doneBefore + doneInFile, m_total))
            return true;
        m_summary.cancelled = true;
        return false;
    }

    QString value(const QStringList &fields, int column) const
    {
        const QString &text = fields.at(column);
        if (m_source.mapping.format == ImportFormat::Goodreads)
            return ImportFormats::stripSpreadsheetFormula(text);
        return m_keepApostrophes ? text : CsvFormat::unprotectFormula(text);
    }

    // A detail file's field: the export protected it from formulas; a workbook did not.
    QString detailValue(const QString &text) const
    {
        return m_source.sheet >= 0 ? text : CsvFormat::unprotectFormula(text);
    }

    // The records of a file (a workbook's sheet when `sheet` >= 0); false with the failure set.
    bool openRecords(ImportRecords &reader)
    {
        return reader.open(m_summary.failure);
    }

    Book toBook(const QStringList &fields) const
    {
        Book book;
        QString fallback[BookFieldCount];
        QString first;
        QStringList more;
        const QVector<ImportColumn> &columns = m_source.mapping.columns;
        for (int i = 0; i < columns.size() && i < fields.size(); ++i) {
            const ImportColumn &column = columns[i];
            if (column.kind == ImportColumn::Skip)
                continue;
            const QString text = value(fields, i);
            switch (column.kind) {
            case ImportColumn::Field:
                if (book.values[column.field].isEmpty())
                    book.values[column.field] = text;
                break;
            case ImportColumn::FieldIfEmpty:
                if (fallback[column.field].isEmpty())
                    fallback[column.field] = text;
                break;
            case ImportColumn::Authors:
                if (!m_authorsFromFile)
                    for (const QString &name :
                         text.split(QLatin1String(ExportColumns::AuthorsSeparator)))
                        if (!name.trimmed().isEmpty())
                            book.authors << name.trimmed();
                break;
            case ImportColumn::FirstAuthor:
                first = text.trimmed();
                break;
            case ImportColumn::MoreAuthors:
                for (const QString &name : text.split(QLatin1Char(',')))
                    if (!name.trimmed().isEmpty())
                        more << name.trimmed();
                break;
            case ImportColumn::SourceId:
                book.sourceId = text.trimmed().toLongLong(&book.hasSourceId);
                break;
            case ImportColumn::Skip:
                break;
            }
        }
        for (int f = 0; f < BookFieldCount; ++f)
            if (book.values[f].isEmpty())
                book.values[f] = fallback[f];
        if (!first.isEmpty())
            book.authors.prepend(first);
        book.authors << more;
        return book;
    }

    bool openFile(QFile &file, const QString &path)
    {
        file.setFileName(path);
        if (file.open(QIODevice::ReadOnly))
            return true;
        m_summary.failure = Text::tr("Cannot open %1: %2").arg(shownName(path), file.errorString());
        return false;
    }

    // The export names each book's first author in authors.csv: its first row for the book.
    bool readFirstAuthors()
    {
        const QString &path = m_source.detailPaths[AuthorsTable];
        CsvSniff sniff;
        if (m_source.detailSheets[AuthorsTable] < 0) {
            QFile file;
            if (!openFile(file, path))
                return false;
            sniff = CsvReader::sniff(&file);
        }
        ImportRecords reader(path, m_source.detailSheets[AuthorsTable], sniff.encoding, sniff.delimiter);
        if (!openRecords(reader))
            return false;
        QStringList fields;
        int bookIdColumn = -1;
        QVector<int> fieldColumns;
        bool header = true;
        for (;;) {
            const CsvReader::Result result = reader.next(fields);
            if (result == CsvReader::Result::End)
                break;
            if (result == CsvReader::Result::Failed) {
                m_summary.failure = readFailure(path, reader);
                return false;
            }
            if (!tick(reader.bytesRead()))
                return false;
            if (result == CsvReader::Result::Error)
                continue;
            if (header) {
                header = false;
                if (!ImportFormats::recogniseDetail(fields, AuthorsTable, bookIdColumn,
                                                    fieldColumns) ||
                    fieldColumns[0] < 0)
                    break;
                continue;
            }
            if (fields.size() <= qMax(bookIdColumn, fieldColumns[0]))
                continue;
            bool ok = false;
            const qint64 bookId = fields[bookIdColumn].trimmed().toLongLong(&ok);
            if (ok && !m_firstAuthors.contains(bookId))
                m_firstAuthors.insert(bookId, detailValue(fields[fieldColumns[0]]));
        }
        m_doneBefore += reader.size();
        return true;
    }

    bool importBooks()
    {
        ImportRecords reader(m_source.path, m_source.sheet, m_source.encoding, m_source.delimiter);
        if (!openRecords(reader))
            return false;
        reader.setIsbnColumns(isbnColumns(m_source.mapping));
        const int columns = m_source.mapping.columns.size();
        QStringList fields;
        bool header = m_source.firstRowHeader;
        bool anyRow = false;
        if (!tick(0, true))
            return false;
        for (;;) {
            const CsvReader::Result result = reader.next(fields);
            if (result == CsvReader::Result::End)
                break;
            if (result == CsvReader::Result::Failed) {
                m_summary.failure = readFailure(m_source.path, reader);
                return false;
            }
            if (!tick(reader.bytesRead()))
                return false;
            const qint64 row = reader.recordNumber();
            if (header) {
                header = false;
                continue;
            }
            if (result == CsvReader::Result::Error) {
                anyRow = true;
                m_summary.problems.append({QString(), row, reader.errorText()});
                continue;
            }
            if (isBlank(fields))
                continue;
            anyRow = true;
            const QString problem = shapeProblem(fields, columns);
            if (!problem.isEmpty()) {
                m_summary.problems.append({QString(), row, problem});
                continue;
            }
            if (!addBook(toBook(fields), row))
                return false;
        }
        if (!anyRow) {
            m_summary.failure = m_source.firstRowHeader
                                    ? Text::tr("%1 holds a header and no rows below it.")
                                          .arg(shownName(m_source.path))
                                    : Text::tr("%1 holds no rows.").arg(shownName(m_source.path));
            return false;
        }
        m_doneBefore += reader.size();
        return true;
    }

    bool addBook(const Book &book, qint64 row)
    {
        const QString firstAuthor =
            m_authorsFromFile ? m_firstAuthors.value(book.sourceId) : book.authors.value(0);
        const QString key =
            DuplicateKeys::key(book.values[TitleField], book.values[IsbnField], firstAuthor);
        if (!key.isEmpty() && m_keys.seenBefore(key) && !m_source.importDuplicates) {
            m_summary.duplicates.append(row);
            if (book.hasSourceId)
                m_skippedIds.insert(book.sourceId);
            return true;
        }
        if (book.hasSourceId && m_newIds.contains(book.sourceId)) {
            m_summary.problems.append(
                {QString(), row, Text::tr("a second book with id %1").arg(book.sourceId)});
            return true;
        }
        ++m_summary.imported;
        if (!m_write)
            return true;
        for (int f = 0; f < BookFieldCount; ++f)
            m_insertBook.bindValue(f, book.values[f]);
        if (!m_insertBook.exec())
            return writeFailed(m_insertBook);
        const int id = m_insertBook.lastInsertId().toInt();
        if (m_summary.firstBookId == 0)
            m_summary.firstBookId = id;
        if (book.hasSourceId)
            m_newIds.insert(book.sourceId, id);
        QSqlQuery &author = m_insertDetail[AuthorsTable];
        for (const QString &name : book.authors) {
            author.bindValue(0, id);
            author.bindValue(1, name);
            for (int f = 1; f < DetailSchemas[AuthorsTable].fieldCount; ++f)
                author.bindValue(f + 1, QString(QLatin1String("")));
            if (!author.exec())
                return writeFailed(author);
        }
        return true;
    }

    bool writeFailed(const QSqlQuery &query)
    {
        m_summary.failure =
            Text::tr("The catalogue could not be written: %1").arg(query.lastError().text());
        return false;
    }

    // Each detail row follows its book to the book's new id; rows of a book left out as a
    // duplicate are left out with it.
    bool importDetails(int table)
    {
        const QString &path = m_source.detailPaths[table];
        const int sheet = m_source.detailSheets[table];
        CsvSniff sniff;
        QString name = QFileInfo(path).fileName();
        if (sheet < 0) {
            QFile file;
            if (!openFile(file, path))
                return false;
            sniff = CsvReader::sniff(&file);
        } else {
            name = m_source.sheetNames.value(sheet);
        }
        ImportRecords reader(path, sheet, sniff.encoding, sniff.delimiter);
        if (!openRecords(reader))
            return false;
        const DetailSchema &schema = DetailSchemas[table];
        QSqlQuery &insert = m_insertDetail[table];
        QStringList fields;
        int bookIdColumn = -1;
        QVector<int> fieldColumns;
        int columns = 0;
        bool header = true;
        for (;;) {
            const CsvReader::Result result = reader.next(fields);
            if (result == CsvReader::Result::End)
                break;
            if (result == CsvReader::Result::Failed) {
                m_summary.failure = readFailure(path, reader);
                return false;
            }
            if (!tick(reader.bytesRead()))
                return false;
            const qint64 row = reader.recordNumber();
            if (result == CsvReader::Result::Error) {
                m_summary.problems.append({name, row, reader.errorText()});
                continue;
            }
            if (header) {
                header = false;
                columns = fields.size();
                if (!ImportFormats::recogniseDetail(fields, table, bookIdColumn, fieldColumns)) {
                    m_summary.problems.append({name, row, Text::tr("no column names the book")});
                    break;
                }
                continue;
            }
            if (isBlank(fields))
                continue;
            const QString problem = shapeProblem(fields, columns);
            if (!problem.isEmpty()) {
                m_summary.problems.append({name, row, problem});
                continue;
            }
            bool ok = false;
            const qint64 bookId = fields[bookIdColumn].trimmed().toLongLong(&ok);
            if (!ok || !m_newIds.contains(bookId)) {
                if (!ok || !m_skippedIds.contains(bookId))
                    m_summary.problems.append(
                        {name, row, Text::tr("no book with id %1").arg(fields[bookIdColumn])});
                continue;
            }
            insert.bindValue(0, m_newIds.value(bookId));
            for (int f = 0; f < schema.fieldCount; ++f)
                insert.bindValue(f + 1, fieldColumns[f] < 0
                                            ? QString(QLatin1String(""))
                                            : detailValue(fields[fieldColumns[f]]));
            if (!insert.exec())
                return writeFailed(insert);
        }
        m_doneBefore += reader.size();
        return true;
    }

    const ImportSource &m_source;
    const BookImport::Progress &m_progress;
    const bool m_write;
    bool m_authorsFromFile = false;
    bool m_keepApostrophes = false;
    // Opened for the importer's lifetime: its statements go before it closes.
    CatalogueConnection m_catalogue;
    QSqlDatabase m_db;
    QSqlQuery m_insertBook;
    QSqlQuery m_insertDetail[DetailTableCount];
    DuplicateKeys m_keys;
    QHash<qint64, int> m_newIds;           // export id -> id in the catalogue
    QSet<qint64> m_skippedIds;             // export ids of books skipped as duplicates
    QHash<qint64, QString> m_firstAuthors; // export id -> first author's name
    qint64 m_total = 0;
    qint64 m_doneBefore = 0;
    qint64 m_records = 0;
    ImportSummary m_summary;
};

} // namespace

QString ImportSummary::text(int listed) const
{
    if (cancelled)
        return Text::tr("The import was cancelled. The catalogue is as it was.");
    if (!failure.isEmpty())
        return failure + QLatin1Char('\n') + Text::tr("Nothing was imported.");
    QStringList lines;
    lines << Text::tr("Books imported: %1.").arg(imported);
    if (!note.isEmpty())
        lines << note;
    if (!duplicates.isEmpty())
        lines << Text::tr("Duplicates skipped: %1 (rows %2).")
                     .arg(duplicates.size())
                     .arg(rowList(duplicates, listed));
    if (!problems.isEmpty()) {
        lines << Text::tr("Rows skipped for problems: %1.").arg(problems.size());
        for (int i = 0; i < problems.size(); ++i) {
            if (listed >= 0 && i == listed) {
                lines << Text::tr("and %1 more").arg(problems.size() - i);
                break;
            }
            const ImportProblem &problem = problems[i];
            lines << (problem.file.isEmpty()
                          ? Text::tr("row %1: %2").arg(problem.row).arg(problem.reason)
                          : Text::tr("%1, row %2: %3")
                                .arg(problem.file)
                                .arg(problem.row)
                                .arg(problem.reason));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

bool BookImport::inspect(const QString &chosen, ImportSource &source, QString &error)
{
    // A folder stands for the export's books.csv in it.
    QString path = chosen;
    if (QFileInfo(path).isDir())
        path = QDir(path).filePath(QLatin1String(ExportColumns::BooksFile));
    if (WorkbookImport::isWorkbook(path))
        return WorkbookImport::inspect(path, source, error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Text::tr("Cannot open %1: %2").arg(shownName(path), file.errorString());
        return false;
    }
    const CsvSniff sniff = CsvReader::sniff(&file);
    if (sniff.empty) {
        error = Text::tr("%1 is empty.").arg(shownName(path));
        return false;
    }
    if (sniff.binary) {
        error = Text::tr("%1 is not a text file: it cannot be a spreadsheet saved as CSV.")
                    .arg(shownName(path));
        return false;
    }
    source = ImportSource();
    source.path = path;
    source.encoding = sniff.encoding;
    source.delimiter = sniff.delimiter;
    CsvReader reader(&file, source.encoding, source.delimiter);
    QStringList header;
    const CsvReader::Result result = reader.next(header);
    if (result == CsvReader::Result::Failed) {
        error = readFailure(path, file, reader);
        return false;
    }
    if (result == CsvReader::Result::Error) {
        error = Text::tr("The first row of %1 cannot be read: %2")
                    .arg(shownName(path), reader.errorText());
        return false;
    }
    source.mapping = ImportFormats::recognise(header);
    if (source.mapping.format == ImportFormat::OwnExport) {
        const QDir folder = QFileInfo(path).dir();
        for (int table = 0; table < DetailTableCount; ++table) {
            const QString detail =
                folder.filePath(QLatin1String(ExportColumns::DetailFiles[table]));
            if (QFileInfo(detail).isFile())
                source.detailPaths[table] = detail;
        }
    }
    return true;
}

bool BookImport::preview(const ImportSource &source, QVector<QStringList> &records, QString &error,
                         int count)
{
    records.clear();
    ImportRecords reader(source.path, source.sheet, source.encoding, source.delimiter);
    if (!reader.open(error))
        return false;
    reader.setIsbnColumns(isbnColumns(source.mapping));
    QStringList fields;
    while (records.size() < count) {
        const CsvReader::Result result = reader.next(fields);
        if (result == CsvReader::Result::End)
            break;
        if (result == CsvReader::Result::Failed) {
            error = readFailure(source.path, reader);
            return false;
        }
        if (result == CsvReader::Result::Record && !isBlank(fields))
            records.append(fields);
    }
    return true;
}

ImportSummary BookImport::run(const ImportSource &source, const Progress &progress)
{
    return Importer(source, progress, true).run();
}

ImportSummary BookImport::count(const ImportSource &source, const Progress &progress)
{
    return Importer(source, progress, false).run();
}
