// Undo and Redo of the catalogue writes the window makes: each step taken back leaves the
// catalogue as it was before it, row for row and with the same ids, and made again as it
// was after it; a step whose rows another program changed since is refused with a box and
// changes nothing; Ctrl+Z inside a field stays the field's own undo.

#include "recordformtest.h"

#include "forms/import/importpreview.h"
#include "forms/import/importseams.h"
#include "forms/loans/lenddialog.h"
#include "forms/loans/loanswindow.h"

#include <QTreeView>

#include <QDialogButtonBox>
#include <QMenu>
#include <QStatusBar>
#include <QTranslator>

using namespace RecordForm;

namespace {

enum class Step {
    Save, SaveGenre, SaveByMove, NewSave, Delete, RowNew, RowSave, RowDelete,
    Lend, Returned, LoansWindowReturned, Import
};

// Every row of the four tables, ids included.
QList<QVariantList> dump()
{
    QList<QVariantList> all;
    for (const char *table : {"qmrmain", "qmra", "qmrp", "qmrb"}) {
        all << QVariantList{QString::fromLatin1(table)};
        all << Fixture::rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
    }
    return all;
}

// The entry of the Edit menu that the user sees (none when it is hidden).
QAction *editEntry(const Quillmere &w, const char *name)
{
    for (QAction *entry : w.findChild<QMenu *>(QStringLiteral("menuEdit"))->actions()) {
        if (entry->objectName() == QLatin1String(name))
            return entry->isVisible() ? entry : nullptr;
    }
    return nullptr;
}

QAction *action(const Quillmere &w, const char *name)
{
    auto *found = w.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// Imports a CSV file of that many books, each with an author, through Catalogue → Import,
// the preview accepted.
void importBooks(Quillmere &w, const QString &path, int books)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Title,Authors\n");
    for (int i = 0; i < books; ++i)
        file.write(QStringLiteral("Imported %1,Author %1\n").arg(i).toUtf8());
    file.close();
    importAccepted(w, path);
}

// Two books with an author, an edition and a loan each.
void twoBooks()
{
    Fixture::createCatalogue();
    for (int id : {1, 2}) {
        const QString tag = QString::number(id);
        Fixture::addBook(bookFields(tag), id);
        Fixture::addAuthor(id, {"author " + tag, "nation " + tag, "role " + tag, "part " + tag});
        Fixture::addEdition(id, {"1834", "publisher " + tag, "pl", "1", "PL"});
        Fixture::addBorrow(id, {"reader " + tag, "2020-01-01", "", "good", ""});
    }
}

// Lends the book shown to "new reader" through Record, Lend.
void lend(Quillmere &w)
{
    LendDialog::setRunner([](LendDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Borrower"))->setText("new reader");
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Condition"))->setText("as new");
        return int(QDialog::Accepted);
    });
    action(w, "actionLend")->trigger();
    LendDialog::setRunner({});
}

// Marks loans returned in "worn" condition, from the form or from the Loans window's
// first row.
void markReturned(Quillmere &w, bool fromLoansWindow)
{
    ReturnQuestion::setHandler([](QWidget *, const QString &, const QString &) {
        return std::optional<QString>(QStringLiteral("worn"));
    });
    if (fromLoansWindow) {
        action(w, "actionLoans")->trigger();
        auto *loans = w.findChild<LoansWindow *>();
        QTreeView *view = loans->findChild<QTreeView *>(QStringLiteral("treeView_Loans"));
        view->setCurrentIndex(view->model()->index(0, 0));
        loans->findChild<QPushButton *>(QStringLiteral("pushButton_Returned"))->click();
    } else {
        action(w, "actionReturned")->trigger();
    }
    ReturnQuestion::setHandler({});
}

// Takes the step the user's way: typing "typed" into the title where the step stores an
// edit, "typed genre" into the genre for SaveGenre, acting on book 1's first author and loan.
void takeStep(Quillmere &w, Step step)
{
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    switch (step) {
    case Step::Save:
        lineEdit(w, "lineEdit_Tytul")->setText("typed");
        click(w, "pushButton_SAVE");
        break;
    case Step::SaveGenre:
        lineEdit(w, "lineEdit_Gatunek")->setText("typed genre");
        click(w, "pushButton_SAVE");
        break;
    case Step::SaveByMove:
        lineEdit(w, "lineEdit_Tytul")->setText("typed");
        click(w, "pushButton_NEXT");
        break;
    case Step::NewSave:
        click(w, "pushButton_NEW");
        lineEdit(w, "lineEdit_Tytul")->setText("typed");
        click(w, "pushButton_SAVE");
        break;
    case Step::Delete:
        click(w, "pushButton_DEL");
        break;
    case Step::RowNew:
        click(w, DetailTables[0].newButton);
        break;
    case Step::RowSave:
        authors->item(0, authors->columnCount() - 1)->setText("typed part");
        click(w, DetailTables[0].saveButton);
        break;
    case Step::RowDelete:
        authors->selectRow(0);
        click(w, DetailTables[0].deleteButton);
        break;
    case Step::Lend:
        lend(w);
        break;
    case Step::Returned:
    case Step::LoansWindowReturned:
        markReturned(w, step == Step::LoansWindowReturned);
        break;
    case Step::Import:
        importBooks(w, QDir::current().filePath(QStringLiteral("two.csv")), 2);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Step)

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void undoRedo_data();
    void undoRedo();
    void deleteComesBackWithIds();
    void refusedAfterOtherProgram_data();
    void refusedAfterOtherProgram();
    void ctrlZInAFieldIsTheField();
    void importIsOneStep();
    void importAfterOtherProgram_data();
    void importAfterOtherProgram();
    void typedEditThenLoan_data();
    void typedEditThenLoan();
    void undoBesideAnotherWrite_data();
    void undoBesideAnotherWrite();
    void twoBookImportUndone();
    void refusedStepDropped_data();
    void refusedStepDropped();
    void stepNamedAsStored_data();
    void stepNamedAsStored();
};

void TestUndo::undoRedo_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("Save") << Step::Save << "&Undo Save «typed»";
    QTest::newRow("Save by a move") << Step::SaveByMove << "&Undo Save «typed»";
    QTest::newRow("New and Save") << Step::NewSave << "&Undo New «typed»";
    QTest::newRow("Delete") << Step::Delete << "&Undo Delete «tytul 1»";
    QTest::newRow("author New") << Step::RowNew << "&Undo New row «tytul 1»";
    QTest::newRow("author Save") << Step::RowSave << "&Undo Save «tytul 1»";
    QTest::newRow("author Delete") << Step::RowDelete << "&Undo Delete row «tytul 1»";
    QTest::newRow("Lend") << Step::Lend << "&Undo Lend «tytul 1»";
    QTest::newRow("Returned") << Step::Returned << "&Undo Returned «tytul 1»";
    QTest::newRow("Returned in the Loans window")
        << Step::LoansWindowReturned << "&Undo Returned «tytul 1»";
}

void TestUndo::undoRedo()
{
    QFETCH(Step, step);
    QFETCH(QString, undoText);
    ScratchDir dir;
    twoBooks();
    if (step == Step::Lend) // a book that is in, to be lent
        Fixture::exec("UPDATE qmrb SET data_odd = '2020-02-01' WHERE id_m = 1");
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    QCOMPARE(w.currentRecordId(), 1);
    QVERIFY(!action(w, "actionUndo")->isEnabled());
    const QList<QVariantList> before = dump();

    takeStep(w, step);
    const QList<QVariantList> after = dump();
    QVERIFY(after != before);
    QVERIFY(action(w, "actionUndo")->isEnabled());
    QCOMPARE(action(w, "actionUndo")->text(), undoText);

    action(w, "actionUndo")->trigger();
    QCOMPARE(dump(), before);
    QVERIFY(!action(w, "actionUndo")->isEnabled());
    QCOMPARE(action(w, "actionRedo")->text(), undoText.replace("&Undo", "&Redo"));

    action(w, "actionRedo")->trigger();
    QCOMPARE(dump(), after);
    action(w, "actionUndo")->trigger();
    QCOMPARE(dump(), before);
    QCOMPARE(boxes.titles(), QStringList());
}

void TestUndo::deleteComesBackWithIds()
{
    ScratchDir dir;
    twoBooks();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    click(w, "pushButton_NEXT");
    QCOMPARE(w.currentRecordId(), 2);
    const QList<QStringList> authorsShown = tableRows(table(w, "tableWidget_Autorzy"));
    const QList<QVariantList> before = dump();
    click(w, "pushButton_DEL");
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Deleted «tytul 2». Undo: Ctrl+Z"));
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmra WHERE id_m = 2").toInt(), 0);
    QCOMPARE(booksList(w)->model()->rowCount(), 1);

    action(w, "actionUndo")->trigger();
    QCOMPARE(dump(), before);
    QCOMPARE(w.currentRecordId(), 2);
    QCOMPARE(formValues(w), fieldValues("2"));
    QCOMPARE(tableRows(table(w, "tableWidget_Autorzy")), authorsShown);
    QCOMPARE(recNo(w), QStringLiteral("2"));
    QCOMPARE(recCount(w), QStringLiteral("2"));
    QCOMPARE(listIds(w), (QStringList{"1", "2"}));
    QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Undone: Delete «tytul 2»"));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestUndo::refusedAfterOtherProgram_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("otherProgram");
    QTest::addColumn<QString>("name");
    QTest::newRow("Save") << Step::Save
                          << "UPDATE qmrmain SET tytul = 'other program' WHERE id = 1"
                          << "Save «typed»";
    QTest::newRow("Lend: the loan returned elsewhere")
        << Step::Lend << "UPDATE qmrb SET data_odd = '2021-01-01' WHERE osoba = 'new reader'"
        << "Lend «tytul 1»";
    QTest::newRow("Returned: the loan's condition changed elsewhere")
        << Step::Returned << "UPDATE qmrb SET stan_odd = 'torn' WHERE id = 1"
        << "Returned «tytul 1»";
}

void TestUndo::refusedAfterOtherProgram()
{
    QFETCH(Step, step);
    QFETCH(QString, otherProgram);
    QFETCH(QString, name);
    ScratchDir dir;
    twoBooks();
    if (step == Step::Lend)
        Fixture::exec("UPDATE qmrb SET data_odd = '2020-02-01' WHERE id_m = 1");
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    if (step == Step::Save) {
        lineEdit(w, "lineEdit_Tytul")->setText("typed");
        click(w, "pushButton_SAVE");
    } else if (step == Step::Lend) {
        lend(w);
    } else {
        markReturned(w, false);
    }
    Fixture::exec(otherProgram);
    const QList<QVariantList> changed = dump();

    action(w, "actionUndo")->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Undo"));
    QCOMPARE(boxes.boxes[0].text,
             name + QStringLiteral(" cannot be undone: another program has changed the "
                                   "book since. Nothing was changed.\n"
                                   "To undo the steps before it, choose Edit → Drop undo step."));
    QCOMPARE(dump(), changed);
    // The step stays, should the user put the book back as it was, and can be dropped.
    QVERIFY(action(w, "actionUndo")->isEnabled());
    QVERIFY(action(w, "actionDropUndoStep")->isVisible());
    QCOMPARE(action(w, "actionDropUndoStep")->text(), "&Drop undo step: " + name);
}

void TestUndo::ctrlZInAFieldIsTheField()
{
    ScratchDir dir;
    twoBooks();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    lineEdit(w, "lineEdit_Tytul")->setText("typed");
    click(w, "pushButton_SAVE");
    const QList<QVariantList> saved = dump();

    QLineEdit *genre = lineEdit(w, "lineEdit_Gatunek");
    genre->setFocus();
    genre->end(false);
    QTest::keyClicks(genre, "xyz");
    QCOMPARE(genre->text(), QStringLiteral("gatunek 1xyz"));
    QTest::keyClick(genre, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(genre->text(), QStringLiteral("gatunek 1"));
    QCOMPARE(dump(), saved);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("typed"));

    // Away from the editors the same keys take back the Save, and make it again.
    QPushButton *save = button(w, "pushButton_SAVE");
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("tytul 1"));
    QCOMPARE(Fixture::book(1).value("tytul"), QStringLiteral("tytul 1"));
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Fixture::book(1).value("tytul"), QStringLiteral("typed"));
    QCOMPARE(boxes.titles(), QStringList());
}

// An import of 10,000 books with their authors is one step: Undo leaves every row as before
// it, Redo as after it.
void TestUndo::importIsOneStep()
{
    ScratchDir dir;
    twoBooks();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    const QList<QVariantList> before = dump();
    importBooks(w, dir.filePath(QStringLiteral("many.csv")), 10000);
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 10002);
    const QList<QVariantList> after = dump();
    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Import «many.csv»"));

    action(w, "actionUndo")->trigger();
    QCOMPARE(dump(), before);
    QCOMPARE(booksList(w)->model()->rowCount(), 2);
    QVERIFY(!action(w, "actionUndo")->isEnabled());
    action(w, "actionRedo")->trigger();
    QCOMPARE(dump(), after);
    QCOMPARE(booksList(w)->model()->rowCount(), 10002);
    QCOMPARE(boxes.titles(), QStringList());
}

// An import's rows are checked as a whole before Undo takes them out: a change another
// program made to one of them refuses it, a book it added after them stays.
void TestUndo::importAfterOtherProgram_data()
{
    QTest::addColumn<QString>("otherProgram");
    QTest::addColumn<bool>("undone");
    QTest::newRow("an imported title changed")
        << "UPDATE qmrmain SET tytul = 'other program' WHERE id = 50" << false;
    QTest::newRow("an imported author deleted") << "DELETE FROM qmra WHERE id = 60" << false;
    QTest::newRow("an imported empty field made NULL")
        << "UPDATE qmrmain SET opis = NULL WHERE id = 80" << false;
    QTest::newRow("a book added after the import")
        << "INSERT INTO qmrmain (id, tytul) VALUES (500, 'other program')" << true;
    QTest::newRow("an imported book put back anew")
        << "DELETE FROM qmrmain WHERE id = 70; INSERT INTO qmrmain (id, tytul) VALUES (70, 'y')"
        << false;
}

void TestUndo::importAfterOtherProgram()
{
    QFETCH(QString, otherProgram);
    QFETCH(bool, undone);
    ScratchDir dir;
    twoBooks();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    const QList<QVariantList> before = dump();
    importBooks(w, dir.filePath(QStringLiteral("some.csv")), 200);
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 202);
    for (const QString &statement : otherProgram.split(QStringLiteral("; ")))
        Fixture::exec(statement);
    const QList<QVariantList> changed = dump();

    action(w, "actionUndo")->trigger();
    if (undone) {
        QCOMPARE(boxes.titles(), QStringList());
        QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 3);
        QCOMPARE(Fixture::value("SELECT count(*) FROM qmra").toInt(), 2);
        QCOMPARE(Fixture::value("SELECT tytul FROM qmrmain WHERE id = 500").toString(),
                 QStringLiteral("other program"));
    } else {
        QCOMPARE(boxes.titles(), QStringList{"Undo"});
        QCOMPARE(boxes.boxes[0].text,
                 QStringLiteral("Import «some.csv» cannot be undone: another program has "
                                "changed the book since. Nothing was changed.\n"
                                "To undo the steps before it, choose Edit → Drop undo step."));
        QCOMPARE(dump(), changed);
    }
    QVERIFY(dump() != before);
}

// An edit typed into a field and a loan cell is stored on the way out of the book that
// Lend and Returned take; Undo then takes back the loan step alone, and the form shows the
// edit as stored with the loans as before.
void TestUndo::typedEditThenLoan_data()
{
    QTest::addColumn<bool>("lending");
    QTest::addColumn<QStringList>("loansAfterUndo");
    QTest::newRow("Lend") << true
                          << QStringList{"1", "1", "reader 1", "2020-01-01", "2020-02-01",
                                         "typed state", ""};
    QTest::newRow("Returned") << false
                              << QStringList{"1", "1", "reader 1", "2020-01-01", "",
                                             "typed state", ""};
}

void TestUndo::typedEditThenLoan()
{
    QFETCH(bool, lending);
    QFETCH(QStringList, loansAfterUndo);
    ScratchDir dir;
    twoBooks();
    if (lending)
        Fixture::exec("UPDATE qmrb SET data_odd = '2020-02-01' WHERE id_m = 1");
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    lineEdit(w, "lineEdit_Tytul")->setText("typed");
    QTableWidget *loans = table(w, DetailTables[2].widget);
    loans->item(0, 5)->setText("typed state"); // the condition when lent
    if (lending)
        lend(w);
    else
        markReturned(w, false);
    QCOMPARE(action(w, "actionUndo")->text(),
             QString(lending ? "&Undo Lend «typed»" : "&Undo Returned «typed»"));
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrb WHERE id_m = 1").toInt(), lending ? 2 : 1);

    action(w, "actionUndo")->trigger();
    QCOMPARE(Fixture::book(1).value("tytul"), QStringLiteral("typed"));
    QCOMPARE(Fixture::rows("SELECT * FROM qmrb WHERE id_m = 1 ORDER BY id"),
             (QList<QVariantList>{{1, 1, "reader 1", "2020-01-01", lending ? "2020-02-01" : "",
                                   "typed state", ""}}));
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("typed"));
    QCOMPARE(tableRows(loans), QList<QStringList>{loansAfterUndo});
    // The typed edit is the next step back.
    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Save «typed»"));
    QCOMPARE(boxes.titles(), QStringList());
}

// Another program commits while the window's write waits for the lock: the step holds the
// window's own rows only, so Undo takes back those and keeps the other program's.
void TestUndo::undoBesideAnotherWrite_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("otherProgram");
    QTest::addColumn<QString>("otherTable");
    QTest::addColumn<QVariantList>("otherRow");
    const QString author = "INSERT INTO qmra (id, id_m, imie_nazw, narod, spec, rozdz) "
                           "VALUES (50, 1, 'other author', '', '', '')";
    const QVariantList authorRow{50, 1, "other author", "", "", ""};
    QTest::newRow("Save") << Step::Save << author << "qmra" << authorRow;
    QTest::newRow("Delete") << Step::Delete << author << "qmra" << authorRow;
    QTest::newRow("author New") << Step::RowNew << author << "qmra" << authorRow;
    QTest::newRow("author Save") << Step::RowSave << author << "qmra" << authorRow;
    QTest::newRow("author Delete") << Step::RowDelete << author << "qmra" << authorRow;
    // A row another program stored for the id the new book then gets.
    QTest::newRow("New and Save")
        << Step::NewSave
        << "INSERT INTO qmra (id, id_m, imie_nazw, narod, spec, rozdz) "
           "VALUES (50, 3, 'other author', '', '', '')"
        << "qmra" << QVariantList{50, 3, "other author", "", "", ""};
    // The import's step: the books it added, not the one stored before them.
    QTest::newRow("import")
        << Step::Import << "INSERT INTO qmrmain (id, tytul) VALUES (500, 'other book')"
        << "qmrmain" << QVariantList{500, "other book"};
}

void TestUndo::undoBesideAnotherWrite()
{
    QFETCH(Step, step);
    QFETCH(QString, otherProgram);
    QFETCH(QString, otherTable);
    QFETCH(QVariantList, otherRow);
    ScratchDir dir;
    twoBooks();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    const QList<QVariantList> before = dump();
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    if (step == Step::Save)
        lineEdit(w, "lineEdit_Tytul")->setText("typed");
    else if (step == Step::RowSave)
        authors->item(0, authors->columnCount() - 1)->setText("typed part");
    else if (step == Step::RowDelete)
        authors->selectRow(0);
    else if (step == Step::NewSave)
        click(w, "pushButton_NEW");
    if (step == Step::NewSave)
        lineEdit(w, "lineEdit_Tytul")->setText("typed");

    {
        // It commits a second after the window's write began to wait for the lock.
        OtherProgram other({"exec-held", "1000", otherProgram});
        QVERIFY(other.waitFor("held"));
        switch (step) {
        case Step::Save:
        case Step::NewSave:
            click(w, "pushButton_SAVE");
            break;
        case Step::Delete:
            click(w, "pushButton_DEL");
            break;
        case Step::RowNew:
            click(w, DetailTables[0].newButton);
            break;
        case Step::RowSave:
            click(w, DetailTables[0].saveButton);
            break;
        case Step::RowDelete:
            click(w, DetailTables[0].deleteButton);
            break;
        case Step::Import:
            importBooks(w, dir.filePath(QStringLiteral("two.csv")), 2);
            break;
        default:
            QFAIL("no such step here");
        }
        QVERIFY(other.waitFor("committed"));
        QCOMPARE(other.errors(), QString());
    }
    QVERIFY(dump() != before);
    QVERIFY(action(w, "actionUndo")->isEnabled());

    action(w, "actionUndo")->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    // The other program's row is there as it stored it; without it, every table is as
    // before the window's write.
    const QString select = QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(otherTable);
    const QList<QVariantList> stored = Fixture::rows(select, {otherRow.value(0)});
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].mid(0, otherRow.size()), otherRow);
    Fixture::exec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(otherTable), {otherRow.value(0)});
    QCOMPARE(dump(), before);
}

// Undo of an import of two books: the list shows exactly the books the file holds again.
// Redo then makes the import again, until a new edit is made.
void TestUndo::twoBookImportUndone()
{
    ScratchDir dir;
    twoBooks();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    importBooks(w, dir.filePath(QStringLiteral("two.csv")), 2);
    QCOMPARE(listIds(w), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());

    action(w, "actionUndo")->trigger();
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 2);
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(listIds(w), (QStringList{"1", "2"}));
    QVERIFY(action(w, "actionRedo")->isEnabled());
    QCOMPARE(action(w, "actionRedo")->text(), QStringLiteral("&Redo Import «two.csv»"));

    lineEdit(w, "lineEdit_Tytul")->setText("typed");
    click(w, "pushButton_SAVE");
    QVERIFY(!action(w, "actionRedo")->isEnabled());
    QCOMPARE(action(w, "actionRedo")->text(), QStringLiteral("&Redo"));
    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Save «typed»"));
    action(w, "actionRedo")->trigger(); // the shortcut's way in: nothing to make again
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 2);
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(boxes.titles(), QStringList());
}

// Book 1's title saved as "first", then "second" saved in book 2 (or in book 1 again); another
// program changes the title "second". Undo refuses with its box and Edit then offers to
// drop the step; what follows the refusal decides what Undo does next.
void TestUndo::refusedStepDropped_data()
{
    QTest::addColumn<bool>("sameBook");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("refused"); // the steps Undo refused, in order
    QTest::addColumn<QStringList>("titles");  // books 1 and 2 at the end
    QTest::addColumn<QString>("undoText");    // the Undo entry at the end
    QTest::newRow("another book's step dropped: the earlier one undone")
        << false << "drop" << QStringList{"Save «second»"} << QStringList{"tytul 1", "other"}
        << "&Undo";
    QTest::newRow("the same book's earlier step refused in turn, and dropped too")
        << true << "drop" << QStringList{"Save «second»", "Save «first»"}
        << QStringList{"other", "tytul 2"} << "&Undo";
    QTest::newRow("the other program puts it back: undone with no drop")
        << false << "put back" << QStringList{"Save «second»"}
        << QStringList{"first", "tytul 2"} << "&Undo Save «first»";
    QTest::newRow("a new step: the refused one is offered no more")
        << false << "new edit" << QStringList{"Save «second»"}
        << QStringList{"first", "other"} << "&Undo Save «second»";
}

void TestUndo::refusedStepDropped()
{
    QFETCH(bool, sameBook);
    QFETCH(QString, then);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, titles);
    QFETCH(QString, undoText);
    ScratchDir dir;
    twoBooks();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    lineEdit(w, "lineEdit_Tytul")->setText("first");
    click(w, "pushButton_SAVE");
    if (!sameBook)
        click(w, "pushButton_NEXT");
    lineEdit(w, "lineEdit_Tytul")->setText("second");
    click(w, "pushButton_SAVE");
    Fixture::exec("UPDATE qmrmain SET tytul = 'other' WHERE tytul = 'second'");
    QVERIFY(!editEntry(w, "actionDropUndoStep"));

    editEntry(w, "actionUndo")->trigger();
    QCOMPARE(editEntry(w, "actionDropUndoStep")->text(),
             QStringLiteral("&Drop undo step: Save «second»"));
    QVERIFY(editEntry(w, "actionUndo")->isEnabled());
    if (then == QLatin1String("drop")) {
        editEntry(w, "actionDropUndoStep")->trigger();
        QCOMPARE(w.statusBar()->currentMessage(),
                 QStringLiteral("Undo step dropped: Save «second»"));
        QVERIFY(!editEntry(w, "actionDropUndoStep"));
        QCOMPARE(editEntry(w, "actionUndo")->text(), QStringLiteral("&Undo Save «first»"));
        editEntry(w, "actionUndo")->trigger();
        if (QAction *drop = editEntry(w, "actionDropUndoStep")) {
            QCOMPARE(drop->text(), QStringLiteral("&Drop undo step: Save «first»"));
            drop->trigger();
        }
    } else if (then == QLatin1String("put back")) {
        Fixture::exec("UPDATE qmrmain SET tytul = 'second' WHERE tytul = 'other'");
        editEntry(w, "actionUndo")->trigger();
        QVERIFY(!editEntry(w, "actionDropUndoStep"));
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Undone: Save «second»"));
    } else {
        click(w, "pushButton_PREV");
        lineEdit(w, "lineEdit_Tytul")->setText("third");
        click(w, "pushButton_SAVE");
        QVERIFY(!editEntry(w, "actionDropUndoStep"));
        QCOMPARE(editEntry(w, "actionUndo")->text(), QStringLiteral("&Undo Save «third»"));
        editEntry(w, "actionUndo")->trigger();
        QVERIFY(!editEntry(w, "actionDropUndoStep"));
    }

    QStringList texts;
    for (const QString &name : refused)
        texts << name + QStringLiteral(" cannot be undone: another program has changed the book "
                                       "since. Nothing was changed.\nTo undo the steps before "
                                       "it, choose Edit → Drop undo step.");
    QCOMPARE(boxes.titles(), QStringList(QVector<QString>(refused.size(), "Undo").toList()));
    QStringList shown;
    for (const RecordedBox &box : qAsConst(boxes.boxes))
        shown << box.text;
    QCOMPARE(shown, texts);
    QCOMPARE((QStringList{Fixture::book(1).value("tytul"), Fixture::book(2).value("tytul")}),
             titles);
    QCOMPARE(editEntry(w, "actionUndo")->text(), undoText);
    QCOMPARE(editEntry(w, "actionUndo")->isEnabled(), undoText != QLatin1String("&Undo"));
    QVERIFY(!editEntry(w, "actionDropUndoStep"));
}

// The Edit menu names each step by what it did and the book's title as the step left it
// stored, in English and in Polish (as a noun: "Cofnij usunięcie «…»"). "typed" is a title
// the step stored; "renamed" one another program stored after the form was read, which the
// form still shows as "tytul 1".
void TestUndo::stepNamedAsStored_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("renamedElsewhere");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<QString>("redoText");
    QTest::addColumn<QString>("undone");

    struct Kind
    {
        const char *name;
        Step step;
        bool renamed;
        const char *english;
        const char *polish;
    };
    const Kind kinds[] = {
        {"Save of the title", Step::Save, false, "Save «typed»", "zapis «typed»"},
        {"Save of another field", Step::SaveGenre, true, "Save «renamed»", "zapis «renamed»"},
        {"New and Save", Step::NewSave, false, "New «typed»", "dodanie «typed»"},
        {"Delete", Step::Delete, true, "Delete «renamed»", "usunięcie «renamed»"},
        {"author New", Step::RowNew, true, "New row «renamed»", "dodanie wiersza «renamed»"},
        {"author Save", Step::RowSave, true, "Save «renamed»", "zapis «renamed»"},
        {"author Delete", Step::RowDelete, true, "Delete row «renamed»",
         "usunięcie wiersza «renamed»"},
        {"Lend", Step::Lend, true, "Lend «renamed»", "wypożyczenie «renamed»"},
        {"Returned", Step::Returned, true, "Returned «renamed»", "zwrot «renamed»"},
        {"Returned in the Loans window", Step::LoansWindowReturned, true, "Returned «renamed»",
         "zwrot «renamed»"},
        {"Import", Step::Import, false, "Import «two.csv»", "import «two.csv»"},
    };
    for (const Kind &kind : kinds) {
        const QString english = QString::fromUtf8(kind.english);
        const QString polish = QString::fromUtf8(kind.polish);
        QTest::addRow("%s, English", kind.name)
            << kind.step << kind.renamed << "en" << "&Undo " + english << "&Redo " + english
            << "Undone: " + english;
        QTest::addRow("%s, Polish", kind.name)
            << kind.step << kind.renamed << "pl" << "&Cofnij " + polish << "&Ponów " + polish
            << "Cofnięto: " + polish;
    }
}

void TestUndo::stepNamedAsStored()
{
    QFETCH(Step, step);
    QFETCH(bool, renamedElsewhere);
    QFETCH(QString, language);
    QFETCH(QString, undoText);
    QFETCH(QString, redoText);
    QFETCH(QString, undone);
    ScratchDir dir;
    twoBooks();
    if (step == Step::Lend)
        Fixture::exec("UPDATE qmrb SET data_odd = '2020-02-01' WHERE id_m = 1");
    QTranslator polish;
    if (language == QLatin1String("pl")) {
        QVERIFY(polish.load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm")));
        QCoreApplication::installTranslator(&polish);
    }
    BoxRecorder boxes;
    {
        Quillmere w;
        w.show();
        QCOMPARE(w.currentRecordId(), 1);
        if (renamedElsewhere)
            Fixture::exec("UPDATE qmrmain SET tytul = 'renamed' WHERE id = 1");
        takeStep(w, step);
        QCOMPARE(action(w, "actionUndo")->text(), undoText);
        action(w, "actionUndo")->trigger();
        QCOMPARE(w.statusBar()->currentMessage(), undone);
        QCOMPARE(action(w, "actionRedo")->text(), redoText);
    }
    QCoreApplication::removeTranslator(&polish);
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
