// The lending register as a user works it: lending from the record form, the Loans window
// (its rows, groups, overdue marks, status line, Returned, double-click, print and export),
// returning from the form, the refusals, and a loan another program adds showing once the
// window comes to the front. "Today" is fixed by the test.

#include "recordformtest.h"

#include "core/model/loandate.h"
#include "core/settings/programsettings.h"
#include "forms/catalogue/noticebox.h"
#include "forms/loans/lenddialog.h"
#include "forms/loans/loandateedit.h"
#include "forms/loans/loansmodel.h"
#include "forms/loans/loanswindow.h"
#include "forms/common/translators.h"
#include "forms/print/printdialogseam.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QTreeView>

using namespace RecordForm;

namespace {

const QDate Today(2026, 12, 15);

struct NoticeRecorder
{
    NoticeRecorder()
    {
        NoticeBox::setHandler([this](QWidget *, const QString &title, const QString &text) {
            notices << title + QLatin1String(": ") + text;
        });
    }
    ~NoticeRecorder() { NoticeBox::setHandler({}); }
    QStringList notices;
};

// Answers the Lend dialog with these texts (an empty borrower: Cancel).
struct LendAnswers
{
    LendAnswers()
    {
        LendDialog::setRunner([this](LendDialog *dialog) {
            ++calls;
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Borrower"))->setText(borrower);
            dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Condition"))->setText(condition);
            if (date.isValid())
                dialog->findChild<QDateEdit *>(QStringLiteral("dateEdit_Lent"))->setDate(date);
            shownDate = dialog->findChild<QDateEdit *>(QStringLiteral("dateEdit_Lent"))->date();
            return borrower.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted);
        });
    }
    ~LendAnswers() { LendDialog::setRunner({}); }
    QString borrower;
    QString condition;
    QDate date;
    QDate shownDate;
    int calls = 0;
};

struct ReturnAnswers
{
    ReturnAnswers()
    {
        ReturnQuestion::setHandler([this](QWidget *, const QString &title, const QString &) {
            titles << title;
            return answer;
        });
    }
    ~ReturnAnswers() { ReturnQuestion::setHandler({}); }
    std::optional<QString> answer = QString();
    QStringList titles;
};

QAction *action(const Quillmere &w, const char *name)
{
    auto *found = w.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

LoansWindow *openLoans(Quillmere &w)
{
    action(w, "actionLoans")->trigger();
    auto *window = w.findChild<LoansWindow *>();
    if (!window)
        qFatal("no loans window");
    return window;
}

QTreeView *tree(LoansWindow *window)
{
    return window->findChild<QTreeView *>(QStringLiteral("treeView_Loans"));
}

// The rows the window shows, each as its cells joined by " | " (a group's rows indented).
QStringList shownRows(LoansWindow *window)
{
    QStringList rows;
    const QAbstractItemModel *model = tree(window)->model();
    std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &parent,
                                                                        const QString &indent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(parent); ++column)
                cells << model->index(row, column, parent).data().toString();
            rows << indent + cells.join(QLatin1String(" | "));
            walk(model->index(row, 0, parent), indent + QLatin1String("  "));
        }
    };
    walk(QModelIndex(), QString());
    return rows;
}

QString status(LoansWindow *window)
{
    return window->findChild<QLabel *>(QStringLiteral("label_Status"))->text();
}

void selectRow(LoansWindow *window, int row)
{
    QTreeView *view = tree(window);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, 0));
}

// As a mouse does it: press, release, the double-click, release (QTest's mouseDClick leaves
// out the first release, and an item view then takes it for the start of a drag).
void doubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QMouseEvent press(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

QList<QVariantList> loanRows()
{
    return Fixture::rows(QStringLiteral("SELECT id, id_m, osoba, data_wyp, data_odd, stan_wyp, "
                                        "stan_odd FROM qmrb ORDER BY id"));
}

// What the form's loans table shows, row by row, its text cells joined by " | ".
QStringList formLoans(const Quillmere &w)
{
    QTableWidget *loans = table(w, QStringLiteral("tableWidget_BIBLIO_WypoIN"));
    QStringList rows;
    for (int row = 0; row < loans->rowCount(); ++row) {
        QStringList cells;
        for (int column = 2; column < loans->columnCount(); ++column)
            cells << (loans->item(row, column) ? loans->item(row, column)->text() : QString());
        rows << cells.join(QLatin1String(" | "));
    }
    return rows;
}

void createBooks()
{
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    Fixture::addBook(QStringLiteral("Quo vadis"), 2);
    Fixture::addBook(QStringLiteral("Pan Tadeusz"), 3);
}

} // namespace

class TestLoansWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoanDate::setToday(Today); }
    void cleanup() { LoanDate::setToday(QDate()); }

    void lendSeeAndReturn();
    void loanFromAnotherProgramShowsOnFocus();
    void refusals_data();
    void refusals();
    void doubleClickStoresTheEditFirst();
    void groupsAndOverdueMarks();
    void loanWithoutBorrowerAndUnreadableDates();
    void exportAndPrintWhatIsShown();
    void oneWindowOnly();
    void dateCellsHaveACalendar();
    void returnedShowsWhatReadingAgainWould_data();
    void returnedShowsWhatReadingAgainWould();
    void captionsShowWhole_data();
    void captionsShowWhole();
};

// A loan with a date and no borrower is out; loans whose date cannot be read (none typed
// included) sort after every date, whichever way and by whichever date column, in the
// register's order.
void TestLoansWindow::loanWithoutBorrowerAndUnreadableDates()
{
    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(2, {"Anna", "2 XI 2026", "", "", ""});
    Fixture::addBorrow(1, {"", "2026-12-01", "", "good", ""});
    Fixture::addBorrow(3, {"Olek", "", "", "", ""});
    Fixture::addBorrow(3, {"Ewa", "2026-11-02", "", "", ""});
    Fixture::addBorrow(2, {" ", " ", "", "", ""}); // a blank row: no loan
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    LoansWindow *loans = openLoans(w);
    const QString noBorrower = QStringLiteral(" | Lalka | 2026-12-01 | 14 | good");
    const QString ewa = QStringLiteral("Ewa | Pan Tadeusz | 2026-11-02 | 43 | ");
    const QString anna = QStringLiteral("Anna | Quo vadis | 2 XI 2026 |  | ");
    const QString olek = QStringLiteral("Olek | Pan Tadeusz |  |  | ");
    QCOMPARE(shownRows(loans), (QStringList{ewa, noBorrower, anna, olek}));
    QCOMPARE(status(loans), QString("Books lent: 4, overdue: 1 (loan period: 30 days)"));

    QHeaderView *header = tree(loans)->header();
    auto clickHeader = [&](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    clickHeader(LoanTable::DateColumn);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(shownRows(loans), (QStringList{noBorrower, ewa, anna, olek}));
    clickHeader(LoanTable::DaysColumn);
    QCOMPARE(shownRows(loans), (QStringList{noBorrower, ewa, anna, olek}));
    clickHeader(LoanTable::DaysColumn);
    QCOMPARE(shownRows(loans), (QStringList{ewa, noBorrower, anna, olek}));

    // Its group has a name, and it can be returned.
    loans->findChild<QCheckBox *>(QStringLiteral("checkBox_Group"))->setChecked(true);
    QCOMPARE(shownRows(loans).first(), QStringLiteral("(no borrower) (books: 1) |  |  |  | "));
    ReturnAnswers returns;
    QTreeView *view = tree(loans);
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0, view->model()->index(0, 0)));
    loans->findChild<QPushButton *>(QStringLiteral("pushButton_Returned"))->click();
    QCOMPARE(returns.titles, QStringList{"Returned"});
    QCOMPARE(Fixture::value(QStringLiteral("SELECT data_odd FROM qmrb WHERE id_m = 1")).toString(),
             QStringLiteral("2026-12-15"));
    QCOMPARE(status(loans), QString("Books lent: 3, overdue: 1 (loan period: 30 days)"));
    QCOMPARE(boxes.titles(), QStringList());
}

// Lend from the form, see it in the Loans window, Returned there with Enter; lend another,
// return it from the form.
void TestLoansWindow::lendSeeAndReturn()
{
    ScratchDir dir;
    createBooks();
    BoxRecorder boxes;
    NoticeRecorder notices;
    LendAnswers lend;
    ReturnAnswers returns;
    Quillmere w;
    w.show();
    QCOMPARE(w.currentRecordId(), 1);

    lend.borrower = QStringLiteral("Anna");
    lend.condition = QStringLiteral("new");
    action(w, "actionLend")->trigger();
    QCOMPARE(lend.shownDate, Today); // today by default
    QCOMPARE(loanRows(), (QList<QVariantList>{{1, 1, "Anna", "2026-12-15", "", "new", ""}}));
    QCOMPARE(formLoans(w), QStringList{"Anna | 2026-12-15 |  | new | "});

    LoansWindow *loans = openLoans(w);
    QVERIFY(loans->isVisible());
    QCOMPARE(shownRows(loans), QStringList{"Anna | Lalka | 2026-12-15 | 0 | new"});
    QCOMPARE(status(loans), QString("Books lent: 1, overdue: 0 (loan period: 30 days)"));

    // Lending another book from the form shows in the open window: it reads its own writes.
    click(w, "pushButton_NEXT");
    lend.borrower = QStringLiteral("Ewa");
    lend.condition = QString();
    lend.date = QDate(2026, 11, 2);
    action(w, "actionLend")->trigger();
    QTRY_COMPARE(shownRows(loans), (QStringList{"Ewa | Quo vadis | 2026-11-02 | 43 | ",
                                                "Anna | Lalka | 2026-12-15 | 0 | new"}));
    QCOMPARE(status(loans), QString("Books lent: 2, overdue: 1 (loan period: 30 days)"));

    // Returned on Anna's loan, by Enter in the list.
    returns.answer = QStringLiteral("worn");
    selectRow(loans, 1);
    QTest::keyClick(tree(loans), Qt::Key_Return);
    QCOMPARE(returns.titles, QStringList{"Returned"});
    QCOMPARE(loanRows()[0], (QVariantList{1, 1, "Anna", "2026-12-15", "2026-12-15", "new", "worn"}));
    QCOMPARE(shownRows(loans), QStringList{"Ewa | Quo vadis | 2026-11-02 | 43 | "});

    // Returned from the form, on the book shown (Quo vadis), with no condition given.
    returns.answer = QString();
    action(w, "actionReturned")->trigger();
    QCOMPARE(loanRows()[1], (QVariantList{2, 2, "Ewa", "2026-11-02", "2026-12-15", "", ""}));
    QCOMPARE(formLoans(w), QStringList{"Ewa | 2026-11-02 | 2026-12-15 |  | "});
    QTRY_COMPARE(shownRows(loans), QStringList());
    QCOMPARE(status(loans), QString("Books lent: 0, overdue: 0 (loan period: 30 days)"));

    // Cancelling the condition question returns nothing.
    lend.date = QDate();
    lend.borrower = QStringLiteral("Ewa");
    action(w, "actionLend")->trigger();
    returns.answer = std::nullopt;
    action(w, "actionReturned")->trigger();
    QCOMPARE(loanRows()[2][4], QVariant(""));
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(notices.notices, QStringList());
}

// A loan the sqlite3 shell adds shows once the window comes to the front again.
void TestLoansWindow::loanFromAnotherProgramShowsOnFocus()
{
    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(1, {"Anna", "2026-12-01", "", "", ""});
    Quillmere w;
    w.show();
    LoansWindow *loans = openLoans(w);
    QCOMPARE(shownRows(loans).size(), 1);
    QVERIFY(QTest::qWaitForWindowActive(loans));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QProcess shell;
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("qmrmain.db"),
                 QStringLiteral("INSERT INTO qmrb (id_m, osoba, data_wyp, data_odd, stan_wyp, "
                                "stan_odd) VALUES (3, 'Zofia', '1.12.2026', '', 'fine', '');")});
    QVERIFY2(shell.waitForFinished(20000) && shell.exitCode() == 0,
             qPrintable(shell.readAllStandardError()));
    QCOMPARE(shownRows(loans).size(), 1); // nothing told the window yet

    loans->activateWindow();
    QTRY_COMPARE(shownRows(loans), (QStringList{"Anna | Lalka | 2026-12-01 | 14 | ",
                                                "Zofia | Pan Tadeusz | 1.12.2026 | 14 | fine"}));
}

void TestLoansWindow::refusals_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<bool>("newEntry");
    QTest::addColumn<int>("book");
    QTest::addColumn<QString>("notice");

    const QString notStored = "This book is not stored yet. Save it first: only a stored book "
                              "can be lent or returned.";
    QTest::newRow("lend a new entry") << "actionLend" << true << 1 << "Lend: " + notStored;
    QTest::newRow("return a new entry") << "actionReturned" << true << 1 << "Returned: " + notStored;
    QTest::newRow("lend a book already lent")
        << "actionLend" << false << 2
        << "Lend: \u201cQuo vadis\u201d is already lent out. Mark it returned first (Record, "
           "Returned), then lend it again.";
    QTest::newRow("return a book not lent")
        << "actionReturned" << false << 1
        << "Returned: \u201cLalka\u201d is not lent out: there is no loan to mark returned.";
}

void TestLoansWindow::refusals()
{
    QFETCH(QString, actionName);
    QFETCH(bool, newEntry);
    QFETCH(int, book);
    QFETCH(QString, notice);

    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(1, {"Adam", "2026-01-01", "2026-02-01", "", ""}); // came back
    Fixture::addBorrow(2, {"Anna", "2026-12-01", "", "", ""});
    const QList<QVariantList> before = loanRows();
    BoxRecorder boxes;
    NoticeRecorder notices;
    LendAnswers lend;
    lend.borrower = QStringLiteral("Ewa");
    ReturnAnswers returns;
    Quillmere w;
    w.show();
    w.SetRecAkt(QString::number(book));
    if (newEntry) {
        click(w, "pushButton_NEW");
        lineEdit(w, QStringLiteral("lineEdit_Tytul"))->setText(QStringLiteral("Typed"));
    }

    action(w, actionName.toLatin1().constData())->trigger();
    QCOMPARE(notices.notices, QStringList{notice});
    QCOMPARE(lend.calls, 0);
    QCOMPARE(returns.titles, QStringList());
    QCOMPARE(loanRows(), before);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 3);
    QCOMPARE(w.isNewRecordMode(), newEntry);
    QCOMPARE(boxes.titles(), QStringList());
}

// A double-click on a loan opens its book the way a click in the books list does: the
// edit in the form is stored first.
void TestLoansWindow::doubleClickStoresTheEditFirst()
{
    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(3, {"Anna", "2026-12-01", "", "", ""});
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    LoansWindow *loans = openLoans(w);
    lineEdit(w, QStringLiteral("lineEdit_Tytul"))->setText(QStringLiteral("Lalka, edited"));

    QTreeView *view = tree(loans);
    const QModelIndex row = view->model()->index(0, 1);
    doubleClick(view->viewport(), view->visualRect(row).center());
    QCOMPARE(w.currentRecordId(), 3);
    QCOMPARE(lineEdit(w, QStringLiteral("lineEdit_Tytul"))->text(), QString("Pan Tadeusz"));
    QCOMPARE(Fixture::book(1).value(QStringLiteral("tytul")), QString("Lalka, edited"));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestLoansWindow::groupsAndOverdueMarks()
{
    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(1, {"Łucja", "2026-10-01", "", "good", ""});
    Fixture::addBorrow(2, {"Adam", "2 XI 2026", "", "", ""});
    Fixture::addBorrow(3, {"Łucja", "10.12.2026", "", "", ""});
    {
        ProgramSettings settings;
        settings.setLoanPeriod(14);
        QVERIFY(settings.save());
    }
    Quillmere w;
    w.show();
    LoansWindow *loans = openLoans(w);
    // By date lent: the unreadable date last.
    QCOMPARE(shownRows(loans), (QStringList{"Łucja | Lalka | 2026-10-01 | 75 | good",
                                            "Łucja | Pan Tadeusz | 10.12.2026 | 5 | ",
                                            "Adam | Quo vadis | 2 XI 2026 |  | "}));
    QCOMPARE(status(loans), QString("Books lent: 3, overdue: 1 (loan period: 14 days)"));
    const QAbstractItemModel *model = tree(loans)->model();
    QVERIFY(model->index(0, 3).data(Qt::ForegroundRole).isValid());
    QVERIFY(!model->index(1, 3).data(Qt::ForegroundRole).isValid());
    QVERIFY(!model->index(2, 3).data(Qt::ForegroundRole).isValid()); // never overdue

    loans->findChild<QCheckBox *>(QStringLiteral("checkBox_Group"))->setChecked(true);
    QCOMPARE(shownRows(loans), (QStringList{"Adam (books: 1) |  |  |  | ",
                                            "  Adam | Quo vadis | 2 XI 2026 |  | ",
                                            "Łucja (books: 2, overdue: 1) |  |  |  | ",
                                            "  Łucja | Lalka | 2026-10-01 | 75 | good",
                                            "  Łucja | Pan Tadeusz | 10.12.2026 | 5 | "}));

    // A borrower's row stands for all their loans: Returned takes both.
    ReturnAnswers returns;
    selectRow(loans, 1);
    loans->findChild<QPushButton *>(QStringLiteral("pushButton_Returned"))->click();
    QCOMPARE(shownRows(loans), (QStringList{"Adam (books: 1) |  |  |  | ",
                                            "  Adam | Quo vadis | 2 XI 2026 |  | "}));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrb WHERE data_odd = '2026-12-15'"))
                 .toInt(),
             2);

    // The filter narrows by title or borrower.
    loans->findChild<QLineEdit *>(QStringLiteral("lineEdit_Filter"))->setText(QStringLiteral("zzz"));
    QCOMPARE(shownRows(loans), QStringList());
    QCOMPARE(status(loans), QString("Books lent: 1, overdue: 0 (loan period: 14 days) \u2014 shown: 0"));
}

void TestLoansWindow::exportAndPrintWhatIsShown()
{
    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(1, {"Anna", "2026-12-01", "", "=cover torn", ""});
    Fixture::addBorrow(2, {"Ewa, Jan", "2026-12-05", "", "", ""});
    NoticeRecorder notices;
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    LoansWindow *loans = openLoans(w);
    loans->findChild<QLineEdit *>(QStringLiteral("lineEdit_Filter"))->setText(QStringLiteral("LALKA"));

    const QString csv = dir.filePath(QStringLiteral("shown.csv"));
    LoansWindow::setFileChooser([&](QWidget *, const QString &) { return csv; });
    loans->findChild<QPushButton *>(QStringLiteral("pushButton_Export"))->click();
    LoansWindow::setFileChooser({});
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                        "Borrower,Title,Date lent,Days out,Condition when lent\r\n"
                                        "Anna,Lalka,2026-12-01,14,'=cover torn\r\n"));
    QCOMPARE(notices.notices,
             QStringList{"Export: The loans shown were exported to " + QDir::toNativeSeparators(csv)});

    const QString pdf = dir.filePath(QStringLiteral("loans.pdf"));
    int printed = 0;
    PrintDialogSeam::setRunner([&](QPrinter &printer, QWidget *) {
        ++printed;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    loans->findChild<QPushButton *>(QStringLiteral("pushButton_Print"))->click();
    PrintDialogSeam::setRunner({});
    QCOMPARE(printed, 1);
    QFile printout(pdf);
    QVERIFY(printout.open(QIODevice::ReadOnly));
    QVERIFY(printout.readAll().contains("/Type /Page"));
    QCOMPARE(boxes.titles(), QStringList());
}

// Loans opens one window; asking again brings the same one to the front.
void TestLoansWindow::oneWindowOnly()
{
    ScratchDir dir;
    createBooks();
    Quillmere w;
    w.show();
    LoansWindow *first = openLoans(w);
    first->close();
    QVERIFY(!first->isVisible());
    QVERIFY(!first->isModal());
    LoansWindow *second = openLoans(w);
    QCOMPARE(second, first);
    QVERIFY(second->isVisible());
    QCOMPARE(w.findChildren<LoansWindow *>().size(), 1);
    QCOMPARE(action(w, "actionLoans")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    QCOMPARE(action(w, "actionLend")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
}

// The form's loan date cells: a day picked in the calendar is written as an ISO date, and
// any text may still be typed.
void TestLoansWindow::dateCellsHaveACalendar()
{
    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(1, {"Anna", "2.11.2026", "", "", ""});
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(2);
    QTableWidget *loans = table(w, QStringLiteral("tableWidget_BIBLIO_WypoIN"));
    QTableWidgetItem *returned = loans->item(0, 4);
    loans->setCurrentItem(returned);
    loans->editItem(returned);
    auto *editor = loans->findChild<LoanDateEdit *>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget *calendar = editor->calendar();
    QVERIFY(calendar && calendar->isVisible());
    QCOMPARE(calendar->selectedDate(), Today); // the cell names no day
    emit calendar->activated(QDate(2026, 12, 10));
    QVERIFY(!calendar->isVisible());
    QCOMPARE(editor->text(), QString("2026-12-10"));
    QVERIFY(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(returned->text(), QString("2026-12-10")); // the table takes it once Enter is through

    // The date lent opens the calendar on the day it names; free text stays possible.
    QTableWidgetItem *lent = loans->item(0, 3);
    loans->setCurrentItem(lent);
    loans->editItem(lent);
    editor = loans->findChild<LoanDateEdit *>();
    QVERIFY(editor);
    editor->showCalendar();
    QCOMPARE(editor->calendar()->selectedDate(), QDate(2026, 11, 2));
    editor->calendar()->hide();
    editor->setFocus();
    editor->setText(QStringLiteral("early November"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(lent->text(), QString("early November"));

    click(w, "pushButton_B_SAVE");
    QCOMPARE(loanRows(), (QList<QVariantList>{{1, 1, "Anna", "early November", "2026-12-10", "", ""}}));
    QCOMPARE(boxes.titles(), QStringList());
}

// The loans selected in the window and the one under the cursor.
QStringList selection(LoansWindow *window)
{
    QStringList loans;
    QTreeView *view = tree(window);
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        loans << index.data(LoansModel::LoanIdRole).toString();
    loans.sort();
    loans << "current " + view->currentIndex().data(LoansModel::LoanIdRole).toString();
    return loans;
}

// Returned mends what the windows show instead of reading everything again; what they show
// is what reading again gives, whatever the order, grouping and filter, and another
// program's change made before it shows as well.
void TestLoansWindow::returnedShowsWhatReadingAgainWould_data()
{
    QTest::addColumn<bool>("fromForm");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("otherProgram");
    QTest::newRow("window, by date") << false << false << int(LoanTable::DateColumn) << ""
                                     << "";
    QTest::newRow("window, grouped, by title") << false << true << int(LoanTable::TitleColumn)
                                               << "" << "";
    QTest::newRow("window, filtered, by borrower")
        << false << false << int(LoanTable::BorrowerColumn) << "a" << "";
    QTest::newRow("window, another program renamed a borrower")
        << false << false << int(LoanTable::DateColumn) << ""
        << "UPDATE qmrb SET osoba = 'Zofia' WHERE id = 4";
    QTest::newRow("window, another program retitled the book shown")
        << false << false << int(LoanTable::DateColumn) << ""
        << "UPDATE qmrmain SET tytul = 'Lalka II' WHERE id = 1";
    QTest::newRow("form") << true << false << int(LoanTable::DateColumn) << "" << "";
    QTest::newRow("form, grouped") << true << true << int(LoanTable::BorrowerColumn) << "" << "";
    QTest::newRow("form, another program changed the book's old loan")
        << true << false << int(LoanTable::DateColumn) << ""
        << "UPDATE qmrb SET stan_odd = 'torn' WHERE id = 1";
}

void TestLoansWindow::returnedShowsWhatReadingAgainWould()
{
    QFETCH(bool, fromForm);
    QFETCH(bool, grouped);
    QFETCH(int, sortColumn);
    QFETCH(QString, filter);
    QFETCH(QString, otherProgram);
    ScratchDir dir;
    createBooks();
    Fixture::addBorrow(1, {"Ewa", "2026-10-01", "2026-10-20", "", "good"});
    Fixture::addBorrow(1, {"Anna", "2026-12-01", "", "new", ""});
    Fixture::addBorrow(2, {"Adam", "2026-11-02", "", "", ""});
    Fixture::addBorrow(3, {"Anna", "2026-12-10", "", "", ""});
    BoxRecorder boxes;
    ReturnAnswers returns;
    returns.answer = QStringLiteral("worn");
    Quillmere w;
    w.show();
    QCOMPARE(w.currentRecordId(), 1);
    LoansWindow *loans = openLoans(w);
    loans->findChild<QCheckBox *>(QStringLiteral("checkBox_Group"))->setChecked(grouped);
    tree(loans)->sortByColumn(sortColumn, Qt::AscendingOrder);
    loans->findChild<QLineEdit *>(QStringLiteral("lineEdit_Filter"))->setText(filter);
    if (!otherProgram.isEmpty())
        Fixture::exec(otherProgram);

    if (fromForm) {
        action(w, "actionReturned")->trigger();
    } else {
        // Anna's loan of Lalka, the book the form shows.
        const QModelIndex loan = loans->model()->indexOfLoan(2);
        QVERIFY(loan.isValid());
        tree(loans)->setCurrentIndex(loan);
        loans->findChild<QPushButton *>(QStringLiteral("pushButton_Returned"))->click();
    }
    QCOMPARE(Fixture::value("SELECT stan_odd FROM qmrb WHERE id = 2").toString(),
             QStringLiteral("worn"));
    QCoreApplication::processEvents(); // the window's own check after a write
    const QStringList rows = shownRows(loans);
    const QString shownStatus = status(loans);
    const QStringList selected = selection(loans);
    const QStringList form = formLoans(w);
    const QString title = lineEdit(w, "lineEdit_Tytul")->text();

    loans->refresh();
    QCOMPARE(rows, shownRows(loans));
    QCOMPARE(shownStatus, status(loans));
    // Grouped, the row in the returned loan's place is its borrower's, which a reading
    // again turns into that borrower's loans.
    if (!grouped)
        QCOMPARE(selected, selection(loans));
    click(w, "pushButton_NEXT");
    click(w, "pushButton_PREV");
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(form, formLoans(w));
    QCOMPARE(title, lineEdit(w, "lineEdit_Tytul")->text());
    QCOMPARE(form.size(), 2);
    QCOMPARE(boxes.titles(), QStringList());
}

// Every column's caption whole, the last one's ("Condition before borrowing", "Stan przed
// wypożyczeniem") too, in both languages and with a font twice as large.
void TestLoansWindow::captionsShowWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("pixels");
    for (const char *language : {"en", "pl"})
        for (int pixels : {12, 24})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 px").arg(QLatin1String(language)).arg(pixels)))
                << QString::fromLatin1(language) << pixels;
}

void TestLoansWindow::captionsShowWhole()
{
    QFETCH(QString, language);
    QFETCH(int, pixels);
    ScratchDir dir;
    BoxRecorder boxes;
    for (const char *code : {"en", "pl"}) {
        const QString name = QStringLiteral("quillmere_%1.qm").arg(QLatin1String(code));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/") + name, name));
    }
    createBooks();
    Fixture::addBorrow(1, {"Łucja", "2026-10-01", "", "good", ""});
    Language::use(language);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    LoansWindow loans;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    loans.setFont(font);
    loans.show();
    QVERIFY(QTest::qWaitForWindowExposed(&loans));
    QHeaderView *header = tree(&loans)->header();
    QCOMPARE(header->count(), int(LoanTable::ColumnCount));
    for (int column = 0; column < header->count(); ++column) {
        const QString caption = tree(&loans)->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                 qPrintable(QStringLiteral("%1: %2 px, needs %3").arg(caption).arg(header->sectionSize(column))
                                .arg(header->sectionSizeHint(column))));
        QVERIFY2(header->sectionViewportPosition(column) + header->sectionSize(column) <= header->viewport()->width(),
                 qPrintable(caption));
    }
    Language::use(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(TestLoansWindow)
#include "tst_loanswindow.moc"
