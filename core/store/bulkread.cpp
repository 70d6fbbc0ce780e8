#include "core/store/bulkread.h"

#include "core/store/sqlitehandle.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <functional>

namespace {

ListRead eachRow(const QSqlDatabase &db, const QString &sql, const std::function<void(sqlite3_stmt *)> &take)
{
    sqlite3 *connection = sqliteHandle(db);
    if (!connection)
        return ListRead::Failed;
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // Making the statement reads the schema, which another program's lock may keep it from.
    const int prepared = sqlite3_prepare_v2(connection, text.constData(), text.size(), &statement, nullptr);
    if (prepared != SQLITE_OK) {
        sqlite3_finalize(statement);
        return ListReads::noted(prepared);
    }
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        take(statement);
    sqlite3_finalize(statement);
    return ListReads::noted(step);
}

} // namespace

ListRead BulkRead::ids(const QSqlDatabase &db, const QString &sql, std::vector<qint64> &ids)
{
    return eachRow(db, sql, [&](sqlite3_stmt *row) { ids.push_back(sqlite3_column_int64(row, 0)); });
}

ListRead BulkRead::idsAndTexts(const QSqlDatabase &db, const QString &sql,
                           std::vector<std::pair<qint64, QString>> &rows)
{
    return eachRow(db, sql, [&](sqlite3_stmt *row) {
        // A number stored as real reads as QtSql's double turned into text does.
        if (sqlite3_column_type(row, 1) == SQLITE_FLOAT) {
            rows.emplace_back(sqlite3_column_int64(row, 0), QVariant(sqlite3_column_double(row, 1)).toString());
            return;
        }
        // As QtSql reads a text: in UTF-16, up to its length (an embedded NUL included).
        const void *text = sqlite3_column_text16(row, 1);
        const int bytes = sqlite3_column_bytes16(row, 1);
        rows.emplace_back(sqlite3_column_int64(row, 0),
                          text ? QString(static_cast<const QChar *>(text), bytes / int(sizeof(QChar))) : QString());
    });
}
