#ifndef QUILLMERE_BOOKLISTCACHE_H
#define QUILLMERE_BOOKLISTCACHE_H

#include "core/store/cataloguestamp.h"
#include "core/store/isbnindex.h"
#include "core/store/listread.h"

#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The ids of the catalogue's books in id order, together with the stamp of the catalogue
// they were read from; the books list reads the texts of the rows it shows by id. The program's own writes
// keep it exact without reading every book again: each names the book it touched, and
// that row is read again by id, as long as nobody else committed in between (see
// CatalogueWrite). Any other change to the file makes it stale, and the callers then read
// the catalogue as usual.
class BookListCache
{
public:
    // Every book's id as "SELECT id FROM qmrmain ORDER BY id" returns them.
    struct Listing
    {
        std::vector<qint64> ids;
        bool complete = false; // false when the statement failed (the rows read so far)
        ListRead result = ListRead::Failed; // Busy: another program held the catalogue
        CatalogueStamp stamp;  // taken before the rows were read
    };
    // Reads the whole list; nothing when the catalogue does not open.
    static std::optional<Listing> read();

    // True when the rows match the catalogue now (re-reading the touched books first).
    bool isCurrent();
    // Keeps a complete listing; any other leaves the cache stale.
    void reset(Listing listing);
    void invalidate();

    // The books by ISBN, kept by the same writes as the ids, and forgotten with them.
    IsbnIndex &isbnIndex() { return m_isbns; }

    const std::vector<qint64> &ids() const { return m_ids; }
    int count() const { return int(m_ids.size()); }
    // Index of the book among the rows, or -1.
    int indexOf(qint64 bookId) const;
    // Books whose rows changed since the list widget last showed these rows.
    QSet<qint64> takeUnshown();

    // A write of the program's ended: `before` was read once its lock was held, `after`
    // once it ended; `alone` says no other connection committed in between. `bookId` is
    // the book whose row it touched (0: none).
    void noteWrite(const CatalogueStamp &before, const CatalogueStamp &after, bool alone,
                   qint64 bookId);

private:
    bool rereadStale();

    std::vector<qint64> m_ids; // ascending
    CatalogueStamp m_stamp;
    bool m_valid = false;
    QSet<qint64> m_stale;
    QSet<qint64> m_unshown;
    IsbnIndex m_isbns;
};

#endif
