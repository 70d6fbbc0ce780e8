// New, Save and Delete of the record form.

#include "recordformtest.h"

using namespace RecordForm;

namespace {

const QStringList DetailWidgets{"tableWidget_Autorzy", "tableWidget_Wydania",
                                "tableWidget_BIBLIO_WypoIN"};

// Builds one value for each of the 18 text fields of a book, chosen to break SQL put together from
// strings, parameter binding or text conversion. The nine samples are used twice, and the index at
// the end keeps all values distinct: index 0 gives O'Brien0 and index 9 gives O'Brien9. A value
// stored in the wrong column therefore shows up as a mismatch.
QStringList awkwardValues()
{
    QStringList values;
    // Quotes would end an SQL literal early, ? and :name look like bound parameters, and % and _
    // are LIKE wildcards. The last sample holds a backslash and an n as two characters, which must
    // not turn into a line break.
    const QStringList samples{"O'Brien", "\"quoted\"", "it's \"both\"", "50% off_", "Zażółć gęślą jaźń",
                              "Robert'); DROP TABLE qmrmain;--", "?", ":name", "\\n not a newline"};
    for (int i = 0; i < 18; ++i)
        values << samples[i % samples.size()] + QString::number(i);
    // Real line breaks and markup have to come back as plain text. This replaces the :name sample
    // at index 7, but the second round still supplies it at index 16.
    values[7] = QStringLiteral("first line\nsecond 'line' with \"quotes\"\n<b>not bold</b>");
    return values;
}

} // namespace

// Qt Test runs the private slots one by one. Each test makes its own scratch directory and
// catalogue, so no test depends on what another left behind. In every test the directory and the
// box recorder are declared before the window; C++ destroys locals in reverse order, so both
// outlive it.
class TestRecordEditing : public QObject
{
    Q_OBJECT

private slots:
    void newClearsFormOnly();
    void newThenSaveInsertsOneBook();
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs that test once
    // per data row.
    void newThenSaveWithEmptyFields_data();
    void newThenSaveWithEmptyFields();
    void saveStoresTextExactly();
    void saveStoresUnsavedDetailEdits();
    void deleteRemovesBookAndItsDetails();
    void deleteOnEmptyCatalogue();
    void deleteOnlyBook();
    void newIdNeverReused();
    void failedSaveKeepsEntry_data();
    void failedSaveKeepsEntry();
    void failedSaveStillBrowsable();
    void deleteInNewRecordMode();
    void deleteAfterRefusedWrite();
};

// New empties the fields and detail tables, but leaves the current id, the counters, the list and
// the stored books as they were. The book shown has authors and an edition, so rows left behind
// would be noticed.
void TestRecordEditing::newClearsFormOnly()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("one"), 1);
    // The ids leave a gap so that id and position differ: this book has id 3 but is record 2 of 2.
    Fixture::addBook(bookFields("three"), 3);
    Fixture::addAuthor(3, {"A1"});
    Fixture::addAuthor(3, {"A2"});
    Fixture::addEdition(3, {"E1"});
    BoxRecorder boxes;
    Quillmere w;
    click(w, "pushButton_NEXT");
    const QList<QStringList> list = tableRows(booksList(w));

    click(w, "pushButton_NEW");

    QVERIFY(w.isNewRecordMode());
    // The id still names the book shown before New. Delete in new record mode goes back to that
    // book.
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(formValues(w), emptyForm());
    // No row of the book shown before stays in the detail tables.
    QCOMPARE(table(w, "tableWidget_Autorzy")->rowCount(), 0);
    QCOMPARE(table(w, "tableWidget_Wydania")->rowCount(), 0);
    QCOMPARE(table(w, "tableWidget_BIBLIO_WypoIN")->rowCount(), 0);
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(recCount(w), QString("2"));
    QCOMPARE(tableRows(booksList(w)), list);
    // Only New is disabled.
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        // Widgets without a name, and those Qt creates itself with a qt_ prefix, are skipped
        // because their enabled state is not set by the form.
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            QVERIFY2(widget->isEnabled() == (name != QLatin1String("pushButton_NEW")), qPrintable(name));
    }
    // New alone writes no row; the insert waits for Save.
    QCOMPARE(bookCount(), 2);
    QCOMPARE(boxes.titles(), QStringList());
}

// However often the user edits, the first Save inserts exactly one book; the next Save
// updates it.
void TestRecordEditing::newThenSaveInsertsOneBook()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    // With ids 1, 3 and 7 the next id is 8, while the new book's position is 4. Code that mixes up
    // id and row count would give 4 for both.
    for (int id : {1, 3, 7})
        Fixture::addBook(bookFields(QString::number(id)), id);
    BoxRecorder boxes;
    Quillmere w;

    click(w, "pushButton_NEW");
    setFormValues(w, fieldValues("draft"));
    // Key clicks go through the line edit's real input handling, unlike setText, so both kinds of
    // edit come before the Save. The full set of values that follows replaces them, and no trace
    // of the draft may be stored.
    QTest::keyClicks(lineEdit(w, "lineEdit_Tytul"), " more");
    const QStringList values = awkwardValues();
    setFormValues(w, values);
    click(w, "pushButton_SAVE");

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(bookCount(), 4);
    QCOMPARE(w.currentRecordId(), 8);
    QCOMPARE(storedValues(8), values);
    QCOMPARE(formValues(w), values);
    QVERIFY(!w.isNewRecordMode());
    QVERIFY(button(w, "pushButton_NEW")->isEnabled());
    QCOMPARE(recNo(w), QString("4"));
    QCOMPARE(recCount(w), QString("4"));
    QCOMPARE(listIds(w), (QStringList{"1", "3", "7", "8"}));
    // A list row shows the id followed by fields 0, 2 and 4 of the book.
    QCOMPARE(tableRows(booksList(w)).last(), (QStringList{"8", values[0], values[2], values[4]}));
    for (int id : {1, 3, 7})
        QCOMPARE(storedValues(id), fieldValues(QString::number(id)));

    // The form has left new record mode, so this Save must update row 8. A second insert would
    // raise the count to 5.
    lineEdit(w, "lineEdit_Tytul")->setText("Second save");
    click(w, "pushButton_SAVE");
    QCOMPARE(bookCount(), 4);
    QCOMPARE(Fixture::book(8).value("tytul"), QString("Second save"));
    QCOMPARE(w.currentRecordId(), 8);
    QCOMPARE(boxes.titles(), QStringList());
}

void TestRecordEditing::newThenSaveWithEmptyFields_data()
{
    QTest::addColumn<bool>("emptyCatalogue");
    QTest::newRow("first book of an empty catalogue") << true;
    QTest::newRow("after other books") << false;
}

// Empty fields are stored as empty strings, never NULL.
void TestRecordEditing::newThenSaveWithEmptyFields()
{
    QFETCH(bool, emptyCatalogue);
    ScratchDir dir;
    Fixture::createCatalogue();
    if (!emptyCatalogue) {
        Fixture::addBook(bookFields("one"), 1);
        Fixture::addBook(bookFields("two"), 2);
    }
    BoxRecorder boxes;
    Quillmere w;

    click(w, "pushButton_NEW");
    click(w, "pushButton_SAVE");

    // The ids here have no gaps, so one number serves as id, row count and position: 1 in the
    // empty catalogue, 3 after books 1 and 2.
    const int id = emptyCatalogue ? 1 : 3;
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), id);
    QCOMPARE(bookCount(), id);
    // The separator closes one typeof call and opens the next. Columns a and b join to "a),
    // typeof(b", and the surrounding "typeof(%1)" completes this to "typeof(a), typeof(b)".
    const QString types = Fixture::bookColumns().join(QStringLiteral("), typeof("));
    const QList<QStringList> stored =
        storedRows(QStringLiteral("SELECT typeof(%1) FROM qmrmain WHERE id = ?").arg(types), {id});
    // SQLite's typeof gives "null" for NULL and "text" for an empty string. Comparing the values
    // as QString could not tell them apart, since Qt treats a null and an empty string as equal.
    QCOMPARE(stored, (QList<QStringList>{QVector<QString>(18, "text").toList()}));
    QCOMPARE(storedValues(id), emptyForm());
    QCOMPARE(recNo(w), QString::number(id));
    QCOMPARE(recCount(w), QString::number(id));
    QCOMPARE(listIds(w).last(), QString::number(id));
    QCOMPARE(formValues(w), emptyForm());
}

// Saves over an existing book, the first one, which is shown when the window opens. Book 2 is
// there to show that the update touches a single row.
void TestRecordEditing::saveStoresTextExactly()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("one"), 1);
    Fixture::addBook(bookFields("two"), 2);
    BoxRecorder boxes;
    Quillmere w;
    QStringList values = awkwardValues();
    // A null QString would bind as NULL if it were passed on unchanged, so it stands for the risky
    // kind of empty field.
    values[3] = QString();   // emptied field
    // SQLite does not enforce a declared text length, so all 2000 characters must be stored and
    // shown again.
    values[17] = QString(2000, QLatin1Char('x'));   // longer than the declared 1024
    setFormValues(w, values);

    click(w, "pushButton_SAVE");

    QCOMPARE(boxes.titles(), QStringList());
    values[3] = QStringLiteral("");
    QCOMPARE(storedValues(1), values);
    // The storage class must be text. A value converted to a number could lose its exact spelling.
    QCOMPARE(Fixture::value("SELECT typeof(ilosc) FROM qmrmain WHERE id = 1").toString(), QString("text"));
    QCOMPARE(storedValues(2), fieldValues("two"));
    QCOMPARE(formValues(w), values);
    QCOMPARE(bookCount(), 2);
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
}

// Covers both kinds of pending detail edit: a changed cell in a stored row, and a row added in the
// table that has no id yet. The book's Save must update the first and insert the second.
void TestRecordEditing::saveStoresUnsavedDetailEdits()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Only"));
    Fixture::addAuthor(1, {"Ann"});
    BoxRecorder boxes;
    Quillmere w;
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    authors->item(0, 2)->setText("Edited, not saved");
    authors->insertRow(1);
    // insertRow creates cells without items, so the id, book id and remaining columns of this row
    // are empty when Save reads it. After the reload the row shows its new id 2 and book id 1.
    authors->setItem(1, 2, new QTableWidgetItem("Typed row"));

    click(w, "pushButton_SAVE");

    // Cells typed and not yet saved with the table's own Save go with the book.
    QCOMPARE(tableRows(authors), (QList<QStringList>{{"1", "1", "Edited, not saved", "", "", ""},
                                                     {"2", "1", "Typed row", "", "", ""}}));
    // Reads the table itself, since the widget alone could show the typed text without it having
    // been stored.
    QCOMPARE(storedRows("SELECT imie_nazw FROM qmra ORDER BY id"),
             (QList<QStringList>{{"Edited, not saved"}, {"Typed row"}}));
    QCOMPARE(boxes.titles(), QStringList());
}

// Deletes the middle of three books, each with two authors, one edition and one borrow. Rows must
// go from all three detail tables for that book and stay for its neighbours.
void TestRecordEditing::deleteRemovesBookAndItsDetails()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id : {1, 3, 7}) {
        Fixture::addBook(bookFields(QString::number(id)), id);
        Fixture::addAuthor(id, {QStringLiteral("author %1").arg(id)});
        Fixture::addAuthor(id, {QStringLiteral("second author %1").arg(id)});
        Fixture::addEdition(id, {QStringLiteral("edition %1").arg(id)});
        Fixture::addBorrow(id, {QStringLiteral("borrow %1").arg(id)});
    }
    BoxRecorder boxes;
    Quillmere w;
    openFromList(w, 3);

    click(w, "pushButton_DEL");

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(storedRows("SELECT id FROM qmrmain ORDER BY id"), (QList<QStringList>{{"1"}, {"7"}}));
    // In each detail table id_m holds the id of the book that the row belongs to.
    for (const char *detail : {"qmra", "qmrp", "qmrb"})
        QCOMPARE(storedRows(QStringLiteral("SELECT DISTINCT id_m FROM %1").arg(detail)),
                 (QList<QStringList>{{"1"}, {"7"}}));
    // DISTINCT hides how many rows are left, so this counts them: 3 books with 2 authors each make
    // 6, less the 2 of book 3 leaves 4.
    QCOMPARE(storedRows("SELECT count(*) FROM qmra"), (QList<QStringList>{{"4"}}));
    QCOMPARE(storedValues(1), fieldValues("1"));
    QCOMPARE(storedValues(7), fieldValues("7"));
    // The first remaining book is shown.
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(formValues(w), fieldValues("1"));
    QCOMPARE(table(w, "tableWidget_Autorzy")->item(0, 2)->text(), QString("author 1"));
    QCOMPARE(recNo(w), QString("1"));
    QCOMPARE(recCount(w), QString("2"));
    QCOMPARE(listIds(w), (QStringList{"1", "7"}));
}

// With no book stored, Delete must do nothing: the typed title stays, no message appears and no
// detail row is removed.
void TestRecordEditing::deleteOnEmptyCatalogue()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    // The current id is 0 in an empty catalogue, so a delete that ran anyway would match this row
    // by its book id. Its survival shows that no such delete took place.
    Fixture::addAuthor(0, {"Detail row of no book"});
    BoxRecorder boxes;
    Quillmere w;
    lineEdit(w, "lineEdit_Tytul")->setText("Typed");

    click(w, "pushButton_DEL");

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QString("Typed"));
    // The counters are blank here, unlike after the only book is deleted, when the count reads 0.
    QCOMPARE(recNo(w), QString());
    QCOMPARE(recCount(w), QString());
    QCOMPARE(bookCount(), 0);
    QCOMPARE(storedRows("SELECT count(*) FROM qmra"), (QList<QStringList>{{"1"}}));
    QCOMPARE(w.currentRecordId(), 0);
}

// Deleting the last book left opens a new entry, as an empty catalogue does: Delete and the
// moves then keep it, and what is typed into it is stored by Save as the first book.
void TestRecordEditing::deleteOnlyBook()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("only"), 4);
    Fixture::addAuthor(4, {"Author"});
    BoxRecorder boxes;
    Quillmere w;

    click(w, "pushButton_DEL");

    QCOMPARE(bookCount(), 0);
    QCOMPARE(storedRows("SELECT count(*) FROM qmra"), (QList<QStringList>{{"0"}}));
    QVERIFY(w.isNewRecordMode());
    QVERIFY(!button(w, "pushButton_NEW")->isEnabled());
    QCOMPARE(formValues(w), emptyForm());
    QCOMPARE(table(w, "tableWidget_Autorzy")->rowCount(), 0);
    QCOMPARE(recCount(w), QString("0"));
    QCOMPARE(ListView::rowCount(booksList(w)), 0);

    setFormValues(w, fieldValues("first"));
    // No stored book exists to go to, so each button must leave the typed entry, the mode and the
    // empty table alone. With other books stored, Delete would drop the entry instead.
    for (const char *name : {"pushButton_DEL", "pushButton_NEXT", "pushButton_PREV",
                             "pushButton_FIRST", "pushButton_LAST"}) {
        click(w, name);
        QCOMPARE(formValues(w), fieldValues("first"));
        QVERIFY(w.isNewRecordMode());
        QCOMPARE(bookCount(), 0);
    }

    click(w, "pushButton_SAVE");
    QCOMPARE(bookCount(), 1);
    // The id is taken from the window because this test does not fix which id follows the deleted
    // book 4.
    QCOMPARE(storedValues(w.currentRecordId()), fieldValues("first"));
    QCOMPARE(formValues(w), fieldValues("first"));
    QVERIFY(!w.isNewRecordMode());
    QCOMPARE(recCount(w), QString("1"));
    QCOMPARE(boxes.titles(), QStringList());
}

// Deletes the book with the highest id and then adds one. Taking the highest stored id plus one
// would give 2 again; the new book must get 3, so an id once used does not come to mean another
// book.
void TestRecordEditing::newIdNeverReused()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("a"), 1);
    Fixture::addBook(QStringLiteral("b"), 2);
    BoxRecorder boxes;
    Quillmere w;
    click(w, "pushButton_LAST");
    click(w, "pushButton_DEL");
    click(w, "pushButton_NEW");
    click(w, "pushButton_SAVE");
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(listIds(w), (QStringList{"1", "3"}));
    // Position and id part here: the new book has id 3 but is the second of two.
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(boxes.titles(), QStringList());
}

// Crosses insert and update with two causes of failure. The title depends on the kind of save. The
// text depends on the cause too, and a catalogue that cannot be opened is reported differently for
// insert and update.
void TestRecordEditing::failedSaveKeepsEntry_data()
{
    QTest::addColumn<bool>("newRecord");
    QTest::addColumn<bool>("unopenable");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The first line of the text is the message raised by the trigger, the second comes from Qt's
    // SQLite driver.
    QTest::newRow("update refused") << false << false << "Fail REC qmrmain SAVE"
                                    << "no writes\nUnable to fetch row";
    QTest::newRow("insert refused") << true << false << "Fail Add new rec"
                                    << "no writes\nUnable to fetch row";
    QTest::newRow("update, catalogue unopenable")
        << false << true << "Fail REC qmrmain SAVE"
        << "unable to open database file\nError opening database";
    QTest::newRow("insert, catalogue unopenable") << true << true << "Fail Add new rec"
                                                  << "Cant open db";
}

// A Save that cannot write shows why and keeps everything as typed, so that a later Save
// (once writing works again) stores it.
void TestRecordEditing::failedSaveKeepsEntry()
{
    QFETCH(bool, newRecord);
    QFETCH(bool, unopenable);
    QFETCH(QString, title);
    QFETCH(QString, text);
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id : {1, 3, 7})
        Fixture::addBook(bookFields(QString::number(id)), id);
    Fixture::addAuthor(3, {"Author of 3"});
    BoxRecorder boxes;
    Quillmere w;
    openFromList(w, 3);
    // The list is not refilled after a failed save: a change in the file stays unseen.
    Fixture::exec("UPDATE qmrmain SET tytul = 'Changed in the file' WHERE id = 7");
    // Taken from the widget after the file was changed, so it still holds the old title of book 7.
    // A refill during the failed save would make the later comparison fail.
    const QList<QStringList> list = tableRows(booksList(w));
    if (newRecord)
        click(w, "pushButton_NEW");
    const QStringList typed = awkwardValues();
    setFormValues(w, typed);
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    authors->setItem(0, 2, new QTableWidgetItem("Author typed"));
    const QList<QStringList> authorRows = tableRows(authors);
    const QString position = recNo(w);
    // Read before writing is blocked, because an unopenable catalogue might not be readable
    // either. It is compared once access is restored.
    const QList<QStringList> stored = storedRows("SELECT * FROM qmrmain");
    if (unopenable) {
        blockCatalogue();
    } else {
        // RAISE(ABORT) makes SQLite fail the statement and undo its changes. Both triggers are
        // set, so the same setup refuses the save in either mode.
        Fixture::exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON qmrmain "
                      "BEGIN SELECT RAISE(ABORT, 'no writes'); END");
        Fixture::exec("CREATE TRIGGER refuse_insert BEFORE INSERT ON qmrmain "
                      "BEGIN SELECT RAISE(ABORT, 'no writes'); END");
    }

    click(w, "pushButton_SAVE");

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, title);
    QCOMPARE(boxes.boxes[0].text, text);
    QCOMPARE(boxes.boxes[0].parent, &w);
    QCOMPARE(formValues(w), typed);
    QCOMPARE(tableRows(authors), authorRows);
    QCOMPARE(w.isNewRecordMode(), newRecord);
    QCOMPARE(button(w, "pushButton_NEW")->isEnabled(), !newRecord);
    // Book 3 is expected in both modes, since New does not change the current id.
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(recNo(w), position);
    QCOMPARE(recCount(w), QString("3"));
    QCOMPARE(tableRows(booksList(w)), list);

    // Writing works again: the same Save now stores what was typed.
    if (unopenable) {
        unblockCatalogue();
    } else {
        Fixture::exec("DROP TRIGGER refuse_update");
        Fixture::exec("DROP TRIGGER refuse_insert");
    }
    // The failed attempt must have left no partial change behind. This has to be checked before
    // the second Save alters the table.
    QCOMPARE(storedRows("SELECT * FROM qmrmain"), stored);
    // Drops the recorded failure so that the next check sees just the boxes of the second Save.
    boxes.clear();
    click(w, "pushButton_SAVE");

    QCOMPARE(boxes.titles(), QStringList());
    // An insert gets the id after the highest, 7 + 1 = 8; an update stays on book 3.
    const int savedId = newRecord ? 8 : 3;
    QCOMPARE(storedValues(savedId), typed);
    QCOMPARE(bookCount(), newRecord ? 4 : 3);
    QCOMPARE(w.currentRecordId(), savedId);
    QVERIFY(!w.isNewRecordMode());
    QVERIFY(button(w, "pushButton_NEW")->isEnabled());
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    if (newRecord)
        QCOMPARE(storedValues(3), fieldValues("3"));
    // A successful save stores the author cell typed with the book and reloads.
    QCOMPARE(authors->rowCount(), newRecord ? 0 : 1);
    if (!newRecord) {
        QCOMPARE(authors->item(0, 2)->text(), QString("Author typed"));
        QCOMPARE(storedRows("SELECT imie_nazw FROM qmra WHERE id_m = 3"),
                 (QList<QStringList>{{"Author typed"}}));
    }
}

// A catalogue that refuses writes stays browsable: a move reports the failed save and
// keeps the edit in the form; the next move tries once more and, failing again, goes on.
void TestRecordEditing::failedSaveStillBrowsable()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id : {1, 3, 7})
        Fixture::addBook(bookFields(QString::number(id)), id);
    BoxRecorder boxes;
    Quillmere w;
    // Set after the window has loaded book 1. Updates alone are refused, which is enough because
    // this test inserts nothing.
    Fixture::exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON qmrmain "
                  "BEGIN SELECT RAISE(ABORT, 'no writes'); END");
    lineEdit(w, "lineEdit_Tytul")->setText("Cannot be stored");
    click(w, "pushButton_SAVE");
    QCOMPARE(boxes.titles(), QStringList{"Fail REC qmrmain SAVE"});
    boxes.clear();

    click(w, "pushButton_NEXT");

    // One box means the move tried the save once and then stopped. The id is still 1 and the typed
    // title is still in the form.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QString("Fail REC qmrmain SAVE"));
    QCOMPARE(boxes.boxes[0].text, QString("no writes\nUnable to fetch row"));
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QString("Cannot be stored"));
    boxes.clear();

    // This move reports the failure again but does go to book 3. The edit is given up: the form
    // shows the stored values of book 3, and book 1 is unchanged in the file.
    click(w, "pushButton_NEXT");
    QCOMPARE(boxes.titles(), QStringList{"Fail REC qmrmain SAVE"});
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(formValues(w), fieldValues("3"));
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(storedValues(1), fieldValues("1"));
}

// Delete while a new entry is being typed drops the entry and goes back to the book
// shown before New; nothing stored is deleted.
void TestRecordEditing::deleteInNewRecordMode()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id : {1, 3, 7}) {
        Fixture::addBook(bookFields(QString::number(id)), id);
        Fixture::addAuthor(id, {QStringLiteral("author %1").arg(id)});
    }
    BoxRecorder boxes;
    Quillmere w;
    openFromList(w, 3);
    // The list and both tables are recorded before New, so that anything Delete changes in them
    // shows up.
    const QList<QStringList> list = tableRows(booksList(w));
    const QList<QStringList> storedBooks = storedRows("SELECT * FROM qmrmain");
    const QList<QStringList> storedAuthors = storedRows("SELECT * FROM qmra");
    click(w, "pushButton_NEW");
    setFormValues(w, fieldValues("typed"));

    click(w, "pushButton_DEL");

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(storedRows("SELECT * FROM qmrmain"), storedBooks);
    QCOMPARE(storedRows("SELECT * FROM qmra"), storedAuthors);
    QVERIFY(!w.isNewRecordMode());
    QVERIFY(button(w, "pushButton_NEW")->isEnabled());
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(formValues(w), fieldValues("3"));
    // The author of book 3 was the second one added, so its row has id 2 and book id 3. Its return
    // shows that the detail tables are reloaded along with the fields.
    QCOMPARE(tableRows(table(w, "tableWidget_Autorzy")),
             (QList<QStringList>{{"2", "3", "author 3", "", "", ""}}));
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(recCount(w), QString("3"));
    QCOMPARE(tableRows(booksList(w)), list);

    // Back in browse mode, Delete deletes the book shown.
    click(w, "pushButton_DEL");
    // The same button now removes book 3, which proves that the first click really left new record
    // mode. The first remaining book, 1, is shown next.
    QCOMPARE(storedRows("SELECT id FROM qmrmain ORDER BY id"), (QList<QStringList>{{"1"}, {"7"}}));
    QCOMPARE(w.currentRecordId(), 1);
}

// Delete writes nothing of the form before it deletes: a write that would be refused is
// never tried, and the book goes.
void TestRecordEditing::deleteAfterRefusedWrite()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id : {1, 3})
        Fixture::addBook(bookFields(QString::number(id)), id);
    // The trigger blocks updates but not deletes, so an attempt to save the form first would fail
    // and show a box.
    Fixture::exec("CREATE TRIGGER refuse_update BEFORE UPDATE ON qmrmain "
                  "BEGIN SELECT RAISE(ABORT, 'no writes'); END");
    BoxRecorder boxes;
    Quillmere w;
    // Leaves an unsaved edit in book 1. A move would try to save it first; Delete must not.
    lineEdit(w, "lineEdit_Tytul")->setText("Typed before Delete");

    click(w, "pushButton_DEL");

    // No box means that no refused update was attempted.
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(storedRows("SELECT id FROM qmrmain ORDER BY id"), (QList<QStringList>{{"3"}}));
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(formValues(w), fieldValues("3"));
    QCOMPARE(listIds(w), QStringList{"3"});
    // Book 3 is now the sole book, so its position drops from 2 to 1.
    QCOMPARE(recNo(w), QString("1"));
    QCOMPARE(recCount(w), QString("1"));
}

// Generates the main function, which creates the application object the widgets need and runs the
// slots. The .moc include after it is required because a class with Q_OBJECT is defined in this
// .cpp file.
QTEST_MAIN(TestRecordEditing)
#include "tst_recordediting.moc"
