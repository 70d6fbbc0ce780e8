#ifndef QUILLMERE_ISBNINDEX_H
#define QUILLMERE_ISBNINDEX_H

#include "core/store/cataloguestamp.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

// The books by ISBN as the one rule of telling ISBNs apart compares them (the SQL function
// Isbn::SqlFunctionName on each book's ISBN), so that looking a code up does not run the
// rule over every book. It is kept as BookListCache keeps its ids: read whole on the first
// look-up, mended after each write of the program's by reading again the one book that
// write names, and read whole again once anybody else wrote the file (its stamp moved) or
// a write of the program's touched more than it names.
//
// Each book is held as a hash of its ISBN, 16 bytes a book: a hash only names candidates,
// which the caller confirms in the catalogue with the rule itself.
class IsbnIndex
{
public:
    // The books, in ascending id order, whose ISBN may be `normalised` (an ISBN as
    // Isbn::normalised gives it, not empty). Nothing when the catalogue could not be read;
    // `error` then says why.
    std::optional<std::vector<qint64>> candidates(const QSqlDatabase &db, const QString &normalised,
                                                  QString *error);

    // A write of the program's ended, as BookListCache::noteWrite is told of it.
    void noteWrite(const CatalogueStamp &before, const CatalogueStamp &after, bool alone,
                   qint64 bookId);
    // Nothing read before holds.
    void invalidate();

private:
    struct Book
    {
        quint64 hash;
        qint64 id;
    };

    static bool hashOrder(const Book &a, const Book &b);
    bool readAll(const QSqlDatabase &db, QString *error);
    bool rereadStale(const QSqlDatabase &db, QString *error);
    void forget(qint64 id);
    void add(qint64 id, quint64 hash);

    std::vector<Book> m_byHash; // ordered by hash, then id
    std::vector<Book> m_byId;   // the same books, ordered by id
    CatalogueStamp m_stamp;
    bool m_valid = false;
    QSet<qint64> m_stale; // books written since they were read
};

#endif
