#ifndef QUILLMERE_CATALOGUEWRITE_H
#define QUILLMERE_CATALOGUEWRITE_H

#include "core/store/cataloguestamp.h"

#include <QSqlDatabase>
#include <QString>

class BookListCache;

// One write transaction of the program's on an open connection. begin() takes the write
// lock at once (BEGIN IMMEDIATE, waiting out the busy timeout like any statement) and reads
// the catalogue's stamp only once the lock is held, so no commit of another program can
// fall between that stamp and the program's own statements. Prepare the statements before
// begin(): a table that is missing or a file that is locked or not a database then fails
// them with the same text as ever.
//
// When it ends (committed, or rolled back by the destructor) the book list cache is told of
// the write. It counts as the program's own only when no other connection committed
// between taking the lock and reading the stamp after the end (SQLite's data version of
// the connection, read in both places, moves on every commit of another connection), and
// when it changed no rows but those its statements named (a trigger may change others).
class CatalogueWrite
{
public:
    // `bookId` names the book whose row the write touches (0: none), for the cache.
    CatalogueWrite(QSqlDatabase db, BookListCache *cache, qint64 bookId = 0);
    ~CatalogueWrite();
    CatalogueWrite(const CatalogueWrite &) = delete;
    CatalogueWrite &operator=(const CatalogueWrite &) = delete;

    // False when the lock could not be had, or the catalogue is of a newer release;
    // errorText() says why.
    bool begin();
    // False when the commit failed (the transaction is then rolled back).
    bool commit();
    QString errorText() const { return m_error; }
    // A statement of the write changed this many rows itself.
    void changed(int rows) { m_changed += qMax(0, rows); }
    // The book the write touched, when it is known only once written (a new book's id).
    void setBookId(qint64 bookId) { m_bookId = bookId; }

private:
    bool run(const char *sql);
    qint64 number(const char *sql);

    QSqlDatabase m_db;
    BookListCache *m_cache;
    qint64 m_bookId;
    bool m_open = false;
    bool m_begun = false;
    CatalogueStamp m_before;
    qint64 m_version = -1;
    qint64 m_totalChanges = -1;
    qint64 m_changed = 0;
    QString m_error;
};

#endif
