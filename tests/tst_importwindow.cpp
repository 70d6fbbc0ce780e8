// Catalogue, Import... as a user meets it: the file, the preview (guesses, changes, counts),
// the progress with Cancel, the summary, and the window showing the first imported book in
// the refilled books list; in English and Polish.

#include "listview.h"
#include "bombzip.h"
#include "testsupport.h"

#include "forms/import/importpreview.h"
#include "forms/import/importseams.h"
#include "forms/mainwindow/quillmere.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextCodec>
#include <QTranslator>

#include <functional>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray catalogueHash()
{
    QFile file("qmrmain.db");
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

template <typename T> T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// Stands in for the modal windows of the import for the length of one test.
struct ImportDriver
{
    QString file;
    std::function<bool(ImportPreview &)> preview = [](ImportPreview &dialog) {
        child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    };
    QStringList summaries;
    QStringList titles;

    ImportDriver()
    {
        ImportSeams::setFileChooser([this](QWidget *) { return file; });
        ImportSeams::setPreviewRunner([this](ImportPreview &dialog) { return preview(dialog); });
        ImportSeams::setSummaryBox([this](QWidget *, const QString &title, const QString &text) {
            titles << title;
            summaries << text;
        });
    }
    ~ImportDriver()
    {
        ImportSeams::setFileChooser({});
        ImportSeams::setPreviewRunner({});
        ImportSeams::setSummaryBox({});
        ImportSeams::setProgressObserver({});
    }
};

void triggerImport(Quillmere &window)
{
    QAction *action = window.findChild<QAction *>(QStringLiteral("actionImport"));
    QVERIFY(action);
    QVERIFY(child<QMenu>(&window, "menuKatalog")->actions().contains(action));
    action->trigger();
}

const QByteArray Goodreads =
    "Book Id,Title,Author,Author l-f,Additional Authors,ISBN,ISBN13,My Rating,Average Rating,"
    "Publisher,Binding,Number of Pages,Year Published,Original Publication Year,Date Read,Date "
    "Added,Bookshelves,Bookshelves with positions,Exclusive Shelf,My Review,Spoiler,Private "
    "Notes,Read Count,Owned Copies\n"
    "1,\"Dune, the novel\",Frank Herbert,\"Herbert, "
    "Frank\",,\"=\"\"0441172717\"\"\",\"=\"\"\"\"\",5,4.2,"
    "Ace,Paperback,604,1990,1965,,,sf,,read,\"Spice.\nMore spice.\",,,1,1\n"
    "2,Good Omens,Terry Pratchett,,\"Neil Gaiman, Stephen "
    "Briggs\",\"=\"\"\"\"\",\"=\"\"\"\"\",0,4.2,"
    "Morrow,Paperback,432,2006,1990,,,fantasy,,to-read,,,,0,0\n"
    "3,\"Dune, the novel\",Frank "
    "Herbert,,,\"=\"\"0-441-17271-7\"\"\",\"=\"\"\"\"\",5,4.2,,,,,,,,,,read,,,,0,0\n";

} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void goodreadsFile();
    void workbookSavedByASpreadsheet();
    void polishSpreadsheetMappedByHand();
    void cancelHalfway();
    void nothingHappensWithoutAFileOrAnImport();
    void unreadableFileSaysWhy();
    void refusedFileKeepsTheTypedEdit();
    void polishTexts();
};

void TestImportWindow::goodreadsFile()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook("Already here");
    writeFile("goodreads.csv", Goodreads);
    Quillmere window;
    ImportDriver driver;
    driver.file = dir.filePath("goodreads.csv");
    QString counts;
    QString format;
    QString titleColumn;
    driver.preview = [&](ImportPreview &dialog) {
        format = child<QLabel>(&dialog, "label_Format")->text();
        counts = child<QLabel>(&dialog, "label_Counts")->text();
        titleColumn = child<QComboBox>(&dialog, "comboBox_Column_1")->currentText();
        auto *table = child<QTableWidget>(&dialog, "tableWidget_Preview");
        if (table->rowCount() != 4 || table->item(1, 1)->text() != "Dune, the novel")
            return false;
        child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    };
    triggerImport(window);
    QCOMPARE(format, QStringLiteral("Goodreads library export"));
    QCOMPARE(titleColumn, QStringLiteral("Title"));
    QCOMPARE(counts,
             QStringLiteral(
                 "The import will add 2 books and skip 1 duplicates and 0 rows with problems."));
    QCOMPARE(driver.summaries, QStringList{"Books imported: 2.\nDuplicates skipped: 1 (rows 4)."});
    QCOMPARE(driver.titles, QStringList{"QMR - Import"});

    // The window shows the first imported book and lists every book.
    QCOMPARE(window.currentRecordId(), 2);
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_Tytul")->text(),
             QStringLiteral("Dune, the novel"));
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_ISBN")->text(), QStringLiteral("0441172717"));
    auto *authors = child<QTableWidget>(&window, "tableWidget_Autorzy");
    QCOMPARE(authors->rowCount(), 1);
    QCOMPARE(authors->item(0, 2)->text(), QStringLiteral("Frank Herbert"));
    auto *list = child<QTableView>(&window, "tableWidget_BooksList");
    QCOMPARE(ListView::rowCount(list), 3);
    QCOMPARE(ListView::text(list, 2, 1), QStringLiteral("Good Omens"));
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_RecCount")->text(), QStringLiteral("3"));
    QCOMPARE(Fixture::rows("SELECT imie_nazw FROM qmra WHERE id_m = 3 ORDER BY id"),
             (QList<QVariantList>{{"Terry Pratchett"}, {"Neil Gaiman"}, {"Stephen Briggs"}}));
}

// An .ods LibreOffice saved from a CSV file, its ISBNs numbers: no encoding or delimiter to
// choose, and the ISBN-10 shows and comes in with its leading zero.
void TestImportWindow::workbookSavedByASpreadsheet()
{
    const QString file = QStringLiteral(QUILLMERE_TEST_DATA_DIR "/calc-books.ods");
    QVERIFY(QFileInfo(file).isFile());
    ScratchDir dir;
    Fixture::createCatalogue();
    Quillmere window;
    ImportDriver driver;
    driver.file = file;
    QString format;
    QStringList disabled;
    QString isbn;
    driver.preview = [&](ImportPreview &dialog) {
        format = child<QLabel>(&dialog, "label_Format")->text();
        for (const char *name : {"comboBox_Encoding", "comboBox_Delimiter"})
            if (!child<QWidget>(&dialog, name)->isEnabled())
                disabled << QLatin1String(name);
        isbn = child<QTableWidget>(&dialog, "tableWidget_Preview")->item(1, 1)->text();
        child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        return dialog.result() == QDialog::Accepted;
    };
    triggerImport(window);
    QCOMPARE(format, QStringLiteral("headers named after the fields"));
    QCOMPARE(disabled, QStringList({"comboBox_Encoding", "comboBox_Delimiter"}));
    QCOMPARE(isbn, QStringLiteral("0441172717"));
    QCOMPARE(driver.summaries, QStringList{"Books imported: 3."});
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_Tytul")->text(), QStringLiteral("Lalka"));
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_ISBN")->text(), QStringLiteral("0441172717"));
}

// A spreadsheet saved by Polish Windows: Windows-1250, ";" and headers nobody recognises.
// The user maps the columns; changing the delimiter and encoding reads the file anew.
void TestImportWindow::polishSpreadsheetMappedByHand()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const QString sheet = QStringLiteral("Nazwa książki;Kto napisał;Kwota\r\n"
                                         "Zażółć gęślą jaźń;Łucja Żmuda;12,50\r\n"
                                         "Pan Tadeusz;Adam Mickiewicz;30,00\r\n");
    writeFile("arkusz.csv", QTextCodec::codecForName("Windows-1250")->fromUnicode(sheet));
    Quillmere window;
    ImportDriver driver;
    driver.file = dir.filePath("arkusz.csv");
    QStringList seen;
    driver.preview = [&](ImportPreview &dialog) {
        auto *encoding = child<QComboBox>(&dialog, "comboBox_Encoding");
        auto *delimiter = child<QComboBox>(&dialog, "comboBox_Delimiter");
        auto *table = child<QTableWidget>(&dialog, "tableWidget_Preview");
        auto *importButton =
            child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok);
        seen << encoding->currentText() << delimiter->currentText()
             << child<QLabel>(&dialog, "label_Format")->text()
             << QString::number(table->columnCount()) << table->item(1, 0)->text()
             << QString::number(importButton->isEnabled());
        // A tab splits nothing: one column.
        delimiter->setCurrentIndex(2);
        QMetaObject::invokeMethod(delimiter, "activated", Q_ARG(int, 2));
        seen << QString::number(table->columnCount());
        delimiter->setCurrentIndex(1);
        QMetaObject::invokeMethod(delimiter, "activated", Q_ARG(int, 1));
        // Read as UTF-8 no row is valid text; back to Windows-1250.
        encoding->setCurrentIndex(0);
        QMetaObject::invokeMethod(encoding, "activated", Q_ARG(int, 0));
        seen << QString::number(table->columnCount())
             << child<QLabel>(&dialog, "label_Counts")->text();
        encoding->setCurrentIndex(3);
        QMetaObject::invokeMethod(encoding, "activated", Q_ARG(int, 3));
        auto choose = [&](int column, const QString &text) {
            QComboBox *choice = dialog.columnChoice(column);
            choice->setCurrentIndex(choice->findText(text));
            QMetaObject::invokeMethod(choice, "activated", Q_ARG(int, choice->currentIndex()));
        };
        // Each count reports its start; a column that makes no book's key is not counted again.
        int counted = 0;
        ImportSeams::setProgressObserver([&](QProgressDialog &, qint64 done, qint64) {
            counted += done == 0;
        });
        choose(0, "Title");
        choose(1, "First author");
        const int countsBefore = counted;
        choose(2, "Price");
        seen << QString::number(countsBefore) << QString::number(counted - countsBefore);
        ImportSeams::setProgressObserver({});
        seen << child<QLabel>(&dialog, "label_Counts")->text()
             << QString::number(importButton->isEnabled());
        importButton->click();
        return dialog.result() == QDialog::Accepted;
    };
    triggerImport(window);
    QCOMPARE(
        seen,
        (QStringList{"Windows-1250", "Semicolon (;)", "not recognised: choose the fields", "3",
                     "Zażółć gęślą jaźń", "0", "1", "3", "Choose a field for at least one column.",
                     "2", "0", "The import will add 2 books and skip 0 duplicates and 0 rows with problems.",
                     "1"}));
    QCOMPARE(driver.summaries, QStringList{"Books imported: 2."});
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_Tytul")->text(),
             QStringLiteral("Zażółć gęślą jaźń"));
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_INFO_Cena")->text(), QStringLiteral("12,50"));
    QCOMPARE(child<QTableWidget>(&window, "tableWidget_Autorzy")->item(0, 2)->text(),
             QStringLiteral("Łucja Żmuda"));
}

// Cancel pressed in the progress dialog halfway through: the catalogue is byte-identical,
// the window shows what it showed, the summary says so.
void TestImportWindow::cancelHalfway()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook("Only book");
    QByteArray bytes = "Title,Authors\n";
    for (int i = 0; i < 30000; ++i)
        bytes += "Book " + QByteArray::number(i) + ",Author " + QByteArray::number(i) + "\n";
    writeFile("many.csv", bytes);
    Quillmere window;
    const QByteArray before = catalogueHash();
    ImportDriver driver;
    driver.file = dir.filePath("many.csv");
    bool cancelled = false;
    driver.preview = [&](ImportPreview &dialog) {
        ImportSeams::setProgressObserver([&](QProgressDialog &progress, qint64 done, qint64 total) {
            if (!cancelled && done > total / 2) {
                cancelled = true;
                QPushButton *cancel = progress.findChild<QPushButton *>();
                QVERIFY(cancel);
                cancel->click();
            }
        });
        child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        return true;
    };
    triggerImport(window);
    QVERIFY(cancelled);
    QCOMPARE(driver.summaries,
             QStringList{"The import was cancelled. The catalogue is as it was."});
    QCOMPARE(catalogueHash(), before);
    QCOMPARE(ListView::rowCount(child<QTableView>(&window, "tableWidget_BooksList")), 1);
    QCOMPARE(child<QLineEdit>(&window, "lineEdit_Tytul")->text(), QStringLiteral("Only book"));
}

void TestImportWindow::nothingHappensWithoutAFileOrAnImport()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("goodreads.csv", Goodreads);
    Quillmere window;
    const QByteArray before = catalogueHash();
    ImportDriver driver;
    triggerImport(window); // no file chosen
    driver.file = dir.filePath("goodreads.csv");
    driver.preview = [](ImportPreview &dialog) {
        child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        return dialog.result() == QDialog::Accepted;
    };
    triggerImport(window);
    QVERIFY(driver.summaries.isEmpty());
    QCOMPARE(catalogueHash(), before);
}

void TestImportWindow::unreadableFileSaysWhy()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("empty.csv", QByteArray());
    Quillmere window;
    ImportDriver driver;
    bool previewed = false;
    driver.preview = [&](ImportPreview &) { return previewed = true; };
    driver.file = dir.filePath("empty.csv");
    triggerImport(window);
    QVERIFY(!previewed);
    QCOMPARE(driver.summaries, QStringList{dir.filePath("empty.csv") + " is empty."});
}

// A workbook that would have crashed the reader (a cell nesting 150,000 spans) is refused
// with its reason, and the title typed before Import is in the file.
void TestImportWindow::refusedFileKeepsTheTypedEdit()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook("Only book");
    const QString path = dir.filePath("deep.ods");
    QVERIFY(writeBombZip(path, {{"mimetype", {{"application/vnd.oasis.opendocument.spreadsheet"}}},
                                {"content.xml", {{"<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                                  "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                                                  "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                                                  "<table:table table:name=\"Books\"><table:table-row><table:table-cell><text:p>"},
                                                 {"<text:span>", 150000},
                                                 {"Title"},
                                                 {"</text:span>", 150000},
                                                 {"</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"}}}}));
    Quillmere window;
    auto *title = child<QLineEdit>(&window, "lineEdit_Tytul");
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, "Typed before the import");
    ImportDriver driver;
    driver.file = path;
    bool previewed = false;
    driver.preview = [&](ImportPreview &) { return previewed = true; };
    triggerImport(window);
    QVERIFY(!previewed);
    QCOMPARE(driver.summaries, QStringList{path + " is refused: its part content.xml nests elements more than 256 deep."});
    QCOMPARE(Fixture::rows("SELECT tytul FROM qmrmain"), QList<QVariantList>{{"Typed before the import"}});
    QCOMPARE(title->text(), QStringLiteral("Typed before the import"));
}

void TestImportWindow::polishTexts()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("goodreads.csv", Goodreads);
    QTranslator polish;
    QVERIFY(polish.load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm")));
    QCoreApplication::installTranslator(&polish);
    {
        Quillmere window;
        QCOMPARE(child<QMenu>(&window, "menuKatalog")->title(), QStringLiteral("&Katalog"));
        QCOMPARE(window.findChild<QAction *>("actionImport")->text(), QStringLiteral("&Importuj…"));
        ImportDriver driver;
        driver.file = dir.filePath("goodreads.csv");
        QStringList seen;
        driver.preview = [&](ImportPreview &dialog) {
            seen << dialog.windowTitle() << child<QCheckBox>(&dialog, "checkBox_Header")->text()
                 << child<QComboBox>(&dialog, "comboBox_Column_1")->currentText()
                 << child<QLabel>(&dialog, "label_Counts")->text()
                 << child<QDialogButtonBox>(&dialog, "buttonBox")
                        ->button(QDialogButtonBox::Ok)
                        ->text();
            // Each column is wide enough for its choice of field, the longest included.
            auto *table = child<QTableWidget>(&dialog, "tableWidget_Preview");
            for (int c = 0; c < table->columnCount(); ++c) {
                auto *choice = qobject_cast<QComboBox *>(table->cellWidget(0, c));
                int longest = 0;
                for (int i = 0; i < choice->count(); ++i)
                    longest = qMax(longest, choice->fontMetrics().horizontalAdvance(choice->itemText(i)));
                if (table->columnWidth(c) < choice->sizeHint().width() || choice->sizeHint().width() < longest)
                    seen << QStringLiteral("column %1 cuts its choice").arg(c);
            }
            child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
            return true;
        };
        triggerImport(window);
        QCOMPARE(seen, (QStringList{
                           "Import", "Pierwszy wiersz jest nagłówkiem", "Tytuł",
                           "Import doda 2 książki, pominie 1 duplikat i 0 wierszy z błędami.",
                           "Importuj"}));
        QCOMPARE(driver.summaries,
                 QStringList{"Zaimportowane książki: 2.\nPominięte duplikaty: 1 (wiersz 4)."});
    }
    QCoreApplication::removeTranslator(&polish);
}

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
