// The ways out of new-record mode. Every action that would put a stored book in place of
// the entry typed since New (a move, a click in the books list or on a search result), and
// every detail-row button, first stores the entry as a new book the way Save does and goes
// on from that book. An entry with nothing typed is dropped by moves and clicks; a refused
// insert keeps the entry and the mode, and the action does not happen.

#include "recordformtest.h"

#include "forms/search/wyszukaj.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

using namespace RecordForm;

namespace {

// What counts as typed: any field, the description alone, the last column of a detail row
// alone.
enum Entry { NothingTyped, FieldsTyped, DescriptionTyped, DetailCellTyped };
const char *const EntryNames[] = {"nothing typed", "fields typed", "only the description typed",
                                  "only a detail row's last cell typed"};

// The catalogue of every case: books 1, 5 and 9, each with one author, edition and loan.
const QList<int> BookIds{1, 5, 9};
constexpr int NewBookId = 10;
constexpr int StartBookId = 5; // the book shown when New is pressed

const char *const RefuseInsertSql = "CREATE TRIGGER refuse_insert BEFORE INSERT ON qmrmain "
                                    "BEGIN SELECT RAISE(ABORT, 'no writes'); END";

QList<QStringList> storedDetails(int table)
{
    return storedRows(
        QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(DetailTables[table].table));
}

QList<QStringList> storedDetailsOf(int table, int bookId)
{
    return storedRows(QStringLiteral("SELECT * FROM %1 WHERE id_m = ? ORDER BY id")
                          .arg(DetailTables[table].table),
                      {bookId});
}

QTableWidget *detailWidget(const Quillmere &w, int table)
{
    return RecordForm::table(w, QLatin1String(DetailTables[table].widget));
}

QStringList positionOf(int id, const QList<int> &ids)
{
    return {QString::number(ids.indexOf(id) + 1), QString::number(ids.size())};
}

// What the real failure box showed.
struct ShownBox
{
    QPointer<QWidget> parent;
    QString className;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    bool hasDefaultButton = false;
    bool found = false;
};

} // namespace

class TestNewRecordMode : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void waysOut_data();
    void waysOut();
    void listClickOpensRowClicked();
    void emptyCatalogueMoveKeepsEntry();
    void realFailureBox();

private:
    ScratchDir *m_dir = nullptr;
};

void TestNewRecordMode::init()
{
    m_dir = new ScratchDir;
    Fixture::createCatalogue();
    for (int id : BookIds) {
        const QString tag = QString::number(id);
        Fixture::addBook(bookFields(tag), id);
        Fixture::addAuthor(id, {"author " + tag});
        Fixture::addEdition(id, {"edition " + tag});
        Fixture::addBorrow(id, {"borrower " + tag});
    }
}

void TestNewRecordMode::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Wyszukaj *>(widget))
            delete widget;
    }
    delete m_dir;
}

void TestNewRecordMode::waysOut_data()
{
    QTest::addColumn<QString>("action");  // a button, "list" or "search"
    QTest::addColumn<int>("detailTable"); // the table of a detail button, else -1
    QTest::addColumn<bool>("detailNew");
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("refused");      // every insert into qmrmain fails
    QTest::addColumn<int>("fromNewBook");   // the book shown once the entry is stored
    QTest::addColumn<int>("fromStartBook"); // the book shown once a blank entry is dropped

    struct Way
    {
        QString name;
        QString action;
        int detailTable;
        bool detailNew;
        int fromNewBook;
        int fromStartBook; // 0: the entry is always stored
    };
    // From the new book 10: First 1, Previous 9, Next wraps to 1, Last stays on 10.
    // From book 5, shown when New was pressed: First 1, Previous 1, Next 9, Last 9.
    QList<Way> ways{{"first", "pushButton_FIRST", -1, false, 1, 1},
                    {"previous", "pushButton_PREV", -1, false, 9, 1},
                    {"next", "pushButton_NEXT", -1, false, 1, 9},
                    {"last", "pushButton_LAST", -1, false, NewBookId, 9},
                    {"books list click", "list", -1, false, 9, 9},
                    {"search result click", "search", -1, false, 9, 9}};
    for (int table = 0; table < 3; ++table) {
        const DetailTableNames &t = DetailTables[table];
        const QString name = QLatin1String(t.table);
        ways.append({name + " New", t.newButton, table, true, NewBookId, 0});
        ways.append({name + " Save", t.saveButton, table, false, NewBookId, 0});
        ways.append({name + " Delete", t.deleteButton, table, false, NewBookId, 0});
    }
    for (const Way &way : ways) {
        for (int entry : {NothingTyped, FieldsTyped, DescriptionTyped, DetailCellTyped}) {
            for (bool refused : {false, true}) {
                QTest::addRow("%s, %s%s", qPrintable(way.name), EntryNames[entry],
                              refused ? ", insert refused" : "")
                    << way.action << way.detailTable << way.detailNew << entry << refused
                    << way.fromNewBook << way.fromStartBook;
            }
        }
    }
}

void TestNewRecordMode::waysOut()
{
    QFETCH(QString, action);
    QFETCH(int, detailTable);
    QFETCH(bool, detailNew);
    QFETCH(int, entry);
    QFETCH(bool, refused);
    QFETCH(int, fromNewBook);
    QFETCH(int, fromStartBook);
    const bool detailButton = detailTable >= 0;
    // Moves and clicks drop an entry with nothing typed; detail buttons store it anyway.
    const bool storing = entry != NothingTyped || detailButton;
    const bool stored = storing && !refused;
    const bool kept = storing && refused;

    BoxRecorder boxes;
    Quillmere w;
    w.show();
    openFromList(w, StartBookId);
    const QList<QStringList> booksBefore = storedRows("SELECT * FROM qmrmain");
    QList<QStringList> detailsBefore[3];
    for (int table = 0; table < 3; ++table)
        detailsBefore[table] = storedDetails(table);

    click(w, "pushButton_NEW");
    QStringList typed = emptyForm();
    if (entry == FieldsTyped) {
        typed = fieldValues("typed");
        typed[0] = QStringLiteral("Typed 'title'");
        setFormValues(w, typed);
        QTest::keyClicks(lineEdit(w, "lineEdit_Tytul"), " more");
        typed[0] += QStringLiteral(" more");
    } else if (entry == DescriptionTyped) {
        typed[7] = QStringLiteral("typed description");
        setFormValues(w, typed);
    } else if (entry == DetailCellTyped) {
        // New leaves no row of book 5 behind; a row given to the table takes the text.
        QTableWidget *authors = detailWidget(w, 0);
        QCOMPARE(authors->rowCount(), 0);
        authors->insertRow(0);
        authors->setItem(0, authors->columnCount() - 1, new QTableWidgetItem("typed author"));
    }
    QList<QStringList> typedRows[3];
    for (int table = 0; table < 3; ++table)
        typedRows[table] = tableRows(detailWidget(w, table));
    if (refused)
        Fixture::exec(RefuseInsertSql);

    Wyszukaj *dialog = action == QLatin1String("search") ? openSearch(w) : nullptr;
    auto act = [&] {
        if (action == QLatin1String("list")) {
            openFromList(w, 9);
        } else if (dialog) {
            clickFirstTitleFound(dialog, "tytul 9");
        } else {
            if (detailTable >= 0 && !detailNew)
                detailWidget(w, detailTable)->selectRow(0);
            click(w, action);
        }
    };
    act();
    if (QTest::currentTestFailed())
        return;

    QList<int> ids = BookIds;
    if (stored)
        ids << NewBookId;
    const int shown = kept ? StartBookId : stored ? fromNewBook : fromStartBook;
    QCOMPARE(boxes.boxes.size(), kept ? 1 : 0);
    if (kept) {
        QCOMPARE(boxes.boxes[0].parent, &w);
        QCOMPARE(boxes.boxes[0].title, QString("Fail Add new rec"));
        QCOMPARE(boxes.boxes[0].text, QString("no writes\nUnable to fetch row"));
    }
    // The file: the entry as one new book, and a New row tied to it.
    QList<QStringList> books = booksBefore;
    if (stored)
        books << (QStringList{QString::number(NewBookId)} + typed);
    QCOMPARE(storedRows("SELECT * FROM qmrmain"), books);
    for (int table = 0; table < 3; ++table) {
        const QList<QStringList> now = storedDetails(table);
        const int texts = now.isEmpty() ? 0 : now.first().size() - 2;
        // The typed row goes with the new book, then the row a New button adds.
        QList<QStringList> added;
        if (stored && entry == DetailCellTyped && table == 0)
            added << (QStringList{QString::number(NewBookId)} + QVector<QString>(texts - 1).toList()
                      + QStringList{"typed author"});
        if (stored && detailNew && table == detailTable)
            added << (QStringList{QString::number(NewBookId)} + QVector<QString>(texts, " ").toList());
        const int kept = detailsBefore[table].size();
        QCOMPARE(now.mid(0, kept), detailsBefore[table]);
        QCOMPARE(now.size(), kept + added.size());
        for (int row = 0; row < added.size(); ++row)
            QCOMPARE(now[kept + row].mid(1), added[row]);
    }
    // The window: the mode, the New button, the book shown and its position.
    QCOMPARE(w.isNewRecordMode(), kept);
    QCOMPARE(button(w, "pushButton_NEW")->isEnabled(), !kept);
    QCOMPARE(w.currentRecordId(), shown);
    if (kept) {
        QCOMPARE(formValues(w), typed);
        for (int table = 0; table < 3; ++table)
            QCOMPARE(tableRows(detailWidget(w, table)), typedRows[table]);
    } else {
        QCOMPARE(formValues(w), storedValues(shown));
        for (int table = 0; table < 3; ++table)
            QCOMPARE(tableRows(detailWidget(w, table)), storedDetailsOf(table, shown));
        QCOMPARE((QStringList{recNo(w), recCount(w)}), positionOf(shown, ids));
    }
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());

    // Once inserts work again, the same action stores the entry that was kept.
    if (kept) {
        Fixture::exec("DROP TRIGGER refuse_insert");
        boxes.clear();
        if (dialog)
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"))->clear();
        act();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(boxes.titles(), QStringList());
        QCOMPARE(storedValues(NewBookId), typed);
        QVERIFY(!w.isNewRecordMode());
        QVERIFY(button(w, "pushButton_NEW")->isEnabled());
        QCOMPARE(w.currentRecordId(), fromNewBook);
        ids << NewBookId;
    }

    if (dialog) {
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Save then updates the book shown in place.
    const int current = w.currentRecordId();
    const QList<QStringList> before = storedRows("SELECT * FROM qmrmain");
    lineEdit(w, "lineEdit_Tytul")->setText("Saved in place");
    click(w, "pushButton_SAVE");
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), current);
    QCOMPARE(bookCount(), ids.size());
    QList<QStringList> after = before;
    after[ids.indexOf(current)][1] = QStringLiteral("Saved in place");
    QCOMPARE(storedRows("SELECT * FROM qmrmain"), after);
    QCOMPARE(formValues(w), storedValues(current));
    QVERIFY(!w.isNewRecordMode());
}

// The list is refilled when the entry is stored, and another program added a book before
// the clicked one: the book opened is still the one whose row was clicked.
void TestNewRecordMode::listClickOpensRowClicked()
{
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("Typed");
    Fixture::addBook(QStringLiteral("From another program"), 7);
    QCOMPARE(listIds(w), (QStringList{"1", "5", "9"}));

    clickListCell(w, 2, 1);

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), 9);
    QCOMPARE(formValues(w), fieldValues("9"));
    QCOMPARE(listIds(w), (QStringList{"1", "5", "7", "9", "10"}));
    QCOMPARE(Fixture::book(10).value("tytul"), QString("Typed"));
    QCOMPARE(recNo(w), QString("4"));
}

// With no book stored a move has nowhere to go: it does nothing, and the entry stays in
// the form until Save stores it.
void TestNewRecordMode::emptyCatalogueMoveKeepsEntry()
{
    for (int id : BookIds)
        Fixture::exec("DELETE FROM qmrmain WHERE id = ?", {id});
    BoxRecorder boxes;
    Quillmere w;
    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("First book");

    for (const char *name :
         {"pushButton_FIRST", "pushButton_PREV", "pushButton_NEXT", "pushButton_LAST"})
        click(w, name);

    QCOMPARE(bookCount(), 0);
    QVERIFY(w.isNewRecordMode());
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QString("First book"));
    click(w, "pushButton_SAVE");
    QCOMPARE(Fixture::book(10).value("tytul"), QString("First book"));
    QCOMPARE(w.currentRecordId(), 10);
    QCOMPARE(boxes.titles(), QStringList());
}

// With no recorder in place a failure shows the real box: a modal information box on the
// main window with the operation's title, the database's text and one OK button. A 10 ms
// timer finds it while it runs and presses OK.
void TestNewRecordMode::realFailureBox()
{
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    click(w, "pushButton_NEW");
    lineEdit(w, "lineEdit_Tytul")->setText("Kept while the box shows");
    Fixture::exec(RefuseInsertSql);

    ShownBox shown;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&shown] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        shown.found = true;
        shown.parent = modal->parentWidget();
        shown.className = QLatin1String(modal->metaObject()->className());
        shown.title = modal->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            shown.text = box->text();
            shown.icon = box->icon();
            shown.buttons = box->standardButtons();
            shown.buttonCount = box->buttons().size();
            shown.hasDefaultButton = box->defaultButton() != nullptr;
            if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
        }
        modal->close();
    });
    poll.start();
    // Should the box not close, the watchdog would end the run; this bounds it sooner.
    QTimer::singleShot(20000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });

    click(w, "pushButton_NEXT");
    poll.stop();

    QVERIFY(shown.found);
    QCOMPARE(shown.className, QString("QMessageBox"));
    QCOMPARE(shown.parent.data(), &w);
    QCOMPARE(shown.title, QString("Fail Add new rec"));
    QCOMPARE(shown.text, QString("no writes\nUnable to fetch row"));
    QCOMPARE(shown.icon, QMessageBox::Warning);
    QCOMPARE(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(shown.buttonCount, 1);
    QVERIFY(!shown.hasDefaultButton);
    QVERIFY(!QApplication::activeModalWidget());
    // The move did not happen: the entry and the mode are as they were.
    QVERIFY(w.isNewRecordMode());
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QString("Kept while the box shows"));
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(bookCount(), 3);
}

QTEST_MAIN(TestNewRecordMode)
#include "tst_newrecordmode.moc"
