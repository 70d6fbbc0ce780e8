#ifndef QUILLMERE_SQLITEHANDLE_H
#define QUILLMERE_SQLITEHANDLE_H

class QSqlDatabase;
struct sqlite3;

// The SQLite connection under an open QSQLITE connection, for what only SQLite's C API
// does (SQL functions, bulk reads, copies, progress); null when the connection is not an
// open SQLite one.
sqlite3 *sqliteHandle(const QSqlDatabase &db);

#endif
