#include "core/listorder.h"

#include "core/catalogue.h"
#include "core/catalogueschema.h"

#include <QCollatorSortKey>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <numeric>

namespace ListOrder {

namespace {

// %1 the column. Rows come in id order, which settles ties.
const char *const ColumnSql = "SELECT id, %1 FROM %2 ORDER BY id";
const char *const IdsSql = "SELECT id FROM %1 ORDER BY id";

} // namespace

QCollator collator(const QLocale &locale)
{
    // The "C" locale would compare code points (and letter case); its texts are English.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

std::vector<int> byText(std::vector<std::pair<int, QString>> rows, const QCollator &collator,
                        Qt::SortOrder order)
{
    // Ids first, so equal texts keep id order after a stable sort.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<int> ids;
    ids.reserve(rows.size());
    std::vector<int> empty;
    // A sort key per row compares far faster than the collator does on each pair.
    std::vector<QCollatorSortKey> keys;
    std::vector<int> keyIds;
    keys.reserve(rows.size());
    keyIds.reserve(rows.size());
    for (auto &row : rows) {
        if (row.second.trimmed().isEmpty()) {
            empty.push_back(row.first);
            continue;
        }
        keys.push_back(collator.sortKey(row.second));
        keyIds.push_back(row.first);
        row.second = QString();
    }
    std::vector<int> positions(keys.size());
    std::iota(positions.begin(), positions.end(), 0);
    const bool descending = order == Qt::DescendingOrder;
    std::stable_sort(positions.begin(), positions.end(), [&](int a, int b) {
        const int compared = keys[std::size_t(a)].compare(keys[std::size_t(b)]);
        return descending ? compared > 0 : compared < 0;
    });
    for (int position : positions)
        ids.push_back(keyIds[std::size_t(position)]);
    ids.insert(ids.end(), empty.begin(), empty.end());
    return ids;
}

std::optional<std::vector<int>> books(const QString &column, Qt::SortOrder order,
                                      const QCollator &collator)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return std::nullopt;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    const QLatin1String table(CatalogueSchema::BooksTable);
    const bool byId = column == QLatin1String("id");
    if (!query.exec(byId ? QString::fromLatin1(IdsSql).arg(table)
                         : QString::fromLatin1(ColumnSql).arg(column, table)))
        return std::nullopt;
    if (byId) {
        std::vector<int> ids;
        while (query.next())
            ids.push_back(query.value(0).toInt());
        if (query.lastError().isValid())
            return std::nullopt;
        if (order == Qt::DescendingOrder)
            std::reverse(ids.begin(), ids.end());
        return ids;
    }
    std::vector<std::pair<int, QString>> rows;
    while (query.next())
        rows.emplace_back(query.value(0).toInt(), query.value(1).toString());
    if (query.lastError().isValid())
        return std::nullopt;
    return byText(std::move(rows), collator, order);
}

} // namespace ListOrder
