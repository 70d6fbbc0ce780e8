// The record form: loading a book with its detail rows, the position display, the first
// book at start and making a book current by its id text.

#include "recordformtest.h"

#include <QMetaObject>

using namespace RecordForm;

class TestRecordForm : public QObject
{
    Q_OBJECT

private slots:
    void startsEmpty_data();
    void startsEmpty();
    void startsOnFirstBook();
    void markupDescriptionShownLiterally();
    void positionFollowsIdOrder();
    void setRecAktWithText_data();
    void setRecAktWithText();
    void setRecAktLoadsWithoutSaving();
    void missingDetailTable_data();
    void missingDetailTable();
    void missingBooksTableAtStart();
    void booksTableLostAfterStart();
    void catalogueUnopenable();
    void editedIdCellsReloaded();
};

void TestRecordForm::startsEmpty_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::newRow("first start, no file") << false;
    QTest::newRow("catalogue without books") << true;
}

void TestRecordForm::startsEmpty()
{
    QFETCH(bool, fileExists);
    ScratchDir dir;
    if (fileExists)
        Fixture::createCatalogue();
    BoxRecorder boxes;
    Quillmere w;

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), 0);
    // What is typed first becomes the first book.
    QVERIFY(w.isNewRecordMode());
    QCOMPARE(formValues(w), emptyForm());
    // Nothing refreshed the position yet: both fields are empty, not "0".
    QCOMPARE(recNo(w), QString());
    QCOMPARE(recCount(w), QString());
    for (const char *name : {"tableWidget_Autorzy", "tableWidget_Wydania", "tableWidget_BIBLIO_WypoIN"})
        QCOMPARE(table(w, name)->rowCount(), 0);
    QCOMPARE(ListView::rowCount(booksList(w)), 0);
    QVERIFY(!button(w, "pushButton_NEW")->isEnabled());
    QCOMPARE(bookCount(), 0);
}

void TestRecordForm::startsOnFirstBook()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("three"), 3);
    Fixture::addBook(bookFields("seven"), 7);
    Fixture::addAuthor(3, {"Ann Author", "PL", "poetry", "1-3"});
    Fixture::addAuthor(7, {"Other Author", "DE", "prose", "4"});
    Fixture::addAuthor(3, {"Bob Author", "UK", "", "5"});
    Fixture::addEdition(3, {"1999", "Pub", "pl", "2", "Poland"});
    Fixture::addBorrow(3, {"Carl", "2020-01-01", "2020-02-01", "good", "worn"});
    Fixture::addBorrow(7, {"Dora", "x", "y", "z", "w"});

    BoxRecorder boxes;
    Quillmere w;

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(formValues(w), fieldValues("three"));
    QCOMPARE(recNo(w), QString("1"));
    QCOMPARE(recCount(w), QString("2"));
    QCOMPARE(tableRows(table(w, "tableWidget_Autorzy")),
             (QList<QStringList>{{"1", "3", "Ann Author", "PL", "poetry", "1-3"},
                                 {"3", "3", "Bob Author", "UK", "", "5"}}));
    QCOMPARE(tableRows(table(w, "tableWidget_Wydania")),
             (QList<QStringList>{{"1", "3", "1999", "Pub", "pl", "2", "Poland"}}));
    QCOMPARE(tableRows(table(w, "tableWidget_BIBLIO_WypoIN")),
             (QList<QStringList>{{"1", "3", "Carl", "2020-01-01", "2020-02-01", "good", "worn"}}));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(listIds(w), (QStringList{"3", "7"}));
}

void TestRecordForm::markupDescriptionShownLiterally()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const QString markup = QStringLiteral("<b>not bold</b> &amp; <i>plain</i>\nsecond line");
    Fixture::addBook({{"tytul", "Tagged"}, {"opis", markup}});
    BoxRecorder boxes;
    Quillmere w;

    QCOMPARE(description(w)->toPlainText(), markup);
    click(w, "pushButton_SAVE");
    QCOMPARE(Fixture::book(1).value("opis"), markup);
    QCOMPARE(description(w)->toPlainText(), markup);
    QCOMPARE(boxes.titles(), QStringList());
}

// The position is the rank of the id, not the id; it follows deletions.
void TestRecordForm::positionFollowsIdOrder()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id : {1, 3, 7})
        Fixture::addBook(QStringLiteral("Book %1").arg(id), id);
    BoxRecorder boxes;
    Quillmere w;
    QCOMPARE(recNo(w), QString("1"));
    QCOMPARE(recCount(w), QString("3"));

    click(w, "pushButton_LAST");
    QCOMPARE(w.currentRecordId(), 7);
    QCOMPARE(recNo(w), QString("3"));
    QCOMPARE(recCount(w), QString("3"));

    openFromList(w, 3);
    QCOMPARE(recNo(w), QString("2"));
    click(w, "pushButton_DEL");
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(recNo(w), QString("1"));
    QCOMPARE(recCount(w), QString("2"));

    click(w, "pushButton_LAST");
    QCOMPARE(w.currentRecordId(), 7);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QString("Book 7"));
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(recCount(w), QString("2"));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestRecordForm::setRecAktWithText_data()
{
    QTest::addColumn<QString>("idText");
    QTest::addColumn<int>("expectedId");
    QTest::newRow("a book's id") << "7" << 7;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("digits then letters") << "7x" << 0;
    QTest::newRow("fraction") << "3.0" << 0;
    QTest::newRow("id of no book") << "5" << 5;
}

// An id text that names no book opens nothing: the book shown, its rows and its position
// stay, and the count is refreshed.
void TestRecordForm::setRecAktWithText()
{
    QFETCH(QString, idText);
    QFETCH(int, expectedId);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("three"), 3);
    Fixture::addBook(bookFields("seven"), 7);
    Fixture::addAuthor(1, {"First's author"});
    Fixture::addAuthor(0, {"Orphan author"});
    Fixture::addEdition(7, {"2001"});
    Fixture::addEdition(3, {"1999"});
    BoxRecorder boxes;
    Quillmere w;
    openFromList(w, 3);
    QCOMPARE(recNo(w), QString("2"));
    Fixture::addBook(QStringLiteral("Added in the file"), 9);

    QVERIFY(QMetaObject::invokeMethod(&w, "SetRecAkt", Q_ARG(QString, idText)));

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(recCount(w), QString("4"));
    if (expectedId == 7) {
        QCOMPARE(w.currentRecordId(), 7);
        QCOMPARE(formValues(w), fieldValues("seven"));
        QCOMPARE(recNo(w), QString("3"));
        QCOMPARE(tableRows(table(w, "tableWidget_Wydania")),
                 (QList<QStringList>{{"1", "7", "2001", "", "", "", ""}}));
        return;
    }
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(formValues(w), fieldValues("three"));
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(tableRows(table(w, "tableWidget_Wydania")),
             (QList<QStringList>{{"2", "3", "1999", "", "", "", ""}}));
    QCOMPARE(table(w, "tableWidget_Autorzy")->rowCount(), 0);
    QCOMPARE(listIds(w), (QStringList{"1", "3", "7", "9"}));
}

// SetRecAkt stores what was changed, loads, and highlights the book shown in the list once an
// edit was stored; in new-record mode it first stores the entry typed since New, as Save does.
void TestRecordForm::setRecAktLoadsWithoutSaving()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("two"), 2);
    BoxRecorder boxes;
    Quillmere w;
    clickListCell(w, 0, 2);
    QCOMPARE(ListView::selectedRows(booksList(w)).size(), 1);
    lineEdit(w, "lineEdit_Tytul")->setText("typed, not saved");

    QVERIFY(QMetaObject::invokeMethod(&w, "SetRecAkt", Q_ARG(QString, "2")));

    QCOMPARE(formValues(w), fieldValues("two"));
    QVERIFY(!w.isNewRecordMode());
    QStringList stored = fieldValues("one");
    stored[0] = QStringLiteral("typed, not saved");
    QCOMPARE(storedValues(1), stored);
    // The edit stored, the list highlights the book shown now.
    QCOMPARE(ListView::selectedRows(booksList(w)), QList<int>{1});

    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("new book");
    QVERIFY(QMetaObject::invokeMethod(&w, "SetRecAkt", Q_ARG(QString, "1")));

    QCOMPARE(formValues(w), stored);
    QCOMPARE(w.currentRecordId(), 1);
    QVERIFY(!w.isNewRecordMode());
    QVERIFY(button(w, "pushButton_NEW")->isEnabled());
    QCOMPARE(Fixture::book(3).value("tytul"), QString("new book"));
    QCOMPARE(storedValues(2), fieldValues("two"));
    QCOMPARE(listIds(w), (QStringList{"1", "2", "3"}));
    QCOMPARE(ListView::selectedRows(booksList(w)), QList<int>{0});
    QCOMPARE(boxes.titles(), QStringList());
}

void TestRecordForm::missingDetailTable_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("atStart");
    const char *const tables[][2] = {{"qmra", "tableWidget_Autorzy"},
                                     {"qmrp", "tableWidget_Wydania"},
                                     {"qmrb", "tableWidget_BIBLIO_WypoIN"}};
    for (const auto &t : tables) {
        QTest::addRow("%s missing at start", t[0]) << t[0] << t[1] << true;
        QTest::addRow("%s lost before a move", t[0]) << t[0] << t[1] << false;
    }
}

// A detail table that cannot be read gives its own box; that widget keeps what it showed
// and everything else of the load goes on.
void TestRecordForm::missingDetailTable()
{
    QFETCH(QString, missing);
    QFETCH(QString, widget);
    QFETCH(bool, atStart);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("two"), 2);
    Fixture::addAuthor(1, {"Author of one"});
    Fixture::addEdition(1, {"Edition of one"});
    Fixture::addBorrow(1, {"Borrower of one"});
    Fixture::addAuthor(2, {"Author of two"});
    Fixture::addEdition(2, {"Edition of two"});
    Fixture::addBorrow(2, {"Borrower of two"});
    const QStringList detailWidgets{"tableWidget_Autorzy", "tableWidget_Wydania",
                                    "tableWidget_BIBLIO_WypoIN"};
    const QStringList detailFirstTexts{"Author of ", "Edition of ", "Borrower of "};

    BoxRecorder boxes;
    if (atStart)
        Fixture::exec(QStringLiteral("DROP TABLE %1").arg(missing));
    Quillmere w;
    if (!atStart) {
        QCOMPARE(boxes.titles(), QStringList());
        Fixture::exec(QStringLiteral("DROP TABLE %1").arg(missing));
        click(w, "pushButton_NEXT");
    }

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("FAIL read rec %1 qry ").arg(missing));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("query to %1 failed").arg(missing));
    QCOMPARE(boxes.boxes[0].parent, &w);

    const QString shown = atStart ? "one" : "two";
    QCOMPARE(formValues(w), fieldValues(shown));
    QCOMPARE(recNo(w), atStart ? QString("1") : QString("2"));
    QCOMPARE(recCount(w), QString("2"));
    for (int i = 0; i < detailWidgets.size(); ++i) {
        QTableWidget *t = table(w, detailWidgets[i]);
        if (detailWidgets[i] == widget) {
            // Not read: empty at start, the previous book's rows after a move.
            if (atStart)
                QCOMPARE(t->rowCount(), 0);
            else
                QCOMPARE(t->item(0, 2)->text(), detailFirstTexts[i] + "one");
            continue;
        }
        QCOMPARE(t->rowCount(), 1);
        QCOMPARE(t->item(0, 2)->text(), detailFirstTexts[i] + shown);
    }
    QCOMPARE(listIds(w), (QStringList{"1", "2"}));
}

void TestRecordForm::missingBooksTableAtStart()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::exec(QStringLiteral("DROP TABLE qmrmain"));
    BoxRecorder boxes;
    Quillmere w;

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("FAIL read start rec"));
    QCOMPARE(boxes.boxes[0].text, QString("no such table: qmrmain\nUnable to execute statement"));
    QCOMPARE(w.currentRecordId(), 0);
    QCOMPARE(formValues(w), emptyForm());
    QCOMPARE(recNo(w), QString());
    QCOMPARE(recCount(w), QString());
    QCOMPARE(ListView::rowCount(booksList(w)), 0);
}

// The book query fails: the form keeps what it showed and recAkt still names its book, the
// position shows "0" of "0".
void TestRecordForm::booksTableLostAfterStart()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("two"), 2);
    Fixture::addAuthor(1, {"Author of one"});
    BoxRecorder boxes;
    Quillmere w;
    Fixture::exec(QStringLiteral("DROP TABLE qmrmain"));

    clickListCell(w, 1, 0);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("FAIL read rec qmrmain qry "));
    QCOMPARE(boxes.boxes[0].text, QString("query to qmrmain failed"));
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(formValues(w), fieldValues("one"));
    QCOMPARE(table(w, "tableWidget_Autorzy")->rowCount(), 1);
    QCOMPARE(recNo(w), QString("0"));
    QCOMPARE(recCount(w), QString("0"));
}

// A catalogue that cannot be opened: the load reports it and nothing on screen changes.
void TestRecordForm::catalogueUnopenable()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("two"), 2);
    BoxRecorder boxes;
    Quillmere w;
    blockCatalogue();

    clickListCell(w, 1, 3);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("FAIL read rec"));
    QCOMPARE(boxes.boxes[0].text, QString("DB OPEN FAILED"));
    // A failed load changes nothing: recAkt still names the book shown.
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(formValues(w), fieldValues("one"));
    QCOMPARE(recNo(w), QString("1"));
    QCOMPARE(recCount(w), QString("2"));
    unblockCatalogue();
}

// Id cells can be edited; the next load shows the stored values again.
void TestRecordForm::editedIdCellsReloaded()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Only"));
    Fixture::addAuthor(1, {"Ann"});
    Fixture::addBorrow(1, {"Ben"});
    BoxRecorder boxes;
    Quillmere w;
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    QTableWidget *borrows = table(w, "tableWidget_BIBLIO_WypoIN");
    QVERIFY(authors->item(0, 0)->flags() & Qt::ItemIsEditable);
    authors->item(0, 0)->setText("99");
    authors->item(0, 1)->setText("42");
    borrows->item(0, 1)->setText("x");

    click(w, "pushButton_FIRST");

    QCOMPARE(tableRows(authors), (QList<QStringList>{{"1", "1", "Ann", "", "", ""}}));
    QCOMPARE(tableRows(borrows), (QList<QStringList>{{"1", "1", "Ben", "", "", "", ""}}));
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(TestRecordForm)
#include "tst_recordform.moc"
