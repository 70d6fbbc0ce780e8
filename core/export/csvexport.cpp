#include "core/export/csvexport.h"
#include "core/settings/systemmessages.h"

#include "core/model/bookfields.h"
#include "core/store/catalogue.h"
#include "core/guard/cataloguefile.h"
#include "core/formats/csvformat.h"
#include "core/files/safefile.h"
#include "core/store/sideconnection.h"
#include "core/store/sqlitehandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

const char *const CsvExport::FileNames[FileCount] = {"books.csv", "authors.csv", "editions.csv",
                                                     "loans.csv"};

namespace {

const char Bom[] = "\xEF\xBB\xBF";
const char *const AuthorsSeparator = "; ";
constexpr int FlushBytes = 256 * 1024;

QString booksSql()
{
    QStringList columns{QStringLiteral("id")};
    for (const BookField &field : BookFields)
        columns << QLatin1String(field.column);
    return QStringLiteral("SELECT %1 FROM qmrmain ORDER BY id").arg(columns.join(QLatin1String(", ")));
}

// The authors' names by book, in the order the index on id_m gives them: the books and
// their authors are read side by side in one pass each, instead of a lookup per book.
QString authorNamesSql()
{
    const DetailSchema &authors = DetailSchemas[AuthorsTable];
    return QStringLiteral("SELECT id_m, %1 FROM %2 ORDER BY id_m, id")
        .arg(QLatin1String(authors.fields[0].column), QLatin1String(authors.table));
}

QString countSql(int file)
{
    return QStringLiteral("SELECT count(*) FROM %1")
        .arg(QLatin1String(file == 0 ? "qmrmain" : DetailSchemas[file - 1].table));
}

QString detailsSql(int table)
{
    const DetailSchema &schema = DetailSchemas[table];
    QStringList columns{QStringLiteral("id"), QStringLiteral("id_m")};
    for (int i = 0; i < schema.fieldCount; ++i)
        columns << QLatin1String(schema.fields[i].column);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
        .arg(columns.join(QLatin1String(", ")), QLatin1String(schema.table));
}

// Hands each row of the query to `row`; `extra`, when given, appends fields of its own to
// each row (it gets the row's id and returns false on failure).
bool readQuery(QSqlDatabase db, const QString &sql, int columns, const CsvExport::RowSink &row,
               QString *error,
               const std::function<bool(qlonglong id, QStringList &fields)> &extra = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        *error = CatalogueFile::explain(query.lastError());
        return false;
    }
    QStringList fields;
    fields.reserve(columns + 1);
    while (query.next()) {
        fields.clear();
        for (int i = 0; i < columns; ++i)
            fields << query.value(i).toString();
        if (extra && !extra(query.value(0).toLongLong(), fields)) {
            *error = CatalogueFile::explain(query.lastError());
            return false;
        }
        if (!row(fields))
            return false;
    }
    if (query.lastError().isValid()) {
        *error = CatalogueFile::explain(query.lastError());
        return false;
    }
    return true;
}

// One statement read straight from SQLite: each cell's text as the UTF-8 SQLite keeps, with
// no QVariant or QString made for it.
class RawRows
{
public:
    RawRows(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        m_code = db ? sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr)
                    : SQLITE_MISUSE;
    }
    ~RawRows() { sqlite3_finalize(m_statement); }
    RawRows(const RawRows &) = delete;
    RawRows &operator=(const RawRows &) = delete;

    // False at the end and on a failure (failed() tells them apart).
    bool next()
    {
        if (!m_statement)
            return false;
        m_code = sqlite3_step(m_statement);
        return m_code == SQLITE_ROW;
    }
    bool failed() const
    {
        return !m_statement || (m_code != SQLITE_OK && m_code != SQLITE_ROW && m_code != SQLITE_DONE);
    }
    QString error() const
    {
        return CatalogueFile::explainCode(m_code, m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString());
    }
    qint64 id(int column) const { return sqlite3_column_int64(m_statement, column); }
    // NULL as an empty text, as the export has always written it.
    const char *text(int column, int *size) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        *size = bytes ? sqlite3_column_bytes(m_statement, column) : 0;
        return bytes ? bytes : "";
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    int m_code = SQLITE_OK;
};

// Whether the character that starts (or ends) the UTF-8 text is a blank, as QChar::isSpace
// has it.
bool blankAt(const char *text, int size, bool front)
{
    const auto first = uchar(front ? text[0] : text[size - 1]);
    if (first < 0x80)
        return first == ' ' || (first >= '\t' && first <= '\r');
    int start = 0;
    int length = size;
    if (!front) {
        start = size - 1;
        while (start > 0 && size - start < 4 && (uchar(text[start]) & 0xC0) == 0x80)
            --start;
        length = size - start;
    }
    const QString character = QString::fromUtf8(text + start, qMin(length, 4));
    return !character.isEmpty() && character.front().isSpace();
}

// The rows' text in UTF-8, handed to the device in large pieces; each field as
// CsvFormat::field writes it.
class Writer
{
public:
    Writer(QIODevice *out, QChar delimiter)
        : m_out(out), m_delimiter(delimiter),
          m_byte(delimiter.unicode() < 0x80 ? char(delimiter.unicode()) : '\0')
    {
        m_bytes.reserve(FlushBytes + 4096);
    }

    bool start()
    {
        errno = 0;
        return m_out->write(Bom, 3) == 3 || fail();
    }

    bool row(const QStringList &fields)
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (i)
                separate();
            m_bytes += CsvFormat::field(fields.at(i), m_delimiter).toUtf8();
        }
        return endRow();
    }

    void separate()
    {
        if (m_byte)
            m_bytes += m_byte;
        else
            m_bytes += QString(m_delimiter).toUtf8();
    }

    void field(const char *text, int size)
    {
        if (!m_byte) {
            m_bytes += CsvFormat::field(QString::fromUtf8(text, size), m_delimiter).toUtf8();
            return;
        }
        int marks = 0;
        while (marks < size && text[marks] == '\'')
            ++marks;
        const bool formula = marks < size && std::strchr("=+-@", text[marks]) && text[marks] != '\0';
        bool quoted = size > 0 && ((!formula && blankAt(text, size, true)) || blankAt(text, size, false));
        for (int i = 0; !quoted && i < size; ++i) {
            const char c = text[i];
            quoted = c == m_byte || c == '"' || c == '\r' || c == '\n';
        }
        if (!quoted) {
            if (formula)
                m_bytes += '\'';
            m_bytes.append(text, size);
            return;
        }
        m_bytes += '"';
        if (formula)
            m_bytes += '\'';
        const char *rest = text;
        const char *end = text + size;
        while (const char *quote = static_cast<const char *>(std::memchr(rest, '"', size_t(end - rest)))) {
            m_bytes.append(rest, int(quote - rest) + 1);
            m_bytes += '"';
            rest = quote + 1;
        }
        m_bytes.append(rest, int(end - rest));
        m_bytes += '"';
    }

    bool endRow()
    {
        m_bytes += "\r\n";
        return m_bytes.size() < FlushBytes || flush();
    }

    bool flush()
    {
        errno = 0;
        const bool written = m_bytes.isEmpty() || m_out->write(m_bytes) == m_bytes.size() || fail();
        m_bytes.clear();
        return written;
    }

    QString error() const { return m_error; }

private:
    // The system's reason (a full disk says so), not the device's "Unknown error".
    bool fail()
    {
        const int code = errno;
        m_error = code != 0 ? SafeFile::systemError(code) : SystemMessages::fileError(*m_out);
        return false;
    }

    QIODevice *m_out;
    QChar m_delimiter;
    char m_byte; // the delimiter as one byte; '\0' when it takes more
    QByteArray m_bytes;
    QString m_error;
};

// Writes the rows of a file as SQLite gives them; the books get their authors' names,
// read side by side from a second statement. `written`, when given, hears of each row.
bool writeRows(QSqlDatabase db, int file, Writer &writer, QString *error,
               const std::function<void()> &written)
{
    sqlite3 *handle = sqliteHandle(db);
    const int columns = file == 0 ? 1 + BookFieldCount : 2 + DetailSchemas[file - 1].fieldCount;
    RawRows rows(handle, file == 0 ? booksSql() : detailsSql(file - 1));
    std::unique_ptr<RawRows> authors;
    if (file == 0)
        authors = std::make_unique<RawRows>(handle, authorNamesSql());
    if (rows.failed() || (authors && authors->failed())) {
        *error = rows.failed() ? rows.error() : authors->error();
        return false;
    }
    bool more = authors && authors->next();
    QByteArray names;
    int size = 0;
    while (rows.next()) {
        for (int i = 0; i < columns; ++i) {
            if (i)
                writer.separate();
            const char *text = rows.text(i, &size);
            writer.field(text, size);
        }
        if (authors) {
            const qint64 id = rows.id(0);
            names.clear();
            // Authors of books that no longer exist come before; they belong to no row.
            while (more && authors->id(0) < id)
                more = authors->next();
            bool first = true;
            while (more && authors->id(0) == id) {
                if (!first)
                    names += AuthorsSeparator;
                first = false;
                const char *name = authors->text(1, &size);
                names.append(name, size);
                more = authors->next();
            }
            if (authors->failed()) {
                *error = authors->error();
                return false;
            }
            writer.separate();
            writer.field(names.constData(), int(names.size()));
        }
        if (!writer.endRow()) {
            *error = writer.error();
            return false;
        }
        if (written)
            written();
    }
    if (rows.failed()) {
        *error = rows.error();
        return false;
    }
    return true;
}

// `written`, when given, hears of each row written.
bool writeFile(QSqlDatabase db, int file, QIODevice *out, QChar delimiter, QString *error,
               const std::function<void()> &written = {})
{
    Writer writer(out, delimiter);
    if (!writer.start() || !writer.row(CsvExport::header(file))) {
        *error = writer.error();
        return false;
    }
    if (!writeRows(db, file, writer, error, written))
        return false;
    if (!writer.flush()) {
        *error = writer.error();
        return false;
    }
    return true;
}

} // namespace

QString CsvExport::idCaption()
{
    return QCoreApplication::translate("BookFields", "Id");
}

QString CsvExport::bookIdCaption()
{
    return QCoreApplication::translate("BookFields", "Book id");
}

QStringList CsvExport::header(int file)
{
    QStringList captions{idCaption()};
    if (file == 0) {
        for (int i = 0; i < BookFieldCount; ++i)
            captions << bookFieldCaption(i);
        captions << QCoreApplication::translate("BookFields", DetailSchemas[AuthorsTable].name);
        return captions;
    }
    const int table = file - 1;
    captions << bookIdCaption();
    for (int i = 0; i < DetailSchemas[table].fieldCount; ++i)
        captions << detailFieldCaption(table, i);
    return captions;
}

bool CsvExport::readRows(QSqlDatabase db, int file, const RowSink &row, QString *error)
{
    if (file > 0) {
        const int table = file - 1;
        return readQuery(db, detailsSql(table), 2 + DetailSchemas[table].fieldCount, row, error);
    }
    QSqlQuery authors(db);
    authors.setForwardOnly(true);
    if (!authors.exec(authorNamesSql())) {
        *error = CatalogueFile::explain(authors.lastError());
        return false;
    }
    bool more = authors.next();
    QStringList names;
    QString readError;
    const bool read = readQuery(
        db, booksSql(), 1 + BookFieldCount, row, error,
        [&](qlonglong id, QStringList &fields) {
            names.clear();
            // Authors of books that no longer exist come before; they belong to no row.
            while (more && authors.value(0).toLongLong() < id)
                more = authors.next();
            while (more && authors.value(0).toLongLong() == id) {
                names << authors.value(1).toString();
                more = authors.next();
            }
            fields << names.join(QLatin1String(AuthorsSeparator));
            if (authors.lastError().isValid()) {
                readError = CatalogueFile::explain(authors.lastError());
                return false;
            }
            return true;
        });
    if (!readError.isEmpty())
        *error = readError;
    return read;
}

bool CsvExport::countRows(QSqlDatabase db, qint64 (&rows)[FileCount], QString *error)
{
    QSqlQuery query(db);
    for (int file = 0; file < FileCount; ++file) {
        if (!query.exec(countSql(file)) || !query.next()) {
            *error = CatalogueFile::explain(query.lastError());
            return false;
        }
        rows[file] = query.value(0).toLongLong();
    }
    return true;
}

bool CsvExport::writeBooks(QSqlDatabase db, QIODevice *out, QChar delimiter, QString *error)
{
    return writeFile(db, 0, out, delimiter, error);
}

bool CsvExport::writeDetails(QSqlDatabase db, int table, QIODevice *out, QChar delimiter,
                             QString *error)
{
    return writeFile(db, table + 1, out, delimiter, error);
}

CsvExport::Result CsvExport::exportCatalogue(const QString &folder, QChar delimiter,
                                             const Progress &progress)
{
    Result result;
    if (!DatabaseFileExists()) {
        result.error = tr("There is no catalogue (%1) in %2.")
                           .arg(QLatin1String(CatalogueConnection::FileName), QDir::currentPath());
        return result;
    }
    const QString target = QDir::current().absoluteFilePath(folder);
    if (!QDir().mkpath(target)) {
        result.error = tr("Cannot make the folder %1.").arg(target);
        return result;
    }
    QStringList temporaries;
    auto fail = [&](const QString &why) {
        for (const QString &path : temporaries)
            SafeFile::discard(path);
        result.error = tr("The export failed: %1").arg(why);
        return result;
    };
    // A connection that can roll back a journal a crash left, unless the file is read-only.
    SideConnection catalogue(CatalogueFile::path(), CatalogueFile::readingMode());
    if (!catalogue.isOpen())
        return fail(CatalogueFile::explain(catalogue.database().lastError()));
    // One read transaction over the four files: they show one state of the catalogue.
    if (!catalogue.database().transaction())
        return fail(CatalogueFile::explain(catalogue.database().lastError()));
    qint64 rows[FileCount] = {};
    if (progress) {
        QString error;
        if (!countRows(catalogue.database(), rows, &error))
            return fail(error);
    }
    const unsigned mode = CatalogueFile::mode();
    for (int i = 0; i < FileCount; ++i) {
        QString error;
        qint64 done = 0;
        const auto rowWritten = [&] {
            if (++done % ProgressEvery == 0)
                progress(i, done, rows[i]);
        };
        if (progress)
            progress(i, 0, rows[i]);
        const QString temporary = SafeFile::createTemporary(
            target, SafeFile::temporaryPrefix(QLatin1String(FileNames[i])), mode, &error);
        if (temporary.isEmpty())
            return fail(error);
        temporaries << temporary;
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(SafeFile::systemError(errno));
        if (!writeFile(catalogue.database(), i, &file, delimiter, &error,
                       progress ? std::function<void()>(rowWritten) : std::function<void()>()))
            return fail(error);
        if (progress)
            progress(i, done, rows[i]);
        // Unbuffered: every byte went to the system as it was written, so closing loses
        // nothing; the sync below reports what the disk refused late.
        file.close();
        if (!SafeFile::sync(temporary, &error))
            return fail(error);
    }
    catalogue.database().rollback();
    for (int i = 0; i < FileCount; ++i) {
        QString error;
        const QString path = target + QLatin1Char('/') + QLatin1String(FileNames[i]);
        if (!SafeFile::replace(temporaries.at(i), path, &error))
            return fail(error);
        result.files << path;
    }
    result.ok = true;
    return result;
}
