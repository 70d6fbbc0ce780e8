#ifndef QUILLMERE_BOOKLISTCACHE_H
#define QUILLMERE_BOOKLISTCACHE_H

#include "core/cataloguestamp.h"

#include <QSet>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// The books as the books list shows them (id, title, genre, publication date), in id order,
// together with the stamp of the catalogue they were read from. The program's own writes
// keep it exact without reading every book again: each names the book it touched, and
// that row is read again by id, as long as nobody else committed in between (see
// CatalogueWrite). Any other change to the file makes it stale, and the callers then read
// the catalogue as usual.
class BookListCache
{
public:
    static constexpr int Columns = 4; // id, title, genre, publication date
    using Row = std::array<QString, Columns>;

    // Every book's row as "SELECT id, tytul, gatunek, rok_wyd FROM qmrmain" returns them.
    struct Listing
    {
        std::vector<Row> rows;
        std::vector<int> ids;  // the id of each row, as read with it
        bool complete = false; // false when the statement failed (the rows read so far)
        CatalogueStamp stamp;  // taken before the rows were read
    };
    // Reads the whole list; nothing when the catalogue does not open.
    static std::optional<Listing> read();

    // True when the rows match the catalogue now (re-reading the touched books first).
    bool isCurrent();
    // Keeps a complete listing; any other leaves the cache stale.
    void reset(Listing listing);
    void invalidate();

    const std::vector<Row> &rows() const { return m_rows; }
    // Index of the book among the rows, or -1.
    int indexOf(int bookId) const;
    // Books whose rows changed since the list widget last showed these rows.
    QSet<int> takeUnshown();

    // A write of the program's ended: `before` was read once its lock was held, `after`
    // once it ended; `alone` says no other connection committed in between. `bookId` is
    // the book whose row it touched (0: none).
    void noteWrite(const CatalogueStamp &before, const CatalogueStamp &after, bool alone,
                   int bookId);

private:
    bool rereadStale();

    std::vector<Row> m_rows;
    std::vector<int> m_ids; // the ids of m_rows, ascending
    CatalogueStamp m_stamp;
    bool m_valid = false;
    QSet<int> m_stale;
    QSet<int> m_unshown;
};

#endif
