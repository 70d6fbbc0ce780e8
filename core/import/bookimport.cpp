#include "core/import/bookimport.h"
#include "core/settings/systemmessages.h"

#include "core/store/catalogue.h"
#include "core/formats/csvformat.h"
#include "core/formats/exportcolumns.h"
#include "core/import/importduplicates.h"
#include "core/import/importmapping.h"
#include "core/import/importrecords.h"
#include "core/import/importrows.h"
#include "core/import/importwriter.h"
#include "core/store/sideconnection.h"
#include "core/import/workbookimport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <climits>
#include <memory>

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

// Row numbers as ranges: "2-5, 9", naming at most `listed` ranges; `total` counts the rows
// kept and those beyond.
QString rowList(const QVector<qint64> &rows, qint64 total, int listed)
{
    QStringList ranges;
    int shown = 0;
    int i = 0;
    while (i < rows.size()) {
        int j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        if (listed >= 0 && shown == listed)
            break;
        ranges << (j > i ? QStringLiteral("%1-%2").arg(rows[i]).arg(rows[j])
                         : QString::number(rows[i]));
        ++shown;
        i = j + 1;
    }
    if (total > i)
        ranges << Text::tr("and %1 more").arg(total - i);
    return ranges.join(QLatin1String(", "));
}

QString readFailure(const QString &path, const RecordSource &reader)
{
    return Text::tr("%1 could not be read: %2").arg(shownName(path), reader.errorText());
}

QString readFailure(const QString &path, const QFile &file, const CsvReader &reader)
{
    return Text::tr("%1 could not be read: %2")
        .arg(shownName(path),
             reader.errorText().isEmpty() ? SystemMessages::fileError(file) : reader.errorText());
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

class Importer
{
public:
    Importer(const ImportSource &source, const BookImport::Progress &progress, bool write,
             UndoHistory::Rows *added = nullptr)
        : m_source(source), m_progress(progress), m_write(write), m_added(added),
          m_ownExport(source.mapping.format == ImportFormat::OwnExport),
          m_authorsFromFile(write && m_ownExport && !source.detailPaths[AuthorsTable].isEmpty()),
          m_workbook(source.sheet >= 0),
          m_mapper(source.mapping, m_authorsFromFile, m_workbook)
    {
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
                    m_total += ImportRecords::sizeOf(m_source.detailPaths[table],
                                                     m_source.detailSheets[table]);
            if (m_authorsFromFile)
                m_total += ImportRecords::sizeOf(m_source.detailPaths[AuthorsTable],
                                                 m_source.detailSheets[AuthorsTable]);
            m_writer = std::make_unique<ImportWriter>(m_db);
            if (m_added)
                m_writer->keepInsertedIds();
            if (!m_writer->begin()) {
                m_summary.busy = m_writer->busy();
                m_summary.failure =
                    m_summary.busy
                        ? Text::tr("The catalogue is busy: another program has been writing to "
                                   "it for more than %1 seconds. Try again when it has finished.")
                              .arg(SideConnection::BusyTimeoutMs / 1000)
                        : Text::tr("The catalogue could not be written: %1")
                              .arg(m_writer->errorText());
                m_writer.reset();
                return m_summary;
            }
        }
        const bool done = importAll() && readAdded();
        if (m_write) {
            if (done && !m_writer->commit())
                m_summary.failure =
                    Text::tr("The catalogue could not be written: %1").arg(m_writer->errorText());
            m_writer.reset();
        }
        if (!m_summary.succeeded()) {
            m_summary.imported = 0;
            m_summary.firstBookId = 0;
            if (m_added)
                m_added->clear();
        }
        return m_summary;
    }

private:
    // The rows the writer inserted, as stored inside its transaction: the undo step.
    bool readAdded()
    {
        if (!m_added || !m_writer)
            return true;
        m_added->clear();
        for (int selector = 0; selector <= DetailTableCount; ++selector) {
            const QVector<qint64> &ids = m_writer->insertedIds(selector);
            if (ids.isEmpty())
                continue;
            const UndoHistory::Rows rows = UndoHistory::readRows(selector, ids, true);
            if (rows.size() != ids.size()) {
                m_summary.failure = Text::tr("The catalogue could not be read: %1")
                                        .arg(m_db.lastError().text());
                return false;
            }
            *m_added += rows;
        }
        return true;
    }

    bool importAll()
    {
        // A large catalogue takes a while to read: a cancel is heard meanwhile too.
        if (!m_keys.addCatalogue(m_db, m_summary.failure, [this] { return tick(0); })) {
            if (!m_summary.cancelled)
                m_summary.failure =
                    Text::tr("The catalogue could not be read: %1").arg(m_summary.failure);
            return false;
        }
        if (m_authorsFromFile && !readFirstAuthors())
            return false;
        if (!importBooks())
            return false;
        if (!m_write || !m_ownExport)
            return true;
        for (int table = 0; table < DetailTableCount; ++table) {
            const QString &path = m_source.detailPaths[table];
            if (path.isEmpty() && m_workbook)
                m_summary.leftOutFiles << Text::tr("%1 (no such sheet in %2)")
                                              .arg(tableName(table),
                                                   QFileInfo(m_source.path).fileName());
            else if (path.isEmpty())
                m_summary.leftOutFiles << Text::tr("%1 (not found beside %2)")
                                              .arg(QLatin1String(ExportColumns::DetailFiles[table]),
                                                   QFileInfo(m_source.path).fileName());
            else if (!importDetails(table))
                return false;
        }
        return true;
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

    // The next record of a file, as the source found it; Failed also when the user cancelled.
    // A failure of the file is noted in the summary.
    RecordSource::Result nextRecord(RecordSource &records, const QString &path,
                                    QStringList &fields)
    {
        const RecordSource::Result result = records.next(fields);
        if (result == RecordSource::Result::Failed) {
            m_summary.fileUnreadable = true;
            m_summary.failure = readFailure(path, records);
        } else if (result != RecordSource::Result::End && !tick(records.bytesRead()))
            return RecordSource::Result::Failed;
        return result;
    }

    // The records of a file (a workbook's sheet when the source has one); false with the
    // failure set.
    bool openRecords(ImportRecords &reader)
    {
        if (reader.open(m_summary.failure))
            return true;
        m_summary.fileUnreadable = true;
        return false;
    }

    // A detail table as the user knows it: the export's file, or the workbook's sheet.
    QString tableName(int table) const
    {
        const int sheet = m_source.detailSheets[table];
        if (sheet >= 0)
            return m_source.sheetNames.value(sheet);
        if (m_workbook)
            return QCoreApplication::translate("BookFields", DetailSchemas[table].name);
        return QFileInfo(m_source.detailPaths[table]).fileName();
    }

    // The records of a detail table's file or sheet, a file read in the encoding and with
    // the delimiter it shows; nothing, with why in `error`, when it cannot be read.
    std::unique_ptr<ImportRecords> openDetail(int table, QString &error) const
    {
        const QString &path = m_source.detailPaths[table];
        const int sheet = m_source.detailSheets[table];
        CsvSniff sniff;
        if (sheet < 0) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                error = SystemMessages::fileError(file);
                return nullptr;
            }
            sniff = CsvReader::sniff(&file);
        }
        auto reader = std::make_unique<ImportRecords>(path, sheet, sniff.encoding, sniff.delimiter);
        if (!reader->open(error))
            return nullptr;
        return reader;
    }

    // The export names each book's first author in authors.csv: its first row for the book.
    bool readFirstAuthors()
    {
        const QString &path = m_source.detailPaths[AuthorsTable];
        QString error;
        const std::unique_ptr<ImportRecords> records = openDetail(AuthorsTable, error);
        if (!records)
            return true; // importDetails() says so and the names come from books.csv
        ImportRecords &reader = *records;
        QStringList fields;
        int bookIdColumn = -1;
        QVector<int> fieldColumns;
        bool header = true;
        RecordSource::Result result;
        while ((result = nextRecord(reader, path, fields)) != RecordSource::Result::End) {
            if (result == RecordSource::Result::Failed)
                return false;
            if (result == RecordSource::Result::Error)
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
                m_firstAuthors.insert(bookId,
                                      ImportMapper::detailValue(fields[fieldColumns[0]], m_workbook));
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
        return importRecords(reader) && (m_doneBefore += reader.size(), true);
    }

    // The rows of the chosen file, from any source of records: a CSV file or a sheet.
    bool importRecords(RecordSource &records)
    {
        const int columns = m_source.mapping.columns.size();
        QStringList fields;
        bool header = m_source.firstRowHeader;
        bool anyRow = false;
        if (!tick(0, true))
            return false;
        RecordSource::Result result;
        while ((result = nextRecord(records, m_source.path, fields)) != RecordSource::Result::End) {
            if (result == RecordSource::Result::Failed)
                return false;
            const qint64 row = records.recordNumber();
            if (header) {
                header = false;
                if (result == RecordSource::Result::Record)
                    m_summary.leftOutColumns = m_mapper.leftOutColumns(fields);
                continue;
            }
            if (result == RecordSource::Result::Error) {
                anyRow = true;
                m_summary.addProblem(QString(), row, records.errorText());
                continue;
            }
            if (ImportRows::isBlank(fields)) {
                ++m_summary.blankRows;
                continue;
            }
            anyRow = true;
            const QString problem = ImportRows::shapeProblem(fields, columns);
            if (!problem.isEmpty()) {
                m_summary.addProblem(QString(), row, problem);
                continue;
            }
            if (!addBook(m_mapper.book(fields), row))
                return false;
        }
        if (!anyRow) {
            m_summary.failure = m_source.firstRowHeader
                                    ? Text::tr("%1 holds a header and no rows below it.")
                                          .arg(shownName(m_source.path))
                                    : Text::tr("%1 holds no rows.").arg(shownName(m_source.path));
            return false;
        }
        return true;
    }

    bool addBook(const ImportBook &book, qint64 row)
    {
        const QString firstAuthor =
            m_authorsFromFile ? m_firstAuthors.value(book.sourceId) : book.authors.value(0);
        const QString key =
            DuplicateKeys::key(book.values[TitleField], book.values[IsbnField], firstAuthor);
        if (!key.isEmpty() && m_keys.seenBefore(key) && !m_source.importDuplicates) {
            m_summary.addDuplicate(row);
            if (book.hasSourceId)
                m_skippedIds.insert(book.sourceId);
            return true;
        }
        if (book.hasSourceId && (m_newIds.contains(book.sourceId) || m_countedIds.contains(book.sourceId))) {
            m_summary.addProblem(QString(), row,
                                 Text::tr("a second book with id %1").arg(book.sourceId));
            return true;
        }
        ++m_summary.imported;
        if (!m_write) {
            if (book.hasSourceId)
                m_countedIds.insert(book.sourceId);
            return true;
        }
        const qint64 id = m_writer->addBook(book);
        if (id == 0)
            return writeFailed();
        if (m_summary.firstBookId == 0)
            m_summary.firstBookId = id;
        if (book.hasSourceId)
            m_newIds.insert(book.sourceId, id);
        return true;
    }

    bool writeFailed()
    {
        m_summary.failure =
            Text::tr("The catalogue could not be written: %1").arg(m_writer->errorText());
        return false;
    }

    // Each detail row follows its book to the book's new id; rows of a book left out as a
    // duplicate are left out with it.
    bool importDetails(int table)
    {
        const QString &path = m_source.detailPaths[table];
        const QString name = tableName(table);
        QString error;
        const std::unique_ptr<ImportRecords> records = openDetail(table, error);
        if (!records) {
            m_summary.leftOutFiles << Text::tr("%1 (could not be read: %2)").arg(name, error);
            return true;
        }
        ImportRecords &reader = *records;
        const DetailSchema &schema = DetailSchemas[table];
        QStringList fields;
        QStringList values;
        int bookIdColumn = -1;
        QVector<int> fieldColumns;
        int columns = 0;
        bool header = true;
        RecordSource::Result result;
        while ((result = nextRecord(reader, path, fields)) != RecordSource::Result::End) {
            if (result == RecordSource::Result::Failed)
                return false;
            const qint64 row = reader.recordNumber();
            if (result == RecordSource::Result::Error) {
                m_summary.addProblem(name, row, reader.errorText());
                continue;
            }
            if (header) {
                header = false;
                columns = fields.size();
                if (!ImportFormats::recogniseDetail(fields, table, bookIdColumn, fieldColumns)) {
                    m_summary.addProblem(name, row, Text::tr("no column names the book"));
                    break;
                }
                continue;
            }
            if (ImportRows::isBlank(fields)) {
                ++m_summary.blankRows;
                continue;
            }
            const QString problem = ImportRows::shapeProblem(fields, columns);
            if (!problem.isEmpty()) {
                m_summary.addProblem(name, row, problem);
                continue;
            }
            bool ok = false;
            const qint64 bookId = fields[bookIdColumn].trimmed().toLongLong(&ok);
            if (!ok || !m_newIds.contains(bookId)) {
                if (!ok || !m_skippedIds.contains(bookId))
                    m_summary.addProblem(name, row,
                                         Text::tr("no book with id %1").arg(fields[bookIdColumn]));
                continue;
            }
            values.clear();
            for (int f = 0; f < schema.fieldCount; ++f)
                values << (fieldColumns[f] < 0 ? QString()
                                               : ImportMapper::detailValue(fields[fieldColumns[f]],
                                                                           m_workbook));
            if (!m_writer->addDetail(table, m_newIds.value(bookId), values))
                return writeFailed();
        }
        m_doneBefore += reader.size();
        return true;
    }

    const ImportSource &m_source;
    const BookImport::Progress &m_progress;
    const bool m_write;
    UndoHistory::Rows *const m_added;
    const bool m_ownExport;
    const bool m_authorsFromFile;
    const bool m_workbook; // the records are a workbook's sheets
    const ImportMapper m_mapper;
    // Opened for the importer's lifetime: the writer's statements go before it closes.
    CatalogueConnection m_catalogue;
    QSqlDatabase m_db;
    std::unique_ptr<ImportWriter> m_writer;
    DuplicateKeys m_keys;
    QHash<qint64, qint64> m_newIds;        // export id -> id in the catalogue
    QSet<qint64> m_countedIds;             // export ids counted (when only counting)
    QSet<qint64> m_skippedIds;             // export ids of books skipped as duplicates
    QHash<qint64, QString> m_firstAuthors; // export id -> first author's name
    qint64 m_total = 0;
    qint64 m_doneBefore = 0;
    qint64 m_records = 0;
    ImportSummary m_summary;
};

} // namespace

void ImportSummary::addDuplicate(qint64 row)
{
    if (duplicates.size() < KeptRows)
        duplicates.append(row);
    ++duplicateCount;
}

void ImportSummary::addProblem(const QString &file, qint64 row, const QString &reason)
{
    if (problems.size() < KeptRows)
        problems.append({file, row, reason});
    ++problemCount;
}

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
    if (duplicateCount > 0)
        lines << Text::tr("Duplicates skipped: %n (rows %1).", nullptr, int(qMin<qint64>(duplicateCount, INT_MAX)))
                     .arg(rowList(duplicates, duplicateCount, listed));
    if (blankRows > 0)
        lines << Text::tr("Blank rows skipped: %1.").arg(blankRows);
    if (!leftOutColumns.isEmpty())
        lines << Text::tr("Columns not recognised, left out: %1.")
                     .arg(leftOutColumns.join(QLatin1String(", ")));
    if (!leftOutFiles.isEmpty())
        lines << Text::tr("Files left out: %1.").arg(leftOutFiles.join(QLatin1String(", ")));
    if (problemCount > 0) {
        lines << Text::tr("Rows skipped for problems: %1.").arg(problemCount);
        for (int i = 0; i < problems.size(); ++i) {
            if (listed >= 0 && i == listed)
                break;
            const ImportProblem &problem = problems[i];
            lines << (problem.file.isEmpty()
                          ? Text::tr("row %1: %2").arg(problem.row).arg(problem.reason)
                          : Text::tr("%1, row %2: %3")
                                .arg(problem.file)
                                .arg(problem.row)
                                .arg(problem.reason));
        }
        const qint64 named = listed >= 0 ? qMin<qint64>(listed, problems.size()) : problems.size();
        if (problemCount > named)
            lines << Text::tr("and %1 more").arg(problemCount - named);
    }
    return lines.join(QLatin1Char('\n'));
}

bool BookImport::inspect(const QString &chosen, ImportSource &source, QString &error,
                         QChar delimiter)
{
    // A folder stands for the export's books.csv in it.
    QString path = chosen;
    if (QFileInfo(path).isDir())
        path = QDir(path).filePath(QLatin1String(ExportColumns::BooksFile));
    // A workbook's cells need no delimiter.
    if (WorkbookImport::isWorkbook(path))
        return WorkbookImport::inspect(path, source, error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Text::tr("Cannot open %1: %2").arg(shownName(path), SystemMessages::fileError(file));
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
    source.delimiter = delimiter.isNull() ? sniff.delimiter : delimiter;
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
        if (result == CsvReader::Result::Record && !ImportRows::isBlank(fields))
            records.append(fields);
    }
    return true;
}

ImportSummary BookImport::run(const ImportSource &source, const Progress &progress,
                              UndoHistory::Rows *added)
{
    return Importer(source, progress, true, added).run();
}

ImportSummary BookImport::count(const ImportSource &source, const Progress &progress)
{
    return Importer(source, progress, false).run();
}
