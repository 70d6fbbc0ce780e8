// Workbooks through the import: the program's own .xlsx export comes back whole into an
// empty catalogue (values over a cell's limit as their first 32,767 characters); workbooks
// LibreOffice saved from CSV files, with the ISBN typed as a number, give the ISBN's digits
// back; a file that is no workbook, is cut short or has no header row is refused with a
// clear message, and the catalogue is as it was.
#include "core/model/bookfields.h"
#include "core/import/bookimport.h"
#include "app/importcommand.h"
#include "core/export/xlsxexport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <zip.h>

#include <QTextStream>
#include <QtTest>

namespace {

QList<QStringList> textRows(const QString &sql)
{
    QList<QStringList> rows;
    for (const QVariantList &row : Fixture::rows(sql)) {
        QStringList fields;
        for (const QVariant &value : row)
            fields << XlsxExport::cut(value.toString());
        rows << fields;
    }
    return rows;
}

// Every book and detail row of the catalogue in the working directory, ids left out but
// each detail row's book named by its place among the books.
QList<QList<QStringList>> catalogueRows()
{
    const QString columns = Fixture::bookColumns().join(QLatin1String(", "));
    QList<QList<QStringList>> tables{textRows(QStringLiteral("SELECT %1 FROM qmrmain ORDER BY id").arg(columns))};
    for (int table = 0; table < DetailTableCount; ++table) {
        QStringList fields;
        for (int f = 0; f < DetailSchemas[table].fieldCount; ++f)
            fields << QLatin1String(DetailSchemas[table].fields[f].column);
        tables << textRows(QStringLiteral("SELECT (SELECT count(*) FROM qmrmain b WHERE b.id <= d.id_m), %1 "
                                          "FROM %2 d ORDER BY id")
                               .arg(fields.join(QLatin1String(", ")), QLatin1String(DetailSchemas[table].table)));
    }
    return tables;
}

QString testData(const char *name)
{
    return QStringLiteral(QUILLMERE_TEST_DATA_DIR "/") + QLatin1String(name);
}


// A collector's own sheet, as Excel or LibreOffice save it: headers in their words, ISBNs
// typed as numbers (zeros lost), a date and time, numbers under formats of their own.
// Styles: 1 a date and time, 2 "0.00", 3 "0000000000".
QList<QPair<QString, QByteArray>> collectorsXlsx()
{
    auto text = [](const char *ref, const char *value) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    auto number = [](const char *ref, const char *value, int style = 0) {
        return QByteArray("<c r=\"") + ref + "\"" + (style ? " s=\"" + QByteArray::number(style) + "\"" : QByteArray()) +
               "><v>" + value + "</v></c>";
    };
    const QByteArray sheet =
        "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\">" + text("A1", "Author") + text("B1", " title ") + text("C1", "YEAR") + text("D1", "Pages") +
        text("E1", "ISBN-13") + text("F1", "Price") + text("G1", "Notes") + text("H1", "Copies") +
        text("I1", "Language") + text("J1", "Publisher") + "</row>"
        "<row r=\"2\">" + text("A2", "Bolesław Prus") + text("B2", "Lalka") + number("C2", "45352.604166666664", 1) +
        number("D2", "680") + number("E2", "60930314") + number("F2", "12.5", 2) + text("G2", "first") +
        number("H2", "2") + text("I2", "polski") + text("J2", "Gebethner") + "</row>"
        "<row r=\"3\">" + text("A3", "Frank Herbert") + text("B3", "Diuna") + number("C3", "1965") + number("D3", "412") +
        number("E3", "441172718") + number("F3", "0.33333333333333331", 2) + number("G3", "0.30000000000000004") + "</row>"
        "<row r=\"4\">" + text("B4", "Zero") + number("E4", "80471150", 3) + number("F4", "0.33333333333333331") + "</row>"
        "<row r=\"5\">" + text("B5", "Dune") + number("E5", "441172717") + "</row>"
        "</sheetData></worksheet>";
    const QByteArray styles =
        "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm\"/>"
        "<numFmt numFmtId=\"165\" formatCode=\"0000000000\"/></numFmts>"
        "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"2\" applyNumberFormat=\"1\"/><xf numFmtId=\"165\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
    return {{"[Content_Types].xml",
             "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels",
             "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
             "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
             "<sheet name=\"My books\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/></Relationships>"},
            {"xl/styles.xml", styles},
            {"xl/worksheets/sheet1.xml", sheet}};
}

// The same sheet as LibreOffice saves it in .ods, headed in Polish: the number styles of
// single cells in content.xml, a style the user named in styles.xml.
QList<QPair<QString, QByteArray>> collectorsOds()
{
    auto text = [](const char *value) {
        return QByteArray("<table:table-cell office:value-type=\"string\"><text:p>") + value + "</text:p></table:table-cell>";
    };
    auto number = [](const char *value, const char *style = nullptr) {
        return QByteArray("<table:table-cell") + (style ? QByteArray(" table:style-name=\"") + style + "\"" : QByteArray()) +
               " office:value-type=\"float\" office:value=\"" + value + "\"><text:p>" + value + "</text:p></table:table-cell>";
    };
    const QByteArray empty = "<table:table-cell/>";
    const QByteArray namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content " + namespaces + ">"
        "<office:automatic-styles>"
        "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\" "
        "number:min-decimal-places=\"2\" number:min-integer-digits=\"1\"/></number:number-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
        "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Moje książki\">"
        "<table:table-column table:number-columns-repeated=\"4\"/>"
        "<table:table-column table:default-cell-style-name=\"Isbn\"/>"
        "<table:table-column table:number-columns-repeated=\"5\"/>"
        "<table:table-row>" + text("Autor") + text("Tytuł") + text("rok") + text("Strony") + text("Isbn") +
        text("Cena") + text("Uwagi") + text("Egzemplarze") + text("Język") + text("Wydawnictwo") + "</table:table-row>"
        "<table:table-row>" + text("Bolesław Prus") + text("Lalka") +
        "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-01T14:30:00\"><text:p>01.03.2024 14:30</text:p></table:table-cell>" +
        number("680", "Default") + number("60930314", "Default") + number("12.5", "ce1") + text("first") + number("2") +
        text("polski") + text("Gebethner") + "</table:table-row>"
        "<table:table-row>" + text("Frank Herbert") + text("Diuna") + number("1965") + number("412") +
        number("441172718", "Default") + number("0.333333333333333", "ce1") + number("0.30000000000000004") + "</table:table-row>"
        "<table:table-row>" + empty + text("Zero") + "<table:table-cell table:number-columns-repeated=\"2\"/>" +
        number("80471150") + number("0.333333333333333") + "</table:table-row>"
        "<table:table-row>" + empty + text("Dune") + "<table:table-cell table:number-columns-repeated=\"2\"/>" +
        number("441172717", "Default") + "</table:table-row>"
        "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QByteArray styles =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles " + namespaces + "><office:styles>"
        "<number:number-style style:name=\"N99\"><number:number number:decimal-places=\"0\" "
        "number:min-integer-digits=\"10\"/></number:number-style>"
        "<style:style style:name=\"Isbn\" style:family=\"table-cell\" style:data-style-name=\"N99\"/>"
        "<style:style style:name=\"Default\" style:family=\"table-cell\"/>"
        "</office:styles></office:document-styles>";
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content},
            {"styles.xml", styles}};
}

} // namespace

class WorkbookImportTest : public QObject
{
    Q_OBJECT

private slots:
    void ownExportComesBackWhole();
    void savedByLibreOffice_data();
    void savedByLibreOffice();
    void goodreadsSavedAsWorkbook();
    void refused_data();
    void refused();
    void partsLeftOut();
    void unreadableCellsAreProblemRows();
    void renamedDetailSheetsByPosition();
    void aCollectorsOwnWorkbook_data();
    void aCollectorsOwnWorkbook();
};

void WorkbookImportTest::ownExportComesBackWhole()
{
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("from"));
    QDir().mkpath(QStringLiteral("to"));
    QList<QList<QStringList>> expected;
    {
        QDir::setCurrent(dir.filePath(QStringLiteral("from")));
        Fixture::createCatalogue();
        Fixture::addHostileBooks(Fixture::hostileValues() << QStringLiteral("_x0041_ escape")
                                                          << QStringLiteral("bell\x07") << QStringLiteral("0441172717")
                                                          << QString(QChar(0xFEFF)) + QStringLiteral("after a byte order mark"));
        const XlsxExport::Result result = XlsxExport::exportCatalogue(QStringLiteral("../catalogue.xlsx"));
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(!result.cut.isEmpty());
        expected = catalogueRows();
    }
    QDir::setCurrent(dir.filePath(QStringLiteral("to")));
    Fixture::createCatalogue();
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect(dir.filePath(QStringLiteral("catalogue.xlsx")), source, error), qPrintable(error));
    QCOMPARE(source.mapping.format, ImportFormat::OwnExport);
    QCOMPARE(source.sheet, 0);
    QCOMPARE(QVector<int>({source.detailSheets[0], source.detailSheets[1], source.detailSheets[2]}), QVector<int>({1, 2, 3}));
    QCOMPARE(source.note, QString());
    // Some of the hostile books are one book to the duplicate check: all are to come back.
    source.importDuplicates = true;
    const ImportSummary summary = BookImport::run(source);
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(summary.text(-1), QStringLiteral("Books imported: %1.").arg(expected.first().size()));
    const QList<QList<QStringList>> imported = catalogueRows();
    QCOMPARE(imported.size(), expected.size());
    for (int table = 0; table < expected.size(); ++table) {
        QCOMPARE(imported[table].size(), expected[table].size());
        for (int row = 0; row < expected[table].size(); ++row)
            QCOMPARE(imported[table][row], expected[table][row]);
    }
}

void WorkbookImportTest::savedByLibreOffice_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << testData("calc-books.xlsx");
    QTest::newRow("ods") << testData("calc-books.ods");
}

void WorkbookImportTest::savedByLibreOffice()
{
    QFETCH(QString, file);
    QVERIFY(QFile::exists(file));
    ScratchDir dir;
    Fixture::createCatalogue();
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect(file, source, error), qPrintable(error));
    QCOMPARE(source.mapping.format, ImportFormat::Captions);
    QVector<QStringList> preview;
    QVERIFY(BookImport::preview(source, preview, error));
    QCOMPARE(preview.size(), 4);
    // The preview shows the ISBN as it will be stored.
    QCOMPARE(preview[1], QStringList({"Lalka", "0441172717", "Bolesław Prus", "1890", "680"}));
    const ImportSummary summary = BookImport::run(source);
    QCOMPARE(summary.text(-1), QStringLiteral("Books imported: 3."));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT tytul, ISBN, rok_wyd, INFO_IloscStr FROM qmrmain ORDER BY id")),
             QList<QVariantList>({{"Lalka", "0441172717", "1890", "680"},
                                  {"Diuna", "9780141439518", "1965", "412"},
                                  {"Zażółć gęślą jaźń", "0306406152", "2001-05-03", "99"}}));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT id_m, imie_nazw FROM qmra ORDER BY id")),
             QList<QVariantList>({{1, "Bolesław Prus"}, {2, "Frank Herbert"}, {3, "Anna Nowak"}, {3, "Jan Kowalski"}}));
}

void WorkbookImportTest::goodreadsSavedAsWorkbook()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect(testData("calc-goodreads.xlsx"), source, error), qPrintable(error));
    QCOMPARE(source.mapping.format, ImportFormat::Goodreads);
    const ImportSummary summary = BookImport::run(source);
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT tytul, ISBN, wydawnictwo, INFO_IloscStr, rok_wyd FROM qmrmain")),
             QList<QVariantList>({{"The Hunger Games (The Hunger Games, #1)", "9780439023481", "Scholastic Press", "374", "2008"}}));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT imie_nazw FROM qmra")).toString(), QStringLiteral("Suzanne Collins"));
}

void WorkbookImportTest::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("zip of no workbook") << "zip" << "books.xlsx is not a workbook: it is neither an Excel workbook (.xlsx) nor an OpenDocument spreadsheet (.ods).";
    QTest::newRow("cut short") << "cut" << "books.xlsx is damaged or incomplete: ";
    QTest::newRow("no header row") << "empty" << "The first sheet of %1/books.xlsx (Books) is empty: there is no header row to read the columns from.";
}

void WorkbookImportTest::refused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Already here"));
    const QString path = dir.filePath(QStringLiteral("books.xlsx"));
    if (kind == QLatin1String("zip")) {
        QVERIFY(writeZip(path, {{"notes.txt", "hello"}}));
    } else {
        // An export of an empty catalogue has a header row; a workbook with none is made
        // from an export by emptying its first sheet.
        QVERIFY(XlsxExport::exportCatalogue(path).ok);
        if (kind == QLatin1String("cut")) {
            QFile file(path);
            QVERIFY(file.resize(file.size() / 2));
        } else {
            QVERIFY(writeZip(path, {{"[Content_Types].xml", "<Types/>"},
                                    {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Books\" r:id=\"rId1\"/></sheets></workbook>"},
                                    {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"worksheet\"/></Relationships>"},
                                    {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"/></sheetData></worksheet>"}}));
        }
    }
    const QByteArray before = [] {
        QFile catalogue(QStringLiteral("qmrmain.db"));
        return catalogue.open(QIODevice::ReadOnly) ? catalogue.readAll() : QByteArray();
    }();
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(dir.path())
                                                                    : dir.filePath(message);
    ImportSource source;
    QString error;
    QVERIFY(!BookImport::inspect(path, source, error));
    QVERIFY2(error.startsWith(expected), qPrintable(error));

    // The command says the same in one line, and exits with the status of an unreadable file.
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(ImportCommand::run(path, QString(), outStream, errStream), int(ImportCommand::Unreadable));
    errStream.flush();
    QVERIFY2(err.startsWith(expected), qPrintable(err));
    QFile catalogue(QStringLiteral("qmrmain.db"));
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    QCOMPARE(catalogue.readAll(), before);
}

// A sheet follows the import's row rules as a CSV file does: a blank row is skipped and
// counted, a column nobody knows and a row too wide are left out and named, and the
// command says "imported with parts left out".
void WorkbookImportTest::partsLeftOut()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const auto cell = [](const char *ref, const char *text) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
    };
    const QByteArray sheet =
        "<worksheet><sheetData>"
        "<row r=\"1\">" + cell("A1", "Title") + cell("B1", "ISBN") + cell("C1", "Mood") + "</row>"
        "<row r=\"2\">" + cell("A2", "Lalka") + cell("B2", "8301000001") + cell("C2", "calm") + "</row>"
        "<row r=\"3\">" + cell("A3", " ") + "</row>"
        "<row r=\"4\">" + cell("A4", "Faraon") + cell("E4", "stray") + "</row>"
        "</sheetData></worksheet>";
    const QString path = dir.filePath(QStringLiteral("mine.xlsx"));
    QVERIFY(writeZip(path, {{"[Content_Types].xml", "<Types/>"},
                            {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Books\" r:id=\"rId1\"/></sheets></workbook>"},
                            {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"worksheet\"/></Relationships>"},
                            {"xl/worksheets/sheet1.xml", sheet}}));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    QCOMPARE(ImportCommand::run(path, QString(), outStream, errStream),
             int(ImportCommand::PartlyImported));
    outStream.flush();
    const QStringList lines = out.split(QLatin1Char('\n'));
    for (const char *line : {"Books imported: 1.", "Blank rows skipped: 1.",
                             "Columns not recognised, left out: Mood.",
                             "Rows skipped for problems: 1."})
        QVERIFY2(lines.contains(QLatin1String(line)), qPrintable(out));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT tytul, ISBN FROM qmrmain")),
             (QList<QVariantList>{{"Lalka", "8301000001"}}));
}

// A date and time in Excel's built-in format 22 comes in as both; a shared string the file
// does not have and a date serial no calendar has leave their rows out as problems with the
// reason, never as books with empty fields.
void WorkbookImportTest::unreadableCellsAreProblemRows()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const auto text = [](const char *ref, const char *value) {
        return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + value + "</t></is></c>";
    };
    const QByteArray sheet =
        "<worksheet><sheetData>"
        "<row r=\"1\">" + text("A1", "Title") + text("B1", "Publication date") + "</row>"
        "<row r=\"2\">" + text("A2", "Lalka") + "<c r=\"B2\" s=\"1\"><v>45000.75</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>-1</v></c>" + text("B3", "1890") + "</row>"
        "<row r=\"4\">" + text("A4", "Faraon") + "<c r=\"B4\" s=\"1\"><v>1e300</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>0</v></c></row>"
        "</sheetData></worksheet>";
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    QVERIFY(writeZip(path, {{"[Content_Types].xml", "<Types/>"},
                            {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Books\" r:id=\"rId1\"/></sheets></workbook>"},
                            {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" Type=\"worksheet\"/>"
                                                           "<Relationship Id=\"rId2\" Target=\"sharedStrings.xml\" Type=\"x/sharedStrings\"/>"
                                                           "<Relationship Id=\"rId3\" Target=\"styles.xml\" Type=\"x/styles\"/></Relationships>"},
                            {"xl/sharedStrings.xml", "<sst><si><t>Emancypantki</t></si></sst>"},
                            {"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/></cellXfs></styleSheet>"},
                            {"xl/worksheets/sheet1.xml", sheet}}));
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect(path, source, error), qPrintable(error));
    const ImportSummary summary = BookImport::run(source);
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(summary.text(-1).split(QLatin1Char('\n')),
             QStringList({"Books imported: 2.", "Rows skipped for problems: 2.",
                          "row 3: the cell A3 refers to shared string -1, which the workbook does not have (it has 1)",
                          "row 4: the cell B4 holds 1e300 in a date format, which is no date a calendar has"}));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT tytul, rok_wyd FROM qmrmain ORDER BY id")),
             (QList<QVariantList>{{"Lalka", "2023-03-15"}, {"Emancypantki", ""}}));
}

// The user renamed the export's sheets Authors, Editions and Loans: they are still the
// second, third and fourth sheets, and their rows come back by that place.
void WorkbookImportTest::renamedDetailSheetsByPosition()
{
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("from"));
    QDir().mkpath(QStringLiteral("to"));
    QList<QList<QStringList>> expected;
    const QString path = dir.filePath(QStringLiteral("catalogue.xlsx"));
    {
        QDir::setCurrent(dir.filePath(QStringLiteral("from")));
        Fixture::createCatalogue();
        Fixture::addHostileBooks({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"),
                                  QStringLiteral("four"), QStringLiteral("five")});
        QVERIFY(XlsxExport::exportCatalogue(path).ok);
        expected = catalogueRows();
    }
    // The sheets' names in the workbook part, replaced as a spreadsheet program saves them.
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &code);
    QVERIFY(zip);
    zip_file_t *part = zip_fopen(zip, "xl/workbook.xml", 0);
    QVERIFY(part);
    QByteArray workbook;
    char buffer[4096];
    for (zip_int64_t n; (n = zip_fread(part, buffer, sizeof buffer)) > 0;)
        workbook.append(buffer, int(n));
    zip_fclose(part);
    for (const char *name : {"Authors", "Editions", "Loans"})
        QVERIFY(workbook.contains(QByteArray("name=\"") + name + "\""));
    workbook.replace("name=\"Authors\"", "name=\"Who\"")
        .replace("name=\"Editions\"", "name=\"Printings\"")
        .replace("name=\"Loans\"", "name=\"Lent out\"");
    zip_source_t *source = zip_source_buffer(zip, workbook.constData(), zip_uint64_t(workbook.size()), 0);
    QVERIFY(zip_file_add(zip, "xl/workbook.xml", source, ZIP_FL_OVERWRITE) >= 0);
    QCOMPARE(zip_close(zip), 0);

    QDir::setCurrent(dir.filePath(QStringLiteral("to")));
    Fixture::createCatalogue();
    ImportSource import;
    QString error;
    QVERIFY2(BookImport::inspect(path, import, error), qPrintable(error));
    QCOMPARE(import.sheetNames, QStringList({"Books", "Who", "Printings", "Lent out"}));
    QCOMPARE(QVector<int>({import.detailSheets[0], import.detailSheets[1], import.detailSheets[2]}), QVector<int>({1, 2, 3}));
    import.importDuplicates = true;
    const ImportSummary summary = BookImport::run(import);
    QVERIFY2(summary.succeeded() && !summary.leftSomethingOut(), qPrintable(summary.text(-1)));
    QCOMPARE(catalogueRows(), expected);
}

void WorkbookImportTest::aCollectorsOwnWorkbook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ods");
    QTest::newRow("xlsx, English headers") << "mine.xlsx" << false;
    QTest::newRow("ods, Polish headers") << "moje.ods" << true;
}

// Every column is recognised (nothing left out), each value comes in as the sheet shows it:
// an ISBN number gets its zeros back where that makes a valid ISBN-10 (or where its format
// shows them), a date and time becomes its date, a number its format's digits or plain ones.
void WorkbookImportTest::aCollectorsOwnWorkbook()
{
    QFETCH(QString, name);
    QFETCH(bool, ods);
    ScratchDir dir;
    Fixture::createCatalogue();
    QVERIFY(writeZip(name, ods ? collectorsOds() : collectorsXlsx()));
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect(name, source, error), qPrintable(error));
    QCOMPARE(source.mapping.format, ImportFormat::Captions);
    const ImportSummary summary = BookImport::run(source);
    QCOMPARE(summary.text(-1), QStringLiteral("Books imported: 4."));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT tytul, rok_wyd, INFO_IloscStr, ISBN, INFO_Ocena, opis, ilosc, "
                                          "jezyk_wydania, wydawnictwo FROM qmrmain ORDER BY id")),
             QList<QVariantList>({{"Lalka", "2024-03-01", "680", "0060930314", "12.50", "first", "2", "polski", "Gebethner"},
                                  {"Diuna", "1965", "412", "441172718", "0.33", "0.3", "", "", ""},
                                  {"Zero", "", "", "0080471150", "0.333333333333333", "", "", "", ""},
                                  {"Dune", "", "", "0441172717", "", "", "", "", ""}}));
    QCOMPARE(Fixture::rows(QStringLiteral("SELECT id_m, imie_nazw FROM qmra ORDER BY id")),
             QList<QVariantList>({{1, "Bolesław Prus"}, {2, "Frank Herbert"}}));
}

QTEST_GUILESS_MAIN(WorkbookImportTest)
#include "tst_workbookimport.moc"
