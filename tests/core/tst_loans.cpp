// The lending register in the core: reading the date texts people type, the open loans
// with their days out and overdue marks (with "today" fixed here), their order, filter
// and groups, lending and returning through the book store, the loan period setting and
// the spreadsheet file of a window's table.

#include "testsupport.h"

#include "core/books/bookstore.h"
#include "core/formats/csvtable.h"
#include "core/model/loandate.h"
#include "core/loans/loantable.h"
#include "core/loans/openloans.h"
#include "core/settings/programsettings.h"

#include <QTest>

namespace {

const QDate Today(2026, 12, 15);

OpenLoan loan(qlonglong id, const QString &borrower, const QString &title, const QString &date)
{
    OpenLoan row;
    row.id = id;
    row.bookId = int(id);
    row.borrower = borrower;
    row.title = title;
    row.dateLent = date;
    row.lent = LoanDate::read(date);
    return row;
}

QStringList cells(const LoanTable &table, const QVector<int> &loans, int column)
{
    QStringList texts;
    for (int loan : loans)
        texts << table.text(loan, column);
    return texts;
}

QList<QVariantList> loanRows()
{
    return Fixture::rows(QStringLiteral("SELECT id, id_m, osoba, data_wyp, data_odd, stan_wyp, "
                                        "stan_odd FROM qmrb ORDER BY id"));
}

} // namespace

class TestLoans : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoanDate::setToday(Today); }
    void cleanup() { LoanDate::setToday(QDate()); }

    void dateTexts_data();
    void dateTexts();
    void sortOrder_data();
    void sortOrder();
    void groupsAndFilter();
    void periodOff();
    void openLoansRead();
    void lendAndReturn();
    void loanPeriodSetting_data();
    void loanPeriodSetting();
    void csvTable();
};

void TestLoans::dateTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: unreadable
    QTest::addColumn<QString>("daysOut");
    QTest::addColumn<bool>("overdue"); // with a 30-day period

    const QDate second(2026, 11, 2);
    QTest::newRow("ISO") << "2026-11-02" << second << "43" << true;
    QTest::newRow("dots") << "2.11.2026" << second << "43" << true;
    QTest::newRow("dots, two digits") << "02.11.2026" << second << "43" << true;
    QTest::newRow("slashes") << "2/11/2026" << second << "43" << true;
    QTest::newRow("dashes, day first") << "2-11-2026" << second << "43" << true;
    QTest::newRow("year first, dots") << "2026.11.02" << second << "43" << true;
    QTest::newRow("blanks around") << "  2026-12-01 " << QDate(2026, 12, 1) << "14" << false;
    QTest::newRow("exactly the period") << "2026-11-15" << QDate(2026, 11, 15) << "30" << false;
    QTest::newRow("a day past the period") << "14.11.2026" << QDate(2026, 11, 14) << "31" << true;
    QTest::newRow("today") << "2026-12-15" << Today << "0" << false;
    QTest::newRow("still to come") << "2027-01-01" << QDate(2027, 1, 1) << "-17" << false;
    QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29) << "1020" << true;
    QTest::newRow("Roman month") << "2 XI 2026" << QDate() << "" << false;
    QTest::newRow("empty") << "" << QDate() << "" << false;
    QTest::newRow("blank row") << " " << QDate() << "" << false;
    QTest::newRow("no such day") << "2026-02-30" << QDate() << "" << false;
    QTest::newRow("no 31 April") << "31.04.2026" << QDate() << "" << false;
    QTest::newRow("month 13") << "2026-13-01" << QDate() << "" << false;
    QTest::newRow("mixed separators") << "2.11-2026" << QDate() << "" << false;
    QTest::newRow("year first, slashes") << "2026/11/02" << QDate() << "" << false;
    QTest::newRow("two-digit year") << "2.11.26" << QDate() << "" << false;
    QTest::newRow("words") << "last spring" << QDate() << "" << false;
    QTest::newRow("a line break after") << "2026-11-02\n" << second << "43" << true;
    QTest::newRow("three-digit day") << "002.11.2026" << QDate() << "" << false;
    QTest::newRow("three-digit month") << "2026-011-02" << QDate() << "" << false;
    QTest::newRow("five-digit year") << "20260-11-02" << QDate() << "" << false;
    QTest::newRow("five-digit year last") << "2.11.20260" << QDate() << "" << false;
    QTest::newRow("a third separator") << "2026-11-02-" << QDate() << "" << false;
    QTest::newRow("no day") << "2026-11-" << QDate() << "" << false;
    QTest::newRow("Arabic-Indic digits")
        << QString::fromUtf8("\u0662\u0660\u0662\u0666-\u0661\u0661-\u0660\u0662") << QDate() << "" << false;
}

void TestLoans::dateTexts()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, daysOut);
    QFETCH(bool, overdue);

    QCOMPARE(LoanDate::read(text), date);
    LoanTable table;
    table.setPeriod(30);
    table.setLoans({loan(1, "Anna", "Lalka", text)});
    QCOMPARE(table.text(0, LoanTable::DateColumn), text); // shown as typed
    QCOMPARE(table.text(0, LoanTable::DaysColumn), daysOut);
    QCOMPARE(table.isOverdue(0), overdue);
    QCOMPARE(table.overdueCount(), overdue ? 1 : 0);
}

// An unreadable date sorts after every date, in both directions, and keeps the register's
// order among its kind.
void TestLoans::sortOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("dates");

    QTest::newRow("date ascending") << int(LoanTable::DateColumn) << int(Qt::AscendingOrder)
                                    << QStringList{"1.1.2025", "2026-03-04", "5/6/2026",
                                                   "2026.12.01", "2 XI 2026", "?"};
    QTest::newRow("date descending") << int(LoanTable::DateColumn) << int(Qt::DescendingOrder)
                                     << QStringList{"2026.12.01", "5/6/2026", "2026-03-04",
                                                    "1.1.2025", "2 XI 2026", "?"};
    QTest::newRow("days out ascending") << int(LoanTable::DaysColumn) << int(Qt::AscendingOrder)
                                        << QStringList{"2026.12.01", "5/6/2026", "2026-03-04",
                                                       "1.1.2025", "2 XI 2026", "?"};
    QTest::newRow("days out descending")
        << int(LoanTable::DaysColumn) << int(Qt::DescendingOrder)
        << QStringList{"1.1.2025", "2026-03-04", "5/6/2026", "2026.12.01", "2 XI 2026", "?"};
}

void TestLoans::sortOrder()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, dates);

    LoanTable table;
    table.setLoans({loan(1, "A", "t", "2 XI 2026"), loan(2, "B", "t", "5/6/2026"),
                    loan(3, "C", "t", "2026.12.01"), loan(4, "D", "t", "?"),
                    loan(5, "E", "t", "1.1.2025"), loan(6, "F", "t", "2026-03-04")});
    table.setSort(column, Qt::SortOrder(order));
    QCOMPARE(cells(table, table.shown(), LoanTable::DateColumn), dates);
}

void TestLoans::groupsAndFilter()
{
    LoanTable table;
    table.setPeriod(30);
    table.setLoans({loan(1, "Łucja", "Pan Tadeusz", "2026-12-10"),
                    loan(2, "Adam", "Lalka", "2026-10-01"),
                    loan(3, "Łucja", "Quo vadis", "2026-09-01"),
                    loan(4, "Lena", "Ferdydurke", "2026-12-14")});
    table.setSort(LoanTable::TitleColumn, Qt::AscendingOrder);
    QCOMPARE(cells(table, table.shown(), LoanTable::TitleColumn),
             (QStringList{"Ferdydurke", "Lalka", "Pan Tadeusz", "Quo vadis"}));
    QCOMPARE(table.overdueCount(), 2);

    // Groups in the borrowers' order as the language sorts it (Ł after L), each with its
    // loans in the list's order and its overdue count.
    QCOMPARE(table.groups().size(), 3);
    QCOMPARE(table.groups()[0].borrower, QString("Adam"));
    QCOMPARE(table.groups()[1].borrower, QString("Lena"));
    QCOMPARE(table.groups()[2].borrower, QString("Łucja"));
    QCOMPARE(cells(table, table.groups()[2].loans, LoanTable::TitleColumn),
             (QStringList{"Pan Tadeusz", "Quo vadis"}));
    QCOMPARE(table.groups()[2].overdue, 1);
    table.setSort(LoanTable::BorrowerColumn, Qt::DescendingOrder);
    QCOMPARE(table.groups()[0].borrower, QString("Łucja"));

    // The filter takes the borrower or the title, letter case ignored, Polish letters too.
    table.setFilter(QStringLiteral("łUC"));
    QCOMPARE(cells(table, table.shown(), LoanTable::TitleColumn),
             (QStringList{"Pan Tadeusz", "Quo vadis"}));
    table.setFilter(QStringLiteral("lalka"));
    QCOMPARE(cells(table, table.shown(), LoanTable::BorrowerColumn), QStringList{"Adam"});
    QCOMPARE(table.groups().size(), 1);
    QCOMPARE(table.overdueCount(), 2); // counted over every loan
    table.setFilter(QString());
    QCOMPARE(table.shown().size(), 4);
}

void TestLoans::periodOff()
{
    LoanTable table;
    table.setLoans({loan(1, "Adam", "Lalka", "2001-01-01")});
    table.setPeriod(30);
    QVERIFY(table.isOverdue(0));
    table.setPeriod(0);
    QVERIFY(!table.isOverdue(0));
    QCOMPARE(table.overdueCount(), 0);
    QCOMPARE(table.groups()[0].overdue, 0);
}

// Every loan without a return date whose book exists; a blank row is no loan.
void TestLoans::openLoansRead()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const int lalka = Fixture::addBook(QStringLiteral("Lalka"));
    const int quo = Fixture::addBook(QStringLiteral("Quo vadis"));
    Fixture::addBorrow(lalka, {"Anna", "2026-11-02", "", "good", ""});
    Fixture::addBorrow(lalka, {"Adam", "2026-01-02", "2026-02-01", "good", "worn"});
    Fixture::addBorrow(quo, {" ", " ", " ", " ", " "});
    Fixture::addBorrow(quo, {"Ewa", "2 XI 2026", "  ", "", ""});
    Fixture::addBorrow(99, {"Nobody's", "2026-11-02", "", "", ""});
    Fixture::exec(QStringLiteral("INSERT INTO qmrb (id_m, osoba) VALUES (?, 'Null dates')"), {quo});
    Fixture::exec(QStringLiteral("INSERT INTO qmrb (id_m, data_wyp) VALUES (?, '2026-12-01')"), {lalka});

    const Outcome<OpenLoans::Listing> listing = OpenLoans::read();
    QVERIFY(listing.ok());
    QStringList seen;
    for (const OpenLoan &row : listing.value().loans)
        seen << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(row.bookId)
                    .arg(row.borrower, row.title, row.dateLent, row.condition,
                         row.lent.toString(Qt::ISODate));
    QCOMPARE(seen, (QStringList{"1 Anna Lalka 2026-11-02 good 2026-11-02",
                                "2 Ewa Quo vadis 2 XI 2026  ", "2 Null dates Quo vadis   ",
                                "1  Lalka 2026-12-01  2026-12-01"}));
    QVERIFY(listing.value().stamp.isValid());
}

void TestLoans::lendAndReturn()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const int lalka = Fixture::addBook(QStringLiteral("Lalka"));
    const int quo = Fixture::addBook(QStringLiteral("Quo vadis"));
    Fixture::addBorrow(quo, {"Adam", "2026-01-02", "2026-02-01", "good", "worn"});
    BookStore store;
    using State = BookStore::LoanState;

    // No such book, then a book never lent: nothing is written.
    Outcome<State> lent = store.lendBook(42, "Anna", "2026-12-15", "new");
    QVERIFY(lent.ok());
    QCOMPARE(lent.value(), State::NoBook);
    Outcome<State> returned = store.returnBook(lalka, "2026-12-15", "fine");
    QVERIFY(returned.ok());
    QCOMPARE(returned.value(), State::NotLent);
    QCOMPARE(loanRows().size(), 1);
    QCOMPARE(store.isLent(lalka).value(), false);
    QCOMPARE(store.isLent(quo).value(), false); // its one loan came back

    lent = store.lendBook(lalka, "Anna", "2026-12-15", "new");
    QCOMPARE(lent.value(), State::Done);
    QCOMPARE(loanRows().last(), (QVariantList{2, lalka, "Anna", "2026-12-15", "", "new", ""}));
    QCOMPARE(store.isLent(lalka).value(), true);
    lent = store.lendBook(lalka, "Ewa", "2026-12-15", "");
    QCOMPARE(lent.value(), State::AlreadyLent);
    QCOMPARE(loanRows().size(), 2);
    QCOMPARE(store.borrowers(), (QStringList{"Adam", "Anna"}));

    // Returning by loan: only open loans take the date; a second return changes nothing.
    const Outcome<int> count = store.returnLoans({1, 2}, "2026-12-16", QString());
    QVERIFY(count.ok());
    QCOMPARE(count.value(), 1);
    QCOMPARE(loanRows()[0], (QVariantList{1, quo, "Adam", "2026-01-02", "2026-02-01", "good", "worn"}));
    QCOMPARE(loanRows()[1], (QVariantList{2, lalka, "Anna", "2026-12-15", "2026-12-16", "new", ""}));
    QCOMPARE(store.returnLoans({2}, "2026-12-17", "x").value(), 0);
    QCOMPARE(loanRows()[1][4], QVariant("2026-12-16"));

    // Returning by book.
    QCOMPARE(store.lendBook(quo, "Ewa", "2026-12-01", "").value(), State::Done);
    QCOMPARE(store.returnBook(quo, "2026-12-15", "torn cover").value(), State::Done);
    QCOMPARE(loanRows()[2], (QVariantList{3, quo, "Ewa", "2026-12-01", "2026-12-15", "", "torn cover"}));
    QCOMPARE(OpenLoans::read().value().loans.size(), 0);
}

void TestLoans::loanPeriodSetting_data()
{
    QTest::addColumn<QString>("stored"); // null: none
    QTest::addColumn<int>("days");

    QTest::newRow("none") << QString() << 30;
    QTest::newRow("off") << "0" << 0;
    QTest::newRow("two weeks") << "14" << 14;
    QTest::newRow("negative") << "-3" << 30;
    QTest::newRow("damaged") << "a month" << 30;
}

void TestLoans::loanPeriodSetting()
{
    QFETCH(QString, stored);
    QFETCH(int, days);

    ScratchDir dir;
    if (!stored.isNull()) {
        ProgramSettings settings;
        QSettings raw(settings.fileName(), QSettings::IniFormat);
        raw.setValue(QStringLiteral("loans/period"), stored);
    }
    QCOMPARE(ProgramSettings().loanPeriod(), days);
    ProgramSettings settings;
    settings.setLoanPeriod(7);
    QVERIFY(settings.save());
    QCOMPARE(ProgramSettings().loanPeriod(), 7);
}

void TestLoans::csvTable()
{
    const QByteArray bytes = CsvTable::write({"Borrower", "Title"},
                                             {{"Anna; Ewa", "=1+1"}, {"Łucja", "say \"hi\""}},
                                             QLatin1Char(';'));
    QCOMPARE(bytes, QByteArray("\xEF\xBB\xBF" "Borrower;Title\r\n"
                               "\"Anna; Ewa\";'=1+1\r\n"
                               "\xC5\x81ucja;\"say \"\"hi\"\"\"\r\n"));
}

QTEST_GUILESS_MAIN(TestLoans)
#include "tst_loans.moc"
