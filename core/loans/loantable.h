#ifndef QUILLMERE_LOANTABLE_H
#define QUILLMERE_LOANTABLE_H

#include "core/loans/openloans.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

// The open loans as the Loans window shows them: filtered by borrower or title, sorted by
// one column, and, when grouped, gathered by borrower. Days out and the overdue mark are
// counted from `today` and the loan period.
class LoanTable
{
    Q_DECLARE_TR_FUNCTIONS(LoanTable)

public:
    enum Column { BorrowerColumn, TitleColumn, DateColumn, DaysColumn, ConditionColumn, ColumnCount };
    static QString caption(int column);

    struct Group
    {
        QString borrower;
        QVector<int> loans; // indices into loans(), in the sort order
        int overdue = 0;
    };

    LoanTable();

    void setLoans(QVector<OpenLoan> loans);
    void setToday(const QDate &today);
    void setPeriod(int days);
    void setFilter(const QString &text);
    void setSort(int column, Qt::SortOrder order);
    // Takes these loans out (returned), leaving the rest in the order, filter and groups a
    // fresh setLoans() of the loans left would give, without sorting them again.
    void removeLoans(const QVector<qlonglong> &loanIds);

    const QVector<OpenLoan> &loans() const { return m_loans; }
    // The loans that pass the filter, in the sort order (indices into loans()).
    const QVector<int> &shown() const { return m_shown; }
    // The shown loans by borrower; the groups in the borrower's order (descending only
    // when the list is sorted by borrower descending).
    const QVector<Group> &groups() const { return m_groups; }

    QString text(int loan, int column) const;
    QStringList texts(int loan) const;
    bool isOverdue(int loan) const;
    int overdueCount() const; // among every loan, shown or not
    int period() const { return m_period; }
    QDate today() const { return m_today; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

private:
    void rebuild();
    void regroup();
    bool lessThan(int a, int b) const;

    QVector<OpenLoan> m_loans;
    QVector<int> m_shown;
    QVector<Group> m_groups;
    QDate m_today;
    int m_period = 0;
    QString m_filter;
    int m_sortColumn = DateColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QCollator m_collator;
};

#endif
