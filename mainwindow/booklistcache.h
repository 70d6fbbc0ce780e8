#ifndef QUILLMERE_BOOKLISTCACHE_H
#define QUILLMERE_BOOKLISTCACHE_H

#include "storage/cataloguestamp.h"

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

    // Notes one write operation of the window, from before it opens the catalogue until
    // it is done; the book it touched (if any) is read again when next needed.
    class OwnWrite
    {
    public:
        OwnWrite(BookListCache &cache, int bookId = 0);
        ~OwnWrite();
        void setBookId(int bookId) { m_bookId = bookId; }

    private:
        BookListCache &m_cache;
        CatalogueStamp m_before;
        int m_bookId;
    };

    // True when the rows match the catalogue now (re-reading the touched books first).
    bool isCurrent();
    void reset(std::vector<Row> rows, const CatalogueStamp &stamp);
    void invalidate();

    const std::vector<Row> &rows() const { return m_rows; }
    // Index of the book among the rows, or -1.
    int indexOf(int bookId) const;
    // Books whose rows changed since the list widget last showed these rows.
    QSet<int> takeUnshown();

private:
    void noteOwnWrite(const CatalogueStamp &before, const CatalogueStamp &after, int bookId);
    bool rereadStale();

    std::vector<Row> m_rows;
    std::vector<int> m_ids; // the ids of m_rows, ascending
    CatalogueStamp m_stamp;
    bool m_valid = false;
    QSet<int> m_stale;
    QSet<int> m_unshown;
};

#endif
