// The books list beside the form: its rows, when it is refilled, and opening a book
// with a click on one of its cells.

#include "recordformtest.h"

#include "core/settings/programsettings.h"
#include "forms/common/wholevaluetips.h"
#include "forms/print/drukuj.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QStatusBar>

using namespace RecordForm;

class TestBooksList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsEveryBook();
    void refilledOnlyAfterSaveOrDelete_data();
    void refilledOnlyAfterSaveOrDelete();
    void refillFollowsInsertsAndDeletes();
    void refillKeepsPlace_data();
    void refillKeepsPlace();
    void deleteAtTheEndKeepsEnd();
    void writesOfAnotherProgramShowInWalMode();
    void clickOnAnyCellOpensBook_data();
    void clickOnAnyCellOpensBook();
    void clickThroughSignalOpensBook();
    void arrowKeysOpenNothing();
    void clickInNewRecordMode_data();
    void clickInNewRecordMode();
    void headerClickSorts();
    void sortIsKeptAndNavigationKeepsIdOrder();
    void sortedListFollowsWrites();
    void descendingSortAfterRenamingEqualTitles_data();
    void descendingSortAfterRenamingEqualTitles();
    void busyCatalogueKeepsTheList_data();
    void busyCatalogueKeepsTheList();
    void listFollowsTitleStoredOnTheWayOut_data();
    void listFollowsTitleStoredOnTheWayOut();
    void filterNarrowsTheList_data();
    void filterNarrowsTheList();
    void escapeRestoresTheList();
    void scrollingToTheEndOfALongList();
    void fileStaysPlainSqlite();
    void listIsReadableAtAnyWidth_data();
    void listIsReadableAtAnyWidth();
    void keysKeepTheIdColumnInView_data();
    void keysKeepTheIdColumnInView();
    void cutTextsShowWholeInTips_data();
    void cutTextsShowWholeInTips();

private:
    ScratchDir *m_dir = nullptr;
    BoxRecorder *m_boxes = nullptr;
};

void TestBooksList::init()
{
    m_dir = new ScratchDir;
    Fixture::createCatalogue();
    m_boxes = new BoxRecorder;
}

void TestBooksList::cleanup()
{
    // No test here expects a failure box.
    const QStringList titles = m_boxes->titles();
    delete m_boxes;
    delete m_dir;
    QCOMPARE(titles, QStringList());
}

void TestBooksList::showsEveryBook()
{
    Fixture::addBook({{"tytul", "Pan Tadeusz"}, {"gatunek", "epos"}, {"rok_wyd", "1834"}}, 1);
    Fixture::addBook({{"tytul", "  spaced  "}, {"gatunek", "O'Neil \"q\""}, {"rok_wyd", ""}}, 3);
    Fixture::addBook(QStringLiteral("Null fields"), 7);
    Fixture::exec(QStringLiteral("UPDATE qmrmain SET gatunek = NULL, rok_wyd = NULL WHERE id = 7"));
    Quillmere w;
    QTableView *list = booksList(w);

    QCOMPARE(tableRows(list), (QList<QStringList>{{"1", "Pan Tadeusz", "epos", "1834"},
                                                  {"3", "  spaced  ", "O'Neil \"q\"", ""},
                                                  {"7", "Null fields", "", ""}}));
    QCOMPARE(list->model()->columnCount(), 4);
    QVERIFY(ListView::selectedRows(list).isEmpty());
    QVERIFY(!list->currentIndex().isValid());
    QCOMPARE(list->model()->index(0, 1).flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
}

void TestBooksList::refilledOnlyAfterSaveOrDelete_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("refilled");
    QTest::newRow("next") << "pushButton_NEXT" << false;
    QTest::newRow("previous") << "pushButton_PREV" << false;
    QTest::newRow("first") << "pushButton_FIRST" << false;
    QTest::newRow("last") << "pushButton_LAST" << false;
    QTest::newRow("new") << "pushButton_NEW" << false;
    QTest::newRow("list click") << "list" << false;
    QTest::newRow("save") << "pushButton_SAVE" << true;
    QTest::newRow("delete") << "pushButton_DEL" << true;
}

// A title changed behind the program's back shows in the list only once a save or a
// delete refills it.
void TestBooksList::refilledOnlyAfterSaveOrDelete()
{
    QFETCH(QString, action);
    QFETCH(bool, refilled);
    for (int id : {1, 3, 7})
        Fixture::addBook({{"tytul", QStringLiteral("Book %1").arg(id)}, {"gatunek", "g"}}, id);
    Quillmere w;
    const QList<QStringList> before = tableRows(booksList(w));
    Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'Changed in the file', rok_wyd = '2024' "
                                 "WHERE id = 7"));

    if (action == QLatin1String("list"))
        clickListCell(w, 1, 1);
    else
        click(w, action);

    if (!refilled) {
        QCOMPARE(tableRows(booksList(w)), before);
        return;
    }
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(ListView::text(booksList(w), ListView::rowCount(booksList(w)) - 1, 1),
             QString("Changed in the file"));
    // Save highlights the book it stored (book 1); after Delete no row is chosen.
    QCOMPARE(ListView::selectedRows(booksList(w)),
             action == QLatin1String("pushButton_SAVE") ? QList<int>{0} : QList<int>());
}

// The list ends up exactly as the file's books after inserts and deletes of any row.
void TestBooksList::refillFollowsInsertsAndDeletes()
{
    for (int id : {1, 3, 7, 8, 12})
        Fixture::addBook({{"tytul", QStringLiteral("Book %1").arg(id)},
                          {"gatunek", QStringLiteral("genre %1").arg(id)},
                          {"rok_wyd", QStringLiteral("%1").arg(1900 + id)}},
                         id);
    Quillmere w;
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());

    // Delete a middle book: the rows after it move up.
    openFromList(w, 3);
    click(w, "pushButton_DEL");
    QCOMPARE(listIds(w), (QStringList{"1", "7", "8", "12"}));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());

    // Delete the first book.
    click(w, "pushButton_FIRST");
    click(w, "pushButton_DEL");
    QCOMPARE(listIds(w), (QStringList{"7", "8", "12"}));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());

    // New books, one through the form and two written into the file meanwhile.
    Fixture::addBook(QStringLiteral("From the file"));
    Fixture::addBook(QStringLiteral("Also from the file"));
    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("Typed");
    lineEdit(w, "lineEdit_Gatunek")->setText("typed genre");
    lineEdit(w, "lineEdit_DatePub")->setText("2026");
    click(w, "pushButton_SAVE");
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(tableRows(booksList(w)).last(), (QStringList{"15", "Typed", "typed genre", "2026"}));

    // Delete the last book, then every remaining one.
    click(w, "pushButton_DEL");
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    while (bookCount() > 0)
        click(w, "pushButton_DEL");
    QCOMPARE(ListView::rowCount(booksList(w)), 0);
}

// In WAL mode the file's change counter need not move on a write, so nothing read from
// the file's header can tell that another program wrote the catalogue: its books must
// still show in the record count and in the list.
void TestBooksList::writesOfAnotherProgramShowInWalMode()
{
    for (int id : {1, 3, 7})
        Fixture::addBook({{"tytul", QStringLiteral("Book %1").arg(id)}, {"gatunek", "g"}}, id);
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA journal_mode = WAL")).toString(),
             QStringLiteral("wal"));
    Quillmere w;
    QCOMPARE(recCount(w), QStringLiteral("3"));

    // Another connection (another program) changes one book in place and adds one; the
    // window keeps no connection open, so these are all it is told.
    Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'Book X' WHERE id = 3"));
    Fixture::addBook(QStringLiteral("Added elsewhere"), 9);
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));

    click(w, "pushButton_NEXT");
    QCOMPARE(recNo(w), QStringLiteral("2"));
    QCOMPARE(recCount(w), QStringLiteral("4"));
    click(w, "pushButton_SAVE");
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(listIds(w), (QStringList{"1", "3", "7", "9"}));
    QCOMPARE(ListView::text(booksList(w), 1, 1), QStringLiteral("Book X"));

    // The window's own writes in WAL mode keep list and count right as well.
    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("Typed");
    click(w, "pushButton_SAVE");
    QCOMPARE(recCount(w), QStringLiteral("5"));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id = 1"));
    click(w, "pushButton_LAST");
    QCOMPARE(recNo(w), QStringLiteral("4"));
    QCOMPARE(recCount(w), QStringLiteral("4"));
}

void TestBooksList::refillKeepsPlace_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("clickedRow"); // the book opened before the action
    QTest::addColumn<int>("topRow");     // the row the user scrolls to the top after it
    QTest::addColumn<int>("topAfter");   // the row at the top after the refill
    QTest::addColumn<QString>("topIdAfter");
    // Rows 0 to 79 hold books 1 to 80.
    QTest::newRow("save a book in the view") << "save" << 45 << 40 << 40 << "41";
    QTest::newRow("save the book at the top") << "save" << 40 << 40 << 40 << "41";
    QTest::newRow("new and save") << "new" << 45 << 40 << 40 << "41";
    QTest::newRow("delete a book in the view") << "delete" << 45 << 40 << 40 << "41";
    QTest::newRow("delete the book at the top") << "delete" << 40 << 40 << 40 << "42";
    QTest::newRow("delete a book above the view") << "delete" << 10 << 40 << 39 << "41";
    QTest::newRow("delete the first book") << "delete" << 0 << 0 << 0 << "2";
}

// A refill after Save or Delete scrolls nowhere: the book at the top of the view stays
// there, or, when it was deleted, the one that followed it takes its place. After Save the
// book stored is highlighted and current, wherever the list has it; after Delete no row is.
void TestBooksList::refillKeepsPlace()
{
    QFETCH(QString, action);
    QFETCH(int, clickedRow);
    QFETCH(int, topRow);
    QFETCH(int, topAfter);
    QFETCH(QString, topIdAfter);
    for (int id = 1; id <= 80; ++id)
        Fixture::addBook(QStringLiteral("Book %1").arg(id));
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    QScrollBar *scroll = list->verticalScrollBar();
    QVERIFY(scroll->maximum() > 45); // the list is longer than its view

    clickListCell(w, clickedRow, 2);
    QCOMPARE(w.currentRecordId(), clickedRow + 1);
    scroll->setValue(topRow);
    QCOMPARE(list->rowAt(0), topRow);

    if (action == QLatin1String("save")) {
        lineEdit(w, "lineEdit_Tytul")->setText("Renamed");
        click(w, "pushButton_SAVE");
        QCOMPARE(ListView::text(list, clickedRow, 1), QString("Renamed"));
    } else if (action == QLatin1String("new")) {
        click(w, "pushButton_NEW");
        lineEdit(w, "lineEdit_Tytul")->setText("Added");
        click(w, "pushButton_SAVE");
        QCOMPARE(ListView::rowCount(list), 81);
    } else {
        click(w, "pushButton_DEL");
        QCOMPARE(ListView::rowCount(list), 79);
    }

    QCOMPARE(tableRows(list), expectedBooksList());
    QCOMPARE(scroll->value(), topAfter);
    QCOMPARE(list->rowAt(0), topAfter);
    QCOMPARE(ListView::text(list, topAfter, 0), topIdAfter);
    const int shownRow = action == QLatin1String("delete") ? -1
                         : action == QLatin1String("new") ? 80
                                                          : clickedRow;
    QCOMPARE(ListView::selectedRows(list), shownRow < 0 ? QList<int>() : QList<int>{shownRow});
    QCOMPARE(list->selectionModel()->currentIndex().row(), shownRow);
}

// Deleting the last book while the view shows the end of the list: the view still ends
// at the last row rather than going back to the top.
void TestBooksList::deleteAtTheEndKeepsEnd()
{
    for (int id = 1; id <= 80; ++id)
        Fixture::addBook(QStringLiteral("Book %1").arg(id));
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    clickListCell(w, 79, 1);
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());

    click(w, "pushButton_DEL");

    QCOMPARE(ListView::rowCount(list), 79);
    QVERIFY(list->verticalScrollBar()->value() > 0);
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
}

void TestBooksList::clickOnAnyCellOpensBook_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("expectedId");
    const int ids[] = {1, 5, 9};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            QTest::addRow("row %d column %d", row, column) << row << column << ids[row];
}

// A click on the id, title, genre or date cell opens the book of that row as stored, after
// the edit of the book shown was stored; the list shows the title stored, and the row of the
// book opened is selected and current.
void TestBooksList::clickOnAnyCellOpensBook()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, expectedId);
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("five"), 5);
    Fixture::addBook(bookFields("nine"), 9);
    Fixture::addAuthor(5, {"Author of five"});
    Quillmere w;
    click(w, "pushButton_NEXT");
    lineEdit(w, "lineEdit_Tytul")->setText("Edited title");
    const QList<QStringList> listBefore = tableRows(booksList(w));

    clickListCell(w, row, column);

    QCOMPARE(w.currentRecordId(), expectedId);
    QCOMPARE(formValues(w), storedValues(expectedId));
    QCOMPARE(recNo(w), QString::number(row + 1));
    QCOMPARE(recCount(w), QString("3"));
    QCOMPARE(table(w, "tableWidget_Autorzy")->rowCount(), expectedId == 5 ? 1 : 0);
    // The click stored the edit first, as a move does.
    QStringList edited = fieldValues("five");
    edited[0] = QStringLiteral("Edited title");
    QCOMPARE(storedValues(5), edited);
    QList<QStringList> listAfter = listBefore;
    listAfter[1][1] = QStringLiteral("Edited title");
    QCOMPARE(tableRows(booksList(w)), listAfter);
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(ListView::selectedRows(booksList(w)), QList<int>{row});
    QCOMPARE(booksList(w)->selectionModel()->selectedIndexes().size(), 4);
    QCOMPARE(booksList(w)->currentIndex().row(), row);
}

// The slot takes the id from the row of whichever cell the signal names.
void TestBooksList::clickThroughSignalOpensBook()
{
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("five"), 5);
    Quillmere w;
    QTableView *list = booksList(w);

    emit list->clicked(list->model()->index(1, 3));
    QCOMPARE(w.currentRecordId(), 5);
    QCOMPARE(formValues(w), fieldValues("five"));

    emit list->clicked(list->model()->index(0, 0));
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(formValues(w), fieldValues("one"));
}

void TestBooksList::arrowKeysOpenNothing()
{
    for (int id : {1, 2, 3})
        Fixture::addBook(QStringLiteral("Book %1").arg(id), id);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickListCell(w, 0, 1);
    QCOMPARE(w.currentRecordId(), 1);

    QTest::keyClick(booksList(w), Qt::Key_Down);
    QTest::keyClick(booksList(w), Qt::Key_Down);

    QCOMPARE(booksList(w)->currentIndex().row(), 2);
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QString("Book 1"));
}

void TestBooksList::clickInNewRecordMode_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("entry typed") << true;
    QTest::newRow("nothing typed") << false;
}

// A click between New and Save first stores the entry typed since New as a new book, as
// Save does (the list is refilled, the chosen book highlighted), then shows the chosen book in
// browse mode, and the next Save updates that book. With nothing typed the click only
// ends new-record mode.
void TestBooksList::clickInNewRecordMode()
{
    QFETCH(bool, typed);
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("two"), 2);
    Quillmere w;
    click(w, "pushButton_NEW");
    if (typed)
        lineEdit(w, "lineEdit_Tytul")->setText("Typed new book");

    clickListCell(w, 1, 2);

    QCOMPARE(w.currentRecordId(), 2);
    QCOMPARE(formValues(w), fieldValues("two"));
    QVERIFY(!w.isNewRecordMode());
    QVERIFY(button(w, "pushButton_NEW")->isEnabled());
    QCOMPARE(bookCount(), typed ? 3 : 2);
    if (typed)
        QCOMPARE(Fixture::book(3).value("tytul"), QString("Typed new book"));
    QCOMPARE(listIds(w), typed ? (QStringList{"1", "2", "3"}) : (QStringList{"1", "2"}));
    QCOMPARE(ListView::selectedRows(booksList(w)), QList<int>{1});

    lineEdit(w, "lineEdit_Tytul")->setText("Saved in place");
    click(w, "pushButton_SAVE");
    QCOMPARE(bookCount(), typed ? 3 : 2);
    QCOMPARE(Fixture::book(2).value("tytul"), QString("Saved in place"));
    QCOMPARE(w.currentRecordId(), 2);
    QCOMPARE(storedValues(1), fieldValues("one"));
}

namespace {

void clickHeader(QTableView *list, int section)
{
    QHeaderView *header = list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
}

QStringList column(const QTableView *list, int column)
{
    QStringList texts;
    for (const QStringList &row : ListView::rows(list))
        texts << row.value(column);
    return texts;
}

QLineEdit *filterBox(const Quillmere &w)
{
    return lineEdit(w, QStringLiteral("lineEdit_Filter"));
}

// Types into the filter box (text beyond Latin-1 is pasted) and waits for the list.
void filterBy(Quillmere &w, const QString &text)
{
    QLineEdit *box = filterBox(w);
    box->clear();
    bool typeable = true;
    for (QChar c : text)
        typeable = typeable && c.unicode() < 128;
    if (typeable)
        QTest::keyClicks(box, text);
    else
        box->insert(text);
    auto *count = w.findChild<QLabel *>(QStringLiteral("label_FilterCount"));
    QTRY_VERIFY(count->isVisibleTo(&w) && count->text().contains(QString::number(ListView::rowCount(booksList(w)))));
    QTest::qWait(20);
}

} // namespace

// A click on a header sorts by its column, Polish letters in their places and letter case
// ignored; a second click reverses the order; the header shows which way.
void TestBooksList::headerClickSorts()
{
    const QStringList titles{"żuk", "Łąka", "lato", "", "Zamek", "ala"};
    // Sorted in the program's language.
    ProgramSettings settings;
    settings.setLanguage(QStringLiteral("pl"));
    QVERIFY(settings.save());
    for (int i = 0; i < titles.size(); ++i)
        Fixture::addBook({{"tytul", titles[i]}, {"rok_wyd", QStringList{"1999", "ok. 1900", "850", "", "2001", "1999"}[i]}},
                         i + 1);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    QHeaderView *header = list->horizontalHeader();
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 0);

    clickHeader(list, 1);
    QCOMPARE(column(list, 1), (QStringList{"ala", "lato", "Łąka", "Zamek", "żuk", ""}));
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(list, 1);
    QCOMPARE(column(list, 1), (QStringList{"żuk", "Zamek", "Łąka", "lato", "ala", ""}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    clickHeader(list, 3);
    QCOMPARE(column(list, 3), (QStringList{"850", "1999", "1999", "2001", "ok. 1900", ""}));
    QCOMPARE(column(list, 0), (QStringList{"3", "1", "6", "5", "2", "4"}));
    clickHeader(list, 0);
    QCOMPARE(column(list, 0), (QStringList{"1", "2", "3", "4", "5", "6"}));
    clickHeader(list, 0);
    QCOMPARE(column(list, 0), (QStringList{"6", "5", "4", "3", "2", "1"}));

    // A click on a sorted row opens its book.
    clickListCell(w, 0, 1);
    QCOMPARE(w.currentRecordId(), 6);
}

// The order chosen comes back with the next window; First, Next and the record number
// keep to id order whatever the list shows.
void TestBooksList::sortIsKeptAndNavigationKeepsIdOrder()
{
    Fixture::addBook(QStringLiteral("Ccc"), 1);
    Fixture::addBook(QStringLiteral("Aaa"), 2);
    Fixture::addBook(QStringLiteral("Bbb"), 3);
    {
        Quillmere w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        clickHeader(booksList(w), 1);
        clickHeader(booksList(w), 1);
        QCOMPARE(listIds(w), (QStringList{"1", "3", "2"}));
    }
    Quillmere w;
    QCOMPARE(listIds(w), (QStringList{"1", "3", "2"}));
    QCOMPARE(booksList(w)->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    click(w, "pushButton_FIRST");
    QCOMPARE(w.currentRecordId(), 1);
    click(w, "pushButton_NEXT");
    QCOMPARE(w.currentRecordId(), 2);
    QCOMPARE(recNo(w), QStringLiteral("2"));
}

// Sorted by title, the list still shows exactly the catalogue's books after Save, New and
// Delete, each in its place.
void TestBooksList::sortedListFollowsWrites()
{
    Fixture::addBook(QStringLiteral("Bbb"), 1);
    Fixture::addBook(QStringLiteral("Ddd"), 2);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickHeader(booksList(w), 1);
    openFromList(w, 2);
    lineEdit(w, "lineEdit_Tytul")->setText("Aaa");
    click(w, "pushButton_SAVE");
    QCOMPARE(column(booksList(w), 1), (QStringList{"Aaa", "Bbb"}));
    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("Abc");
    click(w, "pushButton_SAVE");
    QCOMPARE(column(booksList(w), 1), (QStringList{"Aaa", "Abc", "Bbb"}));
    Fixture::addBook(QStringLiteral("Ccc (another program)"));
    click(w, "pushButton_DEL");
    QCOMPARE(column(booksList(w), 1), (QStringList{"Aaa", "Bbb", "Ccc (another program)"}));
}

void TestBooksList::descendingSortAfterRenamingEqualTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("to the front") << "Zed";
    QTest::newRow("within its equals") << "ALA";
    QTest::newRow("to the end") << "Aaa";
    QTest::newRow("emptied") << "";
}

// Sorted by title descending, the first of equal titles renamed and saved: the list is the
// one a fresh sort gives.
void TestBooksList::descendingSortAfterRenamingEqualTitles()
{
    QFETCH(QString, title);
    const QStringList titles{"Ala", "ala", "Bob", "ala", "Cyd", "ALA"};
    for (int id = 1; id <= titles.size(); ++id)
        Fixture::addBook(titles.at(id - 1), id);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickHeader(booksList(w), 1);
    clickHeader(booksList(w), 1);
    QCOMPARE(listIds(w), (QStringList{"5", "3", "1", "2", "4", "6"}));
    openFromList(w, 1);
    lineEdit(w, "lineEdit_Tytul")->setText(title);
    click(w, "pushButton_SAVE");
    QCOMPARE(Fixture::book(1).value("tytul"), title);

    const QStringList shown = listIds(w);
    Quillmere fresh;
    QCOMPARE(booksList(fresh)->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(shown, listIds(fresh));
}

namespace {

// The rows in sight, as the user sees them.
QList<QStringList> rowsInSight(const QTableView *list)
{
    QList<QStringList> rows;
    const int first = std::max(list->rowAt(0), 0);
    int last = list->rowAt(list->viewport()->height() - 1);
    if (last < 0)
        last = ListView::rowCount(list) - 1;
    for (int row = first; row <= last; ++row) {
        QStringList cells;
        for (int column = 0; column < list->model()->columnCount(); ++column)
            cells << ListView::text(list, row, column);
        rows << cells;
    }
    return rows;
}

// Every title in sight has its text.
bool titlesInSight(const QTableView *list)
{
    const QList<QStringList> rows = rowsInSight(list);
    return !rows.isEmpty() &&
           std::all_of(rows.begin(), rows.end(), [](const QStringList &row) { return row.value(1) == "Book " + row.value(0); });
}

} // namespace

void TestBooksList::busyCatalogueKeepsTheList_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("note");
    QTest::newRow("header click") << "sort" << "The catalogue is busy; the list was not re-sorted";
    QTest::newRow("filter keystrokes") << "filter" << "The catalogue is busy; the list was not filtered";
    QTest::newRow("scroll to rows not read")
        << "scroll" << "The catalogue is busy; some rows of the list were not read yet";
}

// Another program holds the catalogue past the busy timeout: the list keeps the texts it
// showed, the status line says what was not done, the window waits for the lock once at
// most, no box shows, and once the catalogue is free the list reads fine (nothing blank was
// kept).
void TestBooksList::busyCatalogueKeepsTheList()
{
    QFETCH(QString, action);
    QFETCH(QString, note);
    // More books than the list keeps read at once.
    const int count = 3000;
    Fixture::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                 "INSERT INTO qmrmain (id, tytul, gatunek, rok_wyd) "
                                 "SELECT i, 'Book ' || i, 'g', '' || (1000 + i) FROM n"),
                  {count});
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    QHeaderView *header = list->horizontalHeader();
    const QList<QStringList> before = rowsInSight(list);
    QVERIFY(titlesInSight(list));
    QCOMPARE(before.first().first(), QStringLiteral("1"));
    // The default wait of the driver, as the user's program has it.
    const int busyTimeoutMs = 5000;
    {
        OtherProgram other({QStringLiteral("hold-exclusive"), QStringLiteral("6500")});
        QVERIFY(other.waitFor(QStringLiteral("held")));
        QElapsedTimer held;
        held.start();
        if (action == QLatin1String("sort")) {
            clickHeader(list, 1);
            QCOMPARE(header->sortIndicatorSection(), 0);
            QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        } else if (action == QLatin1String("filter")) {
            filterBox(w)->setFocus();
            QTest::keyClicks(filterBox(w), QStringLiteral("book 12"));
        } else {
            list->scrollToBottom();
            QTest::qWait(50);
            QTRY_COMPARE(w.statusBar()->currentMessage(), note);
            // Only the ids of the rows not read; the rows read before keep their texts.
            const QList<QStringList> bottom = rowsInSight(list);
            QCOMPARE(bottom.last(), (QStringList{QString::number(count), "", "", ""}));
            list->scrollToTop();
        }
        QTRY_COMPARE(w.statusBar()->currentMessage(), note);
        QVERIFY(held.elapsed() < 2 * busyTimeoutMs);
        QCOMPARE(rowsInSight(list), before);
        QCOMPARE(ListView::rowCount(list), count);
        QVERIFY(!w.findChild<QLabel *>(QStringLiteral("label_FilterCount"))->isVisible());
        QVERIFY(other.waitFor(QStringLiteral("released")));
    }
    // Free again: what could not be done is done, and every row reads.
    if (action == QLatin1String("sort")) {
        clickHeader(list, 1);
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(ListView::text(list, 0, 1), QStringLiteral("Book 1"));
        QCOMPARE(ListView::text(list, 1, 1), QStringLiteral("Book 2"));
        QCOMPARE(ListView::text(list, 2, 1), QStringLiteral("Book 3"));
    } else if (action == QLatin1String("filter")) {
        auto *shownCount = w.findChild<QLabel *>(QStringLiteral("label_FilterCount"));
        QTRY_VERIFY(shownCount->isVisible());
        QCOMPARE(shownCount->text(), QStringLiteral("111 of 3000 books"));
        QCOMPARE(ListView::text(list, 0, 1), QStringLiteral("Book 12"));
    } else {
        list->scrollToBottom();
        QTRY_VERIFY(titlesInSight(list));
        QCOMPARE(ListView::text(list, count - 1, 1), QStringLiteral("Book %1").arg(count));
    }
    QTRY_VERIFY(titlesInSight(list));
    list->scrollToBottom();
    QTRY_VERIFY(titlesInSight(list));
}

void TestBooksList::listFollowsTitleStoredOnTheWayOut_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("shownId"); // the book shown afterwards; 0: a new entry
    QTest::newRow("Alt+Right") << "Alt+Right" << 2;
    QTest::newRow("Record, Next by mouse") << "menu" << 2;
    QTest::newRow("> button") << "pushButton_NEXT" << 2;
    QTest::newRow("books list click") << "list" << 2;
    QTest::newRow("search result click") << "search" << 2;
    QTest::newRow("last") << "pushButton_LAST" << 3;
    QTest::newRow("New") << "pushButton_NEW" << 0;
    QTest::newRow("authors' Save") << "pushButton" << 1;
    QTest::newRow("Print") << "print" << 1;
    QTest::newRow("Save") << "pushButton_SAVE" << 1;
}

// A title stored on the way out of a book, whichever way, shows in the list as the file
// holds it, in its sorted place, with the book shown then highlighted; the view keeps its
// place.
void TestBooksList::listFollowsTitleStoredOnTheWayOut()
{
    QFETCH(QString, way);
    QFETCH(int, shownId);
    Fixture::addBook(QStringLiteral("Bbb"), 1);
    Fixture::addBook(QStringLiteral("Ddd"), 2);
    Fixture::addBook(QStringLiteral("Fff"), 3);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    clickHeader(booksList(w), 1);
    openFromList(w, 1);
    QCOMPARE(ListView::selectedRows(booksList(w)), QList<int>{0});
    QLineEdit *title = lineEdit(w, "lineEdit_Tytul");
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Zzz"));

    if (way == QLatin1String("Alt+Right")) {
        QTest::keyClick(title, Qt::Key_Right, Qt::AltModifier);
    } else if (way == QLatin1String("menu")) {
        QAction *next = w.findChild<QAction *>(QStringLiteral("actionNastepny"));
        auto *menu = w.findChild<QMenu *>(QStringLiteral("menuRekord"));
        menu->popup(w.mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(next).center());
    } else if (way == QLatin1String("list")) {
        openFromList(w, 2);
    } else if (way == QLatin1String("search")) {
        Wyszukaj *search = openSearch(w);
        QVERIFY(search);
        clickFirstTitleFound(search, QStringLiteral("Ddd"));
        delete search;
    } else if (way == QLatin1String("print")) {
        w.findChild<QAction *>(QStringLiteral("actionDrukuj"))->trigger();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<Drukuj *>(widget))
                delete widget;
        }
    } else {
        click(w, way);
    }

    QCOMPARE(Fixture::book(1).value("tytul"), QString("Zzz"));
    QCOMPARE(w.currentRecordId(), shownId == 0 ? 1 : shownId);
    QCOMPARE(w.isNewRecordMode(), shownId == 0);
    QTableView *list = booksList(w);
    QCOMPARE(column(list, 1), (QStringList{"Ddd", "Fff", "Zzz"}));
    QCOMPARE(listIds(w), (QStringList{"2", "3", "1"}));
    const int shownRow = listIds(w).indexOf(QString::number(shownId));
    QCOMPARE(ListView::selectedRows(list), shownRow < 0 ? QList<int>() : QList<int>{shownRow});
    QCOMPARE(list->currentIndex().row(), shownRow);
    QCOMPARE(list->rowAt(0), 0);
}

void TestBooksList::filterNarrowsTheList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("title") << "lalka" << QStringList{"1"};
    QTest::newRow("Polish capitals") << "ŻÓŁW" << QStringList{"2"};
    QTest::newRow("author") << "sienkiewicz" << QStringList{"2", "3"};
    QTest::newRow("Polish author in capitals") << "ŻEROMSKI" << QStringList{"3"};
    QTest::newRow("ISBN with hyphens") << "83-07-00" << QStringList{"1"};
    QTest::newRow("ISBN without hyphens") << "8307001" << QStringList{"1"};
    QTest::newRow("publisher") << "ZNAK" << QStringList{"3"};
    QTest::newRow("author's full name") << "Henryk Sienkiewicz" << QStringList{"2"};
    QTest::newRow("hyphenated surname") << "Kazimierz Przerwa-Tetmajer" << QStringList{"4"};
    QTest::newRow("ISBN after a word") << "isbn 978 83" << QStringList{};
    QTest::newRow("nothing") << "qqq" << QStringList{};
}

// The filter keeps the books whose title, original title, author, ISBN or publisher
// contain the text; the line under the list counts them.
void TestBooksList::filterNarrowsTheList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    Fixture::addBook({{"tytul", "Lalka"}, {"ISBN", "83-07-00123-4"}}, 1);
    Fixture::addBook(QStringLiteral("Żółw"), 2);
    Fixture::addBook({{"tytul", "Przedwiośnie"}, {"wydawnictwo", "Znak"}}, 3);
    Fixture::addBook(QStringLiteral("Other"), 4);
    Fixture::addAuthor(2, {"Henryk Sienkiewicz"});
    Fixture::addAuthor(3, {"Stefan Żeromski"});
    Fixture::addAuthor(3, {"H. Sienkiewicz"});
    Fixture::addAuthor(4, {"Kazimierz Przerwa-Tetmajer"});
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto *count = w.findChild<QLabel *>(QStringLiteral("label_FilterCount"));
    QVERIFY(!count->isVisible());
    QCOMPARE(filterBox(w)->placeholderText(), QStringLiteral("Filter…"));

    filterBy(w, text);

    QCOMPARE(listIds(w), ids);
    QCOMPARE(count->text(), QStringLiteral("%1 of 4 books").arg(ids.size()));
    if (!ids.isEmpty()) {
        clickListCell(w, 0, 1);
        QCOMPARE(w.currentRecordId(), ids.first().toInt());
    }
}

// Ctrl+L reaches the filter box; Esc there clears it, and the whole list comes back with
// the current book highlighted.
void TestBooksList::escapeRestoresTheList()
{
    for (int id = 1; id <= 60; ++id)
        Fixture::addBook(QStringLiteral("Book %1").arg(id), id);
    Fixture::addBook(QStringLiteral("Lalka"), 61);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), filterBox(w));
    filterBy(w, QStringLiteral("book 5"));
    QCOMPARE(listIds(w), (QStringList{"5", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59"}));
    clickListCell(w, 2, 1);
    QCOMPARE(w.currentRecordId(), 51);

    filterBox(w)->setFocus();
    QTest::keyClick(filterBox(w), Qt::Key_Escape);

    QCOMPARE(filterBox(w)->text(), QString());
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QVERIFY(!w.findChild<QLabel *>(QStringLiteral("label_FilterCount"))->isVisible());
    QCOMPARE(ListView::selectedRows(booksList(w)), QList<int>{50});
    const QRect shown = booksList(w)->viewport()->rect();
    QVERIFY(shown.contains(booksList(w)->visualRect(booksList(w)->model()->index(50, 1)).center()));
}

// A catalogue longer than the rows read at once: the end of the list shows the last book,
// a click there opens it, and the list matches the file after Save, New and Delete there.
void TestBooksList::scrollingToTheEndOfALongList()
{
    Fixture::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
                                 "INSERT INTO qmrmain (id, tytul, gatunek, rok_wyd) "
                                 "SELECT i, 'Book ' || i, 'g', '' || (1000 + i) FROM n"));
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    QCOMPARE(ListView::rowCount(list), 700);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End);
    QTRY_COMPARE(w.currentRecordId(), 700);
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());
    QCOMPARE(ListView::text(list, 699, 1), QStringLiteral("Book 700"));
    clickListCell(w, 698, 1);
    QCOMPARE(w.currentRecordId(), 699);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("Book 699"));

    lineEdit(w, "lineEdit_Tytul")->setText("Renamed");
    click(w, "pushButton_SAVE");
    QCOMPARE(tableRows(list), expectedBooksList());
    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("Added");
    click(w, "pushButton_SAVE");
    QCOMPARE(tableRows(list), expectedBooksList());
    click(w, "pushButton_DEL");
    QCOMPARE(tableRows(list), expectedBooksList());
    Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'Elsewhere' WHERE id = 3"));
    click(w, "pushButton_SAVE");
    QCOMPARE(tableRows(list), expectedBooksList());
}

// After the window opened it, the catalogue is read and written by the sqlite3 shell.
void TestBooksList::fileStaysPlainSqlite()
{
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    {
        Quillmere w;
        filterBy(w, QStringLiteral("lal"));
        clickHeader(booksList(w), 1);
    }
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("qmrmain.db"),
                 QStringLiteral("INSERT INTO qmrmain (tytul) VALUES ('from the shell'); "
                                "SELECT count(*) FROM qmrmain; PRAGMA integrity_check;")});
    QVERIFY(shell.waitForFinished());
    QCOMPARE(shell.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), QStringLiteral("2\nok\n"));
    QCOMPARE(shell.readAllStandardError(), QByteArray());
}

namespace {

// The tip the list shows when the pointer rests on a cell; empty when it shows none.
QString tipAt(QTableView *list, const QModelIndex &index)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("<a tip stays>");
    QWidget *viewport = list->viewport();
    const QPoint pos = list->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
    QApplication::sendEvent(viewport, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The width a cell's text needs on one line, as the list draws it.
int neededWidth(QTableView *list, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.font = list->font();
    return list->itemDelegate(index)->sizeHint(option, index).width();
}

const QString LongTitle = QStringLiteral("Éminence nad czarnym stawem, czyli opowieść o tym, jak "
                                         "zakład w Łodzi stracił swoją ostatnią maszynę parową");

} // namespace

void TestBooksList::listIsReadableAtAnyWidth_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<qint64>("largestId");
    QTest::newRow("as drawn, small ids") << QSize() << qint64(7);
    QTest::newRow("as drawn, a million books") << QSize() << qint64(1000000);
    QTest::newRow("wider and taller window") << QSize(1600, 1000) << qint64(3000);
    QTest::newRow("wider window, a 13-digit id") << QSize(1366, 673) << qint64(4000000000123);
    QTest::newRow("taller window") << QSize(1037, 740) << qint64(120);
    QTest::newRow("smaller window") << QSize(800, 500) << qint64(3000);
}

// Each book is one line of the list's font; the whole id shows, the title column is the
// widest and the columns fill the list exactly, so nothing scrolls sideways; a window larger
// than the form gives its room to the list and its filter, and the form's own widgets keep
// their places.
void TestBooksList::listIsReadableAtAnyWidth()
{
    QFETCH(QSize, windowSize);
    QFETCH(qint64, largestId);
    Fixture::addBook({{"tytul", LongTitle}, {"gatunek", "powieść historyczna i obyczajowa"},
                      {"rok_wyd", "2024-03-01"}}, 1);
    Fixture::addBook({{"tytul", "Lalka"}, {"gatunek", "powieść"}, {"rok_wyd", "1890"}}, largestId);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    const QRect drawnList(761, 46, 269, 507);
    const QStringList kept = {"tabWidget", "pushButton_DEL", "pushButton_SAVE", "lineEdit__RecNo",
                              "lineEdit_ISBN", "label_17"};
    QMap<QString, QRect> keptPlaces;
    for (const QString &name : kept)
        keptPlaces[name] = w.findChild<QWidget *>(name)->geometry();
    QCOMPARE(list->geometry(), drawnList);
    const QSize drawnWindow = w.size();
    if (windowSize.isValid()) {
        w.resize(windowSize);
        QTRY_COMPARE(w.size(), windowSize);
    }
    const int wider = qMax(0, w.width() - drawnWindow.width());
    const int taller = qMax(0, w.height() - drawnWindow.height());
    QTRY_COMPARE(list->geometry(), drawnList.adjusted(0, 0, wider, taller));
    QCOMPARE(w.findChild<QWidget *>("lineEdit_Filter")->geometry(), QRect(761, 22, 269 + wider, 22));
    QCOMPARE(w.findChild<QWidget *>("label_FilterCount")->geometry(), QRect(761, 555 + taller, 269 + wider, 16));
    for (const QString &name : kept)
        QCOMPARE(w.findChild<QWidget *>(name)->geometry(), keptPlaces[name]);

    QVERIFY(!list->verticalHeader()->isVisible());
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < 2; ++row) {
        QVERIFY2(list->rowHeight(row) >= metrics.height(), qPrintable(QString::number(list->rowHeight(row))));
        QVERIFY2(list->rowHeight(row) < metrics.height() + metrics.lineSpacing(),
                 qPrintable(QString::number(list->rowHeight(row))));
    }
    QCOMPARE(ListView::text(list, 1, 0), QString::number(largestId));
    QVERIFY(neededWidth(list, list->model()->index(1, 0)) <= list->columnWidth(0));
    QVERIFY(list->horizontalHeader()->sectionSizeHint(0) <= list->columnWidth(0));
    int total = 0;
    for (int column = 0; column < 4; ++column) {
        total += list->columnWidth(column);
        if (column != 1)
            QVERIFY2(list->columnWidth(column) < list->columnWidth(1),
                     qPrintable(QStringLiteral("column %1: %2, title: %3")
                                    .arg(column)
                                    .arg(list->columnWidth(column))
                                    .arg(list->columnWidth(1))));
    }
    QCOMPARE(total, list->viewport()->width());
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(tableRows(list), expectedBooksList());
}

void TestBooksList::keysKeepTheIdColumnInView_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Ctrl+End") << QKeySequence(Qt::CTRL | Qt::Key_End);
    QTest::newRow("End") << QKeySequence(Qt::Key_End);
    QTest::newRow("Right, Right, Right") << QKeySequence(Qt::Key_Right, Qt::Key_Right, Qt::Key_Right);
    QTest::newRow("Ctrl+End, Ctrl+Home") << QKeySequence(Qt::CTRL | Qt::Key_End, Qt::CTRL | Qt::Key_Home);
}

// Moving to the far end of a long list or to its last column keeps the id column in sight.
void TestBooksList::keysKeepTheIdColumnInView()
{
    QFETCH(QKeySequence, keys);
    Fixture::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                 "INSERT INTO qmrmain (id, tytul, gatunek, rok_wyd) "
                                 "SELECT i, ? || ' ' || i, 'powieść historyczna i obyczajowa', "
                                 "'2024-03-01' FROM n"),
                  {LongTitle});
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    list->setFocus();
    QTest::keySequence(list, keys);
    QTRY_VERIFY(list->currentIndex().isValid());
    QCOMPARE(list->horizontalScrollBar()->value(), 0);
    QCOMPARE(list->columnViewportPosition(0), 0);
    const int row = list->currentIndex().row();
    const QRect idCell = list->visualRect(list->model()->index(row, 0));
    QVERIFY(list->viewport()->rect().contains(idCell));
    QTRY_COMPARE(QString::number(w.currentRecordId()), ListView::text(list, row, 0));
}

void TestBooksList::cutTextsShowWholeInTips_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("tip");
    QTest::newRow("long title") << LongTitle << "g" << 1 << true;
    QTest::newRow("short title") << "Lalka" << "g" << 1 << false;
    QTest::newRow("long genre") << "Lalka" << "powieść historyczna i obyczajowa" << 2 << true;
    QTest::newRow("id") << "Lalka" << "g" << 0 << false;
}

// A text too long for its cell is cut on its one line, and its tip shows the whole value.
void TestBooksList::cutTextsShowWholeInTips()
{
    QFETCH(QString, title);
    QFETCH(QString, genre);
    QFETCH(int, column);
    QFETCH(bool, tip);
    Fixture::addBook({{"tytul", title}, {"gatunek", genre}}, 3);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView *list = booksList(w);
    const QModelIndex index = list->model()->index(0, column);
    QVERIFY(!list->wordWrap());
    QCOMPARE(list->textElideMode(), Qt::ElideRight);
    QCOMPARE(neededWidth(list, index) > list->columnWidth(column), tip);
    QCOMPARE(tipAt(list, index), tip ? WholeValueTips::tipText(index.data().toString()) : QString());
    QToolTip::hideText();
}

QTEST_MAIN(TestBooksList)
#include "tst_bookslist.moc"
