// The books list's state without its window: the order chosen by a header click, the
// filter, and the program's own writes of one book moving only that book's row.

#include "testsupport.h"

#include "core/list/bookfilter.h"
#include "core/list/bookrowsmodel.h"
#include "core/list/bookslist.h"
#include "core/store/catalogue.h"
#include "core/store/cataloguewrite.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <optional>

using Ids = std::vector<qint64>;
Q_DECLARE_METATYPE(std::optional<std::vector<qint64>>)

class TestListedBooks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void ownWriteMovesOneRow_data();
    void ownWriteMovesOneRow();
    void writeElsewhereReadsEveryBook();
    void headerClicks_data();
    void headerClicks();
    void secondClickNeedsNoRead();
    void failedSortKeepsTheOrder();
    void filterNarrowsInOrder();
    void modelFollowsEdits_data();
    void modelFollowsEdits();

private:
    std::optional<ScratchDir> m_dir;
};

namespace {

// Books 1-8 and their titles and genres; book 5's title is empty.
const QStringList Titles{"Ala", "ala", "Łąka", "lato", "", "Żuk", "Ćma", "ala"};
const QStringList Genres{"b", "a", "c", "a", "b", "c", "a", "b"};

void addBooks()
{
    Fixture::createCatalogue();
    for (int id = 1; id <= Titles.size(); ++id)
        Fixture::addBook({{"tytul", Titles.at(id - 1)}, {"gatunek", Genres.at(id - 1)}}, id);
}

// A write of the program's own, as the store makes one: the list's cache learns of it.
void ownWrite(BookListCache &cache, const QString &sql, qint64 bookId)
{
    CatalogueConnection catalogue;
    QVERIFY(catalogue.isOpen());
    QSqlQuery query(catalogue.database());
    QVERIFY(query.prepare(sql));
    CatalogueWrite write(catalogue.database(), &cache, bookId);
    QVERIFY(write.begin());
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    write.changed(query.numRowsAffected());
    QVERIFY(write.commit());
}

BooksList sortedList(int column, Qt::SortOrder order)
{
    BooksList list;
    list.setLocale(QLocale(QStringLiteral("pl_PL")));
    list.setSort(column, order);
    return list;
}

// What a list made anew from the catalogue shows.
Ids freshlyShown(int column, Qt::SortOrder order, const std::optional<Ids> &filter)
{
    BooksList fresh = sortedList(column, order);
    fresh.refresh();
    if (filter)
        fresh.setFilter(filter);
    return fresh.shown();
}

// The rows a view showed, moved as the refill says.
void applyEdits(Ids &rows, const std::vector<BooksList::Edit> &edits)
{
    for (const BooksList::Edit &edit : edits) {
        if (edit.kind == BooksList::Edit::Remove) {
            QVERIFY(edit.row >= 0 && edit.row < int(rows.size()));
            QCOMPARE(rows[std::size_t(edit.row)], edit.id);
            rows.erase(rows.begin() + edit.row);
        } else {
            QVERIFY(edit.row >= 0 && edit.row <= int(rows.size()));
            rows.insert(rows.begin() + edit.row, edit.id);
        }
    }
}

} // namespace

void TestListedBooks::init()
{
    m_dir.emplace();
    ListReads::forget();
}

void TestListedBooks::cleanup()
{
    CatalogueConnection::setConnectOptions(QString());
    m_dir.reset();
}

void TestListedBooks::ownWriteMovesOneRow_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<std::optional<Ids>>("filter");
    QTest::addColumn<QString>("write");
    QTest::addColumn<qint64>("book");
    QTest::addColumn<bool>("moved");
    const std::optional<Ids> none;
    const int up = Qt::AscendingOrder;
    const int down = Qt::DescendingOrder;
    const QString insert = QStringLiteral("INSERT INTO qmrmain (id, tytul, gatunek) VALUES (9, '%1', 'a')");
    const QString rename = QStringLiteral("UPDATE qmrmain SET tytul = '%1' WHERE id = %2");
    const QString remove = QStringLiteral("DELETE FROM qmrmain WHERE id = %1");
    QTest::newRow("by id, new book") << 0 << up << none << insert.arg("x") << qint64(9) << true;
    QTest::newRow("by id turned round, new book") << 0 << down << none << insert.arg("x") << qint64(9) << true;
    QTest::newRow("by id, deleted in the middle") << 0 << up << none << remove.arg(4) << qint64(4) << true;
    QTest::newRow("by id turned round, first deleted") << 0 << down << none << remove.arg(1) << qint64(1) << true;
    QTest::newRow("by id, renamed stays") << 0 << up << none << rename.arg("Zzz").arg(3) << qint64(3) << false;
    QTest::newRow("by title, new book among equal titles")
        << 1 << up << none << insert.arg("ALA") << qint64(9) << true;
    QTest::newRow("by title turned round, new book among equal titles")
        << 1 << down << none << insert.arg("ALA") << qint64(9) << true;
    QTest::newRow("by title, new book without a title") << 1 << up << none << insert.arg("") << qint64(9) << true;
    QTest::newRow("by title turned round, new book without a title")
        << 1 << down << none << insert.arg("") << qint64(9) << true;
    QTest::newRow("by title, renamed to the front") << 1 << up << none << rename.arg("Aaa").arg(6) << qint64(6) << true;
    QTest::newRow("by title turned round, head of a run renamed")
        << 1 << down << none << rename.arg("Zzz").arg(1) << qint64(1) << true;
    QTest::newRow("by title turned round, renamed within its run")
        << 1 << down << none << rename.arg("ALA").arg(2) << qint64(2) << false;
    QTest::newRow("by title, emptied") << 1 << up << none << rename.arg(" ").arg(3) << qint64(3) << true;
    QTest::newRow("by title, deleted") << 1 << up << none << remove.arg(2) << qint64(2) << true;
    QTest::newRow("by title turned round, deleted") << 1 << down << none << remove.arg(8) << qint64(8) << true;
    QTest::newRow("by genre, genre changed")
        << 2 << up << none << QString("UPDATE qmrmain SET gatunek = 'c' WHERE id = 2") << qint64(2) << true;
    QTest::newRow("filtered, a book shown deleted")
        << 1 << up << std::optional<Ids>(Ids{2, 3, 8}) << remove.arg(3) << qint64(3) << true;
    QTest::newRow("filtered by id, a book shown deleted")
        << 0 << down << std::optional<Ids>(Ids{2, 3, 8}) << remove.arg(8) << qint64(8) << true;
    QTest::newRow("filtered, a book not shown renamed")
        << 1 << up << std::optional<Ids>(Ids{2, 3, 8}) << rename.arg("Aaa").arg(6) << qint64(6) << false;
}

// A book the program writes moves to its place in the order chosen, as a list made anew
// from the catalogue has it, and the view is told which rows moved rather than given every
// row again. While a filter is on, the list keeps to the books it matched until it runs
// again.
void TestListedBooks::ownWriteMovesOneRow()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(std::optional<Ids>, filter);
    QFETCH(QString, write);
    QFETCH(qint64, book);
    QFETCH(bool, moved);
    addBooks();
    BooksList list = sortedList(column, Qt::SortOrder(order));
    const BooksList::Refill first = list.refresh();
    QCOMPARE(first.result, ListRead::Done);
    QVERIFY(first.reset);
    if (filter)
        list.setFilter(filter);
    Ids rows = list.shown();
    QCOMPARE(rows, freshlyShown(column, Qt::SortOrder(order), filter));

    ownWrite(list.cache(), write, book);
    const BooksList::Refill refill = list.refresh();

    QCOMPARE(refill.result, ListRead::Done);
    QVERIFY(refill.changed);
    QVERIFY(refill.written);
    QCOMPARE(*refill.written, QSet<qint64>{book});
    QCOMPARE(list.shown(), freshlyShown(column, Qt::SortOrder(order), filter));
    QCOMPARE(list.bookCount(), std::size_t(Fixture::value("SELECT count(*) FROM qmrmain").toLongLong()));
    if (filter) {
        // The rows shown are made again from the order; the filter still applies.
        QVERIFY(refill.reset);
        return;
    }
    QVERIFY(!refill.reset);
    QCOMPARE(refill.edits.empty(), !moved);
    applyEdits(rows, refill.edits);
    QCOMPARE(rows, list.shown());

    // Nothing written since: nothing moves.
    const BooksList::Refill again = list.refresh();
    QVERIFY(!again.changed);
    QVERIFY(!again.reset);
    QVERIFY(again.edits.empty());
}

// A change another program made is not the program's own: every book is read again.
void TestListedBooks::writeElsewhereReadsEveryBook()
{
    addBooks();
    BooksList list = sortedList(1, Qt::AscendingOrder);
    list.refresh();
    Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'Aaa' WHERE id = 6"));
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id = 1"));

    const BooksList::Refill refill = list.refresh();

    QCOMPARE(refill.result, ListRead::Done);
    QVERIFY(refill.reset);
    QVERIFY(!refill.written);
    QCOMPARE(list.shown(), (Ids{6, 2, 8, 7, 4, 3, 5}));
    QCOMPARE(list.bookCount(), std::size_t(7));
}

void TestListedBooks::headerClicks_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<Ids>("shown");
    QTest::newRow("none") << QList<int>{} << 0 << int(Qt::AscendingOrder) << Ids{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("id again") << QList<int>{0} << 0 << int(Qt::DescendingOrder) << Ids{8, 7, 6, 5, 4, 3, 2, 1};
    // Equal titles keep their id order both ways; the empty title stays last.
    QTest::newRow("title") << QList<int>{1} << 1 << int(Qt::AscendingOrder) << Ids{1, 2, 8, 7, 4, 3, 6, 5};
    QTest::newRow("title twice") << QList<int>{1, 1} << 1 << int(Qt::DescendingOrder)
                                 << Ids{6, 3, 4, 7, 1, 2, 8, 5};
    QTest::newRow("title three times") << QList<int>{1, 1, 1} << 1 << int(Qt::AscendingOrder)
                                       << Ids{1, 2, 8, 7, 4, 3, 6, 5};
    QTest::newRow("title turned round, then genre") << QList<int>{1, 1, 2} << 2 << int(Qt::AscendingOrder)
                                                    << Ids{2, 4, 7, 1, 5, 8, 3, 6};
    QTest::newRow("genre, then id") << QList<int>{2, 0} << 0 << int(Qt::AscendingOrder)
                                    << Ids{1, 2, 3, 4, 5, 6, 7, 8};
}

void TestListedBooks::headerClicks()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(Ids, shown);
    addBooks();
    BooksList list = sortedList(0, Qt::AscendingOrder);
    list.refresh();
    for (int click : clicks)
        QCOMPARE(list.sortBy(click), ListRead::Done);
    QCOMPARE(list.sortColumn(), column);
    QCOMPARE(int(list.sortOrder()), order);
    QCOMPARE(list.shown(), shown);
}

// The sorted order is kept for the second click on the same header: it turns round while
// another program keeps every reader out, where a click on another column cannot sort
// and leaves the column, the direction and the rows as they were.
void TestListedBooks::secondClickNeedsNoRead()
{
    addBooks();
    CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=300"));
    BooksList list = sortedList(1, Qt::AscendingOrder);
    list.refresh();
    OtherProgram other({QStringLiteral("hold-exclusive"), QStringLiteral("3000")});
    QVERIFY(other.waitFor(QStringLiteral("held")));

    QCOMPARE(list.sortBy(2), ListRead::Busy);
    QCOMPARE(list.sortColumn(), 1);
    QCOMPARE(list.sortOrder(), Qt::AscendingOrder);
    QCOMPARE(list.shown(), (Ids{1, 2, 8, 7, 4, 3, 6, 5}));

    QCOMPARE(list.sortBy(1), ListRead::Done);
    QCOMPARE(list.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(list.shown(), (Ids{6, 3, 4, 7, 1, 2, 8, 5}));
}

// A column whose texts cannot be read: a click on it leaves the order as it was, and a
// refill lists the books by id until the texts can be read again.
void TestListedBooks::failedSortKeepsTheOrder()
{
    addBooks();
    BooksList list = sortedList(2, Qt::AscendingOrder);
    list.refresh();
    QCOMPARE(list.shown(), (Ids{2, 4, 7, 1, 5, 8, 3, 6}));
    Fixture::exec(QStringLiteral("ALTER TABLE qmrmain RENAME COLUMN tytul TO tytul_stary"));
    QCOMPARE(list.sortBy(1), ListRead::Failed);
    QCOMPARE(list.sortColumn(), 2);
    QCOMPARE(list.shown(), (Ids{2, 4, 7, 1, 5, 8, 3, 6}));

    Fixture::exec(QStringLiteral("ALTER TABLE qmrmain RENAME COLUMN gatunek TO gatunek_stary"));
    BooksList::Refill refill = list.refresh();
    QCOMPARE(refill.result, ListRead::Done);
    QVERIFY(refill.reset);
    QCOMPARE(list.sortColumn(), 2);
    QCOMPARE(list.shown(), (Ids{1, 2, 3, 4, 5, 6, 7, 8}));

    Fixture::exec(QStringLiteral("ALTER TABLE qmrmain RENAME COLUMN gatunek_stary TO gatunek"));
    refill = list.refresh();
    QVERIFY(refill.reset);
    QCOMPARE(list.shown(), (Ids{2, 4, 7, 1, 5, 8, 3, 6}));
}

// The filter narrows the list to the books it matched, in the order chosen; the count of
// every book stays, and the whole list comes back without it.
void TestListedBooks::filterNarrowsInOrder()
{
    addBooks();
    BooksList list = sortedList(1, Qt::DescendingOrder);
    list.refresh();
    QVERIFY(!list.isFiltered());

    list.setFilter(Ids{1, 3, 5, 8});
    QVERIFY(list.isFiltered());
    QCOMPARE(list.shown(), (Ids{3, 1, 8, 5}));
    QCOMPARE(list.bookCount(), std::size_t(8));
    QCOMPARE(list.sortBy(1), ListRead::Done);
    QCOMPARE(list.shown(), (Ids{1, 8, 3, 5}));

    list.setFilter(Ids{});
    QVERIFY(list.shown().empty());
    list.setFilter(std::nullopt);
    QVERIFY(!list.isFiltered());
    QCOMPARE(list.shown(), (Ids{1, 2, 8, 7, 4, 3, 6, 5}));
}

void TestListedBooks::modelFollowsEdits_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    const int page = BookRowsModel::PageRows;
    QTest::newRow("insert at the top") << "insert" << 0;
    QTest::newRow("insert on the second page") << "insert" << page + 3;
    QTest::newRow("insert at the end") << "insert" << 3 * page;
    QTest::newRow("remove the first") << "remove" << 0;
    QTest::newRow("remove the last of a page") << "remove" << page - 1;
    QTest::newRow("remove on the third page") << "remove" << 2 * page + 1;
}

// A row joining or leaving moves the rows after it; the texts already read follow their
// books, not the row numbers they had, and the view is never reset.
void TestListedBooks::modelFollowsEdits()
{
    QFETCH(QString, kind);
    QFETCH(int, row);
    Fixture::createCatalogue();
    const int count = 3 * BookRowsModel::PageRows;
    Fixture::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO qmrmain (id, tytul) SELECT i, 'Book ' || i FROM n"),
                  {count + 1});
    Ids ids(std::size_t(count), 0);
    for (int at = 0; at < count; ++at)
        ids[std::size_t(at)] = at + 1;
    BookRowsModel model({QStringLiteral("id"), QStringLiteral("tytul")});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setIds(ids);
    model.readRows(0, count - 1);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    if (kind == QLatin1String("insert")) {
        model.insertId(row, count + 1);
        ids.insert(ids.begin() + row, count + 1);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), row);
    } else {
        model.removeId(row);
        ids.erase(ids.begin() + row);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), row);
    }

    QCOMPARE(reset.count(), 0);
    QCOMPARE(model.ids(), ids);
    QCOMPARE(model.rowCount(), int(ids.size()));
    for (int at = 0; at < model.rowCount(); ++at) {
        QCOMPARE(model.idAt(at), ids[std::size_t(at)]);
        QCOMPARE(model.rowOf(ids[std::size_t(at)]), at);
        QCOMPARE(model.index(at, 1).data().toString(), QStringLiteral("Book %1").arg(ids[std::size_t(at)]));
    }
}

QTEST_GUILESS_MAIN(TestListedBooks)
#include "tst_listedbooks.moc"
