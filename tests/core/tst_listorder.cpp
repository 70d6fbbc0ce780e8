// The order of a sorted list, the quick filter and the list's rows read by page: what the
// books list shows, without its window.

#include "testsupport.h"

#include "core/list/bookfilter.h"
#include "core/store/booklistcache.h"
#include "core/list/bookrowsmodel.h"
#include "core/store/catalogue.h"
#include "core/list/listorder.h"

#include <QSignalSpy>
#include <QTest>

#include <numeric>

class TestListOrder : public QObject
{
    Q_OBJECT

private slots:
    void textsSortAsReadersExpect_data();
    void textsSortAsReadersExpect();
    void catalogueSortsByColumn();
    void longListsSortAsShortOnes();
    void sortedBooksFollowWrites_data();
    void sortedBooksFollowWrites();
    void filterFindsBooks_data();
    void filterFindsBooks();
    void runnerReportsOnlyTheLatestText();
    void rowsAreReadPageByPage();
    void busyCatalogueKeepsWhatWasRead();
};

namespace {

std::vector<qint64> sortedIds(const QStringList &texts, const QLocale &locale, Qt::SortOrder order)
{
    std::vector<std::pair<qint64, QString>> rows;
    for (int i = 0; i < texts.size(); ++i)
        rows.emplace_back(i + 1, texts[i]);
    return ListOrder::byText(rows, ListOrder::collator(locale), order);
}

QStringList textsInOrder(const QStringList &texts, const std::vector<qint64> &ids)
{
    QStringList ordered;
    for (int id : ids)
        ordered << texts.at(id - 1);
    return ordered;
}

} // namespace

void TestListOrder::textsSortAsReadersExpect_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    // Polish letters after their Latin ones, ż last; letter case ignored (equal texts keep
    // id order both ways); the empty text last either way.
    QTest::newRow("Polish titles")
        << "pl_PL" << QStringList{"żuk", "Łąka", "lato", "", "Zamek", "ala", "Ala", "Ćma", "cisza", "ł"}
        << QStringList{"ala", "Ala", "cisza", "Ćma", "lato", "ł", "Łąka", "Zamek", "żuk", ""}
        << QStringList{"żuk", "Zamek", "Łąka", "ł", "lato", "Ćma", "cisza", "ala", "Ala", ""};
    QTest::newRow("English titles with digits")
        << "en_GB" << QStringList{"Book 10", "book 9", "Book 100", "apple", "", "Zebra"}
        << QStringList{"apple", "book 9", "Book 10", "Book 100", "Zebra", ""}
        << QStringList{"Zebra", "Book 100", "Book 10", "book 9", "apple", ""};
    QTest::newRow("years")
        << "pl_PL" << QStringList{"1999", "ok. 1900", "", "850", "2001", "1999"}
        << QStringList{"850", "1999", "1999", "2001", "ok. 1900", ""}
        << QStringList{"ok. 1900", "2001", "1999", "1999", "850", ""};
}

void TestListOrder::textsSortAsReadersExpect()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    QCOMPARE(textsInOrder(texts, sortedIds(texts, QLocale(locale), Qt::AscendingOrder)), ascending);
    QCOMPARE(textsInOrder(texts, sortedIds(texts, QLocale(locale), Qt::DescendingOrder)), descending);
}

void TestListOrder::catalogueSortsByColumn()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook({{"tytul", "Żywot"}, {"rok_wyd", "1999"}}, 4);
    Fixture::addBook({{"tytul", "lalka"}, {"rok_wyd", "ok. 1900"}}, 2);
    Fixture::addBook({{"tytul", "Łuk"}, {"rok_wyd", "850"}}, 9);
    const QCollator polish = ListOrder::collator(QLocale(QStringLiteral("pl_PL")));

    QCOMPARE(ListOrder::books(QStringLiteral("tytul"), Qt::AscendingOrder, polish), (std::vector<qint64>{2, 9, 4}));
    QCOMPARE(ListOrder::books(QStringLiteral("rok_wyd"), Qt::AscendingOrder, polish), (std::vector<qint64>{9, 4, 2}));
    QCOMPARE(ListOrder::books(QStringLiteral("id"), Qt::DescendingOrder, polish), (std::vector<qint64>{9, 4, 2}));

    // What another program may store: no title at all, a number stored as a number.
    Fixture::exec(QStringLiteral("INSERT INTO qmrmain (id, tytul) VALUES (11, NULL), (12, 2.5), (13, 7)"));
    QCOMPARE(ListOrder::books(QStringLiteral("tytul"), Qt::AscendingOrder, polish),
             (std::vector<qint64>{12, 13, 2, 9, 4, 11}));
    QCOMPARE(ListOrder::books(QStringLiteral("tytul"), Qt::DescendingOrder, polish),
             (std::vector<qint64>{4, 9, 2, 13, 12, 11}));
}

// A list long enough for its keys to be made on two cores sorts as a short one does.
void TestListOrder::longListsSortAsShortOnes()
{
    const QStringList words{"Łąka", "lato", "Żuk", "ala", "Ala", "ćma", "", "zamek", "Book 10", "book 9"};
    std::vector<std::pair<qint64, QString>> rows;
    for (int id = 1; id <= 30000; ++id)
        rows.emplace_back(id, words.at((id * 7) % words.size()) + QString::number(id % 13));
    const QCollator polish = ListOrder::collator(QLocale(QStringLiteral("pl_PL")));
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        const std::vector<qint64> sorted = ListOrder::byText(rows, polish, order);
        std::vector<qint64> expected(rows.size());
        std::iota(expected.begin(), expected.end(), 1);
        std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
            const QString &x = rows[std::size_t(a - 1)].second;
            const QString &y = rows[std::size_t(b - 1)].second;
            const int compared = polish.compare(x, y);
            return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
        });
        QCOMPARE(sorted, expected);
    }
}

void TestListOrder::sortedBooksFollowWrites_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QList<int>>("written");
    // Books 1-8: "Ala", "ala", "Łąka", "lato", "", "Żuk", "Ćma", "ala".
    QTest::newRow("renamed to the front") << "UPDATE qmrmain SET tytul = 'Aaa' WHERE id = 6" << QList<int>{6};
    QTest::newRow("renamed into a run of equal texts")
        << "UPDATE qmrmain SET tytul = 'ALA' WHERE id = 4" << QList<int>{4};
    QTest::newRow("head of a run renamed") << "UPDATE qmrmain SET tytul = 'Zzz' WHERE id = 1" << QList<int>{1};
    QTest::newRow("first of equal texts renamed within them")
        << "UPDATE qmrmain SET tytul = 'ALA' WHERE id = 1" << QList<int>{1};
    QTest::newRow("first of equal texts renamed before them")
        << "UPDATE qmrmain SET tytul = 'Aa' WHERE id = 1" << QList<int>{1};
    QTest::newRow("last of equal texts renamed") << "UPDATE qmrmain SET tytul = 'Zzz' WHERE id = 8" << QList<int>{8};
    QTest::newRow("a run renamed, one after the other")
        << "UPDATE qmrmain SET tytul = CASE id WHEN 1 THEN 'Ćma' WHEN 7 THEN 'ala' ELSE 'lato' END "
           "WHERE id IN (1, 2, 7)" << QList<int>{7, 1, 2};
    QTest::newRow("two of equal texts renamed alike")
        << "UPDATE qmrmain SET tytul = 'Ab' WHERE id IN (1, 8)" << QList<int>{8, 1};
    QTest::newRow("emptied") << "UPDATE qmrmain SET tytul = '  ' WHERE id = 3" << QList<int>{3};
    QTest::newRow("empty one given a text") << "UPDATE qmrmain SET tytul = 'łoś' WHERE id = 5" << QList<int>{5};
    QTest::newRow("new book") << "INSERT INTO qmrmain (id, tytul) VALUES (9, 'cisza')" << QList<int>{9};
    QTest::newRow("new book, empty") << "INSERT INTO qmrmain (id, tytul) VALUES (9, NULL)" << QList<int>{9};
    QTest::newRow("deleted") << "DELETE FROM qmrmain WHERE id = 2" << QList<int>{2};
    QTest::newRow("several") << "UPDATE qmrmain SET tytul = 'ala' WHERE id IN (3, 7)" << QList<int>{3, 7};
}

// The program's own writes move only the books written; the order is the one a new sort
// of the whole catalogue gives, both ways round.
void TestListOrder::sortedBooksFollowWrites()
{
    QFETCH(QString, write);
    QFETCH(QList<int>, written);
    ScratchDir dir;
    Fixture::createCatalogue();
    const QStringList titles{"Ala", "ala", "Łąka", "lato", "", "Żuk", "Ćma", "ala"};
    for (int id = 1; id <= titles.size(); ++id)
        Fixture::addBook(titles.at(id - 1), id);
    const QCollator polish = ListOrder::collator(QLocale(QStringLiteral("pl_PL")));
    ListOrder::SortedBooks sorted;
    QCOMPARE(sorted.read(QStringLiteral("tytul"), polish), ListRead::Done);

    Fixture::exec(write);
    QVERIFY(sorted.update(QSet<qint64>(written.begin(), written.end())));

    ListOrder::SortedBooks fresh;
    QCOMPARE(fresh.read(QStringLiteral("tytul"), polish), ListRead::Done);
    QCOMPARE(sorted.ids(Qt::AscendingOrder), fresh.ids(Qt::AscendingOrder));
    QCOMPARE(sorted.ids(Qt::DescendingOrder), fresh.ids(Qt::DescendingOrder));
}

void TestListOrder::filterFindsBooks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::vector<qint64>>("ids");
    QTest::newRow("title, any case") << "LALKA" << std::vector<qint64>{1};
    QTest::newRow("Polish capitals") << "ŻÓŁW" << std::vector<qint64>{2};
    QTest::newRow("original title") << "doll" << std::vector<qint64>{1};
    QTest::newRow("author in capitals") << "SIENKIEWICZ" << std::vector<qint64>{2, 3};
    QTest::newRow("Polish author in capitals") << "ŻEROMSKI" << std::vector<qint64>{3};
    QTest::newRow("publisher") << "znak" << std::vector<qint64>{3};
    QTest::newRow("ISBN typed with hyphens") << "83-07-00" << std::vector<qint64>{1};
    QTest::newRow("ISBN typed without") << "8307001" << std::vector<qint64>{1};
    QTest::newRow("ISBN with spaces") << "978 83 2" << std::vector<qint64>{2};
    QTest::newRow("ISBN-13 of a stored ISBN-10") << "978-83-07-00123-4" << std::vector<qint64>{1};
    QTest::newRow("author's full name") << "Henryk Sienkiewicz" << std::vector<qint64>{2};
    QTest::newRow("full name in capitals") << "HENRYK SIENKIEWICZ" << std::vector<qint64>{2};
    QTest::newRow("hyphenated surname") << "Przerwa-Tetmajer" << std::vector<qint64>{4};
    QTest::newRow("full name, hyphenated surname") << "Kazimierz Przerwa-Tetmajer" << std::vector<qint64>{4};
    QTest::newRow("ISBN after a word") << "isbn 978 83" << std::vector<qint64>{};
    QTest::newRow("genre is not filtered") << "powieść" << std::vector<qint64>{};
    // A hyphen in a name is found; those in ISBNs are not.
    QTest::newRow("hyphen alone") << "-" << std::vector<qint64>{4};
    QTest::newRow("nothing") << "qqq" << std::vector<qint64>{};
}

void TestListOrder::filterFindsBooks()
{
    QFETCH(QString, text);
    QFETCH(std::vector<qint64>, ids);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook({{"tytul", "Lalka"}, {"tytul_oryg", "The Doll"}, {"ISBN", "83-07-00123-4"},
                      {"gatunek", "powieść"}, {"wydawnictwo", "PIW"}}, 1);
    Fixture::addBook({{"tytul", "Żółw i zając"}, {"ISBN", "978-83-240-0000-1"}}, 2);
    Fixture::addBook({{"tytul", "Przedwiośnie"}, {"wydawnictwo", "Znak"}}, 3);
    Fixture::addAuthor(2, {"Henryk Sienkiewicz"});
    Fixture::addAuthor(3, {"Stefan Żeromski"});
    Fixture::addAuthor(3, {"Sienkiewicz (wstęp)"});
    Fixture::addBook(QStringLiteral("Na Skalnym Podhalu"), 4);
    Fixture::addAuthor(4, {"Kazimierz Przerwa-Tetmajer"});
    CatalogueConnection catalogue;
    QVERIFY(catalogue.isOpen());

    const std::optional<std::vector<qint64>> found = BookFilter::matchingIds(catalogue.database(), text);
    QVERIFY(found);
    QCOMPARE(*found, ids);
}

// Texts typed one after the other: only the last one's books are reported.
void TestListOrder::runnerReportsOnlyTheLatestText()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    Fixture::addBook(QStringLiteral("Lato"), 2);
    BookFilterRunner runner;
    QSignalSpy found(&runner, &BookFilterRunner::found);

    for (const char *text : {"l", "la", "lal"})
        runner.request(QLatin1String(text));
    QTRY_VERIFY(!runner.isBusy());
    QTest::qWait(50);

    QCOMPARE(found.size(), 1);
    QCOMPARE(found.at(0).at(0).toString(), QStringLiteral("lal"));
    QCOMPARE(found.at(0).at(1).value<std::vector<qint64>>(), std::vector<qint64>{1});
    QVERIFY(found.at(0).at(2).toBool());
}

// A list longer than one page: every row, the last one included, shows its own book, and
// only the pages asked for are read.
void TestListOrder::rowsAreReadPageByPage()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const int count = 3 * BookRowsModel::PageRows + 5;
    Fixture::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO qmrmain (id, tytul, rok_wyd) SELECT i, 'Book ' || i, 1900 + i FROM n"),
                  {count});
    BookRowsModel rows({QStringLiteral("id"), QStringLiteral("tytul"), QStringLiteral("rok_wyd")});
    std::vector<qint64> ids;
    for (int id = count; id >= 1; --id)
        ids.push_back(id);
    rows.setIds(ids);

    QCOMPARE(rows.rowCount(), count);
    QCOMPARE(rows.index(count - 1, 1).data().toString(), QStringLiteral("Book 1"));
    QCOMPARE(rows.index(0, 0).data().toString(), QString::number(count));
    QCOMPARE(rows.index(BookRowsModel::PageRows, 2).data().toString(),
             QString::number(1900 + count - BookRowsModel::PageRows));
    QCOMPARE(rows.rowOf(1), count - 1);
    QCOMPARE(rows.idAt(count - 1), 1);

    // Texts already read stay until the list is told the catalogue changed.
    Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'Renamed' WHERE id = 1"));
    QCOMPARE(rows.index(count - 1, 1).data().toString(), QStringLiteral("Book 1"));
    rows.forgetTexts();
    QCOMPARE(rows.index(count - 1, 1).data().toString(), QStringLiteral("Renamed"));
}

// Another program holds the catalogue past the wait: the order and the rows read before
// stay, the reads that follow give up without waiting again, a page that could not be read
// is not kept, and it is read once the catalogue is free.
void TestListOrder::busyCatalogueKeepsWhatWasRead()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const int count = 2 * BookRowsModel::PageRows + 5;
    Fixture::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO qmrmain (id, tytul, rok_wyd) SELECT i, 'Book ' || i, 1900 + i FROM n"),
                  {count});
    CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=300"));
    ListReads::forget();
    const QCollator polish = ListOrder::collator(QLocale(QStringLiteral("pl_PL")));
    ListOrder::SortedBooks sorted;
    QCOMPARE(sorted.read(QStringLiteral("tytul"), polish), ListRead::Done);
    const std::vector<qint64> before = sorted.ids(Qt::DescendingOrder);
    BookRowsModel rows({QStringLiteral("id"), QStringLiteral("tytul")});
    rows.setIds(before);
    const QString firstTitle = QStringLiteral("Book %1").arg(before.front());
    const int unreadRow = BookRowsModel::PageRows + 1;
    const QString unreadTitle = QStringLiteral("Book %1").arg(before[std::size_t(unreadRow)]);
    QCOMPARE(rows.index(0, 1).data().toString(), firstTitle);
    QSignalSpy notRead(&rows, &BookRowsModel::rowsNotRead);
    BookFilterRunner runner;
    QSignalSpy found(&runner, &BookFilterRunner::found);
    {
        OtherProgram other({QStringLiteral("hold-exclusive"), QStringLiteral("4000")});
        QVERIFY(other.waitFor(QStringLiteral("held")));

        QCOMPARE(sorted.read(QStringLiteral("rok_wyd"), polish), ListRead::Busy);
        QVERIFY(sorted.madeFor(QStringLiteral("tytul"), polish));
        QCOMPARE(sorted.ids(Qt::DescendingOrder), before);
        // The reads that follow do not wait for the lock again.
        QVERIFY(!ListReads::waitsForLocks());
        const std::optional<BookListCache::Listing> listing = BookListCache::read();
        QVERIFY(listing);
        QCOMPARE(listing->result, ListRead::Busy);
        QVERIFY(!listing->complete);
        QVERIFY(!ListOrder::books(QStringLiteral("id"), Qt::AscendingOrder, polish));

        // A page not read shows its ids only; the page read before keeps its texts.
        QCOMPARE(rows.index(unreadRow, 0).data().toString(), QString::number(before[std::size_t(unreadRow)]));
        QCOMPARE(rows.index(unreadRow, 1).data().toString(), QString());
        QVERIFY(rows.hasUnreadRows());
        QCOMPARE(rows.index(0, 1).data().toString(), firstTitle);
        QTRY_COMPARE(notRead.size(), 1);
        QCOMPARE(notRead.at(0).at(0).toBool(), true);

        runner.request(QStringLiteral("book 1"));
        QTRY_COMPARE(found.size(), 1);
        QCOMPARE(found.at(0).at(2).toBool(), false);
        QCOMPARE(found.at(0).at(3).toBool(), true);
        QVERIFY(other.waitFor(QStringLiteral("released")));
    }
    // Read again once the catalogue is free, without being asked, and told to the view.
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QTRY_VERIFY(!rows.hasUnreadRows());
    QVERIFY(!changed.isEmpty());
    QCOMPARE(rows.index(unreadRow, 1).data().toString(), unreadTitle);
    QCOMPARE(notRead.size(), 1);
    QCOMPARE(sorted.read(QStringLiteral("rok_wyd"), polish), ListRead::Done);
    QVERIFY(ListReads::waitsForLocks());
    runner.request(QStringLiteral("book 1"));
    QTRY_COMPARE(found.size(), 2);
    QVERIFY(found.at(1).at(2).toBool());
    CatalogueConnection::setConnectOptions(QString());
}

QTEST_GUILESS_MAIN(TestListOrder)
#include "tst_listorder.moc"
