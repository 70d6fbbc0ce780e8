#include "core/list/listorder.h"

#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/store/bulkread.h"

#include <QCollatorSortKey>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <numeric>
#include <thread>

namespace ListOrder {

namespace {

// %1 the column. No order is asked for, so SQLite may read the books' index instead of the
// whole table; the ids settle ties here.
const char *const ColumnSql = "SELECT id, %1 FROM %2";
const char *const IdsSql = "SELECT id FROM %1";
// One book's text of the column.
const char *const TextSql = "SELECT %1 FROM %2 WHERE id = ?";

// Empty or only white space: such texts sort last either way.
bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// A sort key per row compares far faster than the collator does on each pair. Making the
// keys is most of a sort's cost, so a long list has its second half's made on another
// core, by a collator of its own (one is not shared between threads).
std::vector<QCollatorSortKey> sortKeys(std::vector<QString> texts, const QCollator &collator)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    const std::size_t half = texts.size() >= 20000 && QThread::idealThreadCount() > 1 ? texts.size() / 2 : 0;
    std::vector<QCollatorSortKey> secondHalf;
    std::thread other;
    if (half > 0) {
        secondHalf.reserve(texts.size() - half);
        other = std::thread([&] {
            QCollator own(collator.locale());
            own.setCaseSensitivity(collator.caseSensitivity());
            own.setNumericMode(collator.numericMode());
            own.setIgnorePunctuation(collator.ignorePunctuation());
            for (std::size_t at = half; at < texts.size(); ++at) {
                secondHalf.push_back(own.sortKey(texts[at]));
                texts[at] = QString();
            }
        });
    }
    const std::size_t mine = half > 0 ? half : texts.size();
    // Each text goes once its key is made, so a million books never hold both whole.
    for (std::size_t at = 0; at < mine; ++at) {
        keys.push_back(collator.sortKey(texts[at]));
        texts[at] = QString();
    }
    if (other.joinable())
        other.join();
    for (QCollatorSortKey &key : secondHalf)
        keys.push_back(std::move(key));
    return keys;
}

} // namespace

QCollator collator(const QLocale &locale)
{
    // The "C" locale would compare code points (and letter case); its texts are English.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

std::vector<qint64> byText(std::vector<std::pair<qint64, QString>> rows, const QCollator &collator,
                        Qt::SortOrder order)
{
    SortedBooks sorted;
    sorted.sort(std::move(rows), collator);
    return sorted.ids(order);
}

std::optional<std::vector<qint64>> books(const QString &column, Qt::SortOrder order,
                                      const QCollator &collator)
{
    if (column != QLatin1String("id")) {
        SortedBooks sorted;
        if (sorted.read(column, collator) != ListRead::Done)
            return std::nullopt;
        return sorted.ids(order);
    }
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return std::nullopt;
    const ListReads::LockWait wait(catalogue.database());
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.exec(QString::fromLatin1(IdsSql).arg(QLatin1String(CatalogueSchema::BooksTable)))) {
        ListReads::noted(query.lastError());
        return std::nullopt;
    }
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    if (ListReads::noted(query.lastError()) != ListRead::Done)
        return std::nullopt;
    std::sort(ids.begin(), ids.end());
    if (order == Qt::DescendingOrder)
        std::reverse(ids.begin(), ids.end());
    return ids;
}

ListRead SortedBooks::read(const QString &column, const QCollator &collator)
{
    std::vector<std::pair<qint64, QString>> rows;
    {
        CatalogueConnection catalogue;
        if (!catalogue.isOpen())
            return ListRead::Failed;
        const ListReads::LockWait wait(catalogue.database());
        const ListRead result = BulkRead::idsAndTexts(
            catalogue.database(), QString::fromLatin1(ColumnSql).arg(column, QLatin1String(CatalogueSchema::BooksTable)),
            rows);
        if (result != ListRead::Done)
            return result;
    }
    sort(std::move(rows), collator);
    m_column = column;
    return ListRead::Done;
}

void SortedBooks::sort(std::vector<std::pair<qint64, QString>> rows, const QCollator &collator)
{
    clear();
    m_collator = collator;
    // Ids first, so equal texts keep id order after a stable sort.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qint64> empty;
    std::vector<QString> texts;
    std::vector<qint64> keyIds;
    texts.reserve(rows.size());
    keyIds.reserve(rows.size());
    for (auto &row : rows) {
        if (isBlank(row.second)) {
            empty.push_back(row.first);
            continue;
        }
        texts.push_back(std::move(row.second));
        keyIds.push_back(row.first);
    }
    const std::size_t count = rows.size();
    rows = {};
    const std::vector<QCollatorSortKey> keys = sortKeys(std::move(texts), collator);
    std::vector<qint64> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0;
    });
    // Room for the books the program's writes add one at a time.
    const std::size_t room = count + count / 16 + 16;
    m_ids.reserve(room);
    m_tied.reserve(room);
    for (std::size_t at = 0; at < positions.size(); ++at) {
        m_ids.push_back(keyIds[std::size_t(positions[at])]);
        m_tied.push_back(at > 0 && keys[std::size_t(positions[at])].compare(keys[std::size_t(positions[at - 1])]) == 0);
    }
    m_withText = m_ids.size();
    m_ids.insert(m_ids.end(), empty.begin(), empty.end());
    m_tied.insert(m_tied.end(), empty.size(), false);
    m_valid = true;
}

bool SortedBooks::madeFor(const QString &column, const QCollator &collator) const
{
    return m_valid && m_column == column && m_collator.locale() == collator.locale();
}

void SortedBooks::clear()
{
    m_valid = false;
    m_column.clear();
    m_ids.clear();
    m_tied.clear();
    m_withText = 0;
}

std::vector<qint64> SortedBooks::ids(Qt::SortOrder order) const
{
    if (order == Qt::AscendingOrder)
        return m_ids;
    // The runs of equal texts in reverse order, each keeping its id order; the books with an
    // empty text stay last.
    std::vector<qint64> ids;
    ids.reserve(m_ids.size());
    std::size_t end = m_withText;
    while (end > 0) {
        std::size_t start = end - 1;
        while (start > 0 && m_tied[start])
            --start;
        ids.insert(ids.end(), m_ids.begin() + std::ptrdiff_t(start), m_ids.begin() + std::ptrdiff_t(end));
        end = start;
    }
    ids.insert(ids.end(), m_ids.begin() + std::ptrdiff_t(m_withText), m_ids.end());
    return ids;
}

int SortedBooks::rowOf(qint64 id, Qt::SortOrder order) const
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end())
        return -1;
    const std::size_t at = std::size_t(found - m_ids.begin());
    if (order == Qt::AscendingOrder || at >= m_withText)
        return int(at);
    // Turned round, the runs of equal texts come in reverse order, each in id order.
    std::size_t start = at;
    while (start > 0 && m_tied[start])
        --start;
    std::size_t end = at + 1;
    while (end < m_withText && m_tied[end])
        ++end;
    return int((m_withText - end) + (at - start));
}

bool SortedBooks::update(const QSet<qint64> &books)
{
    // Past a few hundred books one sort of the whole is as quick.
    if (!m_valid || books.size() > 500) {
        clear();
        return false;
    }
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return false;
    const ListReads::LockWait wait(catalogue.database());
    QSqlQuery query(catalogue.database());
    if (!ListReads::prepare(query, QString::fromLatin1(TextSql).arg(m_column, QLatin1String(CatalogueSchema::BooksTable)))) {
        clear();
        return false;
    }
    m_text = &query;
    // Every book written leaves first: one still in its old place would be compared with
    // by its new text, and a book put beside it would take a wrong place or run.
    for (qint64 id : books)
        remove(id);
    bool ok = true;
    for (qint64 id : books) {
        std::optional<QString> text;
        if (!textOf(id, text)) {
            ok = false;
            break;
        }
        if (text && !insert(id, *text)) {
            ok = false;
            break;
        }
    }
    m_text = nullptr;
    if (!ok)
        clear();
    return ok;
}

bool SortedBooks::textOf(qint64 id, std::optional<QString> &text) const
{
    m_text->addBindValue(id);
    if (!m_text->exec()) {
        ListReads::noted(m_text->lastError());
        return false;
    }
    if (m_text->next())
        text = m_text->value(0).toString();
    else
        text.reset();
    const bool ok = ListReads::noted(m_text->lastError()) == ListRead::Done;
    m_text->finish();
    return ok;
}

void SortedBooks::remove(qint64 id)
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    if (found == m_ids.end())
        return;
    const std::size_t at = std::size_t(found - m_ids.begin());
    const bool headedRun = !m_tied[at];
    m_ids.erase(found);
    m_tied.erase(m_tied.begin() + std::ptrdiff_t(at));
    if (at < m_withText) {
        --m_withText;
        // The book that followed in the same run now heads it.
        if (headedRun && at < m_withText)
            m_tied[at] = false;
    }
}

bool SortedBooks::insert(qint64 id, const QString &text)
{
    if (isBlank(text)) {
        const auto at = std::lower_bound(m_ids.begin() + std::ptrdiff_t(m_withText), m_ids.end(), id);
        m_tied.insert(m_tied.begin() + (at - m_ids.begin()), false);
        m_ids.insert(at, id);
        return true;
    }
    const QCollatorSortKey key = m_collator.sortKey(text);
    // The texts of the books compared with, read one at a time: a handful per book.
    auto compareWith = [&](std::size_t at, int &compared) {
        std::optional<QString> other;
        if (!textOf(m_ids[at], other) || !other)
            return false;
        compared = m_collator.sortKey(*other).compare(key);
        return true;
    };
    std::size_t low = 0;
    std::size_t high = m_withText;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        int compared = 0;
        if (!compareWith(middle, compared))
            return false;
        if (compared < 0 || (compared == 0 && m_ids[middle] < id))
            low = middle + 1;
        else
            high = middle;
    }
    int before = 1;
    if (low > 0 && !compareWith(low - 1, before))
        return false;
    int after = 1;
    if (low < m_withText && !compareWith(low, after))
        return false;
    m_ids.insert(m_ids.begin() + std::ptrdiff_t(low), id);
    m_tied.insert(m_tied.begin() + std::ptrdiff_t(low), before == 0);
    // The book that follows is in the run of this one exactly when their texts are equal.
    if (low + 1 < m_tied.size())
        m_tied[low + 1] = after == 0;
    ++m_withText;
    return true;
}

} // namespace ListOrder
