// The print options dialog and the report it writes to wydruk.html and prints.
//
// The print dialog is always replaced by a recording runner, so no test opens a real one.
// Expected reports are assembled here from the fixture's own data and literal pieces.

#include "testsupport.h"

#include "core/settings/maker.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/common/questionbox.h"
#include "forms/print/drukuj.h"
#include "forms/print/printdialogseam.h"
#include "core/report/report.h"
#include "core/store/catalogue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTest>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <QTranslator>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Fields = QMap<QString, QString>;

// ---- The catalogue the tests print -------------------------------------------------------

struct Book
{
    int id = 0;
    QMap<QString, QString> fields; // column -> value; missing columns are empty
    QList<QStringList> authors;
    QList<QStringList> editions;
    QList<QStringList> borrows;
};

QList<Book> fixtureBooks()
{
    Book first;
    first.id = 1;
    for (const QString &column : Fixture::bookColumns())
        first.fields.insert(column, column + QStringLiteral("-1"));
    first.fields.insert(QStringLiteral("tytul"), QStringLiteral("Pan Tadeusz"));
    first.authors = {{"Adam Mickiewicz", "polska", "poezja", "wszystkie"}};
    first.borrows = {{"Jan", "2020-01-01", "2020-02-01", "dobry", "dobry"},
                     {"Ewa", "2021-03-03", "", "dobry", ""}};

    Book second;
    second.id = 2;
    second.fields = {{"tytul", "Lalka"}, {"gatunek", "powieść"}, {"ISBN", "83-01"}};
    second.authors = {{"Bolesław Prus", "polska", "proza", "1-3"},
                      {"Redaktor", "", "przypisy", "przypisy"}};
    second.editions = {{"1890", "Gebethner", "polski", "1", "Polska"},
                       {"1972", "PIW", "polski", "12", "Polska"}};

    Book fifth;
    fifth.id = 5;
    fifth.fields = {{"tytul", "Quo vadis"}, {"rok_wyd", "1896"}};

    return {first, second, fifth};
}

// Writes the fixture books; detail rows go in round-robin across the books, so each
// book's entries are not stored next to each other. Two rows belong to no printed book.
void writeFixtureCatalogue()
{
    Fixture::createCatalogue();
    const QList<Book> books = fixtureBooks();
    for (const Book &book : books)
        Fixture::addBook(book.fields, book.id);
    for (int round = 0; round < 2; ++round) {
        for (const Book &book : books) {
            if (round < book.authors.size())
                Fixture::addAuthor(book.id, book.authors[round]);
            if (round < book.editions.size())
                Fixture::addEdition(book.id, book.editions[round]);
            if (round < book.borrows.size())
                Fixture::addBorrow(book.id, book.borrows[round]);
        }
        Fixture::addAuthor(99, {"Orphan", "x", "x", "x"});
    }
    Fixture::exec(QStringLiteral("INSERT INTO qmrp (id_m, wyd) VALUES (NULL, 'Nobody')"));
}

Book fixtureBook(int id)
{
    for (const Book &book : fixtureBooks()) {
        if (book.id == id)
            return book;
    }
    return Book();
}

// ---- The expected report -----------------------------------------------------------------

using Translate = std::function<QString(const QString &)>;

QString untranslated(const QString &text)
{
    return text;
}

const QStringList BookColumns = {
    "tytul_oryg",    "gatunek",     "ilosc",       "rok_wyd",    "wydawnictwo", "jezyk_wydania",
    "opis",          "WL_ImieNazw", "WL_Adres",    "MZ_Nazwa",   "MZ_Adres",    "MZ_WWW",
    "INFO_IloscStr", "INFO_Format", "INFO_Oprawa", "INFO_Ocena", "ISBN"};
const QStringList BookLabels = {"Oryginalny tytuł",
                                "Gatunek",
                                "Ilość",
                                "Rok wydania",
                                "Wydawnictwo",
                                "Język wydania",
                                "Opis",
                                "Właściciel - Imię i nazwisko",
                                "Właściciel - Adres",
                                "Miejsce zakupu - Nazwa",
                                "Miejsce zakupu - Adres",
                                "Miejsce zakupu - WWW",
                                "Ilość stron",
                                "Format",
                                "Oprawa",
                                "Ocena książki",
                                "ISBN"};
const QStringList AuthorLabels = {"Imie i Nazwisko", "Narodowość", "Specjalność",
                                  "Napisane rozdziały"};
const QStringList EditionLabels = {"Data Wydania", "Wydawca", "Język wydania", "Numer Wydania",
                                   "Kraj Wydania"};
const QStringList BorrowLabels = {"Osoba wypożyczająca", "Data wypożyczenia", "Data oddania",
                                  "Stan przed wypożyczeniem", "Stan po oddaniu"};

QString expectedHead(const Translate &tr = untranslated)
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\"><html><head><title>") +
           tr(QStringLiteral("Quillmere Printing from database - ")) + Maker::webAddress() +
           QStringLiteral("</title><meta http-equiv=\"Content-Type\" content=\"text/html; "
                          "charset=utf-8\"><style type=\"text/css\">p {font-family: Verdana, "
                          "Arial, Helvetica, sans-serif;font-size: 12px;}</style></head><body>\n");
}

const QString ExpectedEnd = QStringLiteral("</body></html>");

QString row(const QString &label, const QString &value)
{
    return "<tr><td><p>" + label + "</p></td><td>" + value + "</td></tr>";
}

QString detailSection(const QString &heading, const QStringList &labels,
                      const QList<QStringList> &entries, const Translate &tr)
{
    QString text = heading + "</h1><table >";
    for (const QStringList &entry : entries) {
        for (int i = 0; i < labels.size(); ++i)
            text += row(tr(labels[i]), entry.value(i));
    }
    return text + "</table>";
}

struct Sections
{
    bool authors = false;
    bool editions = false;
    bool borrows = false;
};

QString expectedBlock(const Book &book, Sections sections, const Translate &tr = untranslated)
{
    QString text = "<h1>" + book.fields.value("tytul") + "</h1><table >";
    for (int i = 0; i < BookColumns.size(); ++i)
        text += row(tr(BookLabels[i]), book.fields.value(BookColumns[i]));
    text += "</table >";
    if (sections.authors)
        text += detailSection("<h1>Autorzy", AuthorLabels, book.authors, tr);
    if (sections.editions)
        text += detailSection("<h1>Wydawcy", EditionLabels, book.editions, tr);
    if (sections.borrows)
        text += detailSection("<h1>Bibliotekarz", BorrowLabels, book.borrows, tr);
    return text;
}

QString expectedReport(const QList<Book> &books, Sections sections)
{
    QString text = expectedHead();
    for (const Book &book : books)
        text += expectedBlock(book, sections);
    return text + ExpectedEnd;
}

// ---- Reading what was written and printed ------------------------------------------------

QString reportFile()
{
    QFile file(QStringLiteral("wydruk.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<no wydruk.html>");
    return QString::fromUtf8(file.readAll());
}

// Like QCOMPARE, but a mismatch names the first differing place of two long reports.
bool sameReport(const QString &actual, const QString &expected)
{
    if (actual == expected)
        return true;
    int at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    qWarning("reports differ at %d (lengths %d and %d)\n actual:   ...%s\n expected: ...%s", at,
             actual.size(), expected.size(), qPrintable(actual.mid(qMax(0, at - 40), 120)),
             qPrintable(expected.mid(qMax(0, at - 40), 120)));
    return false;
}

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const QByteArray marker("/Type /Page");
    int count = 0;
    for (int at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        if (bytes.mid(at + marker.size(), 1) != "s")
            ++count;
    }
    return count;
}

// The PDF's text as pdftotext reads it, each page's lines as they stand on the page.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                   path, QStringLiteral("-")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Whether `texts` appear in `text` one after another; names the first one missing.
bool inOrder(const QString &text, const QStringList &texts)
{
    int at = 0;
    for (const QString &wanted : texts) {
        const int found = text.indexOf(wanted, at);
        if (found < 0) {
            qWarning("\"%s\" not found after position %d of:\n%s", qPrintable(wanted), at,
                     qPrintable(text.mid(qMax(0, at - 200), 1500)));
            return false;
        }
        at = found + wanted.size();
    }
    return true;
}

// Peak resident memory of this process so far, in MB.
double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return -1;
}

// `count` books titled "Book 0001" ... with three fields and, each, one author and one
// borrow, written by SQLite itself so a large catalogue takes no time to make.
void writeNumberedBooks(int count)
{
    Fixture::createCatalogue();
    const QString numbers = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(count);
    Fixture::exec(numbers + QStringLiteral(
                      "INSERT INTO qmrmain (id, tytul, gatunek, opis, ISBN) SELECT i, "
                      "printf('Book %04d', i), 'powieść', printf('Description of book %04d, "
                      "long enough to take a line of its own on the page', i), printf('83-%06d', i) "
                      "FROM n"));
    Fixture::exec(numbers + QStringLiteral(
                      "INSERT INTO qmra (id_m, imie_nazw, narod, spec, rozdz) SELECT i, "
                      "printf('Author %04d', i), 'polska', 'proza', '1-3' FROM n"));
    Fixture::exec(numbers + QStringLiteral(
                      "INSERT INTO qmrb (id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd) "
                      "SELECT i, printf('Reader %04d', i), '2020-01-01', '', 'dobry', '' FROM n"));
}

// Stands in for the system print dialog: records each call and either cancels or accepts;
// with a PDF path it first points the printer at that file.
struct PrintRecorder
{
    PrintRecorder()
    {
        PrintDialogSeam::setRunner([this](QPrinter &printer, QWidget *parent) {
            ++calls;
            parents << parent;
            reportAtCall << reportFile();
            if (!pdfPath.isEmpty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdfPath);
            }
            printer.setCopyCount(copies);
            printer.setCollateCopies(collate);
            printer.setPageOrder(lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
            return accept;
        });
    }
    ~PrintRecorder()
    {
        PrintDialogSeam::setRunner(PrintDialogSeam::Runner());
        PrintDialogSeam::setPreviewRunner(PrintDialogSeam::PreviewRunner());
        PrintDialogSeam::setProgressObserver(PrintDialogSeam::ProgressObserver());
    }

    int calls = 0;
    QList<QWidget *> parents;
    QStringList reportAtCall;
    bool accept = false;
    QString pdfPath;
    // What the user chose in the dialog for copies.
    int copies = 1;
    bool collate = true;
    bool lastFirst = false;
};

// ---- Driving the dialog ------------------------------------------------------------------

enum Choice { NoScope, Current, All };

void choose(Drukuj &dialog, Choice choice, Sections sections, bool basic = false)
{
    if (choice == Current)
        dialog.findChild<QRadioButton *>("radioButton_CUR")->click();
    else if (choice == All)
        dialog.findChild<QRadioButton *>("radioButton_ALL")->click();
    dialog.findChild<QCheckBox *>("checkBox_AUTHORS")->setChecked(sections.authors);
    dialog.findChild<QCheckBox *>("checkBox_PUBS")->setChecked(sections.editions);
    dialog.findChild<QCheckBox *>("checkBox_BORROWS")->setChecked(sections.borrows);
    dialog.findChild<QCheckBox *>("checkBox_BASIC")->setChecked(basic);
}

void pressPrint(Drukuj &dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_PRINT"), Qt::LeftButton);
}

Sections allSections()
{
    Sections sections;
    sections.authors = sections.editions = sections.borrows = true;
    return sections;
}

QList<Drukuj *> printDialogs()
{
    QList<Drukuj *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Drukuj *>(widget))
            dialogs << dialog;
    }
    return dialogs;
}

} // namespace

Q_DECLARE_METATYPE(Choice)

class TestPrint : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The dialog.
    void form_data();
    void form();
    void freshDialog();
    void cancelClosesWithoutPrinting();

    // The report's content.
    void report_data();
    void report();
    void sectionsOfOneBook();
    void labelsAndTitleGoThroughTranslator();
    void valuesAreEscapedAndKeepEveryCharacter();
    void writerWritesIntoAnyStream();
    void booksOutOfIdOrderKeepTheirEntries();

    // Failures and edge cases.
    void neitherScopeDoesNothing();
    void noCurrentBook_data();
    void noCurrentBook();
    void catalogueCannotBeOpened_data();
    void catalogueCannotBeOpened();
    void booksStatementFails_data();
    void booksStatementFails();
    void detailStatementFails_data();
    void detailStatementFails();
    void bookDeletedAfterDialogOpened();
    void reportFileCannotBeCreated();
    void printingTwiceKeepsOnlySecondReport();

    // Printing.
    void acceptedPrintWritesPdf();
    void cancelledPrintKeepsFile();

    // Printing in pieces.
    void pdfHoldsEveryLabelAndValueInOrder_data();
    void pdfHoldsEveryLabelAndValueInOrder();
    void pagesAsTheWholeDocumentPrintsThem_data();
    void pagesAsTheWholeDocumentPrintsThem();
    void largeReportPrintsInBoundedMemory();
    void copiesAndPageOrder_data();
    void copiesAndPageOrder();
    void cancel_data();
    void cancel();
    void closingTheProgramStopsPrinting();
    void printoutOntoAFullDisk();
    void reportCutByAFullDiskIsNotPrinted();
    void leftoversInThePrintoutsFolderGo();

    // Choosing, and the preview.
    void printWaitsForAChoice();
    void previewShowsThePages();
    void longReportIsOfferedForPrinting_data();
    void longReportIsOfferedForPrinting();
    void mainWindowClosesWhileLongPreviewAsks();

    // From the main window.
    void openedFromMainWindowKeepsItsBook();
    void eachMenuUseOpensAnotherDialog();

private:
    // The print dialog, when it runs, is accepted (or cancelled) for printed.pdf in the
    // scratch folder, whose path this returns.
    QString printsToPdf(bool accept = true);

    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<PrintRecorder> m_print;
};

void TestPrint::init()
{
    m_dir.reset(new ScratchDir);
    m_boxes.reset(new BoxRecorder);
    m_print.reset(new PrintRecorder);
}

QString TestPrint::printsToPdf(bool accept)
{
    m_print->pdfPath = m_dir->filePath(QStringLiteral("printed.pdf"));
    m_print->accept = accept;
    return m_print->pdfPath;
}

void TestPrint::cleanup()
{
    for (Drukuj *dialog : printDialogs())
        delete dialog;
    m_print.reset();
    const QStringList titles = m_boxes->titles();
    m_boxes.reset();
    m_dir.reset();
    // Printing shows no failure box but those a test looked at and cleared.
    QCOMPARE(titles, QStringList());
}

void TestPrint::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parentName");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("groupBox") << "groupBox"
                              << "QGroupBox"
                              << "Drukuj" << QRect(12, 12, 389, 80)
                              << "Select how many book records to print";
    QTest::newRow("radioButton_ALL") << "radioButton_ALL"
                                     << "QRadioButton"
                                     << "groupBox" << QRect(24, 28, 82, 17) << "All";
    QTest::newRow("radioButton_CUR") << "radioButton_CUR"
                                     << "QRadioButton"
                                     << "groupBox" << QRect(260, 28, 101, 17) << "Current record";
    QTest::newRow("groupBox_2") << "groupBox_2"
                                << "QGroupBox"
                                << "Drukuj" << QRect(12, 100, 389, 113)
                                << "Select what data to print";
    QTest::newRow("checkBox_BASIC")
        << "checkBox_BASIC"
        << "QCheckBox"
        << "groupBox_2" << QRect(12, 28, 317, 17) << "Basic information";
    QTest::newRow("checkBox_BORROWS")
        << "checkBox_BORROWS"
        << "QCheckBox"
        << "groupBox_2" << QRect(12, 48, 109, 17) << "Borrows register";
    QTest::newRow("checkBox_AUTHORS") << "checkBox_AUTHORS"
                                      << "QCheckBox"
                                      << "groupBox_2" << QRect(12, 68, 70, 17) << "Authors";
    QTest::newRow("checkBox_PUBS") << "checkBox_PUBS"
                                   << "QCheckBox"
                                   << "groupBox_2" << QRect(12, 88, 77, 17) << "Publishings";
    QTest::newRow("pushButton_CANCEL") << "pushButton_CANCEL"
                                       << "QPushButton"
                                       << "Drukuj" << QRect(324, 220, 75, 23) << "Cancel";
    QTest::newRow("pushButton_PRINT") << "pushButton_PRINT"
                                      << "QPushButton"
                                      << "Drukuj" << QRect(244, 220, 75, 23) << "Print";
    QTest::newRow("pushButton_PREVIEW") << "pushButton_PREVIEW"
                                        << "QPushButton"
                                        << "Drukuj" << QRect(164, 220, 75, 23) << "Preview";
    QTest::newRow("label_CHOOSE") << "label_CHOOSE"
                                  << "QLabel"
                                  << "groupBox" << QRect(24, 52, 345, 17)
                                  << "Choose what to print";
}

void TestPrint::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, parentName);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    Drukuj dialog(nullptr, Qt::WindowFlags(), 0);
    QWidget *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), qPrintable(className));
    QCOMPARE(widget->parent()->objectName(), parentName);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(box->title(), text);
    else
        QCOMPARE(widget->property("text").toString(), text);
}

void TestPrint::freshDialog()
{
    Drukuj dialog(nullptr, Qt::WindowFlags(), 7);
    QCOMPARE(dialog.objectName(), QStringLiteral("Drukuj"));
    QCOMPARE(dialog.metaObject()->className(), "Drukuj");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("QMR - Drukuj"));
    QCOMPARE(dialog.size(), QSize(410, 258));
    QVERIFY(!dialog.layout());
    QCOMPARE(dialog.recordId(), 7);

    // Nothing is chosen, Print is the default button (Enter prints), and Print is bold.
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
        QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));
        if (auto *push = qobject_cast<QPushButton *>(button))
            QCOMPARE(push->isDefault(), push->objectName() == QLatin1String("pushButton_PRINT"));
    }
    const QFont printFont = dialog.findChild<QPushButton *>("pushButton_PRINT")->font();
    QVERIFY(printFont.bold());
    QCOMPARE(printFont.weight(), 75);
    QVERIFY(!dialog.findChild<QPushButton *>("pushButton_CANCEL")->font().bold());

    // The two scope buttons exclude each other; the check boxes do not.
    auto *all = dialog.findChild<QRadioButton *>("radioButton_ALL");
    auto *current = dialog.findChild<QRadioButton *>("radioButton_CUR");
    all->click();
    current->click();
    QVERIFY(current->isChecked());
    QVERIFY(!all->isChecked());
    for (const char *name :
         {"checkBox_BASIC", "checkBox_BORROWS", "checkBox_AUTHORS", "checkBox_PUBS"})
        dialog.findChild<QCheckBox *>(name)->click();
    for (const char *name :
         {"checkBox_BASIC", "checkBox_BORROWS", "checkBox_AUTHORS", "checkBox_PUBS"})
        QVERIFY2(dialog.findChild<QCheckBox *>(name)->isChecked(), name);
}

void TestPrint::cancelClosesWithoutPrinting()
{
    writeFixtureCatalogue();
    QFile old(QStringLiteral("wydruk.html"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.isModal());
    choose(dialog, All, allSections());
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_CANCEL"), Qt::LeftButton);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(m_print->calls, 0);
    QCOMPARE(reportFile(), QStringLiteral("old report"));
}

void TestPrint::report_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<int>("recId");
    QTest::addColumn<bool>("authors");
    QTest::addColumn<bool>("editions");
    QTest::addColumn<bool>("borrows");
    QTest::addColumn<bool>("basic");

    const QList<QPair<Choice, int>> scopes = {{Current, 1}, {Current, 2}, {All, 1}};
    for (const auto &scope : scopes) {
        for (int mask = 0; mask < 8; ++mask) {
            const bool authors = mask & 1;
            const bool editions = mask & 2;
            const bool borrows = mask & 4;
            // "Basic information" changes nothing, ticked or not.
            const bool basic = scope.second == 1;
            const QString name = QStringLiteral("%1 %2:%3%4%5")
                                     .arg(scope.first == Current ? "current" : "all")
                                     .arg(scope.second)
                                     .arg(authors ? " authors" : "")
                                     .arg(editions ? " editions" : "")
                                     .arg(borrows ? " borrows" : "");
            QTest::newRow(qPrintable(name))
                << scope.first << scope.second << authors << editions << borrows << basic;
        }
    }
}

void TestPrint::report()
{
    QFETCH(Choice, choice);
    QFETCH(int, recId);
    QFETCH(bool, authors);
    QFETCH(bool, editions);
    QFETCH(bool, borrows);
    QFETCH(bool, basic);
    writeFixtureCatalogue();
    Sections sections;
    sections.authors = authors;
    sections.editions = editions;
    sections.borrows = borrows;

    Drukuj dialog(nullptr, Qt::WindowFlags(), recId);
    dialog.show();
    choose(dialog, choice, sections, basic);
    pressPrint(dialog);

    const QList<Book> books = choice == All ? fixtureBooks() : QList<Book>{fixtureBook(recId)};
    const QString expected = expectedReport(books, sections);
    QVERIFY(sameReport(reportFile(), expected));
    // The print step got the finished file, as a child of the options dialog, which stays open.
    QCOMPARE(m_print->calls, 1);
    QCOMPARE(m_print->parents.first(), &dialog);
    QVERIFY(sameReport(m_print->reportAtCall.first(), expected));
    QVERIFY(dialog.isVisible());
}

void TestPrint::sectionsOfOneBook()
{
    writeFixtureCatalogue();
    Drukuj dialog(nullptr, Qt::WindowFlags(), 2);
    choose(dialog, Current, allSections());
    pressPrint(dialog);
    const QString report = reportFile();

    // Two editions make ten rows in one table, the first edition's five first.
    const QString editionsStart = "<h1>Wydawcy</h1><table >";
    const int from = report.indexOf(editionsStart);
    QVERIFY(from > 0);
    const int to = report.indexOf("</table>", from);
    const QString editions = report.mid(from, to - from);
    QCOMPARE(editions.count("<tr>"), 10);
    QVERIFY(editions.indexOf("Gebethner") < editions.indexOf("PIW"));
    // No loans: the heading and an empty table close the block.
    QVERIFY(report.endsWith("<h1>Bibliotekarz</h1><table ></table></body></html>"));
    // The basic section closes with a blank before the bracket, the detail sections without.
    QCOMPARE(report.count("</table >"), 1);
    QCOMPARE(report.count("</table>"), 3);
    QVERIFY(report.indexOf("<h1>Autorzy") < report.indexOf("<h1>Wydawcy"));
    QVERIFY(report.indexOf("<h1>Wydawcy") < report.indexOf("<h1>Bibliotekarz"));
    // Rows belonging to no book, or to another book, never show.
    QVERIFY(!report.contains("Orphan"));
    QVERIFY(!report.contains("Nobody"));
    QVERIFY(!report.contains("Mickiewicz"));
}

void TestPrint::labelsAndTitleGoThroughTranslator()
{
    writeFixtureCatalogue();
    MarkingTranslator translator("Drukuj", QStringLiteral("[D]"));
    MarkingTranslator otherContext("About", QStringLiteral("[A]"));
    QApplication::installTranslator(&otherContext);
    QApplication::installTranslator(&translator);

    {
        Drukuj dialog(nullptr, Qt::WindowFlags(), 2);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("[D]QMR - Drukuj"));
        QCOMPARE(dialog.findChild<QGroupBox *>("groupBox_2")->title(),
                 QStringLiteral("[D]Select what data to print"));
        QCOMPARE(dialog.findChild<QRadioButton *>("radioButton_CUR")->text(),
                 QStringLiteral("[D]Current record"));
        QCOMPARE(dialog.findChild<QPushButton *>("pushButton_PRINT")->text(),
                 QStringLiteral("[D]Print"));
        choose(dialog, Current, allSections());
        pressPrint(dialog);
    }
    QApplication::removeTranslator(&translator);
    QApplication::removeTranslator(&otherContext);

    // Labels and the page title are translated, the section headings are not.
    const Translate mark = [](const QString &text) { return QStringLiteral("[D]") + text; };
    const QString expected =
        expectedHead(mark) + expectedBlock(fixtureBook(2), allSections(), mark) + ExpectedEnd;
    QVERIFY(sameReport(reportFile(), expected));
}

void TestPrint::valuesAreEscapedAndKeepEveryCharacter()
{
    Fixture::createCatalogue();
    const QString title = QStringLiteral("<b>Tom & \"Jerry\"</b>");
    const QString description = QStringLiteral("first line\nsecond <i>line</i>");
    const QString polish = QStringLiteral("Zażółć gęślą jaźń");
    const QString cyrillic = QStringLiteral("Война и мир");
    const QString emoji = QStringLiteral("📚 and 🙂");
    const QString author = QStringLiteral("O'Brien <script>&amp;</script>");
    Fixture::addBook(Fields{{"tytul", title},
                            {"opis", description},
                            {"gatunek", polish},
                            {"tytul_oryg", cyrillic},
                            {"ISBN", emoji}},
                     3);
    Fixture::addAuthor(3, {author, polish, cyrillic, emoji});

    Drukuj dialog(nullptr, Qt::WindowFlags(), 3);
    choose(dialog, Current, allSections());
    pressPrint(dialog);

    const QString report = reportFile();
    QVERIFY(report.contains("<h1>&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;</h1>"));
    QVERIFY(report.contains(row("Opis", "first line\nsecond &lt;i&gt;line&lt;/i&gt;")));
    QVERIFY(report.contains(row("Gatunek", polish)));
    QVERIFY(report.contains(row("Oryginalny tytuł", cyrillic)));
    QVERIFY(report.contains(row("ISBN", emoji)));
    QVERIFY(
        report.contains(row("Imie i Nazwisko", "O'Brien &lt;script&gt;&amp;amp;&lt;/script&gt;")));
    // Two line breaks in all: the one after the head and the one in the description.
    QCOMPARE(report.count(QLatin1Char('\n')), 2);

    // What the renderer makes of the file holds every value as it is stored.
    QTextDocument document;
    document.setHtml(report);
    const QString shown = document.toPlainText();
    QVERIFY2(shown.contains(title), qPrintable(shown.left(200)));
    QVERIFY(shown.contains(QStringLiteral("first line second <i>line</i>")));
    for (const QString &value : {polish, cyrillic, emoji, author})
        QVERIFY2(shown.contains(value), qPrintable(value));
}

void TestPrint::writerWritesIntoAnyStream()
{
    writeFixtureCatalogue();
    Sections sections;
    sections.editions = true;
    sections.borrows = true;
    ReportWriter::Sections chosen;
    chosen.editions = true;
    chosen.borrows = true;

    QString all;
    {
        QTextStream out(&all);
        ReportWriter writer(out, chosen);
        QVERIFY(writer.write(ReportWriter::AllBooks, 5));
    }
    QVERIFY(sameReport(all, expectedReport(fixtureBooks(), sections)));

    // Piece by piece, on a connection the caller holds open.
    QString one;
    {
        CatalogueConnection catalogue;
        QVERIFY(catalogue.isOpen());
        QTextStream out(&one);
        ReportWriter writer(out, chosen);
        writer.writeHead();
        QVERIFY(writer.writeCurrentBook(catalogue.database(), 1));
        writer.writeEnd();
    }
    QVERIFY(sameReport(one, expectedReport({fixtureBook(1)}, sections)));
    QVERIFY(!QFile::exists("wydruk.html"));
}

void TestPrint::booksOutOfIdOrderKeepTheirEntries()
{
    writeFixtureCatalogue();
    // A view that returns the books by title: ids 2, 1, 5.
    Fixture::exec(QStringLiteral("ALTER TABLE qmrmain RENAME TO books_by_id"));
    Fixture::exec(
        QStringLiteral("CREATE VIEW qmrmain AS SELECT * FROM books_by_id ORDER BY tytul"));

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, allSections());
    pressPrint(dialog);

    const QList<Book> books = {fixtureBook(2), fixtureBook(1), fixtureBook(5)};
    QVERIFY(sameReport(reportFile(), expectedReport(books, allSections())));
}

void TestPrint::neitherScopeDoesNothing()
{
    writeFixtureCatalogue();
    QFile old(QStringLiteral("wydruk.html"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old report");
    old.close();

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    choose(dialog, NoScope, allSections(), true);
    // Neither a click nor Enter (Print is the default button) does anything.
    pressPrint(dialog);
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_PREVIEW"), Qt::LeftButton);

    QCOMPARE(reportFile(), QStringLiteral("old report"));
    QCOMPARE(m_print->calls, 0);
}

void TestPrint::noCurrentBook_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::newRow("current") << Current;
    QTest::newRow("all") << All;
}

void TestPrint::noCurrentBook()
{
    QFETCH(Choice, choice);
    writeFixtureCatalogue();
    Drukuj dialog(nullptr, Qt::WindowFlags(), 0);
    choose(dialog, choice, allSections());
    pressPrint(dialog);

    QCOMPARE(reportFile(), expectedHead() + ExpectedEnd);
    QCOMPARE(m_print->calls, 1);
}

void TestPrint::catalogueCannotBeOpened_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<bool>("printed");
    QTest::newRow("current: head only, not printed") << Current << false;
    QTest::newRow("all: empty report, printed") << All << true;
}

void TestPrint::catalogueCannotBeOpened()
{
    QFETCH(Choice, choice);
    QFETCH(bool, printed);
    // A directory in the catalogue's place cannot be opened as a database.
    QVERIFY(QDir().mkdir(QStringLiteral("qmrmain.db")));

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, choice, allSections());
    pressPrint(dialog);

    QCOMPARE(reportFile(), expectedHead() + (printed ? ExpectedEnd : QString()));
    QCOMPARE(m_print->calls, printed ? 1 : 0);
}

void TestPrint::booksStatementFails_data()
{
    noCurrentBook_data();
}

void TestPrint::booksStatementFails()
{
    QFETCH(Choice, choice);
    // An empty file is a database without tables.
    QFile empty(QStringLiteral("qmrmain.db"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, choice, allSections());
    pressPrint(dialog);

    QCOMPARE(reportFile(), expectedHead() + ExpectedEnd);
    QCOMPARE(m_print->calls, 1);
}

void TestPrint::detailStatementFails_data()
{
    noCurrentBook_data();
}

void TestPrint::detailStatementFails()
{
    QFETCH(Choice, choice);
    writeFixtureCatalogue();
    Fixture::exec(QStringLiteral("DROP TABLE qmrp"));

    Drukuj dialog(nullptr, Qt::WindowFlags(), 2);
    choose(dialog, choice, allSections());
    pressPrint(dialog);

    // The editions section goes, heading included; the others stay.
    Sections remaining = allSections();
    remaining.editions = false;
    const QList<Book> books = choice == All ? fixtureBooks() : QList<Book>{fixtureBook(2)};
    QVERIFY(sameReport(reportFile(), expectedReport(books, remaining)));
    QCOMPARE(m_print->calls, 1);
}

void TestPrint::bookDeletedAfterDialogOpened()
{
    writeFixtureCatalogue();
    Drukuj dialog(nullptr, Qt::WindowFlags(), 2);
    dialog.show();
    for (const char *table :
         {"qmrmain WHERE id", "qmra WHERE id_m", "qmrp WHERE id_m", "qmrb WHERE id_m"})
        Fixture::exec(QStringLiteral("DELETE FROM %1 = 2").arg(QLatin1String(table)));
    choose(dialog, Current, allSections());
    pressPrint(dialog);

    // The block is still written, every value empty and every table without entries.
    Book gone;
    gone.id = 2;
    QVERIFY(sameReport(reportFile(), expectedReport({gone}, allSections())));
    QCOMPARE(m_print->calls, 1);
}

void TestPrint::reportFileCannotBeCreated()
{
    writeFixtureCatalogue();
    QVERIFY(QDir().mkdir(QStringLiteral("wydruk.html")));

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, allSections());
    pressPrint(dialog);

    // The report cannot take its place: the box says so, and nothing is printed.
    QVERIFY(QFileInfo(QStringLiteral("wydruk.html")).isDir());
    QCOMPARE(m_print->calls, 0);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].title, QStringLiteral("Print failed"));
    QCOMPARE(m_boxes->boxes[0].text,
             QStringLiteral("The report wydruk.html could not be written: Is a directory"));
    m_boxes->clear();
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{"qmrmain.db"});
}

void TestPrint::printingTwiceKeepsOnlySecondReport()
{
    writeFixtureCatalogue();
    Drukuj dialog(nullptr, Qt::WindowFlags(), 5);
    dialog.show();
    Sections authors;
    authors.authors = true;
    choose(dialog, All, authors);
    pressPrint(dialog);
    QVERIFY(sameReport(reportFile(), expectedReport(fixtureBooks(), authors)));

    // The dialog kept its choices; the catalogue changed in between.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.findChild<QRadioButton *>("radioButton_ALL")->isChecked());
    Fixture::exec(QStringLiteral("UPDATE qmrmain SET rok_wyd = '1901' WHERE id = 5"));
    dialog.findChild<QRadioButton *>("radioButton_CUR")->click();
    pressPrint(dialog);

    Book fifth = fixtureBook(5);
    fifth.fields.insert("rok_wyd", "1901");
    QVERIFY(sameReport(reportFile(), expectedReport({fifth}, authors)));
    QCOMPARE(m_print->calls, 2);
}

void TestPrint::acceptedPrintWritesPdf()
{
    Fixture::createCatalogue();
    Fixture::addBook(
        Fields{{"tytul", "<b>Tom & \"Jerry\"</b>"}, {"opis", "Zażółć gęślą jaźń\nВойна и мир 📚"}},
        1);
    Fixture::addBorrow(1, {"Ewa <ewa@example.org>", "2021", "", "ok", ""});
    const QString pdf = printsToPdf();

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, Current, allSections());
    pressPrint(dialog);

    QCOMPARE(m_print->calls, 1);
    QVERIFY(QFile::exists(pdf));
    QVERIFY2(pdfPageCount(pdf) >= 1, qPrintable(QString::number(pdfPageCount(pdf))));
    // The file stays after printing.
    QVERIFY(reportFile().contains("Zażółć gęślą jaźń\nВойна и мир 📚"));
    QVERIFY(reportFile().contains("Ewa &lt;ewa@example.org&gt;"));
}

void TestPrint::cancelledPrintKeepsFile()
{
    writeFixtureCatalogue();
    const QString pdf = printsToPdf(false);

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, allSections());
    pressPrint(dialog);

    QCOMPARE(m_print->calls, 1);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(sameReport(reportFile(), expectedReport(fixtureBooks(), allSections())));
}

void TestPrint::pdfHoldsEveryLabelAndValueInOrder_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::newRow("one book") << Current;
    QTest::newRow("three books") << All;
}

void TestPrint::pdfHoldsEveryLabelAndValueInOrder()
{
    QFETCH(Choice, choice);
    writeFixtureCatalogue();
    const QString pdf = printsToPdf();

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, choice, allSections());
    pressPrint(dialog);

    // Every label and value of every block, in the order the report holds them.
    const QList<Book> books = choice == All ? fixtureBooks() : QList<Book>{fixtureBook(1)};
    QStringList expected;
    const auto entries = [&expected](const QString &heading, const QStringList &labels,
                                     const QList<QStringList> &rows) {
        expected << heading;
        for (const QStringList &entry : rows) {
            for (int i = 0; i < labels.size(); ++i)
                expected << labels[i] << entry.value(i);
        }
    };
    for (const Book &book : books) {
        expected << book.fields.value("tytul");
        for (int i = 0; i < BookColumns.size(); ++i)
            expected << BookLabels[i] << book.fields.value(BookColumns[i]);
        entries("Autorzy", AuthorLabels, book.authors);
        entries("Wydawcy", EditionLabels, book.editions);
        entries("Bibliotekarz", BorrowLabels, book.borrows);
    }
    expected.removeAll(QString());
    const QString text = pdfText(pdf);
    QVERIFY(inOrder(text, expected));
    // Each book's title once: no line is printed twice across a page break.
    for (const Book &book : books)
        QCOMPARE(text.count(book.fields.value("tytul")), 1);
}

void TestPrint::pagesAsTheWholeDocumentPrintsThem_data()
{
    pdfHoldsEveryLabelAndValueInOrder_data();
}

// For one book and for a few, the pages printed in pieces are the pages the whole report
// makes as one rich-text document (as printing worked before it went in pieces).
void TestPrint::pagesAsTheWholeDocumentPrintsThem()
{
    QFETCH(Choice, choice);
    writeFixtureCatalogue();
    const QString pdf = printsToPdf();
    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, choice, allSections());
    pressPrint(dialog);

    const QString whole = m_dir->filePath("whole.pdf");
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(whole);
        QTextDocument document;
        document.setHtml(reportFile());
        document.print(&printer);
    }
    QCOMPARE(pdfPageCount(pdf), pdfPageCount(whole));
    QCOMPARE(pdfText(pdf), pdfText(whole));
}

void TestPrint::largeReportPrintsInBoundedMemory()
{
    writeNumberedBooks(2000);
    const QString pdf = printsToPdf();
    Sections sections;
    sections.authors = sections.borrows = true;
    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, sections);
    pressPrint(dialog);

    const int pages = pdfPageCount(pdf);
    const double peak = peakMemoryMb();
    const QString text = pdfText(pdf);
    qInfo("2,000 books: %d pages, wydruk.html %.1f MB, peak memory %.0f MB", pages,
          QFileInfo(QStringLiteral("wydruk.html")).size() / 1048576.0, peak);
    // Measured here: 43-46 MB for this whole test process, which does not grow with the
    // books; the same report laid out as one document took 245 MB (and 6 GB at 100,000).
    QVERIFY2(peak > 0 && peak < 100, qPrintable(QString::number(peak)));

    // Every book once, in order: no line is cut by a page break or printed twice.
    QStringList titles;
    for (int i = 1; i <= 2000; ++i)
        titles << QStringLiteral("Book %1").arg(i, 4, 10, QLatin1Char('0'));
    QVERIFY(inOrder(text, titles));
    QCOMPARE(text.count(QStringLiteral("Book ")), 2000);
    QCOMPARE(text.count(QStringLiteral("Description of book")), 2000);
    QCOMPARE(text.count(QStringLiteral("Reader ")), 2000);

    // Half the books take half the pages.
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id > 1000"));
    pressPrint(dialog);
    const int half = pdfPageCount(pdf);
    QVERIFY2(half > 1 && qAbs(2 * half - pages) <= 2,
             qPrintable(QStringLiteral("%1 and %2 pages").arg(half).arg(pages)));
}

void TestPrint::copiesAndPageOrder_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("collate");
    QTest::addColumn<bool>("lastFirst");
    QTest::addColumn<int>("books"); // 0: the fixture's three
    QTest::newRow("two, collated") << 2 << true << false << 0;
    QTest::newRow("three, collated") << 3 << true << false << 0;
    QTest::newRow("two, each page twice") << 2 << false << false << 0;
    QTest::newRow("last page first") << 1 << true << true << 0;
    QTest::newRow("last page first, two collated") << 2 << true << true << 0;
    QTest::newRow("last page first, each page twice") << 2 << false << true << 0;
    QTest::newRow("last page first, 150 books") << 1 << true << true << 150;
}

// A PDF cannot make copies itself: the pages are printed again, the whole report at a time
// (collated) or each page before the next. Last page first prints the same pages backwards.
void TestPrint::copiesAndPageOrder()
{
    QFETCH(int, copies);
    QFETCH(bool, collate);
    QFETCH(bool, lastFirst);
    QFETCH(int, books);
    if (books > 0)
        writeNumberedBooks(books);
    else
        writeFixtureCatalogue();
    const QString pdf = printsToPdf();
    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, allSections());
    pressPrint(dialog);
    QStringList once = pdfText(pdf).split(QLatin1Char('\f'));
    once.removeLast(); // what follows the last page's end
    QVERIFY2(once.size() >= 2, qPrintable(QString::number(once.size())));

    m_print->copies = copies;
    m_print->collate = collate;
    m_print->lastFirst = lastFirst;
    pressPrint(dialog);
    if (lastFirst)
        std::reverse(once.begin(), once.end());

    QStringList expected;
    for (int copy = 0; collate && copy < copies; ++copy)
        expected += once;
    for (int page = 0; !collate && page < once.size(); ++page) {
        for (int copy = 0; copy < copies; ++copy)
            expected << once[page];
    }
    QStringList printed = pdfText(pdf).split(QLatin1Char('\f'));
    printed.removeLast();
    QCOMPARE(pdfPageCount(pdf), copies * once.size());
    QCOMPARE(printed, expected);
}

void TestPrint::cancel_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("while writing") << "Writing the report";
    QTest::newRow("while printing") << "Printing book";
}

void TestPrint::cancel()
{
    QFETCH(QString, step);
    writeNumberedBooks(2000);
    const QString pdf = printsToPdf();
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file of that name");
    old.close();
    QStringList labels;
    PrintDialogSeam::setProgressObserver([&](QProgressDialog &progress, int done, int total) {
        labels << progress.labelText();
        QCOMPARE(total, 2000);
        if (progress.labelText().startsWith(step) && done >= 300)
            progress.cancel();
    });

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    dialog.show();
    choose(dialog, All, allSections());
    pressPrint(dialog);

    QVERIFY(labels.contains(step + (step.startsWith("Printing") ? " 300 of 2,000"
                                                                 : ": book 300 of 2,000")) ||
            !labels.filter(step).isEmpty());
    // It stopped there: the older PDF is as it was, and no unfinished file is left.
    QCOMPARE(labels.last().left(step.size()), step);
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an older file of that name"));
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden),
             QStringList() << "printed.pdf" << "qmrmain.db"
                           << (step.startsWith("Printing") ? QStringList{"wydruk.html"}
                                                           : QStringList()));
    QCOMPARE(m_print->calls, step.startsWith("Printing") ? 1 : 0);
    if (step.startsWith("Printing"))
        QVERIFY(reportFile().endsWith("</body></html>"));
    QVERIFY(dialog.isVisible());

    // The next print goes through.
    PrintDialogSeam::setProgressObserver(PrintDialogSeam::ProgressObserver());
    pressPrint(dialog);
    QVERIFY(reportFile().endsWith("</body></html>"));
    QVERIFY(pdfPageCount(pdf) > 100);
}

void TestPrint::closingTheProgramStopsPrinting()
{
    writeNumberedBooks(2000);
    const QString pdf = printsToPdf();
    Quillmere window;
    window.show();
    window.findChild<QAction *>("actionDrukuj")->trigger();
    QPointer<Drukuj> dialog = printDialogs().value(0);
    QVERIFY(dialog);
    auto *title = window.findChild<QLineEdit *>("lineEdit_Tytul");
    title->end(false);
    QTest::keyClicks(title, " edited");
    choose(*dialog, All, allSections());

    // What a termination signal does (the program's main connects it to this), while pages
    // are printed.
    int steps = 0;
    PrintDialogSeam::setProgressObserver([&](QProgressDialog &progress, int, int) {
        if (progress.labelText().startsWith("Printing") && ++steps == 2)
            QApplication::closeAllWindows();
    });
    pressPrint(*dialog);

    QCOMPARE(steps, 2);
    QVERIFY(!window.isVisible());
    QCOMPARE(Fixture::book(1).value("tytul"), QStringLiteral("Book 0001 edited"));
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(QDir().entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
             QStringList());
    QTRY_VERIFY(dialog.isNull());
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PDF printed onto a full disk that holds an older one: the older one stays byte for
// byte, no part of the new one is left, and the box says the disk is full.
void TestPrint::printoutOntoAFullDisk()
{
    writeNumberedBooks(300);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    SmallDisk disk(out, "2m");
    if (!disk.unusable().isEmpty())
        QSKIP(qPrintable(disk.unusable()));
    const QString pdf = out + QLatin1String("/printed.pdf");
    const QByteArray older("%PDF-1.4 an older printout\n%%EOF\n");
    QVERIFY(writeFile(pdf, older));
    disk.fill(64 * 1024);
    m_print->pdfPath = pdf;
    m_print->accept = true;

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    dialog.show();
    choose(dialog, All, allSections());
    pressPrint(dialog);

    QCOMPARE(m_print->calls, 1);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].parent, static_cast<QWidget *>(&dialog));
    QCOMPARE(m_boxes->boxes[0].title, QStringLiteral("Print failed"));
    QCOMPARE(m_boxes->boxes[0].text,
             QStringLiteral("The printout %1 could not be written: The disk is full. Make room on "
                            "it and try again.").arg(pdf));
    m_boxes->clear();
    QCOMPARE(bytesOf(pdf), older);
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"filler", "printed.pdf"}));
    QVERIFY(reportFile().endsWith(ExpectedEnd));

    // With room again the same print replaces it.
    disk.empty();
    pressPrint(dialog);
    QCOMPARE(m_boxes->titles(), QStringList());
    QVERIFY(pdfPageCount(pdf) > 10);
}

// The catalogue's own disk fills while the report is written: the cut report is neither
// printed nor put in place of the last one, and the older PDF stays as it was.
void TestPrint::reportCutByAFullDiskIsNotPrinted()
{
    SmallDisk disk(m_dir->path(), "2m");
    if (!disk.unusable().isEmpty())
        QSKIP(qPrintable(disk.unusable()));
    writeNumberedBooks(2000);
    QFile report(QStringLiteral("wydruk.html"));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write("old report");
    report.close();
    QTemporaryDir elsewhere;
    const QString pdf = elsewhere.filePath(QStringLiteral("printed.pdf"));
    const QByteArray older("%PDF-1.4 an older printout\n%%EOF\n");
    QVERIFY(writeFile(pdf, older));
    m_print->pdfPath = pdf;
    m_print->accept = true;

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    dialog.show();
    choose(dialog, All, allSections());
    pressPrint(dialog);

    QCOMPARE(m_print->calls, 0);
    QCOMPARE(m_boxes->boxes.size(), 1);
    QCOMPARE(m_boxes->boxes[0].parent, static_cast<QWidget *>(&dialog));
    QCOMPARE(m_boxes->boxes[0].title, QStringLiteral("Print failed"));
    QCOMPARE(m_boxes->boxes[0].text,
             QStringLiteral("The report wydruk.html could not be written: The disk is full. "
                            "Make room on it and try again."));
    m_boxes->clear();
    QCOMPARE(bytesOf(pdf), older);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"printed.pdf"});
    QCOMPARE(reportFile(), QStringLiteral("old report"));
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"qmrmain.db", "wydruk.html"}));
}

// A print into a folder first removes what killed prints and exports left there: their
// own temporary files only, and none that a program still writing holds.
void TestPrint::leftoversInThePrintoutsFolderGo()
{
    writeFixtureCatalogue();
    QVERIFY(QDir().mkdir(QStringLiteral("out")));
    const QStringList stale{".printed.pdf.part", ".printed.pdf-k2x9.part", ".other.pdf-3.part",
                            ".books.csv-a1.part", ".x.xlsx-zz9.part", ".wydruk.html-q7.part"};
    const QStringList others{".notes.txt.part", "printed.pdf.part", ".printed.pdf-k2x9.partial",
                             ".printed.pdf-K 2.part", "notes.txt"};
    for (const QString &name : stale + others) {
        QFile file(QStringLiteral("out/") + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left here");
    }
    QFile held(QStringLiteral("out/.printed.pdf-held1.part"));
    QVERIFY(held.open(QIODevice::WriteOnly));
    held.close();
    FileLockHolder writer(held.fileName());
    QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));
    m_print->pdfPath = m_dir->filePath(QStringLiteral("out/printed.pdf"));
    m_print->accept = true;

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, allSections());
    pressPrint(dialog);

    QCOMPARE(m_print->calls, 1);
    QStringList expected = others;
    expected << ".printed.pdf-held1.part" << "printed.pdf";
    expected.sort();
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TestPrint::printWaitsForAChoice()
{
    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    dialog.show();
    auto *print = dialog.findChild<QPushButton *>("pushButton_PRINT");
    auto *preview = dialog.findChild<QPushButton *>("pushButton_PREVIEW");
    auto *note = dialog.findChild<QLabel *>("label_CHOOSE");
    QVERIFY(!print->isEnabled());
    QVERIFY(!preview->isEnabled());
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Choose what to print"));

    // Ticking sections is not a choice of books.
    choose(dialog, NoScope, allSections(), true);
    QVERIFY(!print->isEnabled());
    for (const char *name : {"radioButton_ALL", "radioButton_CUR"}) {
        dialog.findChild<QRadioButton *>(name)->click();
        QVERIFY2(print->isEnabled(), name);
        QVERIFY2(preview->isEnabled(), name);
        QVERIFY2(!note->isVisible(), name);
    }
}

void TestPrint::previewShowsThePages()
{
    writeFixtureCatalogue();
    int previews = 0;
    int previewPages = 0;
    QString title;
    PrintDialogSeam::setPreviewRunner([&](QPrintPreviewDialog &preview) {
        ++previews;
        title = preview.windowTitle();
        auto *pages = preview.findChild<QPrintPreviewWidget *>();
        QVERIFY(pages);
        pages->updatePreview();
        previewPages = pages->pageCount();
    });
    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, allSections());
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_PREVIEW"), Qt::LeftButton);

    QCOMPARE(previews, 1);
    QCOMPARE(title, QStringLiteral("QMR - Preview"));
    QCOMPARE(m_print->calls, 0);
    QVERIFY(sameReport(reportFile(), expectedReport(fixtureBooks(), allSections())));

    // The preview shows the pages Print prints.
    printsToPdf();
    pressPrint(dialog);
    QVERIFY(previewPages >= 1);
    QCOMPARE(previewPages, pdfPageCount(m_print->pdfPath));
}

void TestPrint::longReportIsOfferedForPrinting_data()
{
    QTest::addColumn<int>("answer");
    // Books from this id on have a description of many lines: a sample of the first books
    // alone would tell far too few pages.
    QTest::addColumn<int>("longFrom");
    QTest::newRow("print") << 0 << 0;
    QTest::newRow("do not print") << 1 << 0;
    QTest::newRow("print, longer books late in the catalogue") << 0 << 300;
    QTest::newRow("print, longer books early in the catalogue") << 0 << -200;
}

void TestPrint::longReportIsOfferedForPrinting()
{
    QFETCH(int, answer);
    QFETCH(int, longFrom);
    const int books = Drukuj::PreviewBooks + 1;
    writeNumberedBooks(books);
    if (longFrom != 0)
        Fixture::exec(QStringLiteral("UPDATE qmrmain SET opis = printf('%.*c', 3000, 'w') || "
                                     "' end' WHERE (%1 > 0 AND id >= %1) OR (%1 < 0 AND id <= abs(%1))")
                          .arg(longFrom));
    int previews = 0;
    PrintDialogSeam::setPreviewRunner([&](QPrintPreviewDialog &) { ++previews; });
    QuestionRecorder questions;
    questions.answers << answer;
    // Whether a report had been written by the time the question was asked.
    QStringList reportWhenAsked;
    const QuestionBox::Handler recorder = QuestionBox::handler();
    QuestionBox::setHandler([&](QWidget *parent, const QString &title, const QString &text,
                                const QStringList &answers) {
        reportWhenAsked << reportFile();
        return recorder(parent, title, text, answers);
    });
    printsToPdf();

    Drukuj dialog(nullptr, Qt::WindowFlags(), 1);
    choose(dialog, All, allSections());
    QTest::mouseClick(dialog.findChild<QPushButton *>("pushButton_PREVIEW"), Qt::LeftButton);
    QuestionBox::setHandler(recorder);

    QCOMPARE(previews, 0);
    QCOMPARE(questions.questions.size(), 1);
    QCOMPARE(reportWhenAsked, QStringList{"<no wydruk.html>"});
    const RecordedQuestion &question = questions.questions.first();
    QCOMPARE(question.parent, &dialog);
    QCOMPARE(question.title, QStringLiteral("QMR - Preview"));
    QCOMPARE(question.answers, QStringList({"Print", "Do not print"}));
    const QRegularExpression text(QStringLiteral(
        "^The report of 501 books takes about (\\d+) pages, too many to preview\\. "
        "Print it instead\\?$"));
    const QRegularExpressionMatch match = text.match(question.text);
    QVERIFY2(match.hasMatch(), qPrintable(question.text));
    QCOMPARE(m_print->calls, answer == 0 ? 1 : 0);
    if (answer == 0) {
        // The whole report was written for printing, and the estimate is close to what
        // was printed.
        QCOMPARE(m_print->reportAtCall.size(), 1);
        QVERIFY(m_print->reportAtCall.first().endsWith(QLatin1String("</body></html>")));
        const int pages = pdfPageCount(m_print->pdfPath);
        const int estimate = match.captured(1).toInt();
        QVERIFY2(qAbs(estimate - pages) <= pages / 10 + 1,
                 qPrintable(QStringLiteral("%1 estimated, %2 printed").arg(estimate).arg(pages)));
    } else {
        QCOMPARE(reportFile(), QStringLiteral("<no wydruk.html>"));
    }
}

// The question about a report too long to preview waits in the print dialog only: closing
// the main window meanwhile closes it, answers the question as "no" and prints nothing.
void TestPrint::mainWindowClosesWhileLongPreviewAsks()
{
    writeNumberedBooks(Drukuj::PreviewBooks + 1);
    printsToPdf();
    QVERIFY(!QuestionBox::handler());
    QPointer<Drukuj> dialog;
    QString title;
    QString text;
    bool closed = false;
    {
        Quillmere window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.findChild<QAction *>("actionDrukuj")->trigger();
        QCOMPARE(printDialogs().size(), 1);
        dialog = printDialogs().first();
        choose(*dialog, All, allSections());

        // The box runs its own loop: the main window is closed from a timer, as the window
        // manager would close it.
        QTimer closer;
        closer.setInterval(10);
        connect(&closer, &QTimer::timeout, &window, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            closer.stop();
            title = box->windowTitle();
            text = box->text();
            window.windowHandle()->close();
            closed = !window.isVisible();
            // Should the close not get through, the box is answered so the test goes on.
            if (box->isVisible())
                box->reject();
        });
        closer.start();
        QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_PREVIEW"), Qt::LeftButton);
        QVERIFY(!closer.isActive());
    }
    QCOMPARE(title, QStringLiteral("QMR - Preview"));
    QVERIFY2(text.startsWith(QLatin1String("The report of 501 books takes about ")), qPrintable(text));
    QVERIFY(closed);
    QTRY_VERIFY(!dialog || !dialog->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_print->calls, 0);
    QCOMPARE(reportFile(), QStringLiteral("<no wydruk.html>"));
}

void TestPrint::openedFromMainWindowKeepsItsBook()
{
    writeFixtureCatalogue();
    Quillmere window;
    window.show();
    QCOMPARE(window.currentRecordId(), 1);

    window.findChild<QAction *>("actionDrukuj")->trigger();
    const QList<Drukuj *> dialogs = printDialogs();
    QCOMPARE(dialogs.size(), 1);
    QPointer<Drukuj> dialog = dialogs.first();
    QCOMPARE(dialog->recordId(), 1);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->parent());
    QVERIFY(!dialog->isModal());
    QVERIFY(!QApplication::activeModalWidget());

    // Moving on in the main window does not change what "Current record" prints.
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_NEXT"), Qt::LeftButton);
    QCOMPARE(window.currentRecordId(), 2);
    choose(*dialog, Current, Sections());
    pressPrint(*dialog);
    QVERIFY(sameReport(reportFile(), expectedReport({fixtureBook(1)}, Sections())));

    // Closing destroys it.
    QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_CANCEL"), Qt::LeftButton);
    QTRY_VERIFY(dialog.isNull());
}

void TestPrint::eachMenuUseOpensAnotherDialog()
{
    writeFixtureCatalogue();
    Quillmere window;
    window.show();
    QAction *print = window.findChild<QAction *>("actionDrukuj");
    print->trigger();
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_LAST"), Qt::LeftButton);
    print->trigger();

    QList<Drukuj *> dialogs = printDialogs();
    QCOMPARE(dialogs.size(), 2);
    std::sort(dialogs.begin(), dialogs.end(),
              [](Drukuj *a, Drukuj *b) { return a->recordId() < b->recordId(); });
    QCOMPARE(dialogs[0]->recordId(), 1);
    QCOMPARE(dialogs[1]->recordId(), 5);

    // Choices in one leave the other alone.
    choose(*dialogs[0], All, allSections());
    for (QAbstractButton *button : dialogs[1]->findChildren<QAbstractButton *>())
        QVERIFY2(!button->isChecked(), qPrintable(button->objectName()));

    // Escape closes one, which is then destroyed; the other stays.
    QPointer<Drukuj> first = dialogs[0];
    QTest::keyClick(first, Qt::Key_Escape);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(printDialogs(), QList<Drukuj *>{dialogs[1]});
    QVERIFY(dialogs[1]->isVisible());
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
