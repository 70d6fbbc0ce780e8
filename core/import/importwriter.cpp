#include "core/import/importwriter.h"

#include "core/store/sideconnection.h"
#include "core/store/sqlerrortext.h"
#include "core/store/sqlitehandle.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace {

const char *const BusyTimeoutSql = "PRAGMA busy_timeout";
const char *const SetBusyTimeoutSql = "PRAGMA busy_timeout = %1";

// "INSERT INTO qmrmain (tytul, ..., ISBN) VALUES (?, ..., ?)"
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

// "INSERT INTO qmra (id_m, imie_nazw, ...) VALUES (?, ?, ...)"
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

// The driver's words for a statement that could not be made, and for one that failed.
const char *const Unprepared = QT_TRANSLATE_NOOP("QSQLiteResult", "Unable to execute statement");
const char *const Unstepped = QT_TRANSLATE_NOOP("QSQLiteResult", "Unable to fetch row");

bool isBusy(const QString &error)
{
    return error.contains(QLatin1String("database is locked")) ||
           error.contains(QLatin1String("database is busy"));
}

} // namespace

ImportWriter::ImportWriter(QSqlDatabase db) : m_db(db) {}

ImportWriter::~ImportWriter()
{
    rollback();
    if (m_previousTimeout >= 0) {
        QSqlQuery query(m_db);
        query.exec(QString::fromLatin1(SetBusyTimeoutSql).arg(m_previousTimeout));
    }
}

bool ImportWriter::begin()
{
    {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (query.exec(QLatin1String(BusyTimeoutSql)) && query.next())
            m_previousTimeout = query.value(0).toInt();
        if (!query.exec(QString::fromLatin1(SetBusyTimeoutSql).arg(SideConnection::BusyTimeoutMs)))
            return failed(query);
    }
    // Prepared before the lock is taken: a missing table fails them with its own text.
    m_handle = sqliteHandle(m_db);
    if (!m_handle)
        return failed(SQLITE_MISUSE, Unprepared);
    const auto prepare = [this](const QString &sql, sqlite3_stmt **statement) {
        const QByteArray text = sql.toUtf8();
        const int code = sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()),
                                            SQLITE_PREPARE_PERSISTENT, statement, nullptr);
        return code == SQLITE_OK || failed(code, Unprepared);
    };
    if (!prepare(insertBookSql(), &m_insertBook))
        return false;
    for (int table = 0; table < DetailTableCount; ++table)
        if (!prepare(insertDetailSql(table), &m_insertDetail[table]))
            return false;
    m_write = std::make_unique<CatalogueWrite>(m_db, nullptr);
    if (m_write->begin())
        return true;
    m_error = m_write->errorText();
    m_busy = isBusy(m_error);
    m_write.reset();
    return false;
}

qint64 ImportWriter::addBook(const ImportBook &book)
{
    if (!m_insertBook)
        return 0;
    for (int f = 0; f < BookFieldCount; ++f)
        if (!bindText(m_insertBook, f + 1, book.values[f]))
            return 0;
    if (!insert(m_insertBook))
        return 0;
    const qint64 id = sqlite3_last_insert_rowid(m_handle);
    if (m_keepIds)
        m_inserted[0] << id;
    sqlite3_stmt *author = m_insertDetail[AuthorsTable];
    for (const QString &name : book.authors) {
        if (sqlite3_bind_int64(author, 1, id) != SQLITE_OK || !bindText(author, 2, name))
            return 0;
        for (int f = 1; f < DetailSchemas[AuthorsTable].fieldCount; ++f)
            if (!bindText(author, f + 2, QString()))
                return 0;
        if (!insert(author))
            return 0;
        if (m_keepIds)
            m_inserted[AuthorsTable + 1] << sqlite3_last_insert_rowid(m_handle);
    }
    return id;
}

bool ImportWriter::addDetail(int table, qint64 bookId, const QStringList &values)
{
    sqlite3_stmt *insertRow = m_insertDetail[table];
    if (!insertRow)
        return false;
    if (sqlite3_bind_int64(insertRow, 1, bookId) != SQLITE_OK)
        return failed(sqlite3_errcode(m_handle), Unstepped);
    for (int f = 0; f < DetailSchemas[table].fieldCount; ++f)
        if (!bindText(insertRow, f + 2, f < values.size() ? values.at(f) : QString()))
            return false;
    if (!insert(insertRow))
        return false;
    if (m_keepIds)
        m_inserted[table + 1] << sqlite3_last_insert_rowid(m_handle);
    return true;
}

bool ImportWriter::bindText(sqlite3_stmt *statement, int mark, const QString &text)
{
    // SQLite keeps UTF-8: the text is encoded here into a buffer of its mark, reused row
    // after row, rather than by SQLite into memory of its own for every value.
    std::vector<char> &buffer = m_utf8[mark - 1];
    const int length = text.size();
    if (buffer.size() < size_t(length) * 3 + 1)
        buffer.resize(size_t(length) * 3 + 1);
    char *out = buffer.data();
    const ushort *in = text.utf16();
    for (int i = 0; i < length; ++i) {
        const uint c = in[i];
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < length && QChar::isLowSurrogate(in[i + 1])) {
            const uint point = QChar::surrogateToUcs4(ushort(c), in[++i]);
            *out++ = char(0xF0 | (point >> 18));
            *out++ = char(0x80 | ((point >> 12) & 0x3F));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
            *out++ = char(0x80 | (point & 0x3F));
        } else {
            // A lone surrogate cannot be stored as UTF-8: the replacement character stands in.
            const uint point = QChar::isSurrogate(c) ? uint(QChar::ReplacementCharacter) : c;
            *out++ = char(0xE0 | (point >> 12));
            *out++ = char(0x80 | ((point >> 6) & 0x3F));
            *out++ = char(0x80 | (point & 0x3F));
        }
    }
    // The buffer is left alone until the row is inserted.
    const int code = sqlite3_bind_text(statement, mark, buffer.data(), int(out - buffer.data()),
                                       SQLITE_STATIC);
    return code == SQLITE_OK || failed(code, Unstepped);
}

bool ImportWriter::insert(sqlite3_stmt *statement)
{
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    return code == SQLITE_DONE || failed(code, Unstepped);
}

void ImportWriter::finalise()
{
    sqlite3_finalize(m_insertBook);
    m_insertBook = nullptr;
    for (sqlite3_stmt *&statement : m_insertDetail) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
}

bool ImportWriter::commit()
{
    if (!m_write)
        return false;
    finalise();
    const bool committed = m_write->commit();
    if (!committed)
        m_error = m_write->errorText();
    m_write.reset();
    return committed;
}

void ImportWriter::rollback()
{
    finalise();
    m_write.reset(); // rolls back what it began
}

bool ImportWriter::failed(int code, const char *driverText)
{
    // As the driver reports it: SQLite's message, then its own words.
    const QString message = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                     : QString::fromUtf8(sqlite3_errstr(code));
    return failed(QSqlError(QCoreApplication::translate("QSQLiteResult", driverText), message,
                            QSqlError::ConnectionError, QString::number(code)));
}

bool ImportWriter::failed(const QSqlError &error)
{
    m_error = sqlErrorText(error);
    m_busy = isBusy(m_error);
    return false;
}

bool ImportWriter::failed(const QSqlQuery &query)
{
    return failed(query.lastError());
}
