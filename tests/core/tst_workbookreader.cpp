// The workbook reader on workbooks made by hand, part by part: every kind of cell of an
// .xlsx and an .ods read as a person sees it, with its row number; files that are no
// workbook, are cut short or hold a broken sheet give a clear message and never a crash.
// Hostile workbooks (zip bombs of each part, deep nesting, repeats and entities that expand)
// are imported by a child process under a memory cap: each is refused with a sentence that
// names its limit, in bounded memory and time, and the catalogue is left as it was. Cells
// that cannot be read make problem rows with their reasons.
#include "core/import/bookimport.h"
#include "core/formats/workbookreader.h"
#include "core/formats/numberformat.h"
#include "bombzip.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <sys/resource.h>

Q_DECLARE_METATYPE(QList<BombPart>)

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

// A workbook of one sheet "Books" whose part is `sheet`, with the shared strings and styles
// given (left out when empty).
QList<BombPart> xlsxBomb(const QList<ZipPiece> &sheet, const QList<ZipPiece> &shared = {},
                         const QList<ZipPiece> &styles = {}, const QList<ZipPiece> &workbook = {})
{
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    QList<BombPart> parts{
        {"[Content_Types].xml", {{XlsxContentTypes}}},
        {"xl/workbook.xml",
         workbook.isEmpty()
             ? QList<ZipPiece>{{"<workbook xmlns=\"" + main + "\" xmlns:r=\"r\"><sheets><sheet name=\"Books\" r:id=\"rId1\"/></sheets></workbook>"}}
             : workbook},
        {"xl/_rels/workbook.xml.rels",
         {{"<Relationships><Relationship Id=\"rId1\" Type=\"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>"}}},
        {"xl/worksheets/sheet1.xml", sheet}};
    if (!shared.isEmpty())
        parts << BombPart{"xl/sharedStrings.xml", shared};
    if (!styles.isEmpty())
        parts << BombPart{"xl/styles.xml", styles};
    return parts;
}

// A sheet: a header row "Title", then the pieces inside the cell A2 of type `type`.
QList<ZipPiece> sheetWith(const QByteArray &type, const QList<ZipPiece> &cell, const QByteArray &prolog = {})
{
    QList<ZipPiece> pieces{{prolog + "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Title</t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\" t=\"" + type + "\">"}};
    pieces << cell;
    pieces << ZipPiece{"</c></row></sheetData></worksheet>"};
    return pieces;
}

QList<BombPart> odsBomb(const QList<ZipPiece> &cell, const QByteArray &mimetype = "application/vnd.oasis.opendocument.spreadsheet", qint64 mimetypeTimes = 1)
{
    QList<ZipPiece> content{{"<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                             "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                             "<office:body><office:spreadsheet><table:table table:name=\"Books\">"
                             "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>Title</text:p></table:table-cell></table:table-row>"
                             "<table:table-row><table:table-cell office:value-type=\"string\">"}};
    content << cell;
    content << ZipPiece{"</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"};
    return {{"mimetype", {{mimetype, mimetypeTimes}}}, {"content.xml", content}};
}

constexpr qint64 Mega = 1024 * 1024;

// The child's side: imports the file into the catalogue in its working directory with its
// address space capped, and prints what the user would read and its peak memory in MB.
int importInChild(const QString &path)
{
    const rlim_t cap = rlim_t(1) << 30;
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    ImportSource source;
    QString error;
    QString text;
    if (!BookImport::inspect(path, source, error))
        text = error;
    else
        text = BookImport::run(source).text(-1);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QTextStream out(stdout);
    out << text << "\npeak " << usage.ru_maxrss / 1024 << "\n";
    return 0;
}

QByteArray fileHash(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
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
    void hostile_data();
    void hostile();
    void limitsOfTheSheet_data();
    void limitsOfTheSheet();
    void unreadableCells_data();
    void unreadableCells();
    void numberFormats_data();
    void numberFormats();
    void xlsxMarkup_data();
    void xlsxMarkup();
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
    QCOMPARE(rows[2].cells, QStringList({"A and _x0041_", "9780441172719", "TRUE", "#N/A", "", "3.50d"}));
    QCOMPARE(rows[3].cells, QStringList{"merged"});
    QCOMPARE(rows[4].number, 6);
    QCOMPARE(rows[4].cells, QStringList({"x", "1"}));
    QCOMPARE(rows[5].number, 9);
    QCOMPARE(rows[5].cells, QStringList({"", "", "2023-03-15", "2024-02-29"}));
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

void WorkbookReaderTest::hostile_data()
{
    QTest::addColumn<QList<BombPart>>("parts");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message"); // after "<file> is refused: "

    const QByteArray x(Mega, 'x');
    const QByteArray blanks(Mega, ' ');
    QTest::newRow("100,000 nested spans in an .ods cell")
        << odsBomb({{"<text:p>"}, {"<text:span>", 150000}, {"deep"}, {"</text:span>", 150000}, {"</text:p>"}})
        << "deep.ods" << "its part content.xml nests elements more than 256 deep.";
    QTest::newRow("a cell of 600 M characters")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>"}, {x, 600}, {"</t></is>"}}))
        << "cell.xlsx" << "its part xl/worksheets/sheet1.xml holds more than 48 MB of text or of one tag without a break (near line 1); no value may be longer than 16 million characters.";
    QTest::newRow("a cell of 20 M characters")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>"}, {x, 20}, {"</t></is>"}}))
        << "cell.xlsx" << "row 2 of the sheet Books is longer than 16 million characters, the most a row may have.";
    QTest::newRow("a shared string of 400 M characters")
        << xlsxBomb(sheetWith("s", {{"<v>0</v>"}}), {{"<sst><si><t>"}, {x, 400}, {"</t></si></sst>"}})
        << "shared.xlsx" << "its part xl/sharedStrings.xml holds more than 48 MB of text or of one tag without a break (near line 1); no value may be longer than 16 million characters.";
    QTest::newRow("20 M shared strings")
        << xlsxBomb(sheetWith("s", {{"<v>0</v>"}}), {{"<sst>"}, {"<si><t>a</t></si>", 20000000}, {"</sst>"}})
        << "shared.xlsx" << "it has more than 4000000 shared strings.";
    QTest::newRow("a styles.xml of 200 MB")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>x</t></is>"}}), {},
                    {{"<styleSheet><cellXfs>"}, {"<xf numFmtId=\"14\"/>", 200 * Mega / 18}, {"</cellXfs></styleSheet>"}})
        << "styles.xlsx" << "its part xl/styles.xml unpacks to more than 64 MB, the most such a part may hold.";
    QTest::newRow("a workbook.xml of 400 MB")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>x</t></is>"}}), {}, {},
                    {{"<workbook xmlns:r=\"r\"><sheets><sheet name=\"Books\" r:id=\"rId1\"/></sheets>"}, {"<x/>", 100 * Mega}, {"</workbook>"}})
        << "workbook.xlsx" << "its part xl/workbook.xml unpacks to more than 64 MB, the most such a part may hold.";
    QTest::newRow("10,001 sheets")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>x</t></is>"}}), {}, {},
                    {{"<workbook xmlns:r=\"r\"><sheets>"}, {"<sheet name=\"Books\" r:id=\"rId1\"/>", 10001}, {"</sheets></workbook>"}})
        << "sheets.xlsx" << "it has more than 10000 sheets.";
    QTest::newRow("600 MB of blanks in a sheet")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>x</t></is></c>"}, {blanks, 600}, {"<c r=\"B2\">"}}))
        << "blanks.xlsx" << "its part xl/worksheets/sheet1.xml holds more than 48 MB of text or of one tag without a break (near line 1); no value may be longer than 16 million characters.";
    QTest::newRow("an .ods mimetype of 600 MB")
        << odsBomb({{"<text:p>x</text:p>"}}, x, 600)
        << "mimetype.ods" << "its part mimetype is longer than 1024 bytes, and it names a kind of file in a few words.";
    QTest::newRow("text:s c=1000 repeated in one cell")
        << odsBomb({{"<text:p>"}, {"<text:s text:c=\"1000\"/>", 1000000}, {"</text:p>"}})
        << "spaces.ods" << "row 2 of the sheet Books is longer than 16 million characters, the most a row may have.";
    QTest::newRow("an entity of 4,000 characters used 400,000 times")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>"}, {"&e;", 400000}, {"</t></is>"}},
                              "<!DOCTYPE worksheet [<!ENTITY e \"" + QByteArray(4000, 'e') + "\">]>"))
        << "entity.xlsx" << "its part xl/worksheets/sheet1.xml declares a document type, which no spreadsheet program writes.";
    QByteArray laughs = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"" + QByteArray("&lol" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    QTest::newRow("billion laughs")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>&lol9;</t></is>"}}, laughs + "]>"))
        << "laughs.xlsx" << "its part xl/worksheets/sheet1.xml declares a document type, which no spreadsheet program writes.";
    QTest::newRow("an external entity")
        << xlsxBomb(sheetWith("inlineStr", {{"<is><t>&passwd;</t></is>"}}, "<!DOCTYPE w [<!ENTITY passwd SYSTEM \"file:///etc/passwd\">]>"))
        << "external.xlsx" << "its part xl/worksheets/sheet1.xml declares a document type, which no spreadsheet program writes.";
}

// Each import runs in a child whose address space is capped at 1 GB; the child must end
// within the watchdog, having used at most 300 MB, and say why the file was refused.
void WorkbookReaderTest::hostile()
{
    QFETCH(QList<BombPart>, parts);
    QFETCH(QString, name);
    QFETCH(QString, message);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Already here"));
    const QString path = dir.filePath(name);
    QVERIFY(writeBombZip(path, parts));
    QVERIFY2(QFileInfo(path).size() < 1024 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
    const QByteArray before = fileHash(QStringLiteral("qmrmain.db"));
    QProcess child;
    child.setWorkingDirectory(dir.path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--import-in-child"), path});
    QVERIFY(child.waitForStarted());
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the import did not end within a minute");
    }
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 2);
    const QString said = lines.mid(0, lines.size() - 1).join(QLatin1Char('\n'));
    QVERIFY2(said.contains(path + QLatin1String(" is refused: ") + message), qPrintable(said));
    const int peak = lines.last().mid(5).toInt();
    QVERIFY2(peak > 0 && peak <= 300, qPrintable(lines.last()));
    QCOMPARE(fileHash(QStringLiteral("qmrmain.db")), before);
}

// The limits a test cannot reach in moments with their real values (4 GB of a sheet, two
// billion characters, two minutes), lowered: each refuses the sheet when it is met.
void WorkbookReaderTest::limitsOfTheSheet_data()
{
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("message");
    QTest::newRow("unpacked bytes of a sheet") << "partBytes" << "its part xl/worksheets/sheet1.xml unpacks to more than 1 MB, the most such a part may hold.";
    QTest::newRow("characters of a sheet") << "fileChars" << "the cells of the sheet Books hold more than 1 million characters in all, more than a catalogue takes in one import.";
    QTest::newRow("rows of a sheet") << "rows" << "the sheet Books has more than 1000 rows, the most a sheet may have.";
    QTest::newRow("time of a part") << "partMs" << "reading its part xl/worksheets/sheet1.xml takes more than 0 seconds.";
}

void WorkbookReaderTest::limitsOfTheSheet()
{
    QFETCH(QString, limit);
    QFETCH(QString, message);
    ScratchDir dir;
    const WorkbookReader::Limits original = WorkbookReader::limits();
    WorkbookReader::Limits lowered = original;
    if (limit == QLatin1String("partBytes"))
        lowered.partBytes = Mega;
    else if (limit == QLatin1String("fileChars"))
        lowered.fileChars = 1000000;
    else if (limit == QLatin1String("rows"))
        lowered.rows = 1000;
    else
        lowered.partMs = 0;
    // 100,000 rows of 100 characters: 4.6 MB of sheet, 10 M characters.
    const QByteArray row = "<row><c t=\"inlineStr\"><is><t>" + QByteArray(100, 'r') + "</t></is></c></row>";
    QVERIFY(writeBombZip(QStringLiteral("rows.xlsx"), xlsxBomb({{"<worksheet><sheetData>"}, {row, 100000}, {"</sheetData></worksheet>"}})));
    WorkbookReader reader;
    QVERIFY2(reader.open(QStringLiteral("rows.xlsx")), qPrintable(reader.errorText()));
    WorkbookReader::setLimits(lowered);
    const bool opened = reader.openSheet(0);
    WorkbookReader::setLimits(original);
    QVERIFY2(opened, qPrintable(reader.errorText()));
    QStringList cells;
    int rows = 0;
    WorkbookReader::Result result;
    while ((result = reader.next(cells)) == WorkbookReader::Result::Record)
        ++rows;
    QCOMPARE(int(result), int(WorkbookReader::Result::Failed));
    QVERIFY(rows < 100000);
    QCOMPARE(reader.errorText(), QStringLiteral("rows.xlsx is refused: ") + message);
}

void WorkbookReaderTest::unreadableCells_data()
{
    QTest::addColumn<QByteArray>("cell"); // in A2, whose style 1 is a date, 2 a date and time
    QTest::addColumn<QString>("expected"); // the cell's text, or "!" and the row's problem

    const QString noString = QStringLiteral("!the cell A2 refers to shared string %1, which the workbook does not have (it has 3)");
    const QString noDate = QStringLiteral("!the cell A2 holds %1 in a date format, which is no date a calendar has");
    QTest::newRow("shared string 2") << QByteArray("<c r=\"A2\" t=\"s\"><v>2</v></c>") << "Lalka\nw dwóch liniach ";
    QTest::newRow("no index") << QByteArray("<c r=\"A2\" t=\"s\"/>") << "!the cell A2 refers to a shared string but names none";
    QTest::newRow("an empty index") << QByteArray("<c r=\"A2\" t=\"s\"><v> </v></c>") << "!the cell A2 refers to a shared string but names none";
    QTest::newRow("index -1") << QByteArray("<c r=\"A2\" t=\"s\"><v>-1</v></c>") << noString.arg("-1");
    QTest::newRow("index 3, one past the last") << QByteArray("<c r=\"A2\" t=\"s\"><v>3</v></c>") << noString.arg("3");
    QTest::newRow("index over 2^32") << QByteArray("<c r=\"A2\" t=\"s\"><v>4294967296</v></c>") << noString.arg("4294967296");
    QTest::newRow("index not a number") << QByteArray("<c r=\"A2\" t=\"s\"><v>abc</v></c>") << noString.arg("abc");
    QTest::newRow("date serial 1e300") << QByteArray("<c r=\"A2\" s=\"1\"><v>1e300</v></c>") << noDate.arg("1e300");
    QTest::newRow("date serial 99999999999") << QByteArray("<c r=\"A2\" s=\"1\"><v>99999999999</v></c>") << noDate.arg("99999999999");
    QTest::newRow("date serial inf") << QByteArray("<c r=\"A2\" s=\"1\"><v>inf</v></c>") << noDate.arg("inf");
    QTest::newRow("date serial nan") << QByteArray("<c r=\"A2\" s=\"1\"><v>nan</v></c>") << noDate.arg("nan");
    QTest::newRow("the last day, 9999-12-31") << QByteArray("<c r=\"A2\" s=\"1\"><v>2958465</v></c>") << "9999-12-31";
    QTest::newRow("date and time, built-in format 22") << QByteArray("<c r=\"A2\" s=\"4\"><v>45000.75</v></c>") << "2023-03-15";
    QTest::newRow("U+FEFF starting an inline string") << QByteArray("<c r=\"A2\" t=\"inlineStr\"><is><t>\xEF\xBB\xBFmark</t></is></c>") << QString(QChar(0xFEFF)) + "mark";
}

// A cell that cannot be read makes its row an Error with the reason; the next row is read.
void WorkbookReaderTest::unreadableCells()
{
    QFETCH(QByteArray, cell);
    QFETCH(QString, expected);
    ScratchDir dir;
    QByteArray styles = XlsxStyles;
    styles.replace("<xf numFmtId=\"165\"/></cellXfs>", "<xf numFmtId=\"165\"/><xf numFmtId=\"22\"/></cellXfs>");
    Parts parts = xlsxParts("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\">" + cell +
                            "</row><row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>next</t></is></c></row></sheetData></worksheet>");
    parts[5].second = styles;
    QVERIFY(writeZip(QStringLiteral("cells.xlsx"), parts));
    WorkbookReader reader;
    QVERIFY2(reader.open(QStringLiteral("cells.xlsx")) && reader.openSheet(0), qPrintable(reader.errorText()));
    QStringList cells;
    QCOMPARE(int(reader.next(cells)), int(WorkbookReader::Result::Record));
    const WorkbookReader::Result result = reader.next(cells);
    QCOMPARE(reader.rowNumber(), 2);
    if (expected.startsWith(QLatin1Char('!'))) {
        QCOMPARE(int(result), int(WorkbookReader::Result::Error));
        QCOMPARE(reader.errorText(), expected.mid(1));
    } else {
        QCOMPARE(int(result), int(WorkbookReader::Result::Record));
        QCOMPARE(cells, QStringList{expected});
    }
    QCOMPARE(int(reader.next(cells)), int(WorkbookReader::Result::Record));
    QCOMPARE(reader.rowNumber(), 3);
    QCOMPARE(cells, QStringList{"next"});
    QCOMPARE(int(reader.next(cells)), int(WorkbookReader::Result::End));
}

void WorkbookReaderTest::numberFormats_data()
{
    QTest::addColumn<QString>("code"); // an .xlsx format code, or "#N" for built-in format N
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown"); // "" where the number is written plainly

    QTest::newRow("General") << "General" << 1.0 / 3 << "";
    QTest::newRow("text format") << "@" << 5.0 << "";
    QTest::newRow("a fraction") << "# ?/?" << 0.5 << "";
    QTest::newRow("two places, a third") << "0.00" << 1.0 / 3 << "0.33";
    QTest::newRow("two places, rounded up") << "0.00" << 2.675 << "2.68";
    QTest::newRow("two places, a whole number") << "0.00" << 12.0 << "12.00";
    QTest::newRow("built-in 2") << "#2" << 0.5 << "0.50";
    QTest::newRow("thousands are not separated") << "#,##0.00" << 1234567.891 << "1234567.89";
    QTest::newRow("built-in 3, negative") << "#3" << -1234.4 << "-1234";
    QTest::newRow("optional places") << "0.0#" << 1.5 << "1.5";
    QTest::newRow("optional places used") << "0.0#" << 1.256 << "1.26";
    QTest::newRow("no whole digit") << "#.00" << 0.5 << ".50";
    QTest::newRow("zeros of an ISBN") << "0000000000" << 80471150.0 << "0080471150";
    QTest::newRow("more digits than zeros") << "000" << 123456.0 << "123456";
    QTest::newRow("digits between texts") << "000-000" << 12345.0 << "012-345";
    QTest::newRow("percent") << "0%" << 0.256 << "26%";
    QTest::newRow("built-in 10") << "#10" << 0.5 << "50.00%";
    QTest::newRow("exponent") << "0.00E+00" << 9780441172719.0 << "9.78E+12";
    QTest::newRow("exponent, small") << "0.0E+0" << 0.00012 << "1.2E-4";
    QTest::newRow("quoted text after") << "0.00\" zł\"" << 3.5 << "3.50 zł";
    QTest::newRow("currency in brackets") << "[$€-407]\\ #,##0.00" << 7.0 << "€ 7.00";
    QTest::newRow("colour and second section") << "0.00;[Red]\\(0.00\\)" << -2.5 << "(2.50)";
    QTest::newRow("first section for a negative alone") << "0.00" << -2.5 << "-2.50";
    QTest::newRow("zero section") << "0.00;-0.00;\"none\"" << 0.0 << "none";
    QTest::newRow("room for a parenthesis left out") << "#,##0_);(#,##0)" << 15.0 << "15";
    QTest::newRow("escaped semicolon stays text") << "0\\;0" << 12.0 << "1;2";
}

// A number cell as its format shows it: the digits, places, zeros and texts a person sees.
void WorkbookReaderTest::numberFormats()
{
    QFETCH(QString, code);
    QFETCH(double, value);
    QFETCH(QString, shown);
    const NumberFormat format = code.startsWith(QLatin1Char('#')) && code.size() > 1 && code.at(1).isDigit()
                                    ? NumberFormat::builtIn(code.mid(1).toInt())
                                    : NumberFormat::fromCode(code);
    QCOMPARE(format.isGeneral(), shown.isEmpty());
    QCOMPARE(format.text(value), shown);
}

void WorkbookReaderTest::xlsxMarkup_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QStringList>("rows");  // each row read, its cells joined by "|"
    QTest::addColumn<QString>("failure");   // what stops the sheet, empty when it is read whole

    const QByteArray open = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray close = "</sheetData></worksheet>";
    const auto cell = [](const QByteArray &text) { return "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>"; };
    const QString damaged = QStringLiteral("markup.xlsx is damaged or incomplete: xl/worksheets/sheet1.xml, line %1: %2");

    QTest::newRow("references in texts and attributes")
        << open + "<row r=\"1\">" + cell("Tom &amp; Jerry &lt;3 &#261;&#x17C; &quot;q&quot; &apos;s&gt;") +
               "<c r=\"&#67;1\" t=\"inline&#83;tr\"><is><t>C</t></is></c></row>" + close
        << QStringList{"Tom & Jerry <3 ąż \"q\" 's>||C"} << "";
    QTest::newRow("prefixed names, as some libraries write them")
        << QByteArray("<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
                      "<x:row r=\"1\"><x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>prefixed</x:t></x:is></x:c></x:row>"
                      "</x:sheetData></x:worksheet>")
        << QStringList{"|prefixed"} << "";
    QTest::newRow("declaration, comments, instructions, CDATA")
        << "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<!-- by hand -->" + open +
               "<?app hint?><row><!-- a row -->" + cell("<![CDATA[a <b> & c]]>") + "</row>" + close + "\n<!-- end -->\n"
        << QStringList{"a <b> & c"} << "";
    QTest::newRow("a byte order mark")
        << "\xEF\xBB\xBF" + open + "<row>" + cell("marked") + "</row>" + close << QStringList{"marked"} << "";
    QTest::newRow("line ends as XML reads them")
        << open + "<row>" + cell("a\r\nb\rc\nd") + "</row>" + close << QStringList{"a\nb\nc\nd"} << "";
    QTest::newRow("a namespace declaration named r is no cell reference")
        << open + "<row r=\"1\" xmlns:r=\"urn:a\"><c xmlns:r=\"urn:b\" t=\"inlineStr\"><is><t>first</t></is></c>" +
               "<c r=\"C1\" t=\"inlineStr\"><is><t>third</t></is></c></row>" + close
        << QStringList{"first||third"} << "";
    QTest::newRow("blanks around =, single quotes")
        << open + "<row r = '1' ><c r = 'B1'\tt\n=\n'inlineStr' ><is ><t >spaced</t ></is></c ></row >" + close
        << QStringList{"|spaced"} << "";
    // Longer than what is read from the zip at a time, with two-byte letters across the joins.
    QTest::newRow("a cell of 700,000 bytes")
        << open + "<row>" + cell(QByteArray("ż").repeated(350000)) + cell("next") + "</row>" + close
        << QStringList{QString(350000, QChar(0x17C)) + "|next"} << "";
    QTest::newRow("an end tag that closes another element")
        << open + "<row>" + cell("x") + "</row>\n<row><c t=\"inlineStr\"><is><t>y</is></t></c></row>" + close
        << QStringList{"x"} << damaged.arg(2).arg("the end tag is does not close the element t");
    QTest::newRow("an entity the format does not define")
        << open + "<row>" + cell("a&nbsp;b") + "</row>" + close
        << QStringList() << damaged.arg(1).arg("a reference with & is not well formed or names an entity the format does not define");
    QTest::newRow("a reference to a character XML has not")
        << open + "<row>" + cell("&#0;") + "</row>" + close
        << QStringList() << damaged.arg(1).arg("a reference with & is not well formed or names an entity the format does not define");
    QTest::newRow("text not in UTF-8")
        << open + "<row>" + cell("ok") + "</row>\n\n<row>" + cell("Gda\xf1sk") + "</row>" + close
        << QStringList{"ok"} << damaged.arg(3).arg("its text is not in UTF-8");
    QTest::newRow("an attribute without quotes")
        << open + "<row r=1>" + cell("x") + "</row>" + close
        << QStringList() << damaged.arg(1).arg("a tag is not well formed");
    QTest::newRow("text after the sheet")
        << open + "<row>" + cell("x") + "</row></sheetData></worksheet>trailing"
        << QStringList{"x"} << "";
    QTest::newRow("another encoding")
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>" + open + "<row>" + cell("x") + "</row>" + close
        << QStringList()
        << "markup.xlsx is refused: its part xl/worksheets/sheet1.xml is written in the encoding ISO-8859-2, and a workbook is read in UTF-8.";
    QTest::newRow("UTF-16")
        << QByteArray("\xFF\xFE<\0w\0", 6)
        << QStringList()
        << "markup.xlsx is refused: its part xl/worksheets/sheet1.xml is written in the encoding UTF-16, and a workbook is read in UTF-8.";
}

// A sheet's XML as writers other than the common ones put it: read the same, or refused with
// the line where it goes wrong.
void WorkbookReaderTest::xlsxMarkup()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, rows);
    QFETCH(QString, failure);
    ScratchDir dir;
    QVERIFY(writeZip(QStringLiteral("markup.xlsx"), xlsxParts(sheet)));
    WorkbookReader reader;
    QVERIFY2(reader.open(QStringLiteral("markup.xlsx")), qPrintable(reader.errorText()));
    QVERIFY2(reader.openSheet(0), qPrintable(reader.errorText()));
    QStringList read;
    QStringList cells;
    WorkbookReader::Result result;
    while ((result = reader.next(cells)) == WorkbookReader::Result::Record)
        read << cells.join(QLatin1Char('|'));
    QCOMPARE(read, rows);
    QCOMPARE(int(result), int(failure.isEmpty() ? WorkbookReader::Result::End : WorkbookReader::Result::Failed));
    if (!failure.isEmpty())
        QCOMPARE(reader.errorText(), failure);
}

// The test, or with --import-in-child FILE the child that imports a hostile file.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--import-in-child") == 0)
        return importInChild(QString::fromLocal8Bit(argv[2]));
    WorkbookReaderTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_workbookreader.moc"

