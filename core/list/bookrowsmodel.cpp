#include "core/list/bookrowsmodel.h"

#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// "SELECT id, <columns> FROM qmrmain WHERE id IN (?, ?, ...)": one page of rows by id.
QString pageSql(const QStringList &columns, int count)
{
    return QStringLiteral("SELECT id, %1 FROM %2 WHERE id IN (%3)")
        .arg(CatalogueSchema::listed(columns), QLatin1String(CatalogueSchema::BooksTable),
             CatalogueSchema::placeholders(count));
}

} // namespace

BookRowsModel::BookRowsModel(const QStringList &columns, QObject *parent)
    : QAbstractTableModel(parent), m_columns(columns), m_captions(columns)
{
    m_retry.setSingleShot(true);
    m_retry.setInterval(RetryMs);
    connect(&m_retry, &QTimer::timeout, this, &BookRowsModel::retryUnread);
}

void BookRowsModel::setCaptions(const QStringList &captions)
{
    m_captions = captions;
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

void BookRowsModel::setIds(std::vector<qint64> ids)
{
    beginResetModel();
    m_ids = std::move(ids);
    // Room for the books that join one at a time, so that none of them copies the whole
    // array to a new one.
    m_ids.reserve(m_ids.size() + m_ids.size() / 16 + 16);
    m_pages.clear();
    m_unread.clear();
    m_retry.stop();
    m_typed.clear();
    m_largest.reset();
    endResetModel();
}

qint64 BookRowsModel::largestId() const
{
    if (!m_largest)
        m_largest = m_ids.empty() ? 0 : *std::max_element(m_ids.begin(), m_ids.end());
    return *m_largest;
}

qint64 BookRowsModel::idAt(int row) const
{
    return row >= 0 && row < int(m_ids.size()) ? m_ids[std::size_t(row)] : 0;
}

// One pass over the ids costs less than keeping an index of a million rows up to date
// through every row that joins or leaves.
int BookRowsModel::rowOf(qint64 id) const
{
    // The book asked for is most often the one asked for last, or the one that just joined.
    if (m_lastRow >= 0 && std::size_t(m_lastRow) < m_ids.size() && m_ids[std::size_t(m_lastRow)] == id)
        return m_lastRow;
    const auto at = std::find(m_ids.begin(), m_ids.end(), id);
    if (at == m_ids.end())
        return -1;
    m_lastRow = int(at - m_ids.begin());
    return m_lastRow;
}

void BookRowsModel::insertId(int row, qint64 id)
{
    row = std::clamp(row, 0, int(m_ids.size()));
    beginInsertRows(QModelIndex(), row, row);
    m_ids.insert(m_ids.begin() + row, id);
    if (m_largest)
        m_largest = std::max(*m_largest, id);
    forgetFrom(row);
    m_lastRow = row;
    endInsertRows();
}

void BookRowsModel::removeId(int row)
{
    if (row < 0 || row >= int(m_ids.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    if (m_largest && *m_largest == m_ids[std::size_t(row)])
        m_largest.reset();
    m_ids.erase(m_ids.begin() + row);
    forgetFrom(row);
    endRemoveRows();
}

void BookRowsModel::forgetFrom(int row)
{
    const int firstPage = row / PageRows;
    const QList<int> kept = m_pages.keys();
    for (int number : kept) {
        if (number >= firstPage)
            m_pages.remove(number);
    }
    for (auto unread = m_unread.begin(); unread != m_unread.end();) {
        if (*unread >= firstPage)
            unread = m_unread.erase(unread);
        else
            ++unread;
    }
    m_typed.clear();
}

void BookRowsModel::readRows(int first, int last) const
{
    for (int number = std::max(first, 0) / PageRows; number <= last / PageRows; ++number) {
        if (number * PageRows >= int(m_ids.size()))
            break;
        page(number);
    }
}

void BookRowsModel::forgetTexts()
{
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
        const int number = row / PageRows;
        if (Page *rows = m_pages.object(number)) {
            ListRead result = ListRead::Done;
            const std::optional<Page> texts =
                readTexts(std::size_t(row), std::size_t(row) + 1, result, m_unread.isEmpty() && ListReads::waitsForLocks());
            if (texts) {
                (*rows)[std::size_t(row % PageRows)] = texts->front();
            } else {
                // The page's other rows may be as old: all of it is read again.
                m_pages.remove(number);
                notRead(number, result);
            }
        }
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
}

int BookRowsModel::rowCount(const QModelIndex &parent) const
{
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
    if (!m_typed.isEmpty()) {
        const auto typed = m_typed.constFind(qMakePair(index.row(), index.column()));
        if (typed != m_typed.constEnd())
            return *typed;
    }
    const Page *rows = page(index.row() / PageRows);
    if (!rows) {
        // Not read yet: only the id is known without the catalogue.
        if (m_columns.at(index.column()) == QLatin1String("id"))
            return QString::number(idAt(index.row()));
        return QString();
    }
    const std::size_t at = std::size_t(index.row() % PageRows);
    return at < rows->size() ? (*rows)[at].value(index.column()) : QString();
}

QVariant BookRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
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
    // Not read again at each of its cells: the retry reads it.
    if (m_unread.contains(number))
        return nullptr;
    const std::size_t first = std::size_t(number) * PageRows;
    ListRead result = ListRead::Done;
    std::optional<Page> read = readTexts(first, std::min(m_ids.size(), first + PageRows), result,
                                         m_unread.isEmpty() && ListReads::waitsForLocks());
    if (!read) {
        notRead(number, result);
        return nullptr;
    }
    auto *kept = new Page(std::move(*read));
    m_pages.insert(number, kept);
    return kept;
}

void BookRowsModel::notRead(int number, ListRead result) const
{
    const bool first = m_unread.isEmpty();
    m_unread.insert(number);
    if (!m_retry.isActive())
        m_retry.start();
    if (!first)
        return;
    // Told after the view's paint that asked for the rows, not in the middle of it.
    auto *self = const_cast<BookRowsModel *>(this);
    const bool busy = result == ListRead::Busy;
    QMetaObject::invokeMethod(self, [self, busy] { emit self->rowsNotRead(busy); }, Qt::QueuedConnection);
}

void BookRowsModel::retryUnread()
{
    QList<int> numbers = m_unread.values();
    std::sort(numbers.begin(), numbers.end());
    for (int number : qAsConst(numbers)) {
        const std::size_t first = std::size_t(number) * PageRows;
        if (first >= m_ids.size()) {
            m_unread.remove(number);
            continue;
        }
        const std::size_t end = std::min(m_ids.size(), first + PageRows);
        ListRead result = ListRead::Done;
        std::optional<Page> read = readTexts(first, end, result, false);
        if (!read)
            break;
        m_unread.remove(number);
        m_pages.insert(number, new Page(std::move(*read)));
        emit dataChanged(index(int(first), 0), index(int(end) - 1, columnCount() - 1));
    }
    if (!m_unread.isEmpty())
        m_retry.start();
}

// A book deleted meanwhile shows empty cells until the list is brought up to date.
std::optional<BookRowsModel::Page> BookRowsModel::readTexts(std::size_t first, std::size_t end,
                                                           ListRead &result, bool wait) const
{
    result = ListRead::Done;
    Page rows(end > first ? end - first : 0, QStringList());
    if (first >= end)
        return rows;
    QHash<qint64, int> slotOfId;
    for (std::size_t row = first; row < end; ++row)
        slotOfId.insert(m_ids[row], int(row - first));
    CatalogueConnection catalogue;
    if (!catalogue.isOpen()) {
        result = ListRead::Failed;
        return std::nullopt;
    }
    const ListReads::LockWait lockWait(catalogue.database(), wait);
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(pageSql(m_columns, int(end - first)))) {
        result = ListReads::noted(query.lastError());
        return std::nullopt;
    }
    for (std::size_t row = first; row < end; ++row)
        query.addBindValue(m_ids[row]);
    if (!query.exec()) {
        result = ListReads::noted(query.lastError());
        return std::nullopt;
    }
    while (query.next()) {
        const int slot = slotOfId.value(query.value(0).toLongLong(), -1);
        if (slot < 0)
            continue;
        QStringList texts;
        for (int column = 0; column < m_columns.size(); ++column)
            texts << query.value(column + 1).toString();
        rows[std::size_t(slot)] = texts;
    }
    result = ListReads::noted(query.lastError());
    if (result != ListRead::Done)
        return std::nullopt;
    return rows;
}
