// The workbook reader on workbooks made by hand, part by part: every kind of cell of an
// .xlsx and an .ods read as a person sees it, with its row number; files that are no
// workbook, are cut short or hold a broken sheet give a clear message and never a crash.
#include "core/workbookreader.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

namespace {

using Parts = QList<QPair<QString, QByteArray>>;

const QByteArray XlsxContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>";
const QByteArray XlsxRootRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
const QByteArray XlsxWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr/><sheets>"
    "<sheet name=\"Książki\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
const QByteArray XlsxWorkbookRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/other.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/></Relationships>";
const QByteArray XlsxShared =
    "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<si><t>Title</t></si>"
    "<si><r><rPr><b/></rPr><t>IS</t></r><r><t>BN</t></r><rPh><t>ignored</t></rPh></si>"
    "<si><t xml:space=\"preserve\">Lalka\nw dwóch liniach </t></si></sst>";
// Style 1: a built-in date format; style 2: a date and time format of its own.
const QByteArray XlsxStyles =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd hh:mm\"/><numFmt numFmtId=\"165\" formatCode=\"0.00&quot;d&quot;\"/></numFmts>"
    "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs></styleSheet>";
const QByteArray XlsxSheet =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
    "<c r=\"C1\" t=\"inlineStr\"><is><t>Date</t></is></c><c r=\"D1\" t=\"str\"><f>\"Sum\"</f><v>Sum</v></c></row>"
    "<row r=\"2\"/>"
    "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"B3\"><v>441172717</v></c><c r=\"C3\" s=\"1\"><v>45000</v></c>"
    "<c r=\"D3\"><f>1+1</f><v>2</v></c></row>"
    "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>_x0041_ and _x005F_x0041_</t></is></c>"
    "<c r=\"B4\"><v>9.780441172719E12</v></c><c r=\"C4\" t=\"b\"><v>1</v></c><c r=\"D4\" t=\"e\"><v>#N/A</v></c>"
    "<c r=\"F4\" s=\"3\"><v>3.5</v></c></row>"
    "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>merged</t></is></c><c r=\"B5\"/></row>"
    "<row><c t=\"inlineStr\"><is><t>x</t></is></c><c><v>1</v></c></row>"
    "<row r=\"9\"><c r=\"C9\" s=\"2\"><v>45000.5</v></c><c r=\"D9\" t=\"d\"><v>2024-02-29T00:00:00</v></c></row>"
    "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A5:B5\"/></mergeCells></worksheet>";
const QByteArray XlsxOther =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
    "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>second sheet</t></is></c></row></sheetData></worksheet>";

Parts xlsxParts(const QByteArray &sheet = XlsxSheet)
{
    return {{"[Content_Types].xml", XlsxContentTypes}, {"_rels/.rels", XlsxRootRels},
            {"xl/workbook.xml", XlsxWorkbook}, {"xl/_rels/workbook.xml.rels", XlsxWorkbookRels},
            {"xl/sharedStrings.xml", XlsxShared}, {"xl/styles.xml", XlsxStyles},
            {"xl/worksheets/sheet1.xml", sheet}, {"xl/worksheets/other.xml", XlsxOther}};
}

const QByteArray OdsContent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
    "<office:body><office:spreadsheet><table:table table:name=\"Arkusz1\">"
    "<table:table-column table:number-columns-repeated=\"5\"/>"
    "<table:table-header-rows><table:table-row>"
    "<table:table-cell office:value-type=\"string\"><text:p>Tytuł</text:p></table:table-cell>"
    "<table:table-cell office:value-type=\"string\"><text:p>ISBN</text:p></table:table-cell>"
    "<table:table-cell table:number-columns-repeated=\"1000\"/></table:table-row></table:table-header-rows>"
    "<table:table-row>"
    "<table:table-cell office:value-type=\"string\"><text:p>line <text:span>one</text:span></text:p><text:p>a<text:s text:c=\"3\"/>b<text:tab/>c</text:p>"
    "<office:annotation><text:p>a comment</text:p></office:annotation></table:table-cell>"
    "<table:table-cell office:value-type=\"float\" office:value=\"441172717\"><text:p>441172717</text:p></table:table-cell>"
    "<table:table-cell office:value-type=\"date\" office:date-value=\"2023-03-15\"><text:p>15.03.23</text:p></table:table-cell>"
    "<table:table-cell office:value-type=\"float\" office:value=\"9780441172719\"><text:p>9.78044E+12</text:p></table:table-cell>"
    "<table:table-cell office:value-type=\"percentage\" office:value=\"0.5\"><text:p>50%</text:p></table:table-cell>"
    "</table:table-row>"
    "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
    "<table:table-row>"
    "<table:table-cell table:number-columns-spanned=\"2\" office:value-type=\"string\"><text:p>merged</text:p></table:table-cell>"
    "<table:covered-table-cell/>"
    "<table:table-cell table:number-columns-repeated=\"2\" office:value-type=\"string\"><text:p>twice</text:p></table:table-cell>"
    "<table:table-cell table:formula=\"of:=1+1\" office:value-type=\"float\" office:value=\"2\"><text:p>2</text:p></table:table-cell>"
    "</table:table-row>"
    "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>TRUE</text:p></table:table-cell></table:table-row>"
    "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
    "</table:table><table:table table:name=\"Sheet2\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>other</text:p></table:table-cell></table:table-row></table:table>"
    "</office:spreadsheet></office:body></office:document-content>";

Parts odsParts(const QByteArray &content = OdsContent)
{
    return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}};
}

struct Row
{
    qint64 number;
    QStringList cells;
};

// Every row of a sheet; `numbers` gets "row:column" for each cell that was a number.
QList<Row> readSheet(WorkbookReader &reader, int sheet, QStringList *numbers = nullptr)
{
    QList<Row> rows;
    if (!reader.openSheet(sheet))
        return rows;
    QStringList cells;
    while (reader.next(cells) == WorkbookReader::Result::Record) {
        rows << Row{reader.rowNumber(), cells};
        for (int c = 0; numbers && c < cells.size(); ++c)
            if (reader.isNumber(c))
                *numbers << QStringLiteral("%1:%2").arg(reader.rowNumber()).arg(c);
    }
    return rows;
}

} // namespace

class WorkbookReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void xlsxCells();
    void odsCells();
    void notReadable_data();
    void notReadable();
    void aBrokenSheetFailsOnItsRow();
};

void WorkbookReaderTest::xlsxCells()
{
    ScratchDir dir;
    QVERIFY(writeZip(QStringLiteral("cells.xlsx"), xlsxParts()));
    WorkbookReader reader;
    QVERIFY2(reader.open(QStringLiteral("cells.xlsx")), qPrintable(reader.errorText()));
    QCOMPARE(reader.sheetNames(), QStringList({"Książki", "Other"}));
    QStringList numbers;
    const QList<Row> rows = readSheet(reader, 0, &numbers);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows[0].number, 1);
    QCOMPARE(rows[0].cells, QStringList({"Title", "ISBN", "Date", "Sum"}));
    QCOMPARE(rows[1].number, 3);
    QCOMPARE(rows[1].cells, QStringList({"Lalka\nw dwóch liniach ", "441172717", "2023-03-15", "2"}));
    QCOMPARE(rows[2].number, 4);
    QCOMPARE(rows[2].cells, QStringList({"A and _x0041_", "9780441172719", "TRUE", "#N/A", "", "3.5"}));
    QCOMPARE(rows[3].cells, QStringList{"merged"});
    QCOMPARE(rows[4].number, 6);
    QCOMPARE(rows[4].cells, QStringList({"x", "1"}));
    QCOMPARE(rows[5].number, 9);
    QCOMPARE(rows[5].cells, QStringList({"", "", "2023-03-15T12:00:00", "2024-02-29"}));
    QCOMPARE(numbers, QStringList({"3:1", "3:3", "4:1", "4:5", "6:1"}));

    const QList<Row> other = readSheet(reader, 1);
    QCOMPARE(other.size(), 1);
    QCOMPARE(other[0].number, 2);
    QCOMPARE(other[0].cells, QStringList({"", "second sheet"}));
}

void WorkbookReaderTest::odsCells()
{
    ScratchDir dir;
    QVERIFY(writeZip(QStringLiteral("cells.ods"), odsParts()));
    WorkbookReader reader;
    QVERIFY2(reader.open(QStringLiteral("cells.ods")), qPrintable(reader.errorText()));
    QCOMPARE(reader.sheetNames(), QStringList({"Arkusz1", "Sheet2"}));
    QStringList numbers;
    const QList<Row> rows = readSheet(reader, 0, &numbers);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].number, 1);
    QCOMPARE(rows[0].cells, QStringList({"Tytuł", "ISBN"}));
    QCOMPARE(rows[1].number, 2);
    QCOMPARE(rows[1].cells, QStringList({"line one\na   b\tc", "441172717", "2023-03-15", "9780441172719", "50%"}));
    QCOMPARE(rows[2].number, 6);
    QCOMPARE(rows[2].cells, QStringList({"merged", "", "twice", "twice", "2"}));
    QCOMPARE(rows[3].number, 7);
    QCOMPARE(rows[3].cells, QStringList{"TRUE"});
    QCOMPARE(rows[4].number, 8);
    QCOMPARE(rows[4].cells, QStringList{"TRUE"});
    QCOMPARE(numbers, QStringList({"2:1", "2:3", "6:4"}));
    const QList<Row> other = readSheet(reader, 1);
    QCOMPARE(other.size(), 1);
    QCOMPARE(other[0].cells, QStringList{"other"});
}

void WorkbookReaderTest::notReadable_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the file as it is, when not empty
    QTest::addColumn<QString>("zipOf");    // else a zip of these parts: "text", "odt"
    QTest::addColumn<int>("cutTo");        // bytes kept of the zip, 0 for all
    QTest::addColumn<QString>("message");

    QTest::newRow("text named .xlsx") << QByteArray("Title,ISBN\nLalka,123\n") << "" << 0
                                      << "file is not a workbook: it is neither an Excel workbook (.xlsx) nor an OpenDocument spreadsheet (.ods).";
    QTest::newRow("zip of something else") << QByteArray() << "text" << 0
                                           << "file is not a workbook: it is neither an Excel workbook (.xlsx) nor an OpenDocument spreadsheet (.ods).";
    QTest::newRow("a text document") << QByteArray() << "odt" << 0
                                     << "file is not a workbook: it is neither an Excel workbook (.xlsx) nor an OpenDocument spreadsheet (.ods).";
    QTest::newRow("cut short") << QByteArray() << "xlsx" << 900 << "file is damaged or incomplete: ";
    QTest::newRow("no sheet") << QByteArray() << "nosheet" << 0 << "file holds no sheet.";
}

void WorkbookReaderTest::notReadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, zipOf);
    QFETCH(int, cutTo);
    QFETCH(QString, message);
    ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    if (zipOf == QLatin1String("text")) {
        QVERIFY(writeZip(path, {{"hello.txt", "hello"}}));
    } else if (zipOf == QLatin1String("odt")) {
        QVERIFY(writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}}));
    } else if (zipOf == QLatin1String("xlsx")) {
        QVERIFY(writeZip(path, xlsxParts()));
    } else if (zipOf == QLatin1String("nosheet")) {
        Parts parts = xlsxParts();
        parts[2].second = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>";
        QVERIFY(writeZip(path, parts));
    }
    QFile file(path);
    if (!bytes.isEmpty()) {
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
    } else if (cutTo > 0) {
        QVERIFY(file.resize(cutTo));
    }
    WorkbookReader reader;
    QVERIFY(!reader.open(path));
    QVERIFY2(reader.errorText().startsWith(path + QLatin1String(" is ")) || reader.errorText().startsWith(path + QLatin1String(" holds ")),
             qPrintable(reader.errorText()));
    QVERIFY2(reader.errorText().contains(message.mid(5)), qPrintable(reader.errorText()));
    QVERIFY(!reader.openSheet(0));
}

void WorkbookReaderTest::aBrokenSheetFailsOnItsRow()
{
    ScratchDir dir;
    QByteArray sheet = XlsxSheet;
    sheet.truncate(sheet.indexOf("<row r=\"5\">") + 20);
    QVERIFY(writeZip(QStringLiteral("broken.xlsx"), xlsxParts(sheet)));
    QVERIFY(writeZip(QStringLiteral("broken.ods"), odsParts(OdsContent.left(OdsContent.indexOf("merged")))));
    for (const QString name : {QStringLiteral("broken.xlsx"), QStringLiteral("broken.ods")}) {
        WorkbookReader reader;
        QVERIFY2(reader.open(name) || name.endsWith(QLatin1String(".ods")), qPrintable(reader.errorText()));
        if (name.endsWith(QLatin1String(".ods"))) {
            // The list of sheets is read first: the broken content says so at once.
            QVERIFY(reader.errorText().startsWith(QLatin1String("broken.ods is damaged or incomplete: content.xml, line 1: ")));
            continue;
        }
        QVERIFY(reader.openSheet(0));
        QStringList cells;
        int records = 0;
        WorkbookReader::Result result;
        while ((result = reader.next(cells)) == WorkbookReader::Result::Record)
            ++records;
        QCOMPARE(int(result), int(WorkbookReader::Result::Failed));
        QCOMPARE(records, 3);
        QVERIFY2(reader.errorText().startsWith(QLatin1String("broken.xlsx is damaged or incomplete: xl/worksheets/sheet1.xml, line 1: ")),
                 qPrintable(reader.errorText()));
    }
}

QTEST_GUILESS_MAIN(WorkbookReaderTest)
#include "tst_workbookreader.moc"
