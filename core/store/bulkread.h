#ifndef QUILLMERE_BULKREAD_H
#define QUILLMERE_BULKREAD_H

#include "core/store/listread.h"

#include <QString>

#include <utility>
#include <vector>

class QSqlDatabase;

// Reads every row of a statement that lists all the books, straight from SQLite: QtSql
// copies each row into its own cache first, which at a million books costs more than the
// reading itself. The statements take no values.
namespace BulkRead {

// The first column of each row as an id. Not Done when the statement cannot be made or a
// step fails (the rows read until then are kept, as a failed QtSql query leaves them); the
// outcome is noted in ListReads.
ListRead ids(const QSqlDatabase &db, const QString &sql, std::vector<qint64> &ids);

// The first column as an id and the second as text (NULL as an empty text).
ListRead idsAndTexts(const QSqlDatabase &db, const QString &sql, std::vector<std::pair<qint64, QString>> &rows);

} // namespace BulkRead

#endif
