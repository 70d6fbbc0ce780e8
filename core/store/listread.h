#ifndef QUILLMERE_LISTREAD_H
#define QUILLMERE_LISTREAD_H

#include <QSqlDatabase>

class QSqlError;
class QSqlQuery;

// How a read of the catalogue for the books list ended. Busy: another program held the
// catalogue locked for longer than the connection waits for it.
enum class ListRead { Done, Busy, Failed };

// The books list's reads wait for another program's lock once in a row: after one found
// the catalogue busy, those that follow within a moment (the rest of the same click, the
// pages of rows in sight) give up at once instead of each waiting the whole busy timeout,
// until one gets through. Every read of the list tells its outcome here.
namespace ListReads {

// How long a busy finding keeps the reads after it from waiting.
constexpr int QuietMs = 2000;

// The outcome of an SQLite result code (SQLITE_OK, SQLITE_ROW and SQLITE_DONE are Done)
// or of a statement's error (none is Done), noted for the reads that follow.
ListRead noted(int sqliteCode);
ListRead noted(const QSqlError &error);
// Makes `query` a forward-only read of `sql`; a statement that cannot be made is noted.
bool prepare(QSqlQuery &query, const QString &sql);
// Whether reads wait for a lock now.
bool waitsForLocks();
// Forgets a busy finding.
void forget();

// While it lives, the connection's statements wait for a lock as the driver was told to,
// or (when `wait` is false) not at all.
class LockWait
{
public:
    explicit LockWait(const QSqlDatabase &db, bool wait = waitsForLocks());
    ~LockWait();
    LockWait(const LockWait &) = delete;
    LockWait &operator=(const LockWait &) = delete;

private:
    QSqlDatabase m_db;
    int m_previousMs = -1; // the timeout to put back, or -1
};

} // namespace ListReads

#endif
