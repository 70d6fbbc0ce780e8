#include "core/list/bookslist.h"

#include "core/model/bookfields.h"

#include <algorithm>

QStringList BooksList::columns()
{
    return {QStringLiteral("id"), QLatin1String(BookFields[TitleField].column),
            QLatin1String(BookFields[GenreField].column),
            QLatin1String(BookFields[DatePubField].column)};
}

BooksList::BooksList(const QStringList &columns) : m_columns(columns) {}

void BooksList::setSort(int column, Qt::SortOrder order)
{
    m_sortColumn = column >= 0 && column < m_columns.size() ? column : 0;
    m_sortOrder = order;
}

bool BooksList::setLocale(const QLocale &locale)
{
    m_locale = locale;
    if (m_sortColumn == 0 || m_byId || !m_sorted.isValid() ||
        m_sorted.madeFor(sortedColumn(), ListOrder::collator(m_locale)))
        return false;
    if (order() != ListRead::Done)
        return false;
    showListed();
    return true;
}

BooksList::Refill BooksList::refresh()
{
    Refill refill;
    if (m_cache.isCurrent()) {
        const QSet<qint64> written = m_cache.takeUnshown();
        refill.changed = !written.isEmpty();
        refill.written = written;
        if (!refill.changed && m_listedCount == m_cache.ids().size())
            return refill;
        if (refill.changed && follow(written, refill))
            return refill;
    } else {
        std::optional<BookListCache::Listing> listing = BookListCache::read();
        if (!listing) {
            refill.result = ListRead::Failed;
            return refill;
        }
        // Another program holding the catalogue leaves the list as it was.
        if (listing->result == ListRead::Busy) {
            refill.result = ListRead::Busy;
            return refill;
        }
        // A statement that failed gives no rows, or the rows it read.
        m_cache.reset(std::move(*listing));
        refill.changed = true;
    }
    const ListRead ordered = order();
    if (ordered == ListRead::Busy) {
        // The next refill reads every book again.
        m_cache.invalidate();
        refill.result = ListRead::Busy;
        return refill;
    }
    // Books whose texts cannot be read are listed by id.
    if (ordered == ListRead::Failed)
        m_byId = true;
    showListed();
    refill.reset = true;
    return refill;
}

ListRead BooksList::sortBy(int column)
{
    const int previousColumn = m_sortColumn;
    const Qt::SortOrder previousOrder = m_sortOrder;
    ListRead read = ListRead::Done;
    if (column == m_sortColumn) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        // The order kept is read the other way round: the empty texts stay last, and equal
        // texts keep their id order.
        if (m_sortColumn != 0 &&
            (m_byId || !m_sorted.madeFor(sortedColumn(), ListOrder::collator(m_locale))))
            read = order();
    } else {
        m_sortColumn = column >= 0 && column < m_columns.size() ? column : 0;
        m_sortOrder = Qt::AscendingOrder;
        read = order();
    }
    if (read != ListRead::Done) {
        m_sortColumn = previousColumn;
        m_sortOrder = previousOrder;
        return read;
    }
    showListed();
    return read;
}

void BooksList::setFilter(std::optional<std::vector<qint64>> matching)
{
    m_filter = std::move(matching);
    showListed();
}

ListRead BooksList::order()
{
    if (m_sortColumn == 0) {
        m_sorted.clear();
        m_byId = true;
        return ListRead::Done;
    }
    const ListRead read = m_sorted.read(sortedColumn(), ListOrder::collator(m_locale));
    if (read == ListRead::Done)
        m_byId = false;
    return read;
}

std::vector<qint64> BooksList::listed() const
{
    if (!m_byId)
        return m_sorted.ids(m_sortOrder);
    std::vector<qint64> ids = m_cache.ids();
    if (m_sortColumn == 0 && m_sortOrder == Qt::DescendingOrder)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

void BooksList::showListed()
{
    std::vector<qint64> all = listed();
    m_listedCount = all.size();
    if (!m_filter) {
        m_shown = std::move(all);
        // Room for the books that join one at a time (see follow()).
        m_shown.reserve(m_shown.size() + m_shown.size() / 16 + 16);
        return;
    }
    m_shown.clear();
    m_shown.reserve(m_filter->size());
    for (qint64 id : all) {
        if (std::binary_search(m_filter->begin(), m_filter->end(), id))
            m_shown.push_back(id);
    }
}

int BooksList::listedRow(qint64 id) const
{
    if (!m_byId)
        return m_sorted.rowOf(id, m_sortOrder);
    const int at = m_cache.indexOf(id);
    if (at < 0 || m_sortColumn != 0 || m_sortOrder == Qt::AscendingOrder)
        return at;
    return m_cache.count() - 1 - at;
}

bool BooksList::follow(const QSet<qint64> &written, Refill &refill)
{
    // The cache has these books' rows already; a sorted order reads their texts.
    if (!m_byId && !m_sorted.update(written))
        return false;
    if (m_filter) {
        // The filter runs again for the catalogue as it now stands; until then the books
        // it matched stay, where the list still has them.
        showListed();
        refill.reset = true;
        return true;
    }
    struct Move
    {
        int from;
        int to;
        qint64 id;
    };
    std::vector<Move> moves;
    bool moved = false;
    for (qint64 id : written) {
        const auto at = std::find(m_shown.begin(), m_shown.end(), id);
        const Move move{at != m_shown.end() ? int(at - m_shown.begin()) : -1, listedRow(id), id};
        moved = moved || move.from != move.to;
        moves.push_back(move);
    }
    if (!moved)
        return true;
    // Every book written leaves first, from the last row up, so each row named is the one
    // the user saw; then each joins at its new row, from the first down, so the rows above
    // it are final already.
    std::sort(moves.begin(), moves.end(), [](const Move &a, const Move &b) { return a.from > b.from; });
    for (const Move &move : moves) {
        if (move.from < 0)
            break;
        m_shown.erase(m_shown.begin() + move.from);
        refill.edits.push_back({Edit::Remove, move.from, move.id});
    }
    std::sort(moves.begin(), moves.end(), [](const Move &a, const Move &b) { return a.to < b.to; });
    for (const Move &move : moves) {
        if (move.to < 0)
            continue;
        if (move.to > int(m_shown.size()))
            break;
        m_shown.insert(m_shown.begin() + move.to, move.id);
        refill.edits.push_back({Edit::Insert, move.to, move.id});
    }
    m_listedCount = m_byId ? m_cache.ids().size() : m_sorted.count();
    // Rows that do not add up to the whole list are made anew.
    if (m_shown.size() != m_listedCount) {
        refill.edits.clear();
        showListed();
        refill.reset = true;
    }
    return true;
}
