// The Statistics window's figures: totals and every bar's count over a small catalogue
// whose answers are known (spellings that differ in case and blanks, messy years, Amounts
// and page counts that are no numbers, loans at the edges of the months shown), the
// "other" of many groups, an empty catalogue, the books behind each bar, and the count in
// its thread.

#include "testsupport.h"

#include "core/stats/cataloguestatistics.h"
#include "core/stats/publicationyear.h"
#include "core/stats/statisticsrunner.h"
#include "core/store/sideconnection.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace CatalogueStatistics;

Q_DECLARE_METATYPE(CatalogueStatistics::Chart)

namespace {

const QDate Today(2026, 12, 15);
constexpr int Period = 30;

struct BookRow
{
    const char *genre;
    const char *amount;
    const char *pages;
    const char *date;
    const char *language; // nullptr: NULL
    const char *publisher;
};

// Book n is row n - 1.
const BookRow Books[] = {
    {"Fantasy", "2", "300", "1999", "polski", "Znak"},
    {" fantasy ", "3 szt.", "abc", "ok. 1900", "Polski", "znak"},
    {"FANTASY", "", "120", "1981-01-20", "angielski", "Znak "},
    {"Kryminał", "1", " 200 ", "bez daty", "", "Prószyński"},
    {"KRYMINAŁ", "x", "", "20.01.1985", "ANGIELSKI", "PRÓSZYŃSKI"},
    {"", "4", "50", "", nullptr, ""},
    {"Fantasy", "1", "", "2001", "polski", "Znak"},
    {"Kryminał", "", "-5", "ok. 1900", "polski", "Prószyński"},
};

void addKnownCatalogue()
{
    Fixture::createCatalogue();
    qint64 id = 0;
    for (const BookRow &row : Books) {
        id = Fixture::addBook({{"tytul", QStringLiteral("Book %1").arg(id + 1)},
                               {"gatunek", QString::fromUtf8(row.genre)},
                               {"ilosc", QString::fromUtf8(row.amount)},
                               {"INFO_IloscStr", QString::fromUtf8(row.pages)},
                               {"rok_wyd", QString::fromUtf8(row.date)},
                               {"jezyk_wydania", QString::fromUtf8(row.language ? row.language : "")},
                               {"wydawnictwo", QString::fromUtf8(row.publisher)}});
        if (!row.language)
            Fixture::exec(QStringLiteral("UPDATE qmrmain SET jezyk_wydania = NULL WHERE id = ?"), {id});
    }
    Fixture::addAuthor(1, {"Jan Kowalski", "", "", ""});
    Fixture::addAuthor(2, {" jan KOWALSKI", "", "", ""});
    Fixture::addAuthor(3, {"Anna Nowak", "", "", ""});
    Fixture::addAuthor(3, {"ŁUKASZ ŻAK", "", "", ""});
    Fixture::addAuthor(4, {"łukasz żak", "", "", ""});
    Fixture::addAuthor(5, {"  ", "", "", ""});
    Fixture::addAuthor(999, {"Nobody's", "", "", ""}); // of no book

    Fixture::addBorrow(1, {"Ala", "2026-11-02", "", "", ""});          // out, overdue
    Fixture::addBorrow(2, {"ala ", "2026-12-10", "", "", ""});         // out
    Fixture::addBorrow(3, {"Ala", "2026-03-05", "2026-04-01", "", ""});
    Fixture::addBorrow(3, {"Bob", "05.12.2024", "2025-01-02", "", ""}); // before the months shown
    Fixture::addBorrow(4, {"Bob", "2025-01-31", "2025-02-01", "", ""}); // the first month shown
    Fixture::addBorrow(5, {"", "", "", "", ""});                        // a blank row, no loan
    Fixture::addBorrow(6, {"Cyryl", "some day", "", "", ""});          // out, date unreadable
    Fixture::addBorrow(999, {"Nobody", "2026-12-01", "", "", ""});     // of no book
}

Figures countNow(std::optional<CatalogueFailure> *failure = nullptr)
{
    SideConnection connection(QStringLiteral("qmrmain.db"), SideConnection::ReadOnly);
    if (!connection.isOpen())
        return Figures();
    std::optional<CatalogueFailure> ignored;
    return count(connection.database(), Today, Period, failure ? failure : &ignored);
}

QStringList labels(const QVector<Bar> &bars)
{
    QStringList texts;
    for (const Bar &bar : bars)
        texts << bar.label;
    return texts;
}

QList<qint64> counts(const QVector<Bar> &bars)
{
    QList<qint64> values;
    for (const Bar &bar : bars)
        values << bar.count;
    return values;
}

QString months(int from, int to)
{
    return QStringLiteral("%1-%2").arg(from).arg(to);
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_dir = std::make_unique<ScratchDir>(); }
    void cleanup() { m_dir.reset(); }

    void publicationYear_data();
    void publicationYear();
    void totals_data();
    void totals();
    void bars_data();
    void bars();
    void loansPerMonth();
    void manyGroups();
    void emptyCatalogue();
    void barBooks_data();
    void barBooks();
    void notACatalogue();
    void runnerReports();

private:
    std::unique_ptr<ScratchDir> m_dir;
};

void TestStatistics::publicationYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::newRow("year") << "1999" << 1999;
    QTest::newRow("about") << "ok. 1900" << 1900;
    QTest::newRow("ISO date") << "1981-01-20" << 1981;
    QTest::newRow("day first") << "20.01.1985" << 1985;
    QTest::newRow("year with a suffix") << "2003r." << 2003;
    QTest::newRow("month and year") << "03/2011" << 2011;
    QTest::newRow("blanks") << "  1850 " << 1850;
    QTest::newRow("five digits") << "19990" << 0;
    QTest::newRow("two digits") << "'99" << 0;
    QTest::newRow("roman") << "XIX w." << 0;
    QTest::newRow("too early") << "0999" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("a page number before the year") << "s. 12345, 1920" << 1920;
}

void TestStatistics::publicationYear()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QCOMPARE(PublicationYear::read(text), year);
}

void TestStatistics::totals_data()
{
    QTest::addColumn<QString>("figure");
    QTest::addColumn<qint64>("value");
    QTest::newRow("books") << "books" << qint64(8);
    QTest::newRow("copies: whole numbers only") << "copies" << qint64(2 + 1 + 4 + 1);
    QTest::newRow("authors: case and blanks ignored, blank and orphan left out") << "authors" << qint64(3);
    QTest::newRow("publishers") << "publishers" << qint64(2);
    QTest::newRow("pages: whole numbers, blanks around them too") << "pages" << qint64(300 + 120 + 200 + 50);
    QTest::newRow("lent out: loans of no book left out") << "lentOut" << qint64(3);
    QTest::newRow("overdue: unreadable date never") << "overdue" << qint64(1);
    QTest::newRow("undated") << "undated" << qint64(2);
    QTest::newRow("books without a genre") << "genres.blank" << qint64(1);
    QTest::newRow("books without a language, NULL too") << "languages.blank" << qint64(2);
    QTest::newRow("books without a publisher") << "publisherGroups.blank" << qint64(1);
    QTest::newRow("nothing in other") << "genres.other" << qint64(0);
}

void TestStatistics::totals()
{
    QFETCH(QString, figure);
    QFETCH(qint64, value);
    addKnownCatalogue();
    std::optional<CatalogueFailure> failure;
    const Figures figures = countNow(&failure);
    QVERIFY2(!failure, qPrintable(failure ? failure->text : QString()));
    const QMap<QString, qint64> all{{"books", figures.books},
                                    {"copies", figures.copies},
                                    {"authors", figures.authors},
                                    {"publishers", figures.publishers},
                                    {"pages", figures.pages},
                                    {"lentOut", figures.lentOut},
                                    {"overdue", figures.overdue},
                                    {"undated", figures.undated},
                                    {"genres.blank", figures.genres.blank},
                                    {"languages.blank", figures.languages.blank},
                                    {"publisherGroups.blank", figures.publisherGroups.blank},
                                    {"genres.other", figures.genres.other}};
    QVERIFY(all.contains(figure));
    QCOMPARE(all.value(figure), value);
}

void TestStatistics::bars_data()
{
    QTest::addColumn<Chart>("chart");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<qint64>>("counts");
    QTest::newRow("genres: the most common spelling") << Genres << QStringList{"Fantasy", "Kryminał"}
                                                      << QList<qint64>{4, 3};
    QTest::newRow("languages: a tie shows the first spelling")
        << Languages << QStringList{"polski", "ANGIELSKI"} << QList<qint64>{4, 2};
    QTest::newRow("publishers: trailing blank, Polish capitals")
        << Publishers << QStringList{"Znak", "Prószyński"} << QList<qint64>{4, 3};
    QTest::newRow("decades, oldest first") << Decades << QStringList{"1900", "1980", "1990", "2000"}
                                           << QList<qint64>{2, 2, 1, 1};
    QTest::newRow("borrowers: every loan of a book in the catalogue")
        << Borrowers << QStringList{"Ala", "Bob", "Cyryl"} << QList<qint64>{3, 2, 1};
}

void TestStatistics::bars()
{
    QFETCH(Chart, chart);
    QFETCH(QStringList, labels);
    QFETCH(QList<qint64>, counts);
    addKnownCatalogue();
    const Figures figures = countNow();
    QCOMPARE(::labels(figures.bars(chart)), labels);
    QCOMPARE(::counts(figures.bars(chart)), counts);
}

void TestStatistics::loansPerMonth()
{
    addKnownCatalogue();
    const Figures figures = countNow();
    const QVector<Bar> &bars = figures.loansPerMonth;
    QCOMPARE(bars.size(), LoanMonths);
    QCOMPARE(bars.first().label, QStringLiteral("2025-01"));
    QCOMPARE(bars.last().label, QStringLiteral("2026-12"));
    QMap<QString, qint64> nonZero;
    for (const Bar &bar : bars)
        if (bar.count)
            nonZero.insert(bar.label, bar.count);
    const QMap<QString, qint64> expected{{"2025-01", 1}, {"2026-03", 1}, {"2026-11", 1}, {"2026-12", 1}};
    QCOMPARE(nonZero, expected);
}

void TestStatistics::manyGroups()
{
    // Genre Gk has k books: the 15 largest are shown, G1 and G2 go into "other".
    Fixture::createCatalogue();
    for (int k = 1; k <= 17; ++k)
        Fixture::exec(QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < ?) "
                                     "INSERT INTO qmrmain (tytul, gatunek) SELECT 't', ? FROM c"),
                      {k, QStringLiteral("G%1").arg(k, 2, 10, QLatin1Char('0'))});
    const Figures figures = countNow();
    QCOMPARE(figures.genres.bars.size(), LargestGroups);
    QCOMPARE(figures.genres.bars.first().label, QStringLiteral("G17"));
    QCOMPARE(figures.genres.bars.last().label, QStringLiteral("G03"));
    QCOMPARE(figures.genres.other, qint64(1 + 2));
    QCOMPARE(figures.genres.distinct, qint64(17));
    QCOMPARE(figures.books, qint64(17 * 18 / 2));
}

void TestStatistics::emptyCatalogue()
{
    Fixture::createCatalogue();
    std::optional<CatalogueFailure> failure;
    const Figures figures = countNow(&failure);
    QVERIFY(!failure);
    for (qint64 value : {figures.books, figures.copies, figures.authors, figures.publishers, figures.pages,
                         figures.lentOut, figures.overdue, figures.undated})
        QCOMPARE(value, qint64(0));
    for (Chart chart : {Genres, Decades, Languages, Publishers, Borrowers})
        QVERIFY(figures.bars(chart).isEmpty());
    QCOMPARE(figures.loansPerMonth.size(), LoanMonths);
    QCOMPARE(counts(figures.loansPerMonth), QVector<qint64>(LoanMonths, 0).toList());
}

void TestStatistics::barBooks_data()
{
    QTest::addColumn<Chart>("chart");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("genre") << Genres << "Fantasy" << QList<qint64>{1, 2, 3, 7};
    QTest::newRow("genre with Polish capitals") << Genres << "Kryminał" << QList<qint64>{4, 5, 8};
    QTest::newRow("language") << Languages << "ANGIELSKI" << QList<qint64>{3, 5};
    QTest::newRow("publisher") << Publishers << "Znak" << QList<qint64>{1, 2, 3, 7};
    QTest::newRow("decade") << Decades << "1980" << QList<qint64>{3, 5};
    QTest::newRow("month") << LoansPerMonth << "2026-12" << QList<qint64>{2};
    QTest::newRow("borrower") << Borrowers << "Ala" << QList<qint64>{1, 2, 3};
}

void TestStatistics::barBooks()
{
    QFETCH(Chart, chart);
    QFETCH(QString, label);
    QFETCH(QList<qint64>, ids);
    addKnownCatalogue();
    const Figures figures = countNow();
    const QVector<Bar> &bars = figures.bars(chart);
    const auto bar = std::find_if(bars.begin(), bars.end(), [&](const Bar &b) { return b.label == label; });
    QVERIFY(bar != bars.end());
    SideConnection connection(QStringLiteral("qmrmain.db"), SideConnection::ReadOnly);
    const std::optional<QVector<qint64>> found = bookIds(connection.database(), chart, bar->key);
    QVERIFY(found);
    QCOMPARE(found->toList(), ids);
    // Every bar of the grouped charts holds as many books as it counts.
    if (chart != LoansPerMonth && chart != Borrowers)
        QCOMPARE(qint64(found->size()), bar->count);
}

void TestStatistics::notACatalogue()
{
    QFile file(QStringLiteral("qmrmain.db"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    std::optional<CatalogueFailure> failure;
    SideConnection connection(QStringLiteral("qmrmain.db"), SideConnection::ReadOnly);
    const Figures figures = count(connection.database(), Today, Period, &failure);
    QVERIFY(failure);
    QCOMPARE(failure->title, QStringLiteral("Statistics"));
    QVERIFY2(failure->text.contains(QStringLiteral("file is not a database")), qPrintable(failure->text));
    QCOMPARE(figures.books, qint64(0));
}

void TestStatistics::runnerReports()
{
    addKnownCatalogue();
    StatisticsRunner runner;
    QSignalSpy spy(&runner, &StatisticsRunner::counted);
    // The first request is superseded by the second: only one count is reported.
    runner.request(Today, Period);
    runner.request(Today, 0);
    QVERIFY(runner.isBusy());
    QVERIFY(spy.wait(20000));
    QTest::qWait(50);
    QCOMPARE(spy.size(), 1);
    QVERIFY(!runner.isBusy());
    const auto figures = spy.first().at(0).value<Figures>();
    QCOMPARE(spy.first().at(1).toString(), QString());
    QCOMPARE(figures.books, qint64(8));
    QCOMPARE(figures.overdue, qint64(0)); // the second request's period: nothing overdue
    QCOMPARE(runner.stamp(), CatalogueStamp::read());
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
