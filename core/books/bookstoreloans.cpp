// The lending register's own operations: lending a book and taking it back. Each is one
// write that checks the book's loans under the write lock, so a loan another program
// added or returned meanwhile is seen before anything is written.
#include "core/store/sqlerrortext.h"
#include "core/books/bookstore.h"

#include "core/store/catalogue.h"
#include "core/store/cataloguewrite.h"
#include "core/loans/openloans.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

const char *const BookExistsSql = "SELECT 1 FROM qmrmain WHERE id = ?";
// %1 the open-loan condition.
const char *const BookLentSql = "SELECT 1 FROM qmrb WHERE id_m = ? AND %1 LIMIT 1";
const char *const LendSql =
    "INSERT INTO qmrb (id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd) "
    "VALUES (?, ?, ?, '', ?, '')";
const char *const ReturnLoanSql = "UPDATE qmrb SET data_odd = ?, stan_odd = ? WHERE id = ? AND %1";
const char *const ReturnBookSql = "UPDATE qmrb SET data_odd = ?, stan_odd = ? WHERE id_m = ? AND %1";
const char *const OpenLoansOfBookSql = "SELECT id FROM qmrb WHERE id_m = ? AND %1 ORDER BY id";
const char *const BorrowersSql =
    "SELECT osoba FROM qmrb WHERE trim(coalesce(osoba, '')) <> '' GROUP BY osoba ORDER BY min(id)";

QString withOpenCondition(const char *sql)
{
    return QString::fromLatin1(sql).arg(QLatin1String(OpenLoans::OpenCondition));
}

QString lendTitle()
{
    return QCoreApplication::translate("BookStore", "Lend failed");
}

QString returnTitle()
{
    return QCoreApplication::translate("BookStore", "Return failed");
}

// An empty text is stored as an empty string, never NULL.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// Whether the query (bound to one book id) finds a row; nothing when it fails.
std::optional<bool> found(QSqlQuery &query, qint64 bookId)
{
    query.addBindValue(bookId);
    if (!query.exec())
        return std::nullopt;
    const bool any = query.next();
    query.finish();
    return any;
}

// The lending register among the four tables of an undo step (qmrmain is 0).
constexpr int LoansSelector = DetailTableCount;

// Reads the rows as they stand inside the write; false when they could not be read.
bool readLoans(const QVector<qlonglong> &ids, UndoHistory::Rows &rows)
{
    rows = UndoHistory::readRows(LoansSelector, ids);
    return rows.size() == ids.size();
}

} // namespace

Outcome<bool> BookStore::isLent(qint64 bookId) const
{
    const QString title = returnTitle();
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(withOpenCondition(BookLentSql)))
        return CatalogueFailure{title, sqlErrorText(query.lastError())};
    const std::optional<bool> lent = found(query, bookId);
    if (!lent)
        return CatalogueFailure{title, sqlErrorText(query.lastError())};
    return *lent;
}

Outcome<BookStore::LoanState> BookStore::lendBook(qint64 bookId, const QString &borrower,
                                                  const QString &dateLent,
                                                  const QString &condition, LoanRows *written)
{
    const QString title = lendTitle();
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    QSqlDatabase db = catalogue.database();
    CatalogueWrite write(db, m_cache);
    QSqlQuery book(db);
    QSqlQuery lent(db);
    QSqlQuery insert(db);
    book.setForwardOnly(true);
    lent.setForwardOnly(true);
    if (!book.prepare(QLatin1String(BookExistsSql)))
        return CatalogueFailure{title, sqlErrorText(book.lastError())};
    if (!lent.prepare(withOpenCondition(BookLentSql)))
        return CatalogueFailure{title, sqlErrorText(lent.lastError())};
    if (!insert.prepare(QLatin1String(LendSql)))
        return CatalogueFailure{title, sqlErrorText(insert.lastError())};
    if (!write.begin())
        return CatalogueFailure{title, write.errorText()};
    const std::optional<bool> exists = found(book, bookId);
    if (!exists)
        return CatalogueFailure{title, sqlErrorText(book.lastError())};
    if (!*exists)
        return LoanState::NoBook;
    const std::optional<bool> alreadyLent = found(lent, bookId);
    if (!alreadyLent)
        return CatalogueFailure{title, sqlErrorText(lent.lastError())};
    if (*alreadyLent)
        return LoanState::AlreadyLent;
    insert.addBindValue(bookId);
    insert.addBindValue(text(borrower));
    insert.addBindValue(text(dateLent));
    insert.addBindValue(text(condition));
    if (!insert.exec())
        return CatalogueFailure{title, sqlErrorText(insert.lastError())}; // rolled back as it ends
    write.changed(insert.numRowsAffected());
    const qlonglong loanId = insert.lastInsertId().toLongLong();
    insert.finish();
    if (written) {
        UndoHistory::Row absent;
        absent.selector = LoansSelector;
        absent.id = loanId;
        written->before = {absent};
        if (!readLoans({loanId}, written->after))
            return CatalogueFailure{title, sqlErrorText(catalogue.database().lastError())};
    }
    if (!write.commit())
        return CatalogueFailure{title, write.errorText()};
    return LoanState::Done;
}

Outcome<int> BookStore::returnLoans(const QVector<qlonglong> &loanIds,
                                    const QString &dateReturned, const QString &condition,
                                    LoanRows *written)
{
    const QString title = returnTitle();
    if (loanIds.isEmpty())
        return 0;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), m_cache);
    QSqlQuery update(catalogue.database());
    if (!update.prepare(withOpenCondition(ReturnLoanSql)))
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    if (!write.begin())
        return CatalogueFailure{title, write.errorText()};
    UndoHistory::Rows before;
    if (written && !readLoans(loanIds, before))
        return CatalogueFailure{title, sqlErrorText(catalogue.database().lastError())};
    int returned = 0;
    QVector<qlonglong> returnedIds;
    for (qlonglong id : loanIds) {
        update.addBindValue(text(dateReturned));
        update.addBindValue(text(condition));
        update.addBindValue(id);
        if (!update.exec())
            return CatalogueFailure{title, sqlErrorText(update.lastError())};
        const int changed = qMax(0, update.numRowsAffected());
        write.changed(changed);
        returned += changed;
        if (changed > 0)
            returnedIds << id;
    }
    update.finish();
    if (written) {
        written->before.clear();
        for (const UndoHistory::Row &row : qAsConst(before)) {
            if (returnedIds.contains(row.id))
                written->before << row;
        }
        if (!readLoans(returnedIds, written->after))
            return CatalogueFailure{title, sqlErrorText(catalogue.database().lastError())};
    }
    if (!write.commit())
        return CatalogueFailure{title, write.errorText()};
    return returned;
}

Outcome<BookStore::LoanState> BookStore::returnBook(qint64 bookId, const QString &dateReturned,
                                                    const QString &condition,
                                                    LoanRows *written)
{
    const QString title = returnTitle();
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), m_cache);
    QSqlQuery update(catalogue.database());
    QSqlQuery open(catalogue.database());
    open.setForwardOnly(true);
    if (!update.prepare(withOpenCondition(ReturnBookSql)))
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    if (!open.prepare(withOpenCondition(OpenLoansOfBookSql)))
        return CatalogueFailure{title, sqlErrorText(open.lastError())};
    if (!write.begin())
        return CatalogueFailure{title, write.errorText()};
    // The loans the update is about to return, as they are now.
    QVector<qlonglong> openIds;
    if (written) {
        open.addBindValue(bookId);
        if (!open.exec())
            return CatalogueFailure{title, sqlErrorText(open.lastError())};
        while (open.next())
            openIds << open.value(0).toLongLong();
        open.finish();
        if (!readLoans(openIds, written->before))
            return CatalogueFailure{title, sqlErrorText(catalogue.database().lastError())};
    }
    update.addBindValue(text(dateReturned));
    update.addBindValue(text(condition));
    update.addBindValue(bookId);
    if (!update.exec())
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    const int changed = qMax(0, update.numRowsAffected());
    write.changed(changed);
    update.finish();
    if (changed == 0)
        return LoanState::NotLent; // nothing was written; the write rolls back as it ends
    if (written && !readLoans(openIds, written->after))
        return CatalogueFailure{title, sqlErrorText(catalogue.database().lastError())};
    if (!write.commit())
        return CatalogueFailure{title, write.errorText()};
    return LoanState::Done;
}

QStringList BookStore::borrowers() const
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return {};
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    QStringList names;
    if (!query.exec(QLatin1String(BorrowersSql)))
        return names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}
