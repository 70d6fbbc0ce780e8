#include "core/loans/openloans.h"

#include "core/store/catalogue.h"
#include "core/model/loandate.h"
#include "core/store/sqlerrortext.h"
#include "core/store/sqlitehandle.h"

#include <sqlite3.h>

#include <QSqlError>
#include <QVariant>

const char *const OpenLoans::OpenCondition =
    "trim(coalesce(data_odd, '')) = '' "
    "AND (trim(coalesce(osoba, '')) <> '' OR trim(coalesce(data_wyp, '')) <> '')";

namespace {

// The book's title comes with each loan; the index on qmrb.id_m is of no use here, since
// every open loan is read, and the books are looked up by their primary key.
const char *const OpenLoansSql =
    "SELECT l.id, l.id_m, l.osoba, m.tytul, l.data_wyp, l.stan_wyp "
    "FROM (SELECT id, id_m, osoba, data_wyp, stan_wyp FROM qmrb WHERE %1) AS l "
    "JOIN qmrmain AS m ON m.id = l.id_m ORDER BY l.id";

} // namespace

namespace {

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return bytes ? QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column)) : QString();
}

// SQLite's words and the driver's, as a failed QSqlQuery would give them.
QString failureText(sqlite3 *handle, int code, const char *driverText)
{
    return sqlErrorText(QSqlError(QCoreApplication::translate("QSQLiteResult", driverText),
                                  handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString(),
                                  QSqlError::StatementError, QString::number(code)));
}

} // namespace

// Read from SQLite's statement: every open loan's texts go straight from SQLite's UTF-8
// into the strings kept, with no QVariant made for each.
Outcome<OpenLoans::Listing> OpenLoans::read()
{
    const QString title = tr("Loans");
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    Listing listing;
    listing.stamp = CatalogueStamp::read();
    sqlite3 *handle = sqliteHandle(catalogue.database());
    const QByteArray sql = QString::fromLatin1(OpenLoansSql).arg(QLatin1String(OpenCondition)).toUtf8();
    sqlite3_stmt *statement = nullptr;
    int code = handle ? sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr)
                      : SQLITE_MISUSE;
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        return CatalogueFailure{title, failureText(handle, code, "Unable to execute statement")};
    }
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        OpenLoan loan;
        loan.id = sqlite3_column_int64(statement, 0);
        loan.bookId = sqlite3_column_int64(statement, 1);
        loan.borrower = columnText(statement, 2);
        loan.title = columnText(statement, 3);
        loan.dateLent = columnText(statement, 4);
        loan.condition = columnText(statement, 5);
        loan.lent = LoanDate::read(loan.dateLent);
        listing.loans.append(std::move(loan));
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE)
        return CatalogueFailure{title, failureText(handle, code, "Unable to fetch row")};
    return listing;
}
