#ifndef QUILLMERE_LOANSMODEL_H
#define QUILLMERE_LOANSMODEL_H

#include "core/loans/loantable.h"

#include <QAbstractItemModel>
#include <QVector>

// The Loans window's rows: the open loans of a LoanTable, as a flat list or, grouped, as
// one row per borrower (with the count of their books) over that borrower's loans.
// Sorting and the filter are the table's; the view only asks.
class LoansModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role { LoanIdRole = Qt::UserRole, BookIdRole };

    explicit LoansModel(QObject *parent = nullptr);

    void setLoans(QVector<OpenLoan> loans);
    // All three at once, with one reset of the view.
    void setLoans(QVector<OpenLoan> loans, const QDate &today, int periodDays);
    // Takes these loans out (returned): the rows left are as setLoans() of them would show.
    void removeLoans(const QVector<qlonglong> &loanIds);
    void setToday(const QDate &today);
    void setPeriod(int days);
    void setFilter(const QString &text);
    void setGrouped(bool grouped);
    bool isGrouped() const { return m_grouped; }
    const LoanTable &table() const { return m_table; }

    // The loans an index stands for: its own, or every loan of a borrower's row.
    QVector<int> loansAt(const QModelIndex &index) const;
    // The index of a loan row (invalid when it is not shown).
    QModelIndex indexOfLoan(qlonglong loanId) const;
    // The shown loans in the order of the rows (a group's loans under it).
    QVector<int> shownLoans() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text of a borrower's row: the name and the number of books.
    static QString groupText(const LoanTable::Group &group);

private:
    // A loan row's internal id is its group + 1 when grouped, 0 otherwise; a borrower's
    // row has 0 and is at the top level.
    int loanAt(const QModelIndex &index) const;
    template <typename Change> void reset(Change change);

    LoanTable m_table;
    bool m_grouped = false;
};

#endif
