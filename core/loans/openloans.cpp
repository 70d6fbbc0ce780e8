#include "core/loans/openloans.h"

#include "core/store/catalogue.h"
#include "core/model/loandate.h"
#include "core/store/sqlerrortext.h"

#include <QSqlError>
#include <QSqlQuery>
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

Outcome<OpenLoans::Listing> OpenLoans::read()
{
    const QString title = tr("Loans");
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    Listing listing;
    listing.stamp = CatalogueStamp::read();
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.exec(QString::fromLatin1(OpenLoansSql).arg(QLatin1String(OpenCondition))))
        return CatalogueFailure{title, sqlErrorText(query.lastError())};
    while (query.next()) {
        OpenLoan loan;
        loan.id = query.value(0).toLongLong();
        loan.bookId = query.value(1).toLongLong();
        loan.borrower = query.value(2).toString();
        loan.title = query.value(3).toString();
        loan.dateLent = query.value(4).toString();
        loan.condition = query.value(5).toString();
        loan.lent = LoanDate::read(loan.dateLent);
        listing.loans.append(loan);
    }
    return listing;
}
