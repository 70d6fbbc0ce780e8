// Record, Add by ISBN as a user with a barcode scanner works it: codes checked and refused
// with a beep, new books stored with their ISBN-13 hyphenated, books already there caught
// by an ISBN-10 as well as an ISBN-13 with the three choices and the remembered default, a
// burst of codes typed faster than they are handled, and Undo taking back one book.

#include "recordformtest.h"

#include "core/settings/programsettings.h"
#include "forms/mainwindow/isbnfieldcheck.h"
#include "forms/scan/scanwindow.h"

#include <QCheckBox>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>

using namespace RecordForm;

namespace {

// Counts the beeps instead of making them.
struct BeepCounter
{
    BeepCounter() { ScanWindow::setBeeper([this] { ++beeps; }); }
    ~BeepCounter() { ScanWindow::setBeeper({}); }
    int beeps = 0;
};

QAction *action(const Quillmere &w, const char *name)
{
    auto *found = w.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

ScanWindow *openScan(Quillmere &w)
{
    action(w, "actionAddByIsbn")->trigger();
    auto *scan = w.findChild<ScanWindow *>();
    if (!scan)
        qFatal("no scan window");
    // The offscreen platform leaves the main window active.
    QApplication::setActiveWindow(scan);
    if (!QTest::qWaitForWindowActive(scan))
        qWarning("scan window not active");
    return scan;
}

template <typename T> T *child(const ScanWindow *scan, const char *name)
{
    auto *found = scan->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QLineEdit *field(const ScanWindow *scan)
{
    return child<QLineEdit>(scan, "lineEdit_Isbn");
}

QString resultLine(const ScanWindow *scan)
{
    return child<QLabel>(scan, "label_Result")->text();
}

// The code typed key by key into the field, then Enter.
void scanCode(ScanWindow *scan, const QString &code)
{
    QTest::keyClicks(field(scan), code);
    QTest::keyClick(field(scan), Qt::Key_Return);
}

// The log, newest first: ISBN | what happened | title.
QStringList logLines(const ScanWindow *scan)
{
    const auto *log = child<QTableWidget>(scan, "tableWidget_Log");
    QStringList lines;
    for (const QStringList &row : tableRows(log))
        lines << row.join(QLatin1String(" | "));
    return lines;
}

QStringList storedIsbns()
{
    QStringList isbns;
    for (const QVariantList &row : Fixture::rows(QStringLiteral("SELECT ISBN FROM qmrmain ORDER BY id")))
        isbns << row.value(0).toString();
    return isbns;
}

// The ISBN-13 of 978, the nine digits and their check digit.
QString isbnOf(const QString &nine)
{
    const QString twelve = QLatin1String("978") + nine;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelve.at(i).digitValue() * (i % 2 ? 3 : 1);
    return twelve + QString::number((10 - sum % 10) % 10);
}

// The same for a Polish publisher of four digits ("83" "7480" and three): hyphenated.
QString polishIsbn(const QString &nine)
{
    const QString isbn = isbnOf(nine);
    return QStringLiteral("978-83-%1-%2-%3").arg(nine.mid(2, 4), nine.mid(6, 3), isbn.right(1));
}

} // namespace

class TestScan : public QObject
{
    Q_OBJECT

private slots:
    void codesAreCheckedAtEnter_data();
    void codesAreCheckedAtEnter();
    void bookAlreadyThereIsAQuestion_data();
    void bookAlreadyThereIsAQuestion();
    void defaultChoiceIsRemembered();
    void burstOfCodesLosesNoKey();
    void undoTakesBackTheLastBookOnly();
    void duplicatesFollowAnotherProgram_data();
    void duplicatesFollowAnotherProgram();
    void duplicatesFollowTheProgramsOwnWrites_data();
    void duplicatesFollowTheProgramsOwnWrites();
    void toCompleteShowsBooksWithOnlyAnIsbn_data();
    void toCompleteShowsBooksWithOnlyAnIsbn();
    void formIsbnFieldWarnsAndStillSaves_data();
    void formIsbnFieldWarnsAndStillSaves();
};

void TestScan::codesAreCheckedAtEnter_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");  // the ISBN of the new book; empty: nothing stored
    QTest::addColumn<QString>("result");  // the line above the log
    QTest::addColumn<QString>("logLine"); // empty: nothing logged
    QTest::addColumn<QString>("field");   // what the field holds afterwards
    QTest::newRow("ISBN-13") << "9788374805728" << "978-83-7480-572-8"
                             << "978-83-7480-572-8: added" << "978-83-7480-572-8 | added | " << "";
    QTest::newRow("ISBN-10 hyphenated, lowercase x")
        << "1-55404-295-x" << "978-1-55404-295-1" << "978-1-55404-295-1: added"
        << "978-1-55404-295-1 | added | " << "";
    QTest::newRow("979-10") << "979 10 690 8342 4" << "979-10-690-8342-4"
                            << "979-10-690-8342-4: added" << "979-10-690-8342-4 | added | " << "";
    QTest::newRow("outside the known ranges") << "9791300000005" << "9791300000005"
                                              << "9791300000005: added" << "9791300000005 | added | " << "";
    QTest::newRow("wrong check digit")
        << "9788374805727" << ""
        << "9788374805727: the check digit should be 8 — typed wrong?"
        << "9788374805727 | refused: 9788374805727: the check digit should be 8 — typed wrong? | "
        << "9788374805727";
    QTest::newRow("price add-on")
        << "51299" << "" << "51299: a price add-on, not an ISBN — scan the larger barcode"
        << "51299 | refused: 51299: a price add-on, not an ISBN — scan the larger barcode | "
        << "51299";
    QTest::newRow("another barcode")
        << "5901234123457" << ""
        << "5901234123457: not an ISBN (an ISBN-13 starts with 978 or 979)"
        << "5901234123457 | refused: 5901234123457: not an ISBN (an ISBN-13 starts with 978 or 979) | "
        << "5901234123457";
    QTest::newRow("14 digits") << "97883748057280" << ""
                               << "97883748057280: an ISBN has 10 or 13 digits"
                               << "97883748057280 | refused: 97883748057280: an ISBN has 10 or 13 digits | "
                               << "97883748057280";
    QTest::newRow("empty") << "" << "" << "" << "" << "";
}

void TestScan::codesAreCheckedAtEnter()
{
    QFETCH(QString, code);
    QFETCH(QString, stored);
    QFETCH(QString, result);
    QFETCH(QString, logLine);
    QFETCH(QString, field);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    BoxRecorder boxes;
    BeepCounter beeper;
    Quillmere w;
    w.show();
    ScanWindow *scan = openScan(w);
    QSignalSpy written(scan, &ScanWindow::bookWritten);
    scanCode(scan, code);

    QCOMPARE(resultLine(scan), result);
    QCOMPARE(logLines(scan), logLine.isEmpty() ? QStringList() : QStringList{logLine});
    QCOMPARE(::field(scan)->text(), field);
    // A refused code stays selected, so the next one types over it; the field keeps the focus.
    QCOMPARE(::field(scan)->selectedText(), field);
    QVERIFY(::field(scan)->hasFocus());
    const bool refused = !field.isEmpty();
    QCOMPARE(beeper.beeps, refused ? 1 : 0);
    const QStringList isbns = stored.isEmpty() ? QStringList{""} : QStringList{"", stored};
    QCOMPARE(storedIsbns(), isbns);
    QCOMPARE(written.count(), stored.isEmpty() ? 0 : 1);
    if (!stored.isEmpty()) {
        // Every other field of the new book is empty, and the list shows it.
        QStringList expected = emptyForm();
        expected.last() = stored;
        QCOMPARE(storedValues(2), expected);
        QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    }
    QCOMPARE(child<QLabel>(scan, "label_Session")->text(),
             QStringLiteral("%1 added, 0 copies, %2 refused in this session")
                 .arg(stored.isEmpty() ? 0 : 1)
                 .arg(refused ? 1 : 0));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestScan::bookAlreadyThereIsAQuestion_data()
{
    QTest::addColumn<QString>("storedIsbn");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<int>("defaultChoice"); // 0 add a copy, 1 open, 2 skip
    QTest::addColumn<QString>("answer");    // a button's key, Enter alone, or the next code
    QTest::addColumn<QString>("copies");    // shown in the question
    QTest::addColumn<QString>("amountAfter");
    QTest::addColumn<QString>("happened");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("beeps");
    QTest::newRow("add a copy by its key") << "978-0-306-40615-7" << "2" << 2 << "alt+a" << "2" << "3"
                                           << "copy added (copies: 3)" << false << 0;
    QTest::newRow("open it by its key") << "9780306406157" << "2" << 0 << "alt+o" << "2" << "2"
                                        << "already there, opened" << true << 0;
    QTest::newRow("skip it by its key") << "978-0-306-40615-7" << "2" << 0 << "alt+k" << "2" << "2"
                                        << "already there, skipped" << false << 0;
    QTest::newRow("empty Amount is one copy") << "ISBN 978 0 306 40615 7" << "" << 2 << "alt+a" << "1"
                                              << "2" << "copy added (copies: 2)" << false << 0;
    QTest::newRow("Amount not a number") << "978-0-306-40615-7" << "two" << 2 << "alt+a" << "two"
                                         << "two"
                                         << "not stored: Its Amount «two» is not a number: open the "
                                            "book to change it."
                                         << false << 1;
    QTest::newRow("Enter takes the default") << "978-0-306-40615-7" << "2" << 0 << "enter" << "2" << "3"
                                             << "copy added (copies: 3)" << false << 0;
    QTest::newRow("next code takes the default") << "978-0-306-40615-7" << "2" << 1 << "next" << "2"
                                                 << "2" << "already there, opened" << true << 0;
}

void TestScan::bookAlreadyThereIsAQuestion()
{
    QFETCH(QString, storedIsbn);
    QFETCH(QString, amount);
    QFETCH(int, defaultChoice);
    QFETCH(QString, answer);
    QFETCH(QString, copies);
    QFETCH(QString, amountAfter);
    QFETCH(QString, happened);
    QFETCH(bool, opened);
    QFETCH(int, beeps);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    Fixture::addBook({{"tytul", "Faraon"}, {"ilosc", amount}, {"ISBN", storedIsbn}}, 2);
    {
        ProgramSettings settings;
        settings.setScanDuplicateChoice(defaultChoice);
        settings.save();
    }
    BoxRecorder boxes;
    BeepCounter beeper;
    Quillmere w;
    w.show();
    ScanWindow *scan = openScan(w);
    QCOMPARE(child<QComboBox>(scan, "comboBox_Default")->currentIndex(), defaultChoice);

    // The ISBN-10 of the book stored with its ISBN-13.
    scanCode(scan, QStringLiteral("0-306-40615-2"));
    QVERIFY(child<QFrame>(scan, "frame_Duplicate")->isVisible());
    QCOMPARE(child<QLabel>(scan, "label_Duplicate")->text(),
             QStringLiteral("Already in the catalogue: «Faraon» (copies: %1)").arg(copies));
    QCOMPARE(logLines(scan), QStringList{"978-0-306-40615-7 | already there: add a copy, open it or skip? | Faraon"});
    QCOMPARE(beeper.beeps, 0);
    QVERIFY(field(scan)->text().isEmpty());

    const QString next = isbnOf(QStringLiteral("837480000"));
    if (answer == QLatin1String("enter"))
        QTest::keyClick(field(scan), Qt::Key_Return);
    else if (answer == QLatin1String("next"))
        scanCode(scan, next);
    else
        QTest::keySequence(QApplication::focusWidget(), QKeySequence(QStringLiteral("Alt+") + answer.back().toUpper()));

    // A button's key clicks it as the mouse does, shown pressed for a moment.
    QTRY_VERIFY(!child<QFrame>(scan, "frame_Duplicate")->isVisible());
    QVERIFY(field(scan)->hasFocus());
    QCOMPARE(Fixture::book(2).value("ilosc"), amountAfter);
    QStringList lines{"978-0-306-40615-7 | " + happened + " | Faraon"};
    if (answer == QLatin1String("next"))
        lines.prepend(polishIsbn(QStringLiteral("837480000")) + " | added | ");
    QCOMPARE(logLines(scan), lines);
    QCOMPARE(storedIsbns().size(), answer == QLatin1String("next") ? 3 : 2);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), opened ? QString("Faraon") : QString("Lalka"));
    QCOMPARE(w.currentRecordId(), opened ? 2 : 1);
    QCOMPARE(beeper.beeps, beeps);
    const bool copied = amountAfter != amount;
    QCOMPARE(child<QLabel>(scan, "label_Session")->text(),
             QStringLiteral("%1 added, %2 copies, 0 refused in this session")
                 .arg(answer == QLatin1String("next") ? 1 : 0)
                 .arg(copied ? 1 : 0));
    if (copied) {
        // One step of Edit, Undo, which puts the Amount back.
        QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Copy added by ISBN 978-0-306-40615-7"));
        action(w, "actionUndo")->trigger();
        QCOMPARE(Fixture::book(2).value("ilosc"), amount);
    }
    QCOMPARE(boxes.titles(), QStringList());
}

// The choice set in the window is what the next window starts with.
void TestScan::defaultChoiceIsRemembered()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    {
        Quillmere w;
        w.show();
        ScanWindow *scan = openScan(w);
        auto *choice = child<QComboBox>(scan, "comboBox_Default");
        QCOMPARE(choice->currentIndex(), 2);
        QCOMPARE(choice->currentText(), QStringLiteral("skip it"));
        choice->setFocus();
        QTest::keyClick(choice, Qt::Key_Up);
        QCOMPARE(choice->currentIndex(), 1);
    }
    QCOMPARE(ProgramSettings().scanDuplicateChoice(), 1);
    Quillmere w;
    w.show();
    QCOMPARE(child<QComboBox>(openScan(w), "comboBox_Default")->currentText(), QStringLiteral("open the book"));
}

// A scanner types a whole code in a few milliseconds: every key is queued before the
// window handles the first Enter, and each code still becomes its book, in order.
void TestScan::burstOfCodesLosesNoKey()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BoxRecorder boxes;
    BeepCounter beeper;
    Quillmere w;
    w.show();
    ScanWindow *scan = openScan(w);
    QStringList codes;
    QStringList expected;
    for (int i = 0; i < 50; ++i) {
        const QString nine = QStringLiteral("8374%1").arg(i * 37, 5, 10, QLatin1Char('0'));
        codes << isbnOf(nine);
        expected << polishIsbn(nine);
    }
    QLineEdit *edit = field(scan);
    for (const QString &code : qAsConst(codes)) {
        for (const QChar digit : code) {
            const int key = Qt::Key_0 + digit.digitValue();
            QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(digit)));
            QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(digit)));
        }
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r"));
    }
    QCoreApplication::processEvents();
    QTRY_COMPARE(storedIsbns().size(), 50);
    QCOMPARE(storedIsbns(), expected);
    QCOMPARE(logLines(scan).size(), 50);
    QCOMPARE(logLines(scan).first(), expected.last() + " | added | ");
    QCOMPARE(child<QLabel>(scan, "label_Session")->text(),
             QStringLiteral("50 added, 0 copies, 0 refused in this session"));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(beeper.beeps, 0);
    QCOMPARE(boxes.titles(), QStringList());
}

// Each book is a step of its own: Undo after three takes back the third and nothing else.
void TestScan::undoTakesBackTheLastBookOnly()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    ScanWindow *scan = openScan(w);
    const QStringList codes{isbnOf("837480001"), isbnOf("030640615"), isbnOf("184356028")};
    for (const QString &code : codes)
        scanCode(scan, code);
    QCOMPARE(storedIsbns(), (QStringList{"", "978-83-7480-001-3", "978-0-306-40615-7", "978-1-84356-028-9"}));
    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Added by ISBN 978-1-84356-028-9"));
    action(w, "actionUndo")->trigger();
    QCOMPARE(storedIsbns(), (QStringList{"", "978-83-7480-001-3", "978-0-306-40615-7"}));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Added by ISBN 978-0-306-40615-7"));
    QCOMPARE(boxes.titles(), QStringList());
}

// The books already there as they are when the code comes, whatever another program wrote
// since the scan before it: an ISBN-10 and its ISBN-13 are one book, the lowest id answers.
void TestScan::duplicatesFollowAnotherProgram_data()
{
    QTest::addColumn<QString>("sql");     // what the other program commits between the scans
    QTest::addColumn<QString>("code");    // the second code
    QTest::addColumn<QString>("logLine"); // what the window says of it
    const QString question = QStringLiteral(" | already there: add a copy, open it or skip? | ");
    QTest::newRow("adds a book with the ISBN")
        << "INSERT INTO qmrmain (id, tytul, ISBN) VALUES (10, 'Nowa', '1-84356-028-3')"
        << "9781843560289" << "978-1-84356-028-9" + question + "Nowa";
    QTest::newRow("changes a book's ISBN to it")
        << "UPDATE qmrmain SET ISBN = '1843560283' WHERE id = 2" << "978-1-84356-028-9"
        << "978-1-84356-028-9" + question + "Faraon";
    QTest::newRow("changes a book's ISBN away from it")
        << "UPDATE qmrmain SET ISBN = '1843560283' WHERE id = 2" << "0-306-40615-2"
        << "978-0-306-40615-7 | added | ";
    QTest::newRow("deletes the book")
        << "DELETE FROM qmrmain WHERE id = 2" << "0306406152" << "978-0-306-40615-7 | added | ";
    QTest::newRow("deletes the book just scanned")
        << "DELETE FROM qmrmain WHERE id = 3" << isbnOf("837480001")
        << "978-83-7480-001-3 | added | ";
    QTest::newRow("gives a book of a lower id the same ISBN")
        << "UPDATE qmrmain SET ISBN = '0306406152' WHERE id = 1" << "9780306406157"
        << "978-0-306-40615-7" + question + "Lalka";
    QTest::newRow("the book deleted, another one with it added")
        << "DELETE FROM qmrmain WHERE id = 2; INSERT INTO qmrmain (id, tytul, ISBN) VALUES (20, "
           "'Trzecia', '978 0 306 40615 7')"
        << "0306406152" << "978-0-306-40615-7" + question + "Trzecia";
}

void TestScan::duplicatesFollowAnotherProgram()
{
    QFETCH(QString, sql);
    QFETCH(QString, code);
    QFETCH(QString, logLine);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    Fixture::addBook({{"tytul", "Faraon"}, {"ISBN", "978-0-306-40615-7"}}, 2);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    ScanWindow *scan = openScan(w);
    // The first code reads the books already there.
    scanCode(scan, isbnOf("837480001"));
    QCOMPARE(logLines(scan), QStringList{"978-83-7480-001-3 | added | "});
    QCOMPARE(Fixture::value(QStringLiteral("SELECT ISBN FROM qmrmain WHERE id = 3")).toString(),
             QStringLiteral("978-83-7480-001-3"));

    OtherProgram other({QStringLiteral("exec-held"), QStringLiteral("0"), sql});
    QVERIFY2(other.waitFor(QStringLiteral("committed")), qPrintable(other.errors()));
    scanCode(scan, code);

    QCOMPARE(logLines(scan).value(0), logLine);
    QCOMPARE(child<QFrame>(scan, "frame_Duplicate")->isVisible(), logLine.contains("already there"));
    QCOMPARE(boxes.titles(), QStringList());
}

// The same after the program's own writes: Undo and Redo of a scan, a book saved or
// deleted in the main window.
void TestScan::duplicatesFollowTheProgramsOwnWrites_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QStringList>("isbns"); // stored afterwards, in id order
    const QString question = QStringLiteral(" | already there: add a copy, open it or skip? | ");
    const QString scanned = isbnOf("837480001");
    QTest::newRow("Undo of the scan") << "undo" << scanned << "978-83-7480-001-3 | added | "
                                      << QStringList{"", "978-0-306-40615-7", "978-83-7480-001-3"};
    QTest::newRow("Undo and Redo of the scan")
        << "redo" << scanned << "978-83-7480-001-3" + question
        << QStringList{"", "978-0-306-40615-7", "978-83-7480-001-3"};
    QTest::newRow("a book saved with the ISBN")
        << "save" << "9781843560289" << "978-1-84356-028-9" + question + "Lalka"
        << QStringList{"1-84356-028-3", "978-0-306-40615-7", "978-83-7480-001-3"};
    QTest::newRow("the book deleted") << "delete" << "0-306-40615-2" << "978-0-306-40615-7 | added | "
                                      << QStringList{"", "978-83-7480-001-3", "978-0-306-40615-7"};
}

void TestScan::duplicatesFollowTheProgramsOwnWrites()
{
    QFETCH(QString, write);
    QFETCH(QString, code);
    QFETCH(QString, logLine);
    QFETCH(QStringList, isbns);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    Fixture::addBook({{"tytul", "Faraon"}, {"ISBN", "978-0-306-40615-7"}}, 2);
    BoxRecorder boxes;
    QuestionRecorder questions;
    Quillmere w;
    w.show();
    ScanWindow *scan = openScan(w);
    scanCode(scan, isbnOf("837480001"));
    QCOMPARE(storedIsbns(), (QStringList{"", "978-0-306-40615-7", "978-83-7480-001-3"}));

    if (write == QLatin1String("undo") || write == QLatin1String("redo")) {
        action(w, "actionUndo")->trigger();
        QCOMPARE(storedIsbns(), (QStringList{"", "978-0-306-40615-7"}));
    }
    if (write == QLatin1String("redo"))
        action(w, "actionRedo")->trigger();
    if (write == QLatin1String("save")) {
        openFromList(w, 1);
        lineEdit(w, "lineEdit_ISBN")->setText(QStringLiteral("1-84356-028-3"));
        click(w, "pushButton_SAVE");
    }
    if (write == QLatin1String("delete")) {
        openFromList(w, 2);
        click(w, "pushButton_DEL");
        QCOMPARE(Fixture::book(2), (QMap<QString, QString>()));
    }
    QApplication::setActiveWindow(scan);
    scanCode(scan, code);

    QCOMPARE(logLines(scan).value(0), logLine);
    QCOMPARE(child<QFrame>(scan, "frame_Duplicate")->isVisible(), logLine.contains("already there"));
    QCOMPARE(storedIsbns(), isbns);
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(questions.titles(), QStringList());
}

void TestScan::toCompleteShowsBooksWithOnlyAnIsbn_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown"); // ids, with "To complete" on
    QTest::addColumn<QString>("count");
    // 1 title and ISBN, 2 ISBN only, 3 title only, 4 a blank title and an ISBN, 5 nothing but
    // a blank ISBN, 6 ISBN only, another publisher.
    QTest::newRow("alone") << "" << QStringList{"2", "4", "6"} << "3 of 6 books";
    QTest::newRow("with a text") << "Znak" << QStringList{"6"} << "1 of 6 books";
    QTest::newRow("with an ISBN-10") << "8374805722" << QStringList{"2"} << "1 of 6 books";
}

// The books stored by ISBN alone are found again to be completed by hand.
void TestScan::toCompleteShowsBooksWithOnlyAnIsbn()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    QFETCH(QString, count);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook({{"tytul", "Lalka"}, {"ISBN", "978-83-01-00000-4"}}, 1);
    Fixture::addBook(QMap<QString, QString>{{"ISBN", "978-83-7480-572-8"}}, 2);
    Fixture::addBook(QMap<QString, QString>{{"tytul", "Faraon"}}, 3);
    Fixture::addBook({{"tytul", "  "}, {"ISBN", "9780306406157"}}, 4);
    Fixture::addBook(QMap<QString, QString>{{"ISBN", " "}}, 5);
    Fixture::addBook({{"ISBN", "978-1-84356-028-9"}, {"wydawnictwo", "Znak"}}, 6);
    Quillmere w;
    w.show();
    auto *toComplete = w.findChild<QCheckBox *>(QStringLiteral("checkBox_ToComplete"));
    QCOMPARE(toComplete->text(), QStringLiteral("To complete"));
    lineEdit(w, "lineEdit_Filter")->setText(filter);
    QTest::mouseClick(toComplete, Qt::LeftButton, Qt::NoModifier, QPoint(8, toComplete->height() / 2));
    QVERIFY(toComplete->isChecked());
    QTRY_COMPARE(listIds(w), shown);
    auto *label = w.findChild<QLabel *>(QStringLiteral("label_FilterCount"));
    QCOMPARE(label->text(), count);

    // A book scanned now joins them; completed, it leaves them.
    ScanWindow *scan = openScan(w);
    scanCode(scan, isbnOf("837480001"));
    if (filter.isEmpty())
        QTRY_COMPARE(listIds(w), shown + QStringList{"7"});
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    w.SetRecAkt(QStringLiteral("2"));
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("Emancypantki"));
    click(w, "pushButton_SAVE");
    QStringList left = shown;
    left.removeAll(QStringLiteral("2"));
    if (filter.isEmpty())
        left << QStringLiteral("7");
    QTRY_COMPARE(listIds(w), left);

    // Off again, the text alone filters.
    toComplete->click();
    QTRY_COMPARE(listIds(w).size(), filter.isEmpty() ? 7 : 1);
    QCOMPARE(label->isVisible(), !filter.isEmpty());
}

void TestScan::formIsbnFieldWarnsAndStillSaves_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("toolTip"); // empty: no warning
    QTest::newRow("valid ISBN-13") << "978-83-7480-572-8" << "";
    QTest::newRow("valid ISBN-10") << "0-306-40615-2" << "";
    QTest::newRow("wrong check digit") << "978-83-7480-572-7"
                                       << "978-83-7480-572-7: the check digit should be 8 — typed wrong?";
    QTest::newRow("old catalogue's note") << "brak" << "brak: an ISBN holds only digits (an ISBN-10 may end in X)";
    QTest::newRow("empty") << "" << "";
}

// Leaving the ISBN field checks it; the warning never keeps the book from being saved.
void TestScan::formIsbnFieldWarnsAndStillSaves()
{
    QFETCH(QString, typed);
    QFETCH(QString, toolTip);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    Fixture::addBook(QStringLiteral("Faraon"), 2);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QLineEdit *isbn = lineEdit(w, "lineEdit_ISBN");
    const QColor normal = isbn->palette().color(QPalette::Base);
    isbn->setFocus();
    QTest::keyClicks(isbn, typed);
    QTest::keyClick(isbn, Qt::Key_Tab);
    QVERIFY(!isbn->hasFocus());
    QCOMPARE(isbn->toolTip(), toolTip);
    QCOMPARE(IsbnFieldCheck::warns(isbn), !toolTip.isEmpty());
    QCOMPARE(isbn->palette().color(QPalette::Base) != normal, !toolTip.isEmpty());

    click(w, "pushButton_SAVE");
    QCOMPARE(Fixture::book(1).value("ISBN"), typed);
    QCOMPARE(boxes.titles(), QStringList());
    // Another book shown has no warning until the field is left again.
    w.SetRecAkt(QStringLiteral("2"));
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("Faraon"));
    QVERIFY(!IsbnFieldCheck::warns(isbn));
    QCOMPARE(isbn->palette().color(QPalette::Base), normal);
}

QTEST_MAIN(TestScan)
#include "tst_scan.moc"
