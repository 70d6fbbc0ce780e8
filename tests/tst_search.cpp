/*
 * Drives the search dialog through the main window, as a user would, and checks the rows it lists,
 * the ids behind them and the book a click opens. Most tests build a scratch catalogue, show a
 * Quillmere, open a Wyszukaj with openSearch(), run search() and compare the table and
 * resultIdList() with what Fixture reads back from the database. The table rows and the id list
 * must stay in step, since a click on a row opens the book whose id stands at the same position.
 * Rows come from the _data functions, and cleanup() removes dialogs left behind so that
 * openSearch() starts from a known state.
 */
#include "listview.h"
#include "testsupport.h"

#include "forms/mainwindow/quillmere.h"
#include "forms/search/wyszukaj.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The position in this list is the field number used throughout: 0 is Title, 2 Genre, 16 Price, 17
// ISBN, 19 Borrower and 20 Lent out. Entries 0 to 17 also have to follow the order of
// Fixture::bookColumns(), because fieldChoosesColumn_data() pairs the two lists by index. The
// spelling is compared exactly with the dialog's combo box.
const QStringList FieldEntries = {
    "Title",          "Original Title", "Genre",         "Count",
    "Date Published", "Publisher",      "Published in Language",
    "Description",    "Owner - Name & Lastname",         "Owner - Adress",
    "Shop - Name",    "Shop - Adress",  "Shop - WWW",    "Pages Count",
    "Format",         "Binding",        "Price",         "ISBN",
    "Author",         "Borrower",       "Lent out"};

// The visible search dialogs that are top-level windows right now.
QList<Wyszukaj *> openDialogs()
{
    QList<Wyszukaj *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Wyszukaj *>(widget); dialog && dialog->isVisible())
            dialogs << dialog;
    }
    return dialogs;
}

// Uses File, Search and returns the dialog it opened.
Wyszukaj *openSearch(Quillmere &window)
{
    // The dialogs already open are noted first, so the new one can be told from them after the
    // trigger. The slot runs inside trigger(), and the dialog has to be on screen when it returns;
    // one that ran its own event loop there would hold the test up. The result is null when the
    // action is missing or nothing new appeared, so callers check it before use.
    const QList<Wyszukaj *> before = openDialogs();
    auto *action = window.findChild<QAction *>("actionWyszukaj");
    if (!action)
        return nullptr;
    action->trigger();
    for (Wyszukaj *dialog : openDialogs()) {
        if (!before.contains(dialog))
            return dialog;
    }
    return nullptr;
}

// Looks for a QTableView, although the object name says tableWidget: the widget is a plain view,
// as dialogForm() checks by class name. There are no table items to ask for, so cells are read
// through the ListView helpers. The result is null if the dialog has no such child.
QTableView *results(Wyszukaj *dialog)
{
    return dialog->findChild<QTableView *>("tableWidget_Wyniki");
}

// Types the phrase (QTest only types Latin-1 keys, so other text is set directly),
// chooses the field and presses the search button.
void search(Wyszukaj *dialog, const QString &phrase, int field = 0)
{
    auto *edit = dialog->findChild<QLineEdit *>("lineEdit_SzFraza");
    // The dialog keeps the last phrase, so a second search would otherwise append to it.
    edit->clear();
    // One character of 128 or above sends the whole phrase through setText(). "Lalka" is typed key
    // by key, while "zażółć" is set directly, and so would be a phrase whose single accent is the
    // Latin-1 "ó". An empty phrase counts as typeable and types nothing.
    bool typeable = true;
    for (QChar c : phrase)
        typeable = typeable && c.unicode() < 128;
    if (typeable)
        QTest::keyClicks(edit, phrase);
    else
        edit->setText(phrase);
    // A failed check leaves this function before the button is pressed, but the calling test goes
    // on to its next line.
    QCOMPARE(edit->text(), phrase);
    dialog->findChild<QComboBox *>("comboBox_SzPole")->setCurrentIndex(field);
    // The click is delivered before mouseClick() returns, so callers read the results straight
    // away without waiting.
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_Search"), Qt::LeftButton);
}

// The texts of the result table, row by row.
QList<QStringList> resultRows(Wyszukaj *dialog)
{
    return ListView::rows(results(dialog));
}

// What the result table must show for these books: title, original title, genre, date.
QList<QStringList> expectedRows(const QList<int> &ids)
{
    QList<QStringList> rows;
    for (int id : ids) {
        // The expected text is read from the database at the time of the call, not from what the
        // test inserted. A test that changes a listed book after searching would therefore compare
        // the table with the new values. The order of the ids given is the order of rows demanded.
        const QMap<QString, QString> book = Fixture::book(id);
        rows << QStringList{book["tytul"], book["tytul_oryg"], book["gatunek"], book["rok_wyd"]};
    }
    return rows;
}

// resultIdList() holds its ids as text, so numbers are converted before comparing: {5, 6, 8}
// becomes "5", "6", "8".
QStringList idTexts(const QList<int> &ids)
{
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts;
}

// Clicks the middle of a cell, with row and column counted from 0. Its checks return from this
// helper alone, so after a failure here the test still runs on, without the click having been
// made.
void clickCell(Wyszukaj *dialog, int row, int column)
{
    QTableView *table = results(dialog);
    QVERIFY(row < ListView::rowCount(table));
    // Let the view lay out the rows it was just given before scrolling to one.
    QCoreApplication::processEvents();
    const QPoint centre = ListView::cellCentre(table, row, column);
    // The point is in viewport coordinates, and a click outside the visible part would hit no
    // cell. For a row far down, such as the last of 20000 in wholeCatalogue(), this holds only
    // once the view has scrolled to it.
    QVERIFY(table->viewport()->rect().contains(centre));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// The field must exist, as the pointer is used unchecked; a misspelt name crashes the test instead
// of failing it.
QString formText(Quillmere &window, const char *name)
{
    return window.findChild<QLineEdit *>(name)->text();
}

// Lets a test write a book inline as {column, value} pairs. If a column is given twice, the later
// value wins.
QMap<QString, QString> fields(std::initializer_list<std::pair<QString, QString>> pairs)
{
    QMap<QString, QString> map;
    for (const auto &pair : pairs)
        map.insert(pair.first, pair.second);
    return map;
}

// Inserts the books with one statement (one commit) and ids 1, 2, ... in list order;
// columns not given are empty strings.
void addBooks(const QList<QMap<QString, QString>> &books)
{
    const QStringList columns = Fixture::bookColumns();
    QStringList marks;
    // One placeholder per column, repeated as a tuple per book. Two books with three columns would
    // give "(?,?,?),(?,?,?)" and six values, so the values have to be appended book by book in
    // column order to meet their marks.
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList tuples;
    QVariantList values;
    for (const QMap<QString, QString> &book : books) {
        tuples << tuple;
        // A column missing from the map gets an empty but non-null string. That matters for the
        // wildcard tests: in SQL an empty text matches LIKE '%', whereas NULL matches no pattern
        // at all.
        for (const QString &column : columns)
            values << QVariant(book.value(column, QStringLiteral("")));
    }
    Fixture::exec(QStringLiteral("INSERT INTO qmrmain (%1) VALUES %2")
                      .arg(columns.join(QLatin1Char(',')), tuples.join(QLatin1Char(','))),
                  values);
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot named like another with _data
// added supplies its rows, and the test then runs once per row. cleanup() is called after each of
// those runs, also when a check ended the test early.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void dialogForm();
    void matching_data();
    void matching();
    void fieldChoosesColumn_data();
    void fieldChoosesColumn();
    void detailFields_data();
    void detailFields();
    void emptyResultSaysSo();
    void searchThatRunsNothingKeepsResults_data();
    void searchThatRunsNothingKeepsResults();
    void secondSearchReplacesFirst();
    void clickOpensBook_data();
    void clickOpensBook();
    void clickInNewRecordMode_data();
    void clickInNewRecordMode();
    void failedSearch_data();
    void failedSearch();
    void wholeCatalogue();
    void closingDestroysDialog_data();
    void closingDestroysDialog();
    void twoOpeningsAreIndependent();
};

// Dialogs a test left open would be found by the next one.
void TestSearch::cleanup()
{
    // Hidden dialogs are taken too, unlike in openDialogs(). The list is complete before the first
    // delete, and QPointer turns null if deleting one widget takes another with it, so the later
    // delete then does nothing instead of freeing the same object twice.
    QList<QPointer<QWidget>> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Wyszukaj *>(widget))
            dialogs << widget;
    }
    for (const QPointer<QWidget> &dialog : dialogs)
        delete dialog.data();
}

void TestSearch::dialogForm()
{
    // Declared before the window in every test here. Locals are destroyed in reverse order, so the
    // window is gone before the directory object is.
    ScratchDir dir;
    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);

    QCOMPARE(dialog->objectName(), QString("Wyszukaj"));
    QCOMPARE(dialog->windowTitle(), QString("QMR - Search"));
    QCOMPARE(dialog->size(), QSize(487, 382));
    QVERIFY(dialog->isModal());
    // Without a parent the dialog is not deleted by Qt along with the window, so a test that
    // leaves it open relies on cleanup().
    QCOMPARE(dialog->parentWidget(), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    QCOMPARE(dialog->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(dialog->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(dialog->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    // A null text means the text is not compared, as for the combo box and the table; an empty
    // string demands that the line edit starts empty.
    const struct
    {
        const char *name;
        const char *className;
        QRect geometry;
        const char *text;
    } widgets[] = {
        {"label", "QLabel", QRect(18, 18, 46, 13), "Search"},
        {"lineEdit_SzFraza", "QLineEdit", QRect(90, 18, 355, 16), ""},
        {"comboBox_SzPole", "QComboBox", QRect(90, 54, 217, 19), nullptr},
        {"label_2", "QLabel", QRect(18, 54, 73, 16), "Search in field"},
        {"tableWidget_Wyniki", "QTableView", QRect(6, 108, 475, 265), nullptr},
        {"pushButton_Search", "QPushButton", QRect(348, 58, 97, 25), "S E A R C H"},
        {"label_3", "QLabel", QRect(6, 90, 46, 13), "Results"},
    };
    for (const auto &expected : widgets) {
        auto *widget = dialog->findChild<QWidget *>(expected.name);
        QVERIFY2(widget, expected.name);
        QCOMPARE(widget->parentWidget(), dialog);
        // The exact class is compared, so replacing a widget by a subclass fails here even if it
        // looks and behaves the same.
        QCOMPARE(widget->metaObject()->className(), expected.className);
        QCOMPARE(widget->geometry(), expected.geometry);
        if (expected.text)
            QCOMPARE(widget->property("text").toString(), QString(expected.text));
    }

    auto *button = dialog->findChild<QPushButton *>("pushButton_Search");
    QCOMPARE(button->font().weight(), 75);

    auto *combo = dialog->findChild<QComboBox *>("comboBox_SzPole");
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries << combo->itemText(i);
    QCOMPARE(entries, FieldEntries);
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(!combo->isEditable());

    QTableView *table = results(dialog);
    QCOMPARE(table->model()->columnCount(), 4);
    QCOMPARE(ListView::rowCount(table), 0);
    QStringList headers;
    for (int column = 0; column < table->model()->columnCount(); ++column)
        headers << table->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"Title", "Orig. Title", "Genre", "Date Pub."}));
    QCOMPARE(table->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(table->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QVERIFY(dialog->resultIdList().isEmpty());

    const QMetaObject *meta = dialog->metaObject();
    // Counts the methods the dialog's own class adds to the meta-object, leaving out inherited
    // ones. moc lists signals before slots, and slots in declaration order, so adding, renaming or
    // reordering a signal, slot or invokable method in the class breaks the checks below.
    QCOMPARE(meta->methodCount() - meta->methodOffset(), 3);
    const QMetaMethod signal = meta->method(meta->methodOffset());
    QCOMPARE(signal.methodType(), QMetaMethod::Signal);
    QCOMPARE(signal.methodSignature(), QByteArray("ustaw_rec(QString)"));
    const QMetaMethod searchSlot = meta->method(meta->methodOffset() + 1);
    QCOMPARE(searchSlot.methodType(), QMetaMethod::Slot);
    QCOMPARE(searchSlot.methodSignature(), QByteArray("BTN_SEARCH_CLICKED()"));
    const QMetaMethod itemSlot = meta->method(meta->methodOffset() + 2);
    QCOMPARE(itemSlot.methodType(), QMetaMethod::Slot);
    QCOMPARE(itemSlot.methodSignature(), QByteArray("ITEM_CLICKED(int,int)"));
}

// Titles searched with SQL LIKE's wildcards, letter case ignored for every letter; rows
// come back in id order.
void TestSearch::matching_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QList<int>>("expected");

    // The ids refer to the seven books matching() inserts: 1 Pan Tadeusz, 2 Lalka, 3 Zażółć gęślą
    // jaźń, 4 O'Brien's Tale, 5 the title with OR 1=1, 6 an empty title and 7 Quo_Vadis.
    QTest::newRow("other case, basic Latin") << "pan TADEUSZ" << QList<int>{1};
    // SQLite's own LIKE ignores case for ASCII letters only, so the rows with "Ż", "Ó" or "Ę" in
    // the other case need more than the built-in operator. The mixed rows catch a solution that
    // handles one group of letters and loses the other.
    QTest::newRow("Polish letters, stored case") << "zażółć" << QList<int>{3};
    QTest::newRow("Polish letters, other case") << "ZAŻÓŁĆ" << QList<int>{3};
    QTest::newRow("Latin and Polish letters in other case") << "ZAżółć GĘślą" << QList<int>{3};
    QTest::newRow("Latin other case, Polish stored case") << "ZAżółć gęślą" << QList<int>{3};
    QTest::newRow("apostrophe") << "O'Brien" << QList<int>{4};
    QTest::newRow("apostrophe, other case") << "o'brien's" << QList<int>{4};
    QTest::newRow("looks like SQL") << "' OR 1=1 --" << QList<int>{5};
    QTest::newRow("statement in the phrase") << "'; DROP TABLE qmrmain; --" << QList<int>{};
    // The phrase may stand anywhere in the title, and its own wildcards stay active. "%" also
    // accepts the empty title of book 6, while "_" asks for at least one character and so leaves
    // book 6 out.
    QTest::newRow("percent lists every book") << "%" << QList<int>{1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("percent inside") << "Pan%deusz" << QList<int>{1};
    QTest::newRow("underscore alone") << "_" << QList<int>{1, 2, 3, 4, 5, 7};
    QTest::newRow("underscore for one letter") << "L_lka" << QList<int>{2};
    // Spaces are part of the phrase and are not trimmed. Books 2 and 7 hold no space and 6 is
    // empty, which leaves 1, 3, 4 and 5. In the same way "Tadeusz " finds nothing, because the
    // title of book 1 ends right after the "z".
    QTest::newRow("one space") << " " << QList<int>{1, 3, 4, 5};
    QTest::newRow("leading space kept") << " Tadeusz" << QList<int>{1};
    QTest::newRow("trailing space kept") << "Tadeusz " << QList<int>{};
    QTest::newRow("no match") << "Kordian" << QList<int>{};
}

void TestSearch::matching()
{
    QFETCH(QString, phrase);
    QFETCH(QList<int>, expected);

    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    // The position in this list is the id the rows of matching_data() expect, so a new book
    // belongs at the end. It also has to be checked against the "%", "_" and " " rows and raises
    // the count tested last.
    addBooks({fields({{"tytul", "Pan Tadeusz"}, {"tytul_oryg", "Pan Tadeusz, czyli ostatni zajazd"},
                      {"gatunek", "epos"}, {"rok_wyd", "1834"}}),
              fields({{"tytul", "Lalka"}, {"gatunek", "powieść"}, {"rok_wyd", "1890"}}),
              fields({{"tytul", "Zażółć gęślą jaźń"}, {"tytul_oryg", "Ćma"}}),
              fields({{"tytul", "O'Brien's Tale"}, {"rok_wyd", "1999"}}),
              fields({{"tytul", "Notes on ' OR 1=1 -- tricks"}, {"gatunek", "poradnik"}}),
              fields({{"tytul", ""}}), // an empty string, as the form stores an empty field
              fields({{"tytul", "Quo_Vadis"}})});

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    search(dialog, phrase);

    QCOMPARE(resultRows(dialog), expectedRows(expected));
    QCOMPARE(dialog->resultIdList(), idTexts(expected));
    QCOMPARE(boxes.titles(), QStringList());
    // Shows that the phrase was treated as text: had "'; DROP TABLE qmrmain; --" been run as a
    // statement, this query would find no table and no seven books.
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 7);
}

// Each entry of the field chooser for a book column searches that column and no other.
void TestSearch::fieldChoosesColumn_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("column");
    const QStringList columns = Fixture::bookColumns();
    // Pairs entry and column by position, so the field list must be at least as long as the column
    // list.
    for (int field = 0; field < columns.size(); ++field)
        QTest::newRow(qPrintable(FieldEntries[field])) << field << columns[field];
}

void TestSearch::fieldChoosesColumn()
{
    QFETCH(int, field);
    QFETCH(QString, column);

    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    // Book k + 1 holds the marker in column k only (the last one in ISBN); every book has
    // a title so its row can be told apart.
    const QStringList columns = Fixture::bookColumns();
    QList<QMap<QString, QString>> books;
    for (int k = 0; k < columns.size(); ++k) {
        QMap<QString, QString> values;
        values.insert(QStringLiteral("tytul"), QStringLiteral("Book %1").arg(k + 1));
        // Inserted after the plain title on purpose. For the title column both inserts use the
        // same key, and the marker has to replace "Book 1", not the other way round.
        values.insert(columns[k], QStringLiteral("Book %1 marker").arg(k + 1));
        books << values;
    }
    addBooks(books);

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    // The phrase is in capitals while the stored marker is in small letters, so the run also shows
    // for each column that case is ignored.
    search(dialog, QStringLiteral("MARKER"), field);

    // Column k belongs to book k + 1: field 16 has to find id 17 and nothing else. A search that
    // looked in a neighbouring column would return a neighbouring id, and one over several columns
    // would return several.
    const int expected = columns.indexOf(column) + 1;
    QCOMPARE(dialog->resultIdList(), QStringList{QString::number(expected)});
    QCOMPARE(resultRows(dialog), expectedRows({expected}));
    QCOMPARE(boxes.titles(), QStringList());
    if (field == 16) {
        // The form's "Price" field shows the column searched.
        clickCell(dialog, 0, 0);
        QCOMPARE(formText(window, "lineEdit_INFO_Cena"), QStringLiteral("Book 17 marker"));
    }
}

// ISBN, authors and loans: each entry finds its own books, each once, and a click opens one.
void TestSearch::detailFields_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QList<int>>("expected");

    // Hyphens in the stored number and spaces in the phrase are both ignored. Book 1 holds
    // 978-83-01-00000-1, which reads 9788301000001 without hyphens, and "978 83 01" becomes
    // 9788301, the start of it.
    QTest::newRow("ISBN without hyphens") << "ISBN" << "9788301000001" << QList<int>{1};
    QTest::newRow("ISBN typed with spaces") << "ISBN" << "978 83 01" << QList<int>{1};
    // Both authors of book 2 match, yet the book must be listed once. The same goes for "nowak"
    // below, which matches two loans of book 4.
    QTest::newRow("author in capitals, two matching authors") << "Author" << "ŻEROMSKI" << QList<int>{2};
    QTest::newRow("author on two books") << "Author" << "stefan" << QList<int>{2, 4};
    QTest::newRow("borrower, returned or not") << "Borrower" << "nowak" << QList<int>{3, 4};
    // Only a loan without a return date counts. Book 3 came back on 2024-02-03 and drops out; book
    // 4 has one loan returned and one still open to Anna Nowak, and the open one is enough.
    QTest::newRow("lent out by name") << "Lent out" << "NOWAK" << QList<int>{4};
    // Here an empty phrase does run a search and lists whatever is lent out, unlike an empty
    // phrase in the Title or Genre field, which leaves the results alone.
    QTest::newRow("lent out, empty phrase") << "Lent out" << "" << QList<int>{4};
    QTest::newRow("author not found") << "Author" << "Prus" << QList<int>{};
}

void TestSearch::detailFields()
{
    QFETCH(QString, entry);
    QFETCH(QString, phrase);
    QFETCH(QList<int>, expected);

    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    Fixture::addBook(fields({{"tytul", "Lalka"}, {"ISBN", "978-83-01-00000-1"}}), 1);
    Fixture::addBook(fields({{"tytul", "Przedwiośnie"}, {"gatunek", "powieść"}}), 2);
    Fixture::addAuthor(2, {"Stefan Żeromski", "polska", "", ""});
    Fixture::addAuthor(2, {"Żeromski (posłowie)", "", "", ""});
    Fixture::addBook(QStringLiteral("Potop"), 3);
    Fixture::addBorrow(3, {"Jan Nowak", "2024-01-02", "2024-02-03", "", ""});
    Fixture::addBook(fields({{"tytul", "Solaris"}, {"rok_wyd", "1961"}}), 4);
    Fixture::addAuthor(4, {"Stefan Lem", "", "", ""});
    Fixture::addBorrow(4, {"Anna Nowak", "2024-03-04", "", "", ""});
    Fixture::addBorrow(4, {"Jan Nowak", "2023-03-04", "2023-04-05", "", ""});

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    const int field = FieldEntries.indexOf(entry);
    // A misspelt entry gives -1 from indexOf(), and this check stops the test before that reaches
    // the combo box.
    QVERIFY(field >= 17);
    search(dialog, phrase, field);

    QCOMPARE(dialog->resultIdList(), idTexts(expected));
    QCOMPARE(resultRows(dialog), expectedRows(expected));
    QCOMPARE(boxes.titles(), QStringList());
    if (!expected.isEmpty()) {
        // Clicks the last row, so with two results such as {2, 4} it is row 1 that must open book
        // 4; a click that always opened the first result would fail.
        clickCell(dialog, expected.size() - 1, 1);
        QCOMPARE(window.currentRecordId(), expected.last());
        QCOMPARE(formText(window, "lineEdit_Tytul"), Fixture::book(expected.last())["tytul"]);
    }
}

// A search that finds nothing says so under the results until a search finds something;
// a search that runs nothing changes nothing, and a failed one says why in its box.
void TestSearch::emptyResultSaysSo()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    Fixture::addBook(QStringLiteral("Lalka"));

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    auto *message = dialog->findChild<QLabel *>("label_NoResults");
    QVERIFY(message);
    QCOMPARE(message->parentWidget(), dialog);
    QVERIFY(!message->isVisible());

    search(dialog, QStringLiteral("Kordian"));
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), QStringLiteral("No book matches the phrase."));
    QCOMPARE(ListView::rowCount(results(dialog)), 0);

    // An empty phrase in the Title field runs nothing, so the message from the search before has
    // to stay.
    search(dialog, QString());
    QVERIFY(message->isVisible());

    search(dialog, QStringLiteral("LALKA"));
    QVERIFY(!message->isVisible());
    QCOMPARE(dialog->resultIdList(), QStringList{"1"});

    search(dialog, QStringLiteral("Kordian"), FieldEntries.indexOf("Borrower"));
    QVERIFY(message->isVisible());

    // Takes away the table the Borrower search needs, so the same search that just found nothing
    // now fails. The message must go, because a failure is not an empty result, and 19 in the box
    // title is Borrower's place in the field list.
    Fixture::exec(QStringLiteral("DROP TABLE qmrb"));
    search(dialog, QStringLiteral("Kordian"), FieldEntries.indexOf("Borrower"));
    QCOMPARE(boxes.titles(), QStringList{"Fail Search index 19"});
    QVERIFY(!message->isVisible());
}

void TestSearch::searchThatRunsNothingKeepsResults_data()
{
    QTest::addColumn<bool>("catalogueGone");
    QTest::newRow("empty phrase") << false;
    QTest::newRow("catalogue cannot be opened") << true;
}

void TestSearch::searchThatRunsNothingKeepsResults()
{
    QFETCH(bool, catalogueGone);

    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addBook(QStringLiteral("Potop"));

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    // Only "Lalka" contains an "a", so one row and id 1 stand in the table before the search that
    // must not run.
    search(dialog, QStringLiteral("a"));
    const QList<QStringList> before = resultRows(dialog);
    QCOMPARE(before.size(), 1);

    QString phrase;
    if (catalogueGone) {
        // A directory in the catalogue's place cannot be opened as a database.
        QVERIFY(QFile::remove(dir.filePath("qmrmain.db")));
        QVERIFY(QDir(dir.path()).mkdir("qmrmain.db"));
        phrase = QStringLiteral("o");
    }
    // Field 2 is Genre, which neither book was given. If the search did run, it would treat both
    // books alike and list none or both, never the single row kept from before, so a wrong run
    // cannot pass unnoticed.
    search(dialog, phrase, 2);

    QCOMPARE(resultRows(dialog), before);
    QCOMPARE(dialog->resultIdList(), QStringList{"1"});
    QCOMPARE(boxes.titles(), QStringList());
}

void TestSearch::secondSearchReplacesFirst()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    // Ids with gaps keep a row number from passing for an id. "Potop" is the title of book 9 and
    // the genre of book 15, so the Genre search below has to give 15 alone.
    Fixture::addBook(QStringLiteral("Lalka"), 4);
    Fixture::addBook(QStringLiteral("Potop"), 9);
    Fixture::addBook(QStringLiteral("Faraon"), 12);
    Fixture::addBook(fields({{"tytul", "Emancypantki"}, {"gatunek", "Potop"}}), 15);

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    search(dialog, QStringLiteral("%"));
    QCOMPARE(dialog->resultIdList(), QStringList({"4", "9", "12", "15"}));

    search(dialog, QStringLiteral("potop"), 2);
    QCOMPARE(resultRows(dialog), expectedRows({15}));
    QCOMPARE(dialog->resultIdList(), QStringList{"15"});

    // Row 0 was book 4 after the first search and is book 15 now. Opening 4 here would mean the
    // ids of the first search were still in use.
    clickCell(dialog, 0, 0);
    QCOMPARE(window.currentRecordId(), 15);
    QCOMPARE(formText(window, "lineEdit_Tytul"), QStringLiteral("Emancypantki"));

    // No match empties both without a word.
    search(dialog, QStringLiteral("Kordian"));
    QCOMPARE(ListView::rowCount(results(dialog)), 0);
    QVERIFY(dialog->resultIdList().isEmpty());
    QCOMPARE(boxes.titles(), QStringList());
}

// Any cell of a row opens its book; the dialog stays open with its search unchanged,
// and the book shown before is not saved on the way.
void TestSearch::clickOpensBook_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    for (int column = 0; column < 4; ++column)
        QTest::newRow(qPrintable(QStringLiteral("row 1, column %1").arg(column))) << 1 << column;
    QTest::newRow("row 0") << 0 << 2;
    QTest::newRow("row 2") << 2 << 3;
}

void TestSearch::clickOpensBook()
{
    QFETCH(int, row);
    QFETCH(int, column);

    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    // Ids 2, 5, 6 and 8 are records 1 to 4. Book 2 has another genre, so "powie" finds the last
    // three and result row 0 is record 2.
    Fixture::addBook(fields({{"tytul", "Lalka"}, {"gatunek", "dramat"}}), 2);
    Fixture::addBook(fields({{"tytul", "Krzyżacy"}, {"gatunek", "powieść historyczna"},
                             {"wydawnictwo", "Gebethner"}}), 5);
    Fixture::addBook(fields({{"tytul", "Przedwiośnie"}, {"gatunek", "powieść"}}), 6);
    Fixture::addBook(fields({{"tytul", "Chłopi"}, {"tytul_oryg", "Chłopi. Powieść współczesna"},
                             {"gatunek", "powieść"}, {"rok_wyd", "1904"}}), 8);
    Fixture::addAuthor(8, {"Władysław Reymont", "polska", "", ""});
    const QList<int> found = {5, 6, 8};

    Quillmere window;
    window.show();
    QCOMPARE(window.currentRecordId(), 2);
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    search(dialog, QStringLiteral("powie"), 2);
    QCOMPARE(dialog->resultIdList(), idTexts(found));

    // Typed before the click, while the window still shows book 2, so it is that book the edit
    // belongs to.
    window.findChild<QLineEdit *>("lineEdit_Tytul")->setText(QStringLiteral("unsaved edit"));
    clickCell(dialog, row, column);

    const int id = found[row];
    QCOMPARE(window.currentRecordId(), id);
    QCOMPARE(formText(window, "lineEdit_Tytul"), Fixture::book(id)["tytul"]);
    QCOMPARE(formText(window, "lineEdit_Publisher"), Fixture::book(id)["wydawnictwo"]);
    // Record numbers count from 1 and book 2 comes before the results, hence row + 2: row 1 is
    // book 6, which is record 3 of 4.
    QCOMPARE(formText(window, "lineEdit__RecNo"), QString::number(row + 2));
    QCOMPARE(formText(window, "lineEdit_RecCount"), QStringLiteral("4"));
    // Book 8 alone has an author, so the table must be filled for it and be empty for the others.
    QCOMPARE(window.findChild<QTableWidget *>("tableWidget_Autorzy")->rowCount(), id == 8 ? 1 : 0);
    // The click stored the edit first, as a move does.
    QCOMPARE(Fixture::book(2)["tytul"], QStringLiteral("unsaved edit"));

    QVERIFY(dialog->isVisible());
    QCOMPARE(openDialogs(), QList<Wyszukaj *>{dialog});
    QCOMPARE(dialog->findChild<QLineEdit *>("lineEdit_SzFraza")->text(), QStringLiteral("powie"));
    QCOMPARE(resultRows(dialog), expectedRows(found));
    QCOMPARE(dialog->resultIdList(), idTexts(found));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestSearch::clickInNewRecordMode_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("entry typed") << true;
    QTest::newRow("nothing typed") << false;
}

// A click on a result between New and Save first stores the entry typed since New as a
// new book, as Save does, then shows the chosen book in browse mode; with nothing typed
// it only ends new-record mode. The dialog stays open with its results.
void TestSearch::clickInNewRecordMode()
{
    QFETCH(bool, typed);
    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addBook(QStringLiteral("Potop"));

    Quillmere window;
    window.show();
    // New is pressed before the dialog opens, so the search and the click both happen while the
    // window is in new-record mode.
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_NEW"), Qt::LeftButton);
    QVERIFY(window.isNewRecordMode());
    if (typed)
        QTest::keyClicks(window.findChild<QLineEdit *>("lineEdit_Tytul"), QStringLiteral("Nowa"));

    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    search(dialog, QStringLiteral("Potop"));
    clickCell(dialog, 0, 1);

    QVERIFY(!window.isNewRecordMode());
    QVERIFY(window.findChild<QPushButton *>("pushButton_NEW")->isEnabled());
    QCOMPARE(window.currentRecordId(), 2);
    QCOMPARE(formText(window, "lineEdit_Tytul"), QStringLiteral("Potop"));
    // With "Nowa" typed the entry becomes book 3 and the count rises from 2 to 3. With nothing
    // typed no empty book may be added.
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), typed ? 3 : 2);
    if (typed)
        QCOMPARE(Fixture::book(3)["tytul"], QStringLiteral("Nowa"));
    QCOMPARE(formText(window, "lineEdit_RecCount"), typed ? QStringLiteral("3") : QStringLiteral("2"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(resultRows(dialog), expectedRows({2}));
    QCOMPARE(boxes.titles(), QStringList());
}

// A statement that fails is reported with the database's text and empties the results.
void TestSearch::failedSearch_data()
{
    QTest::addColumn<int>("field");
    QTest::newRow("Title") << 0;
    QTest::newRow("Count") << 3;
    QTest::newRow("Price") << 16;
}

void TestSearch::failedSearch()
{
    QFETCH(int, field);

    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    Fixture::addBook(QStringLiteral("Lalka"));

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    // A search that succeeds comes first, so there is a row to lose; an empty table at the end
    // then proves that the failure cleared it.
    search(dialog, QStringLiteral("%"));
    QCOMPARE(dialog->resultIdList(), QStringList{"1"});

    Fixture::exec(QStringLiteral("DROP TABLE qmrmain"));
    search(dialog, QStringLiteral("a"), field);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Fail Search index %1").arg(field));
    // The first line is SQLite's message and the second is the Qt driver's. The comparison is
    // exact, so a change in either wording fails the test.
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("no such table: qmrmain\nUnable to execute statement"));
    QCOMPARE(boxes.boxes[0].parent, dialog);
    QCOMPARE(ListView::rowCount(results(dialog)), 0);
    QVERIFY(dialog->resultIdList().isEmpty());
}

// "%" lists a large catalogue completely, each row beside its own id.
void TestSearch::wholeCatalogue()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    const int count = 20000;
    // The recursive query counts x from 1 to the bound limit and inserts all books in one
    // statement. Ids are 3 * x, so none equals its row or record number: the first row is id 3,
    // "Title 1", 1901.
    Fixture::exec(QStringLiteral(
                      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                      "INSERT INTO qmrmain (id, tytul, tytul_oryg, gatunek, rok_wyd) "
                      "SELECT 3 * x, 'Title ' || x, 'Original ' || x, 'Genre ' || (x % 7), "
                      "1900 + (x % 100) FROM n"),
                  {count});

    Quillmere window;
    window.show();
    Wyszukaj *dialog = openSearch(window);
    QVERIFY(dialog);
    search(dialog, QStringLiteral("%"));

    QTableView *table = results(dialog);
    QCOMPARE(ListView::rowCount(table), count);
    const QStringList ids = dialog->resultIdList();
    QCOMPARE(ids.size(), count);
    // Compares ids and cells row by row and reports the first row that differs. A list sorted
    // differently from the table, or cut short, shows up here.
    for (int row = 0; row < count; ++row) {
        const int x = row + 1;
        if (ids[row] != QString::number(3 * x) || ListView::text(table, row, 0) != QStringLiteral("Title %1").arg(x)
            || ListView::text(table, row, 3) != QString::number(1900 + x % 100))
            QFAIL(qPrintable(QStringLiteral("row %1 does not show its book").arg(row)));
    }
    // For x = 20000 this is "Genre 1", as 20000 % 7 is 1, and the year 1900, as 20000 % 100 is 0.
    QCOMPARE(resultRows(dialog).last(),
             QStringList({QStringLiteral("Title %1").arg(count), QStringLiteral("Original %1").arg(count),
                          QStringLiteral("Genre %1").arg(count % 7), QString::number(1900 + count % 100)}));

    // The last row has id 60000 but is record 20000, so the id and the record number cannot be
    // mixed up.
    clickCell(dialog, count - 1, 2);
    QCOMPARE(window.currentRecordId(), 3 * count);
    QCOMPARE(formText(window, "lineEdit__RecNo"), QString::number(count));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestSearch::closingDestroysDialog_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("close") << false;
    QTest::newRow("Escape key") << true;
}

void TestSearch::closingDestroysDialog()
{
    QFETCH(bool, escape);

    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addBook(QStringLiteral("Potop"));

    Quillmere window;
    window.show();
    // A QPointer turns null when its object is destroyed, which is how the test sees that closing
    // deletes the dialog and does not merely hide it.
    QPointer<Wyszukaj> dialog = openSearch(window);
    QVERIFY(dialog);
    search(dialog, QStringLiteral("Potop"));
    clickCell(dialog, 0, 0);

    if (escape)
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
    else
        dialog->close();
    // An object passed to deleteLater() is deleted when its event is delivered, and no event loop
    // runs between these lines. Without this call the dialog would still exist at the check below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(dialog.isNull());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(window.currentRecordId(), 2);
    QCOMPARE(formText(window, "lineEdit_Tytul"), QStringLiteral("Potop"));
}

void TestSearch::twoOpeningsAreIndependent()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes; // after the fixture's own recorder has gone
    Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addBook(QStringLiteral("Potop"));
    Fixture::addBook(QStringLiteral("Faraon"));

    Quillmere window;
    window.show();
    QPointer<Wyszukaj> first = openSearch(window);
    QVERIFY(first);
    search(first, QStringLiteral("o"), 0);
    // Changed after the search, so both the phrase and the field of the first dialog differ from
    // the defaults the second one must show.
    first->findChild<QComboBox *>("comboBox_SzPole")->setCurrentIndex(5);
    QCOMPARE(first->resultIdList(), QStringList({"2", "3"}));
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    Wyszukaj *second = openSearch(window);
    QVERIFY(second);
    QCOMPARE(second->findChild<QLineEdit *>("lineEdit_SzFraza")->text(), QString());
    QCOMPARE(second->findChild<QComboBox *>("comboBox_SzPole")->currentIndex(), 0);
    QCOMPARE(ListView::rowCount(results(second)), 0);
    QVERIFY(second->resultIdList().isEmpty());

    // The second dialog is connected to the window as the first was.
    search(second, QStringLiteral("Lalka"));
    clickCell(second, 0, 0);
    QCOMPARE(window.currentRecordId(), 1);
    QCOMPARE(boxes.titles(), QStringList());
}

// QTEST_MAIN creates a QApplication, which the widgets need. The class is declared in this source
// file and not in a header, so the moc output has to be included after it.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
