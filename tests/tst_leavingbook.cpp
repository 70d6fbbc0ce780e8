// Every way out of a book, met with a title typed into its field and a chapter typed into an
// author cell whose editor is still open (no Enter, no click elsewhere): both reach the
// catalogue before the way out goes on, and, where the way out writes a file (a backup, the
// copy kept by a restore, an export), that file holds them too. Delete is the one way out
// that stores nothing of the book, which it deletes.

#include "recordformtest.h"

#include "app/terminationrequests.h"
#include "core/guard/backup.h"
#include "core/settings/backupsettings.h"
#include "forms/catalogue/noticebox.h"
#include "forms/import/importpreview.h"
#include "forms/import/importseams.h"
#include "forms/loans/loandateedit.h"
#include "forms/print/drukuj.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QMenu>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>

using namespace RecordForm;

namespace {

const QString TypedTitle = QStringLiteral("typed title");
const QString TypedChapters = QStringLiteral("ks. I-XII");

enum class Way {
    Button, // a button of the window, by name
    List,
    Search,
    Exit,
    Close,
    Termination,
    Import,
    Restore,
    Backup,
    Export,
    Print,
    Language
};

// Waits for the modal dialog the action opens, lets `fill` work on it, and presses OK.
void withDialog(const char *name, const std::function<void(QDialog *)> &fill)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fill] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String(name))
            return;
        timer->stop();
        timer->deleteLater();
        fill(dialog);
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    });
    timer->start();
}

// The title of book 1 and the chapters of its author row in another catalogue file.
QStringList typedIn(const QString &file)
{
    QStringList found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other file"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 1")) && query.next())
                found << query.value(0).toString();
            if (query.exec(QStringLiteral("SELECT rozdz FROM qmra WHERE id_m = 1")) && query.next())
                found << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other file"));
    return found;
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The ways out of a book met by a loan date cell whose editor is still open.
enum class DateWay { AltRight, MenuNext, NextButton, List, Search, CtrlQ, Close, Termination };

// Opens the Record menu as the mouse does and clicks its Next: the menu takes the focus
// from the cell editor first, then gives it back as it closes, before the action runs.
void chooseNextFromMenu(Quillmere &w)
{
    QAction *next = w.findChild<QAction *>(QStringLiteral("actionNastepny"));
    auto *menu = w.findChild<QMenu *>(QStringLiteral("menuRekord"));
    QVERIFY(next && menu);
    menu->popup(w.mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QCOMPARE(QApplication::activePopupWidget(), menu);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(next).center());
    QTRY_VERIFY(!menu->isVisible());
}

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(DateWay)

class TestLeavingBook : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void openEditorAndField_data();
    void openEditorAndField();
    void rowChangedElsewhere_data();
    void rowChangedElsewhere();
    void loanDateCell_data();
    void loanDateCell();
    void laterEditAfterStayingWayOut_data();
    void laterEditAfterStayingWayOut();
};

void TestLeavingBook::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Wyszukaj *>(widget) || qobject_cast<Drukuj *>(widget))
            delete widget;
    }
}

void TestLeavingBook::openEditorAndField_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("button");
    for (const char *name : {"pushButton_FIRST", "pushButton_PREV", "pushButton_NEXT",
                             "pushButton_LAST", "pushButton_NEW", "pushButton_SAVE",
                             "pushButton_DEL"})
        QTest::newRow(name) << Way::Button << QString::fromLatin1(name);
    for (const DetailTableNames &t : DetailTables) {
        for (const char *button : {t.newButton, t.saveButton, t.deleteButton})
            QTest::addRow("%s %s", t.table, button) << Way::Button << QString::fromLatin1(button);
    }
    QTest::newRow("books list click") << Way::List << QString();
    QTest::newRow("search result click") << Way::Search << QString();
    QTest::newRow("File Exit") << Way::Exit << QString();
    QTest::newRow("closing the window") << Way::Close << QString();
    QTest::newRow("termination signal") << Way::Termination << QString();
    QTest::newRow("Import") << Way::Import << QString();
    QTest::newRow("Restore") << Way::Restore << QString();
    QTest::newRow("Back up now") << Way::Backup << QString();
    QTest::newRow("Export") << Way::Export << QString();
    QTest::newRow("Print") << Way::Print << QString();
    QTest::newRow("language change") << Way::Language << QString();
}

void TestLeavingBook::openEditorAndField()
{
    QFETCH(Way, way);
    QFETCH(QString, button);
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id : {1, 2}) {
        const QString tag = QString::number(id);
        Fixture::addBook(bookFields(tag), id);
        Fixture::addAuthor(id, {"author " + tag, "nation " + tag, "role " + tag, "part " + tag});
    }
    // A backup to restore from, made before anything was typed.
    QString backup;
    if (way == Way::Restore) {
        const CatalogueBackup::Result made =
            CatalogueBackup::backUp(dir.filePath(QStringLiteral("backups")), CatalogueBackup::Manual);
        QVERIFY(made.ok);
        backup = made.path;
    }
    BoxRecorder boxes;
    QStringList notices;
    NoticeBox::setHandler([&](QWidget *, const QString &title, const QString &text) {
        notices << title + QLatin1String(": ") + text;
    });
    auto w = std::make_unique<Quillmere>();
    w->show();
    QCOMPARE(w->currentRecordId(), 1);
    Wyszukaj *search = nullptr;
    if (way == Way::Search) {
        search = openSearch(*w);
        QVERIFY(search);
    }

    // The title typed into its field, the chapters into a cell whose editor stays open.
    lineEdit(*w, "lineEdit_Tytul")->setText(TypedTitle);
    QTableWidget *authors = table(*w, "tableWidget_Autorzy");
    const QModelIndex cell = authors->model()->index(0, authors->columnCount() - 1);
    authors->setCurrentIndex(cell);
    authors->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(authors->indexWidget(cell));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, TypedChapters);
    QCOMPARE(authors->item(0, authors->columnCount() - 1)->text(), QStringLiteral("part 1"));

    switch (way) {
    case Way::Button:
        click(*w, button);
        break;
    case Way::List:
        openFromList(*w, 2);
        break;
    case Way::Search:
        clickFirstTitleFound(search, QStringLiteral("tytul 2"));
        break;
    case Way::Exit:
        w->findChild<QAction *>(QStringLiteral("actionKoniec"))->trigger();
        break;
    case Way::Close:
        w->close();
        break;
    case Way::Termination: {
        TerminationRequests termination;
        QVERIFY(termination.isListening());
        connect(&termination, &TerminationRequests::requested, w.get(), &QWidget::close);
        QSignalSpy requests(&termination, &TerminationRequests::requested);
        std::raise(SIGTERM);
        QVERIFY(requests.wait(5000));
        break;
    }
    case Way::Import: {
        QFile file(dir.filePath(QStringLiteral("more.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Title,Authors\nImported,Someone\n");
        file.close();
        ImportSeams::setFileChooser([&](QWidget *) { return file.fileName(); });
        ImportSeams::setPreviewRunner([](ImportPreview &dialog) {
            dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                ->button(QDialogButtonBox::Ok)
                ->click();
            return dialog.result() == QDialog::Accepted;
        });
        QStringList summaries;
        ImportSeams::setSummaryBox([&](QWidget *, const QString &, const QString &text) { summaries << text; });
        w->findChild<QAction *>(QStringLiteral("actionImport"))->trigger();
        ImportSeams::setFileChooser({});
        ImportSeams::setPreviewRunner({});
        ImportSeams::setSummaryBox({});
        QCOMPARE(summaries.size(), 1);
        QCOMPARE(bookCount(), 3);
        break;
    }
    case Way::Restore:
        withDialog("RestoreDialog", [](QDialog *dialog) {
            auto *list = dialog->findChild<QTreeWidget *>(QStringLiteral("treeWidget_Backups"));
            QVERIFY(list->topLevelItemCount() > 0);
            list->setCurrentItem(list->topLevelItem(0));
        });
        w->findChild<QAction *>(QStringLiteral("actionRestore"))->trigger();
        break;
    case Way::Backup:
        w->findChild<QAction *>(QStringLiteral("actionBackup"))->trigger();
        break;
    case Way::Export:
        withDialog("ExportDialog", [&dir](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"))->setText(dir.filePath(QStringLiteral("sheets")));
        });
        w->findChild<QAction *>(QStringLiteral("actionExport"))->trigger();
        break;
    case Way::Print:
        w->findChild<QAction *>(QStringLiteral("actionDrukuj"))->trigger();
        break;
    case Way::Language: {
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(w.get(), &change);
        break;
    }
    }
    NoticeBox::setHandler({});
    QCOMPARE(boxes.titles(), QStringList());

    QStringList typed{TypedTitle, TypedChapters};
    // The authors' Delete deletes the row being edited (the one selected), once stored.
    if (button == QLatin1String(DetailTables[0].deleteButton))
        typed = QStringList{TypedTitle};
    if (button == QLatin1String("pushButton_DEL")) {
        // The book is deleted as it was stored: nothing typed was written first.
        QCOMPARE(storedRows("SELECT id FROM qmrmain ORDER BY id"), (QList<QStringList>{{"2"}}));
        QCOMPARE(storedRows("SELECT id_m FROM qmra WHERE id_m = 1"), QList<QStringList>());
        return;
    }
    if (way == Way::Restore) {
        // The copy kept of the catalogue replaced holds the edit; the restored one does not.
        const QString replaced = notices.last().section(QStringLiteral("was backed up to "), 1);
        QVERIFY2(!replaced.isEmpty(), qPrintable(notices.join('\n')));
        QCOMPARE(typedIn(replaced), typed);
        QCOMPARE(typedIn(QStringLiteral("qmrmain.db")), (QStringList{"tytul 1", "part 1"}));
        QCOMPARE(typedIn(backup), (QStringList{"tytul 1", "part 1"}));
        return;
    }
    QCOMPARE(typedIn(QStringLiteral("qmrmain.db")), typed);
    if (way == Way::Backup) {
        const QString made = notices.value(0).section(QStringLiteral("backed up to "), 1);
        QVERIFY2(!made.isEmpty(), qPrintable(notices.join('\n')));
        QCOMPARE(typedIn(made), typed);
    }
    if (way == Way::Export) {
        QVERIFY(readAll(dir.filePath(QStringLiteral("sheets/books.csv"))).contains(TypedTitle));
        QVERIFY(readAll(dir.filePath(QStringLiteral("sheets/authors.csv"))).contains(TypedChapters));
    }
    // Left again with nothing changed since, the book is not written again.
    if (w->isVisible() && way != Way::Import && button != QLatin1String("pushButton_NEW")) {
        const QList<QStringList> before = storedRows("SELECT * FROM qmra");
        click(*w, "pushButton_FIRST");
        QCOMPARE(storedRows("SELECT * FROM qmra"), before);
    }
}

void TestLeavingBook::rowChangedElsewhere_data()
{
    QTest::addColumn<bool>("deleted"); // else the same cell was changed
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<QStringList>>("stored"); // book 1's author rows afterwards
    const QStringList mine{"author 1", "their nation", "role 1", TypedChapters};
    QTest::newRow("same cell, keep mine") << false << 0 << QList<QStringList>{mine};
    QTest::newRow("same cell, take the stored one")
        << false << 1 << QList<QStringList>{{"author 1", "their nation", "role 1", "their part"}};
    QTest::newRow("row deleted, keep it as a new row")
        << true << 0 << QList<QStringList>{{"author 1", "nation 1", "role 1", TypedChapters}};
    QTest::newRow("row deleted, drop it") << true << 1 << QList<QStringList>();
}

// Another program (the sqlite3 shell, say) changes the author row shown; the user typed
// into its Chapters cell and presses Save: the question comes before anything is written,
// and the nationality the other program set, which the user did not touch, stays.
void TestLeavingBook::rowChangedElsewhere()
{
    QFETCH(bool, deleted);
    QFETCH(int, answer);
    QFETCH(QList<QStringList>, stored);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    Fixture::addAuthor(1, {"author 1", "nation 1", "role 1", "part 1"});
    BoxRecorder boxes;
    QuestionRecorder questions;
    questions.answers = {answer};
    Quillmere w;
    w.show();
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    authors->item(0, authors->columnCount() - 1)->setText(TypedChapters);
    if (deleted)
        Fixture::exec("DELETE FROM qmra WHERE id_m = 1");
    else
        Fixture::exec("UPDATE qmra SET narod = 'their nation', rozdz = 'their part' WHERE id_m = 1");

    click(w, "pushButton_SAVE");

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(questions.questions.size(), 1);
    const RecordedQuestion &q = questions.questions.first();
    QCOMPARE(q.parent, &w);
    if (deleted) {
        QCOMPARE(q.title, QStringLiteral("Row deleted elsewhere"));
        QCOMPARE(q.text, QStringLiteral("Another program deleted the row \u201cauthor 1\u201d of Authors after "
                                        "you opened it here.\n\nKeep your version as a new row, or drop it?"));
        QCOMPARE(q.answers, (QStringList{"Keep it as a new row", "Drop it"}));
    } else {
        QCOMPARE(q.title, QStringLiteral("Row changed elsewhere"));
        QCOMPARE(q.text, QStringLiteral("Another program changed the row \u201cauthor 1\u201d of Authors after "
                                        "you opened it here.\n\nChapters: yours \u00abks. I-XII\u00bb, stored "
                                        "\u00abtheir part\u00bb\n\nKeep your version, or take the one stored "
                                        "now? Anything else you changed is stored either way."));
        QCOMPARE(q.answers, (QStringList{"Keep my version", "Take the stored one"}));
    }
    QCOMPARE(storedRows("SELECT imie_nazw, narod, spec, rozdz FROM qmra WHERE id_m = 1"), stored);
    // The form shows the rows as stored.
    QList<QStringList> shown;
    for (const QStringList &row : tableRows(authors))
        shown << row.mid(2);
    QCOMPARE(shown, stored);
}

void TestLeavingBook::loanDateCell_data()
{
    QTest::addColumn<DateWay>("way");
    QTest::addColumn<int>("column"); // 3: date lent, 4: date returned
    QTest::addColumn<bool>("picked"); // a day picked in the calendar, else typed
    const QList<QPair<const char *, DateWay>> ways{
        {"Alt+Right", DateWay::AltRight},  {"Record, Next by mouse", DateWay::MenuNext},
        {"> button", DateWay::NextButton}, {"books list click", DateWay::List},
        {"search result click", DateWay::Search}, {"Ctrl+Q", DateWay::CtrlQ},
        {"closing the window", DateWay::Close},   {"termination signal", DateWay::Termination}};
    for (const auto &[name, way] : ways) {
        for (int column : {3, 4}) {
            for (bool picked : {false, true})
                QTest::addRow("%s, %s %s", name, column == 3 ? "date lent" : "date returned",
                              picked ? "picked" : "typed")
                    << way << column << picked;
        }
    }
}

// A date typed into a loan's date cell, or a day picked in its calendar, with the cell's
// editor still open: whatever has the focus when the book is left, the date reaches the
// file, and the other cells of the loan stay as they were.
void TestLeavingBook::loanDateCell()
{
    QFETCH(DateWay, way);
    QFETCH(int, column);
    QFETCH(bool, picked);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    Fixture::addBook(bookFields("2"), 2);
    Fixture::addBorrow(1, {"Anna", "2026-01-05", "2026-02-06", "good", "worn"});
    BoxRecorder boxes;
    QuestionRecorder questions;
    auto w = std::make_unique<Quillmere>();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QCOMPARE(w->currentRecordId(), 1);
    w->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(2);
    QTableWidget *loans = table(*w, QStringLiteral("tableWidget_BIBLIO_WypoIN"));
    QTableWidgetItem *item = loans->item(0, column);
    const QString before = item->text();
    loans->setFocus();
    loans->setCurrentItem(item);
    QTest::keyClick(loans, Qt::Key_F2);
    auto *editor = qobject_cast<LoanDateEdit *>(loans->indexWidget(loans->currentIndex()));
    QVERIFY(editor);
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    QString date;
    if (picked) {
        date = QStringLiteral("2026-12-10");
        QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
        QCalendarWidget *calendar = editor->calendar();
        QVERIFY(calendar && calendar->isVisible());
        calendar->setSelectedDate(QDate(2026, 12, 10));
        QWidget *days = QApplication::focusWidget();
        QVERIFY(days && calendar->isAncestorOf(days));
        QTest::keyClick(days, Qt::Key_Return);
        QVERIFY(!calendar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), editor);
    } else {
        date = QStringLiteral("2026-07-08");
        editor->selectAll();
        QTest::keyClicks(editor, date);
    }
    QCOMPARE(editor->text(), date);
    QCOMPARE(item->text(), before); // the table has not taken it yet

    // The search window, opened now, takes the focus from the cell editor.
    Wyszukaj *search = way == DateWay::Search ? openSearch(*w) : nullptr;
    switch (way) {
    case DateWay::AltRight:
        QTest::keyClick(editor, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(w->currentRecordId(), 2);
        break;
    case DateWay::MenuNext:
        chooseNextFromMenu(*w);
        QCOMPARE(w->currentRecordId(), 2);
        break;
    case DateWay::NextButton:
        QTest::mouseClick(button(*w, QStringLiteral("pushButton_NEXT")), Qt::LeftButton);
        QCOMPARE(w->currentRecordId(), 2);
        break;
    case DateWay::List:
        openFromList(*w, 2);
        QCOMPARE(w->currentRecordId(), 2);
        break;
    case DateWay::Search:
        QVERIFY(search);
        clickFirstTitleFound(search, QStringLiteral("tytul 2"));
        QCOMPARE(w->currentRecordId(), 2);
        break;
    case DateWay::CtrlQ:
        QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
        QVERIFY(!w->isVisible());
        break;
    case DateWay::Close:
        w->close();
        QVERIFY(!w->isVisible());
        break;
    case DateWay::Termination: {
        TerminationRequests termination;
        QVERIFY(termination.isListening());
        // As the program's own handler closes it (without its box sweeper, which would
        // stay on for the rest of this run).
        connect(&termination, &TerminationRequests::requested, w.get(), &QWidget::close);
        std::raise(SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
        break;
    }
    }
    delete search;

    QStringList expected{"Anna", "2026-01-05", "2026-02-06", "good", "worn"};
    expected[column - 2] = date;
    const QList<QStringList> stored =
        storedRows("SELECT osoba, data_wyp, data_odd, stan_wyp, stan_odd FROM qmrb WHERE id_m = 1");
    QCOMPARE(stored.value(0).join(QLatin1Char('|')), expected.join(QLatin1Char('|')));
    QCOMPARE(stored.size(), 1);
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(questions.titles(), QStringList());
}

void TestLeavingBook::laterEditAfterStayingWayOut_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<bool>("cell"); // an author cell, else the title
    for (const auto &[name, way] : QList<QPair<const char *, Way>>{
             {"Back up now", Way::Backup}, {"Export", Way::Export}, {"Print", Way::Print}}) {
        QTest::addRow("%s, title", name) << way << false;
        QTest::addRow("%s, author cell", name) << way << true;
    }
}

// A way out that stores the edit and stays on the book (Back up now, Export, Print): the
// next edit of the same field or cell is stored by Save without a "changed elsewhere"
// question, as what was stored stands as loaded.
void TestLeavingBook::laterEditAfterStayingWayOut()
{
    QFETCH(Way, way);
    QFETCH(bool, cell);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields("1"), 1);
    Fixture::addAuthor(1, {"author 1", "nation 1", "role 1", "part 1"});
    BoxRecorder boxes;
    QuestionRecorder questions;
    NoticeBox::setHandler([](QWidget *, const QString &, const QString &) {});
    Quillmere w;
    w.show();
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    const int last = authors->columnCount() - 1;
    auto type = [&](const QString &text) {
        if (cell)
            authors->item(0, last)->setText(text);
        else
            lineEdit(w, "lineEdit_Tytul")->setText(text);
    };
    const QString stored = cell ? QStringLiteral("SELECT rozdz FROM qmra WHERE id_m = 1")
                                : QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 1");

    type(QStringLiteral("mine"));
    switch (way) {
    case Way::Backup:
        w.findChild<QAction *>(QStringLiteral("actionBackup"))->trigger();
        break;
    case Way::Export:
        withDialog("ExportDialog", [&dir](QDialog *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"))->setText(dir.filePath(QStringLiteral("sheets")));
        });
        w.findChild<QAction *>(QStringLiteral("actionExport"))->trigger();
        break;
    default:
        w.findChild<QAction *>(QStringLiteral("actionDrukuj"))->trigger();
        break;
    }
    QCOMPARE(Fixture::value(stored).toString(), QStringLiteral("mine"));
    QCOMPARE(w.currentRecordId(), 1);

    type(QStringLiteral("mine 2"));
    click(w, "pushButton_SAVE");
    NoticeBox::setHandler({});

    QCOMPARE(questions.titles(), QStringList());
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(Fixture::value(stored).toString(), QStringLiteral("mine 2"));
}

QTEST_MAIN(TestLeavingBook)
#include "tst_leavingbook.moc"
