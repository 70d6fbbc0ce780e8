// The books list beside the form: its rows, when it is refilled, and opening a book
// with a click on one of its cells.

#include "recordformtest.h"

#include <QMetaObject>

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
    QTableWidget *list = booksList(w);

    QCOMPARE(tableRows(list), (QList<QStringList>{{"1", "Pan Tadeusz", "epos", "1834"},
                                                  {"3", "  spaced  ", "O'Neil \"q\"", ""},
                                                  {"7", "Null fields", "", ""}}));
    QCOMPARE(list->columnCount(), 4);
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!list->currentItem());
    QCOMPARE(list->item(0, 1)->flags(), QTableWidgetItem().flags());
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
    QCOMPARE(booksList(w)->item(booksList(w)->rowCount() - 1, 1)->text(),
             QString("Changed in the file"));
    QVERIFY(booksList(w)->selectedItems().isEmpty());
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
    QCOMPARE(booksList(w)->rowCount(), 0);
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
    QCOMPARE(booksList(w)->item(1, 1)->text(), QStringLiteral("Book X"));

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

// A refill after Save or Delete leaves no selection and no current cell, and scrolls
// nowhere: the book at the top of the view stays there, or, when it was deleted, the one
// that followed it takes its place.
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
    QTableWidget *list = booksList(w);
    QScrollBar *scroll = list->verticalScrollBar();
    QVERIFY(scroll->maximum() > 45); // the list is longer than its view

    clickListCell(w, clickedRow, 2);
    QCOMPARE(w.currentRecordId(), clickedRow + 1);
    scroll->setValue(topRow);
    QCOMPARE(list->rowAt(0), topRow);

    if (action == QLatin1String("save")) {
        lineEdit(w, "lineEdit_Tytul")->setText("Renamed");
        click(w, "pushButton_SAVE");
        QCOMPARE(list->item(clickedRow, 1)->text(), QString("Renamed"));
    } else if (action == QLatin1String("new")) {
        click(w, "pushButton_NEW");
        lineEdit(w, "lineEdit_Tytul")->setText("Added");
        click(w, "pushButton_SAVE");
        QCOMPARE(list->rowCount(), 81);
    } else {
        click(w, "pushButton_DEL");
        QCOMPARE(list->rowCount(), 79);
    }

    QCOMPARE(tableRows(list), expectedBooksList());
    QCOMPARE(scroll->value(), topAfter);
    QCOMPARE(list->rowAt(0), topAfter);
    QCOMPARE(list->item(topAfter, 0)->text(), topIdAfter);
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!list->selectionModel()->currentIndex().isValid());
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
    QTableWidget *list = booksList(w);
    clickListCell(w, 79, 1);
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());

    click(w, "pushButton_DEL");

    QCOMPARE(list->rowCount(), 79);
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
// the edit of the book shown was stored; the row stays selected.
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
    QCOMPARE(tableRows(booksList(w)), listBefore);
    QCOMPARE(booksList(w)->selectedItems().size(), 4);
    QCOMPARE(booksList(w)->currentRow(), row);
}

// The slot takes the id from the row of whichever cell the signal names.
void TestBooksList::clickThroughSignalOpensBook()
{
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("five"), 5);
    Quillmere w;
    QTableWidget *list = booksList(w);

    emit list->itemClicked(list->item(1, 3));
    QCOMPARE(w.currentRecordId(), 5);
    QCOMPARE(formValues(w), fieldValues("five"));

    emit list->itemClicked(list->item(0, 0));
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

    QCOMPARE(booksList(w)->currentRow(), 2);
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
// Save does (the list is refilled, with no row selected), then shows the chosen book in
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
    QCOMPARE(booksList(w)->selectedItems().size(), typed ? 0 : 4);

    lineEdit(w, "lineEdit_Tytul")->setText("Saved in place");
    click(w, "pushButton_SAVE");
    QCOMPARE(bookCount(), typed ? 3 : 2);
    QCOMPARE(Fixture::book(2).value("tytul"), QString("Saved in place"));
    QCOMPARE(w.currentRecordId(), 2);
    QCOMPARE(storedValues(1), fieldValues("one"));
}

QTEST_MAIN(TestBooksList)
#include "tst_bookslist.moc"
