// The first, previous, next and last buttons of the record form.

#include "recordformtest.h"

using namespace RecordForm;

namespace {

// These strings are the object names the tests click by, and the data functions also use them as
// row names, so a failure names the button at fault.
const char *const Buttons[] = {"pushButton_FIRST", "pushButton_PREV", "pushButton_NEXT",
                               "pushButton_LAST"};

// Must be called from a _data slot, since QTest adds columns and rows to the table of the test
// being prepared. Suits tests whose expectations can be worked out from the button alone.
void addButtonRows()
{
    QTest::addColumn<QString>("buttonName");
    for (const char *name : Buttons)
        QTest::newRow(name) << QString::fromLatin1(name);
}

} // namespace

// Qt Test runs init and cleanup around each data row, so no row sees books stored by another. A
// slot ending in _data feeds the slot of the same name without the suffix, so renaming one means
// renaming both.
class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void moves_data();
    void moves();
    void moveStoresFormFirst_data();
    void moveStoresFormFirst();
    void unsavedDetailRowsStored_data();
    void unsavedDetailRowsStored();
    void emptyCatalogueDoesNothing_data();
    void emptyCatalogueDoesNothing();
    void newRecordModeStoresEntry_data();
    void newRecordModeStoresEntry();
    void currentBookGoneFromFile();

private:
    // Both objects live from init to cleanup; the pointers are stale in between, until the next
    // init replaces them.
    ScratchDir *m_dir = nullptr;
    BoxRecorder *m_boxes = nullptr;
};

void TestNavigation::init()
{
    m_dir = new ScratchDir;
    Fixture::createCatalogue();
    m_boxes = new BoxRecorder;
}

void TestNavigation::cleanup()
{
    // The titles are copied out before the recorder goes. The comparison comes last because a
    // failing QCOMPARE returns at once and would skip both deletes.
    const QStringList titles = m_boxes->titles();
    delete m_boxes;
    delete m_dir;
    // Adds a check to every test here: a single recorded box title fails the row.
    QCOMPARE(titles, QStringList());
}

void TestNavigation::moves_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("expectedId");
    QTest::addColumn<int>("expectedPosition");
    // The gaps keep ids and positions apart: book 9 is at position 3, so code that mixed the two
    // up would fail.
    const QList<int> ids{1, 5, 9};
    QTest::newRow("next from the middle") << ids << 5 << "pushButton_NEXT" << 9 << 3;
    QTest::newRow("previous from the middle") << ids << 5 << "pushButton_PREV" << 1 << 1;
    QTest::newRow("first from the middle") << ids << 5 << "pushButton_FIRST" << 1 << 1;
    QTest::newRow("last from the middle") << ids << 5 << "pushButton_LAST" << 9 << 3;
    QTest::newRow("next from the first") << ids << 1 << "pushButton_NEXT" << 5 << 2;
    // The two ends differ: next from book 9 goes round to book 1, while previous from book 1 stays
    // there.
    QTest::newRow("next from the last wraps") << ids << 9 << "pushButton_NEXT" << 1 << 1;
    QTest::newRow("previous from the last") << ids << 9 << "pushButton_PREV" << 5 << 2;
    QTest::newRow("previous from the first stays") << ids << 1 << "pushButton_PREV" << 1 << 1;
    QTest::newRow("first from the first") << ids << 1 << "pushButton_FIRST" << 1 << 1;
    QTest::newRow("last from the last") << ids << 9 << "pushButton_LAST" << 9 << 3;
    // With a single book every button must end on it: id 4, position 1.
    for (const char *name : Buttons)
        QTest::addRow("one book, %s", name) << QList<int>{4} << 4 << name << 4 << 1;
}

void TestNavigation::moves()
{
    QFETCH(QList<int>, ids);
    QFETCH(int, current);
    QFETCH(QString, buttonName);
    QFETCH(int, expectedId);
    QFETCH(int, expectedPosition);
    for (int id : ids) {
        // Each book's fields and detail rows carry its own id, so the checks can tell whose data
        // is on screen.
        Fixture::addBook(bookFields(QString::number(id)), id);
        Fixture::addAuthor(id, {QStringLiteral("author of %1").arg(id)});
        Fixture::addBorrow(id, {QStringLiteral("borrower of %1").arg(id)});
    }
    Quillmere w;
    openFromList(w, current);
    QCOMPARE(w.currentRecordId(), current);
    // Taken before the click: a move writes the form back, and with nothing edited that must leave
    // the list's text as it was.
    const QList<QStringList> list = tableRows(booksList(w));

    click(w, buttonName);

    QCOMPARE(w.currentRecordId(), expectedId);
    QCOMPARE(formValues(w), fieldValues(QString::number(expectedId)));
    QCOMPARE(table(w, "tableWidget_Autorzy")->item(0, 2)->text(),
             QStringLiteral("author of %1").arg(expectedId));
    QCOMPARE(table(w, "tableWidget_BIBLIO_WypoIN")->item(0, 2)->text(),
             QStringLiteral("borrower of %1").arg(expectedId));
    QCOMPARE(recNo(w), QString::number(expectedPosition));
    QCOMPARE(recCount(w), QString::number(ids.size()));
    QCOMPARE(tableRows(booksList(w)), list);
    // Checks every book, not just the two involved, as a write to the wrong id would show only
    // here.
    for (int id : ids)
        QCOMPARE(storedValues(id), fieldValues(QString::number(id)));
}

void TestNavigation::moveStoresFormFirst_data()
{
    addButtonRows();
}

// Every move writes the eighteen fields shown over the book shown before it moves, also
// when the move stays on that book.
void TestNavigation::moveStoresFormFirst()
{
    QFETCH(QString, buttonName);
    for (int id : {1, 5, 9})
        Fixture::addBook(bookFields(QString::number(id)), id);
    Quillmere w;
    // No book is opened from the list, so the form starts on book 1, where first and previous have
    // nowhere else to go.
    const bool stays = buttonName == QLatin1String("pushButton_FIRST")
                       || buttonName == QLatin1String("pushButton_PREV");
    QStringList edited = fieldValues("edited");
    // Both kinds of quote would break an SQL statement built by plain pasting; the title must come
    // back character for character.
    edited[0] = QStringLiteral("Edited 'title' \"here\"");
    setFormValues(w, edited);

    click(w, buttonName);

    QCOMPARE(storedValues(1), edited);
    QCOMPARE(storedValues(5), fieldValues("5"));
    QCOMPARE(storedValues(9), fieldValues("9"));
    const int expected = stays ? 1 : buttonName == QLatin1String("pushButton_NEXT") ? 5 : 9;
    QCOMPARE(w.currentRecordId(), expected);
    QCOMPARE(formValues(w), stays ? edited : fieldValues(QString::number(expected)));
    // The title stored shows in the list at once, and the book shown is highlighted.
    QCOMPARE(ListView::text(booksList(w), 0, 1), edited[0]);
    // The id is turned into its list row: for next, 5 is at index 1, so row 1 alone must be
    // selected.
    QCOMPARE(ListView::selectedRows(booksList(w)), QList<int>{listIds(w).indexOf(QString::number(expected))});
}

void TestNavigation::unsavedDetailRowsStored_data()
{
    addButtonRows();
}

// Detail rows typed but not saved with their own buttons are stored by any move.
void TestNavigation::unsavedDetailRowsStored()
{
    QFETCH(QString, buttonName);
    // With one book, all four buttons land on book 1 again, so a single set of expectations fits
    // every row.
    Fixture::addBook(bookFields("1"), 1);
    Fixture::addAuthor(1, {"Stored author"});
    Quillmere w;
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    authors->item(0, 2)->setText("Edited author");
    authors->insertRow(1);
    // insertRow leaves cells without items, so each one is created here; the table takes ownership
    // of them.
    for (int column = 0; column < 6; ++column)
        authors->setItem(1, column, new QTableWidgetItem(QStringLiteral("typed %1").arg(column)));
    table(w, "tableWidget_Wydania")->insertRow(0);
    table(w, "tableWidget_Wydania")->setItem(0, 2, new QTableWidgetItem("typed edition"));

    click(w, buttonName);

    // A move stores detail cells typed and not yet saved with their table's Save.
    QCOMPARE(w.currentRecordId(), 1);
    // "typed 0" and "typed 1" do not survive: the first two columns come back as the row's own id
    // 2 and the book's id 1.
    QCOMPARE(tableRows(authors),
             (QList<QStringList>{{"1", "1", "Edited author", "", "", ""},
                                 {"2", "1", "typed 2", "typed 3", "typed 4", "typed 5"}}));
    QCOMPARE(storedRows("SELECT imie_nazw FROM qmra ORDER BY id"),
             (QList<QStringList>{{"Edited author"}, {"typed 2"}}));
    QCOMPARE(storedRows("SELECT id_m, data_wyd FROM qmrp"), (QList<QStringList>{{"1", "typed edition"}}));
}

void TestNavigation::emptyCatalogueDoesNothing_data()
{
    addButtonRows();
}

void TestNavigation::emptyCatalogueDoesNothing()
{
    QFETCH(QString, buttonName);
    // This row belongs to book 0, the same number currentRecordId gives when no book is shown, so
    // loading details for id 0 would wrongly bring it up.
    Fixture::addAuthor(0, {"Detail row of no book"});
    Quillmere w;
    setFormValues(w, fieldValues("typed"));

    click(w, buttonName);

    QCOMPARE(formValues(w), fieldValues("typed"));
    QCOMPARE(w.currentRecordId(), 0);
    QCOMPARE(recNo(w), QString());
    QCOMPARE(recCount(w), QString());
    QCOMPARE(table(w, "tableWidget_Autorzy")->rowCount(), 0);
    // The typed values stay in the form but must not become a book.
    QCOMPARE(bookCount(), 0);
}

void TestNavigation::newRecordModeStoresEntry_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<int>("expectedId");
    // The moves start from the new book 10, the last one.
    QTest::newRow("first") << "pushButton_FIRST" << 1;
    QTest::newRow("previous") << "pushButton_PREV" << 9;
    QTest::newRow("next wraps") << "pushButton_NEXT" << 1;
    QTest::newRow("last stays") << "pushButton_LAST" << 10;
}

// In new-record mode a move never writes the typed entry over the book shown before New:
// it stores the entry as a new book, as Save does, and moves on from that book in browse
// mode.
void TestNavigation::newRecordModeStoresEntry()
{
    QFETCH(QString, buttonName);
    QFETCH(int, expectedId);
    for (int id : {1, 5, 9})
        Fixture::addBook(bookFields(QString::number(id)), id);
    Quillmere w;
    openFromList(w, 5);
    // Whole rows are kept, so a change to any column of the three old books is noticed.
    const QList<QStringList> stored = storedRows("SELECT * FROM qmrmain");
    click(w, "pushButton_NEW");
    setFormValues(w, fieldValues("typed"));

    click(w, buttonName);

    QCOMPARE(storedRows("SELECT * FROM qmrmain WHERE id < 10"), stored);
    QCOMPARE(storedValues(10), fieldValues("typed"));
    QCOMPARE(w.currentRecordId(), expectedId);
    // Compared with the stored values because the target may be the typed entry itself, as with
    // last, or an older book.
    QCOMPARE(formValues(w), storedValues(expectedId));
    QCOMPARE(recNo(w), QString::number(QList<int>{1, 5, 9, 10}.indexOf(expectedId) + 1));
    QCOMPARE(recCount(w), QString("4"));
    QCOMPARE(listIds(w), (QStringList{"1", "5", "9", "10"}));
    QVERIFY(!w.isNewRecordMode());
    QVERIFY(button(w, "pushButton_NEW")->isEnabled());

    // Back in browse mode, the next move writes the form over the book shown.
    lineEdit(w, "lineEdit_Tytul")->setText("Edited after");
    // The edit must land in the book the first move reached, wherever this one goes: from 9 it
    // leads to 5, from 1 it stays.
    click(w, "pushButton_PREV");
    QCOMPARE(Fixture::book(expectedId).value("tytul"), QString("Edited after"));
    QCOMPARE(bookCount(), 4);
}

// The book shown was deleted behind the program's back: its neighbour cannot be told, so
// next opens nothing: the form and the position stay, and the list and the count are
// refreshed. Last still moves.
void TestNavigation::currentBookGoneFromFile()
{
    for (int id : {1, 5, 9})
        Fixture::addBook(bookFields(QString::number(id)), id);
    Quillmere w;
    openFromList(w, 5);
    // Deleted by direct SQL, so the form still holds book 5 and its position 2.
    Fixture::exec("DELETE FROM qmrmain WHERE id = 5");

    click(w, "pushButton_NEXT");

    QCOMPARE(w.currentRecordId(), 5);
    QCOMPARE(formValues(w), fieldValues("5"));
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(recCount(w), QString("2"));
    QCOMPARE(listIds(w), (QStringList{"1", "9"}));
    // Storing the form before the move must not bring book 5 back.
    QCOMPARE(bookCount(), 2);

    // Last needs no neighbour. Book 9 was third and is now second of two, so the "2" below is a
    // new position, not the one left over from book 5.
    click(w, "pushButton_LAST");
    QCOMPARE(w.currentRecordId(), 9);
    QCOMPARE(recNo(w), QString("2"));
    // The form still held book 5's values when last was clicked; they must not end up in book 9.
    QCOMPARE(storedValues(9), fieldValues("9"));
}

// Supplies main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
