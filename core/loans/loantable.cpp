#include "core/loans/loantable.h"

#include "core/model/bookfields.h"
#include "core/model/loandate.h"

#include <QHash>
#include <QSet>

#include <algorithm>

QString LoanTable::caption(int column)
{
    switch (column) {
    case BorrowerColumn:
        return detailFieldCaption(LoansTable, 0);
    case TitleColumn:
        return bookFieldCaption(TitleField);
    case DateColumn:
        return detailFieldCaption(LoansTable, 1);
    case DaysColumn:
        return tr("Days out");
    case ConditionColumn:
        return detailFieldCaption(LoansTable, 3);
    }
    return QString();
}

LoanTable::LoanTable() : m_today(LoanDate::today())
{
    // Names and titles sort as the user's language does (ł after l, ż last in Polish),
    // with letter case second and numbers by value.
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
}

void LoanTable::setLoans(QVector<OpenLoan> loans)
{
    m_loans = std::move(loans);
    rebuild();
}

void LoanTable::setToday(const QDate &today)
{
    m_today = today;
    rebuild();
}

void LoanTable::setPeriod(int days)
{
    m_period = qMax(0, days);
    rebuild();
}

void LoanTable::setFilter(const QString &text)
{
    m_filter = text.trimmed();
    rebuild();
}

void LoanTable::setSort(int column, Qt::SortOrder order)
{
    m_sortColumn = qBound(0, column, ColumnCount - 1);
    m_sortOrder = order;
    rebuild();
}

QString LoanTable::text(int loan, int column) const
{
    const OpenLoan &row = m_loans.at(loan);
    switch (column) {
    case BorrowerColumn:
        return row.borrower;
    case TitleColumn:
        return row.title;
    case DateColumn:
        return row.dateLent; // as typed, read or not
    case DaysColumn:
        return row.lent.isValid() ? QString::number(LoanDate::daysOut(row.lent, m_today))
                                  : QString();
    case ConditionColumn:
        return row.condition;
    }
    return QString();
}

QStringList LoanTable::texts(int loan) const
{
    QStringList list;
    for (int column = 0; column < ColumnCount; ++column)
        list << text(loan, column);
    return list;
}

bool LoanTable::isOverdue(int loan) const
{
    return LoanDate::isOverdue(m_loans.at(loan).lent, m_today, m_period);
}

int LoanTable::overdueCount() const
{
    int count = 0;
    for (int loan = 0; loan < m_loans.size(); ++loan)
        count += isOverdue(loan) ? 1 : 0;
    return count;
}

// The order of the sort column; an unreadable date comes last in either direction, and
// equal rows keep the register's order.
bool LoanTable::lessThan(int a, int b) const
{
    const OpenLoan &left = m_loans.at(a);
    const OpenLoan &right = m_loans.at(b);
    int order = 0;
    switch (m_sortColumn) {
    case BorrowerColumn:
        order = m_collator.compare(left.borrower, right.borrower);
        break;
    case TitleColumn:
        order = m_collator.compare(left.title, right.title);
        break;
    case DateColumn:
    case DaysColumn: {
        if (left.lent.isValid() != right.lent.isValid())
            return left.lent.isValid();
        order = LoanDate::compare(left.lent, right.lent);
        // More days out is an earlier date.
        if (m_sortColumn == DaysColumn)
            order = -order;
        break;
    }
    case ConditionColumn:
        order = m_collator.compare(left.condition, right.condition);
        break;
    }
    if (order != 0)
        return m_sortOrder == Qt::AscendingOrder ? order < 0 : order > 0;
    return left.id < right.id;
}

void LoanTable::rebuild()
{
    m_shown.clear();
    for (int loan = 0; loan < m_loans.size(); ++loan) {
        const OpenLoan &row = m_loans.at(loan);
        if (m_filter.isEmpty() || row.borrower.contains(m_filter, Qt::CaseInsensitive)
            || row.title.contains(m_filter, Qt::CaseInsensitive))
            m_shown.append(loan);
    }
    std::stable_sort(m_shown.begin(), m_shown.end(),
                     [this](int a, int b) { return lessThan(a, b); });
    regroup();
}

void LoanTable::removeLoans(const QVector<qlonglong> &loanIds)
{
    const QSet<qlonglong> gone(loanIds.begin(), loanIds.end());
    // Each loan's index among those left (-1: taken out).
    QVector<int> moved(m_loans.size(), -1);
    QVector<OpenLoan> left;
    left.reserve(m_loans.size());
    for (int loan = 0; loan < m_loans.size(); ++loan) {
        if (gone.contains(m_loans.at(loan).id))
            continue;
        moved[loan] = left.size();
        left.append(m_loans.at(loan));
    }
    if (left.size() == m_loans.size())
        return;
    m_loans = std::move(left);
    // Taking rows out of a stably sorted list leaves the rest as sorting them would.
    QVector<int> shown;
    shown.reserve(m_shown.size());
    for (int loan : qAsConst(m_shown)) {
        if (moved.at(loan) >= 0)
            shown.append(moved.at(loan));
    }
    m_shown = std::move(shown);
    regroup();
}

// The groups of the shown loans, in the borrowers' order.
void LoanTable::regroup()
{
    m_groups.clear();
    QHash<QString, int> groupOf;
    for (int loan : qAsConst(m_shown)) {
        const QString borrower = m_loans.at(loan).borrower.trimmed();
        auto found = groupOf.constFind(borrower);
        int group = 0;
        if (found == groupOf.constEnd()) {
            group = m_groups.size();
            groupOf.insert(borrower, group);
            m_groups.append(Group{borrower, {}, 0});
        } else {
            group = *found;
        }
        m_groups[group].loans.append(loan);
        if (isOverdue(loan))
            ++m_groups[group].overdue;
    }
    const bool descending = m_sortColumn == BorrowerColumn && m_sortOrder == Qt::DescendingOrder;
    std::stable_sort(m_groups.begin(), m_groups.end(), [&](const Group &a, const Group &b) {
        const int order = m_collator.compare(a.borrower, b.borrower);
        return descending ? order > 0 : order < 0;
    });
}
