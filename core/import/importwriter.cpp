#include "core/import/importwriter.h"

#include "core/store/sideconnection.h"
#include "core/store/sqlerrortext.h"

#include <QSqlError>
#include <QVariant>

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

// A null QString binds as NULL: the window never stores one, so neither does the import.
QVariant stored(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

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
    m_insertBook = QSqlQuery(m_db);
    if (!m_insertBook.prepare(insertBookSql()))
        return failed(m_insertBook);
    for (int table = 0; table < DetailTableCount; ++table) {
        m_insertDetail[table] = QSqlQuery(m_db);
        if (!m_insertDetail[table].prepare(insertDetailSql(table)))
            return failed(m_insertDetail[table]);
    }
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
    for (int f = 0; f < BookFieldCount; ++f)
        m_insertBook.bindValue(f, stored(book.values[f]));
    if (!m_insertBook.exec()) {
        failed(m_insertBook);
        return 0;
    }
    const qint64 id = m_insertBook.lastInsertId().toLongLong();
    if (m_keepIds)
        m_inserted[0] << id;
    QStringList values;
    for (const QString &name : book.authors) {
        values = QStringList{name};
        if (!addDetail(AuthorsTable, id, values))
            return 0;
    }
    return id;
}

bool ImportWriter::addDetail(int table, qint64 bookId, const QStringList &values)
{
    QSqlQuery &insert = m_insertDetail[table];
    insert.bindValue(0, bookId);
    for (int f = 0; f < DetailSchemas[table].fieldCount; ++f)
        insert.bindValue(f + 1, stored(values.value(f)));
    if (!insert.exec())
        return failed(insert);
    if (m_keepIds)
        m_inserted[table + 1] << insert.lastInsertId().toLongLong();
    return true;
}

bool ImportWriter::commit()
{
    if (!m_write)
        return false;
    m_insertBook.clear();
    for (QSqlQuery &query : m_insertDetail)
        query.clear();
    const bool committed = m_write->commit();
    if (!committed)
        m_error = m_write->errorText();
    m_write.reset();
    return committed;
}

void ImportWriter::rollback()
{
    m_insertBook.clear();
    for (QSqlQuery &query : m_insertDetail)
        query.clear();
    m_write.reset(); // rolls back what it began
}

bool ImportWriter::failed(const QSqlQuery &query)
{
    m_error = sqlErrorText(query.lastError());
    m_busy = isBusy(m_error);
    return false;
}
