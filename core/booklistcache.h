#ifndef QUILLMERE_BOOKLISTCACHE_H
#define QUILLMERE_BOOKLISTCACHE_H

#include "core/catalogue.h"
#include "core/cataloguestamp.h"

#include <QSet>
#include <QString>

#include <array>
#include <vector>

// What "SELECT id, tytul, gatunek, rok_wyd FROM qmrmain" returned, in id order, together
// with the stamp of the catalogue it was read from. The window's own writes keep it exact
// without reading every book again: each names the book it touched, and that row is read
// again by id, as long as nobody else wrote the catalogue in between. Any other change
// to the file makes it stale, and the callers then read the catalogue as usual.
class BookListCache
{
public:
    static constexpr int Columns = 4; // id, title, genre, publication date
    using Row = std::array<QString, Columns>;

    // Opens the catalogue for one write operation of the window, as CatalogueConnection
    // does, and notes the write: the catalogue's stamp is taken before it opens and again
    // after it closes, and the book it touched (if any) is read again when next needed.
    // The window opens the catalogue for a write only through this, so no write of its
    // own can leave the rows behind.
    class CatalogueWrite;

    // True when the rows match the catalogue now (re-reading the touched books first).
    bool isCurrent();
    // `ids` holds the id of each row, as read with it.
    void reset(std::vector<Row> rows, std::vector<int> ids, const CatalogueStamp &stamp);
    void invalidate();

    const std::vector<Row> &rows() const { return m_rows; }
    // Index of the book among the rows, or -1.
    int indexOf(int bookId) const;
    // Books whose rows changed since the list widget last showed these rows.
    QSet<int> takeUnshown();

private:
    // Notes one write from its construction (before the catalogue opens) to its
    // destruction (after it closed).
    class OwnWrite
    {
    public:
        OwnWrite(BookListCache &cache, int bookId);
        ~OwnWrite();
        OwnWrite(const OwnWrite &) = delete;
        OwnWrite &operator=(const OwnWrite &) = delete;
        void setBookId(int bookId) { m_bookId = bookId; }

    private:
        BookListCache &m_cache;
        CatalogueStamp m_before;
        int m_bookId;
    };

    void noteOwnWrite(const CatalogueStamp &before, const CatalogueStamp &after, int bookId);
    bool rereadStale();

    std::vector<Row> m_rows;
    std::vector<int> m_ids; // the ids of m_rows, ascending
    CatalogueStamp m_stamp;
    bool m_valid = false;
    QSet<int> m_stale;
    QSet<int> m_unshown;
};

// The marker is the first base, so it is made before the catalogue opens and destroyed
// after it closed.
class BookListCache::CatalogueWrite : private BookListCache::OwnWrite, public CatalogueConnection
{
public:
    explicit CatalogueWrite(BookListCache &cache, int bookId = 0) : OwnWrite(cache, bookId) {}
    // The book the write touched, when it is known only once written (a new book's id).
    using OwnWrite::setBookId;
};

#endif
