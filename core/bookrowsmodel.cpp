/*
 * Serves catalogue books to Qt views as a flat table that holds the ids of all rows but reads cell
 * texts a page at a time, when a cell or a range is asked for. page() answers from the cached
 * pages or has readTexts() query the missing one by id. Values typed by the user are kept apart by
 * row and column, cover the catalogue texts in data(), and are not written to the catalogue here.
 * Pages, typed values and the id index all depend on row positions, so setIds() discards them
 * together.
 */
#include "core/bookrowsmodel.h"

#include "core/catalogue.h"
#include "core/catalogueschema.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// "SELECT id, <columns> FROM qmrmain WHERE id IN (?, ?, ...)": one page of rows by id.
QString pageSql(const QStringList &columns, int count)
{
    // The id comes first, so column N of the model is value N + 1 of the result. `count` must
    // equal the number of ids that readTexts() binds.
    return QStringLiteral("SELECT id, %1 FROM %2 WHERE id IN (%3)")
        .arg(CatalogueSchema::listed(columns), QLatin1String(CatalogueSchema::BooksTable),
             CatalogueSchema::placeholders(count));
}

} // namespace

// The column names serve as captions until setCaptions() replaces them.
BookRowsModel::BookRowsModel(const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns), m_captions(columns)
{
}

void BookRowsModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    // Without columns the last section would be -1, which is no valid range to announce.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void BookRowsModel::setIds(std::vector<qint64> ids)
{
    // Everything keyed by row has to go between the begin and end of the reset: a typed value left
    // at row 3 would otherwise appear on whichever book lands there next.
    beginResetModel();
    m_ids = std::move(ids);
    m_rowOfId.clear();
    m_rowsIndexed = false;
    m_pages.clear();
    m_typed.clear();
    endResetModel();
}

qint64 BookRowsModel::idAt(int row) const
{
    // Returns 0 for a row outside the list.
    return row >= 0 && row < int(m_ids.size()) ? m_ids[std::size_t(row)] : 0;
}

int BookRowsModel::rowOf(qint64 id) const
{
    if (!m_rowsIndexed) {
        // Most lists are in id order, where a binary search needs no index.
        if (std::is_sorted(m_ids.begin(), m_ids.end())) {
            const auto at = std::lower_bound(m_ids.begin(), m_ids.end(), id);
            return at != m_ids.end() && *at == id ? int(at - m_ids.begin()) : -1;
        }
        // Built on the first lookup in an unsorted list and kept until setIds(). For ids 9, 4, 7
        // it maps 7 to row 2.
        m_rowOfId.reserve(int(m_ids.size()));
        for (int row = 0; row < int(m_ids.size()); ++row)
            m_rowOfId.insert(m_ids[std::size_t(row)], row);
        m_rowsIndexed = true;
    }
    return m_rowOfId.value(id, -1);
}

void BookRowsModel::readRows(int first, int last) const
{
    // Loads each page that the range touches: if PageRows were 100, rows 150 to 320 would need
    // pages 1, 2 and 3. The loop stops at the first page that would begin past the last id.
    for (int number = std::max(first, 0) / PageRows; number <= last / PageRows; ++number) {
        if (number * PageRows >= int(m_ids.size()))
            break;
        page(number);
    }
}

void BookRowsModel::forgetTexts()
{
    // Only the catalogue texts are dropped; typed values stay. The signal makes views ask again,
    // and data() then reads the pages they need.
    m_pages.clear();
    if (!m_ids.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void BookRowsModel::forgetTexts(const QSet<qint64> &books)
{
    for (qint64 id : books) {
        const int row = rowOf(id);
        if (row < 0)
            continue;
        // A page that is not cached needs no patching, as it will be read afresh when wanted.
        // readTexts() returns one entry for a one-row range even if the book is gone or the query
        // fails, so front() has an element to take.
        if (Page *rows = m_pages.object(row / PageRows))
            (*rows)[std::size_t(row % PageRows)] = readTexts(std::size_t(row), std::size_t(row) + 1).front();
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

int BookRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_ids.size());
}

int BookRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant BookRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        index.row() >= int(m_ids.size()) || index.column() >= m_columns.size())
        return QVariant();
    // Typed values are looked up before the page, so they win over the catalogue text for both
    // display and editing.
    if (!m_typed.isEmpty()) {
        const auto typed = m_typed.constFind(qMakePair(index.row(), index.column()));
        if (typed != m_typed.constEnd())
            return *typed;
    }
    const Page *rows = page(index.row() / PageRows);
    if (!rows)
        return QString();
    // If PageRows were 100, row 250 would be entry 50 of page 2. A book that could not be read has
    // an empty list there, for which value() yields an empty string where at() would be out of
    // range.
    const std::size_t at = std::size_t(index.row() % PageRows);
    return at < rows->size() ? (*rows)[at].value(index.column()) : QString();
}

QVariant BookRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections beyond the captions, and the vertical header, fall back to Qt's default numbering.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags BookRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (m_typing ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool BookRowsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Edits are accepted only while m_typing is set, the same condition under which flags() offers
    // cells as editable.
    if (!m_typing || !index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_typed.insert(qMakePair(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

const BookRowsModel::Page *BookRowsModel::page(int number) const
{
    if (const Page *cached = m_pages.object(number))
        return cached;
    // The last page may be shorter: with 250 ids and PageRows at 100, page 2 would cover rows 200
    // to 249.
    const std::size_t first = std::size_t(number) * PageRows;
    auto *read = new Page(readTexts(first, std::min(m_ids.size(), first + PageRows)));
    m_pages.insert(number, read);
    return read;
}

// A book deleted meanwhile shows empty cells until the list is brought up to date.
BookRowsModel::Page BookRowsModel::readTexts(std::size_t first, std::size_t end) const
{
    // One blank entry per row is laid out first, so every early return below still gives a page of
    // the expected length.
    Page rows(end > first ? end - first : 0, QStringList());
    if (first >= end)
        return rows;
    // SQL promises no order for an IN list, so each result is placed by its id. If rows 200 to 202
    // hold ids 9, 4, 7, the texts of book 7 go to slot 2 whenever they arrive.
    QHash<qint64, int> slotOfId;
    for (std::size_t row = first; row < end; ++row)
        slotOfId.insert(m_ids[row], int(row - first));
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return rows;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(pageSql(m_columns, int(end - first))))
        return rows;
    for (std::size_t row = first; row < end; ++row)
        query.addBindValue(m_ids[row]);
    if (!query.exec())
        return rows;
    while (query.next()) {
        const int slot = slotOfId.value(query.value(0).toLongLong(), -1);
        if (slot < 0)
            continue;
        QStringList texts;
        for (int column = 0; column < m_columns.size(); ++column)
            texts << query.value(column + 1).toString();
        rows[std::size_t(slot)] = texts;
    }
    return rows;
}
