#include "forms/loans/loansmodel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

LoansModel::LoansModel(QObject *parent) : QAbstractItemModel(parent)
{
}

template <typename Change> void LoansModel::reset(Change change)
{
    beginResetModel();
    change();
    endResetModel();
}

void LoansModel::setLoans(QVector<OpenLoan> loans)
{
    reset([&] { m_table.setLoans(std::move(loans)); });
}

void LoansModel::setLoans(QVector<OpenLoan> loans, const QDate &today, int periodDays)
{
    reset([&] {
        m_table.setLoans({});
        m_table.setToday(today);
        m_table.setPeriod(periodDays);
        m_table.setLoans(std::move(loans));
    });
}

void LoansModel::removeLoans(const QVector<qlonglong> &loanIds)
{
    reset([&] { m_table.removeLoans(loanIds); });
}

void LoansModel::setToday(const QDate &today)
{
    reset([&] { m_table.setToday(today); });
}

void LoansModel::setPeriod(int days)
{
    reset([&] { m_table.setPeriod(days); });
}

void LoansModel::setFilter(const QString &text)
{
    reset([&] { m_table.setFilter(text); });
}

void LoansModel::setGrouped(bool grouped)
{
    if (grouped != m_grouped)
        reset([&] { m_grouped = grouped; });
}

void LoansModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0)
        return;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QVector<qlonglong> loanIds;
    QVector<QString> borrowers;
    for (const QModelIndex &index : before) {
        const int loan = loanAt(index);
        loanIds << (loan >= 0 ? m_table.loans().at(loan).id : -1);
        borrowers << (loan < 0 && index.isValid() ? m_table.groups().value(index.row()).borrower
                                                  : QString());
    }
    m_table.setSort(column, order);
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        QModelIndex moved;
        if (loanIds[i] >= 0) {
            moved = indexOfLoan(loanIds[i]);
        } else {
            for (int group = 0; group < m_table.groups().size(); ++group) {
                if (m_table.groups()[group].borrower == borrowers[i])
                    moved = createIndex(group, 0, quintptr(0));
            }
        }
        after << (moved.isValid() ? moved.sibling(moved.row(), before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int LoansModel::loanAt(const QModelIndex &index) const
{
    if (!index.isValid())
        return -1;
    if (!m_grouped)
        return m_table.shown().value(index.row(), -1);
    const quintptr group = index.internalId();
    if (group == 0)
        return -1;
    return m_table.groups().value(int(group) - 1).loans.value(index.row(), -1);
}

QVector<int> LoansModel::loansAt(const QModelIndex &index) const
{
    const int loan = loanAt(index);
    if (loan >= 0)
        return {loan};
    if (m_grouped && index.isValid() && index.internalId() == 0)
        return m_table.groups().value(index.row()).loans;
    return {};
}

QModelIndex LoansModel::indexOfLoan(qlonglong loanId) const
{
    if (!m_grouped) {
        const QVector<int> &shown = m_table.shown();
        for (int row = 0; row < shown.size(); ++row) {
            if (m_table.loans().at(shown[row]).id == loanId)
                return createIndex(row, 0, quintptr(0));
        }
        return QModelIndex();
    }
    const QVector<LoanTable::Group> &groups = m_table.groups();
    for (int group = 0; group < groups.size(); ++group) {
        for (int row = 0; row < groups[group].loans.size(); ++row) {
            if (m_table.loans().at(groups[group].loans[row]).id == loanId)
                return createIndex(row, 0, quintptr(group + 1));
        }
    }
    return QModelIndex();
}

QVector<int> LoansModel::shownLoans() const
{
    if (!m_grouped)
        return m_table.shown();
    QVector<int> loans;
    for (const LoanTable::Group &group : m_table.groups())
        loans += group.loans;
    return loans;
}

QModelIndex LoansModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, quintptr(0));
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex LoansModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !m_grouped || child.internalId() == 0)
        return QModelIndex();
    return createIndex(int(child.internalId()) - 1, 0, quintptr(0));
}

int LoansModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_grouped ? m_table.groups().size() : m_table.shown().size();
    if (m_grouped && parent.internalId() == 0)
        return m_table.groups().value(parent.row()).loans.size();
    return 0;
}

int LoansModel::columnCount(const QModelIndex &) const
{
    return LoanTable::ColumnCount;
}

QString LoansModel::groupText(const LoanTable::Group &group)
{
    const QString name = group.borrower.isEmpty() ? tr("(no borrower)") : group.borrower;
    if (group.overdue > 0)
        return tr("%1 (books: %2, overdue: %3)").arg(name).arg(group.loans.size()).arg(group.overdue);
    return tr("%1 (books: %2)").arg(name).arg(group.loans.size());
}

QVariant LoansModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int loan = loanAt(index);
    if (loan < 0) {
        // A borrower's row.
        const LoanTable::Group group = m_table.groups().value(index.row());
        switch (role) {
        case Qt::DisplayRole:
            if (index.column() == LoanTable::BorrowerColumn)
                return groupText(group);
            return QVariant();
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        }
        return QVariant();
    }
    const OpenLoan &row = m_table.loans().at(loan);
    const bool overdue = m_table.isOverdue(loan);
    switch (role) {
    case Qt::DisplayRole:
        return m_table.text(loan, index.column());
    case Qt::ToolTipRole:
        if (overdue)
            return tr("Overdue: out longer than the loan period (days: %1)").arg(m_table.period());
        if (index.column() == LoanTable::DateColumn && !row.lent.isValid())
            return tr("This date cannot be read: it is shown as typed and sorts last.");
        return QVariant();
    case Qt::ForegroundRole:
        if (overdue)
            return QBrush(QColor(0xb0, 0x00, 0x20));
        return QVariant();
    case Qt::FontRole:
        if (overdue && index.column() == LoanTable::DaysColumn) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (index.column() == LoanTable::DaysColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    case LoanIdRole:
        return row.id;
    case BookIdRole:
        return row.bookId;
    }
    return QVariant();
}

QVariant LoansModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return LoanTable::caption(section);
    return QAbstractItemModel::headerData(section, orientation, role);
}
