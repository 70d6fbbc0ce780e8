// The workbook export read back by an independent reader (Python's zipfile and XML parser):
// every hostile value comes back exactly as stored in a text cell of its own, values over a
// cell's limit come back cut and are named, the sheets are named and laid out, and a failed
// export leaves no partial file.
#include "core/model/bookfields.h"
#include "core/export/csvexport.h"
#include "core/export/xlsxexport.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Reads every sheet of the workbook as the format describes it (workbook.xml names the
// sheets, its relationships their parts; shared or inline strings, "_xHHHH_" escapes) and
// prints, per sheet, its name, rows, the cell types met, the frozen pane, the filter and
// the column widths as JSON. (No raw string literal: moc does not read them.)
const char *const ReaderScript =
    "import json, re, sys, zipfile\n"
    "import xml.etree.ElementTree as ET\n"
    "M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'\n"
    "R = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}'\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "esc = re.compile('_x([0-9A-Fa-f]{4})_')\n"
    "def text(e):\n"
    "    if e is None: return ''\n"
    "    return esc.sub(lambda m: chr(int(m.group(1), 16)), ''.join(t.text or '' for t in e.iter(M + 't')))\n"
    "rels = {r.get('Id'): r.get('Target') for r in ET.fromstring(z.read('xl/_rels/workbook.xml.rels'))}\n"
    "shared = []\n"
    "if 'xl/sharedStrings.xml' in z.namelist():\n"
    "    shared = [text(si) for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(M + 'si')]\n"
    "out = []\n"
    "for s in ET.fromstring(z.read('xl/workbook.xml')).iter(M + 'sheet'):\n"
    "    root = ET.fromstring(z.read('xl/' + rels[s.get(R + 'id')]))\n"
    "    rows = []\n"
    "    types = set()\n"
    "    for row in root.iter(M + 'row'):\n"
    "        cells = {}\n"
    "        for c in row.iter(M + 'c'):\n"
    "            col = 0\n"
    "            for ch in re.match('[A-Z]+', c.get('r')).group(0): col = col * 26 + ord(ch) - 64\n"
    "            t = c.get('t', 'n')\n"
    "            types.add(t)\n"
    "            cells[col - 1] = shared[int(c.find(M + 'v').text)] if t == 's' else text(c.find(M + 'is'))\n"
    "        rows.append([cells.get(i, '') for i in range(max(cells) + 1)] if cells else [])\n"
    "    pane = root.find('.//' + M + 'pane')\n"
    "    af = root.find(M + 'autoFilter')\n"
    "    out.append({'name': s.get('name'), 'rows': rows, 'types': sorted(types),\n"
    "                'frozen': pane is not None and pane.get('state') == 'frozen' and pane.get('ySplit') == '1',\n"
    "                'filter': af.get('ref') if af is not None else '',\n"
    "                'widths': [float(c.get('width')) for c in root.iter(M + 'col')]})\n"
    "json.dump(out, sys.stdout)\n";

struct Sheet
{
    QString name;
    QList<QStringList> rows;
    QStringList types;
    bool frozen = false;
    QString filter;
    QList<double> widths;
};

QList<Sheet> readBack(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(ReaderScript), path});
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        qWarning("python3: %s", python.readAllStandardError().constData());
        return {};
    }
    QList<Sheet> sheets;
    for (const QJsonValue &value : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        const QJsonObject object = value.toObject();
        Sheet sheet;
        sheet.name = object.value(QLatin1String("name")).toString();
        for (const QJsonValue &row : object.value(QLatin1String("rows")).toArray()) {
            QStringList fields;
            for (const QJsonValue &field : row.toArray())
                fields << field.toString();
            sheet.rows << fields;
        }
        for (const QJsonValue &type : object.value(QLatin1String("types")).toArray())
            sheet.types << type.toString();
        sheet.frozen = object.value(QLatin1String("frozen")).toBool();
        sheet.filter = object.value(QLatin1String("filter")).toString();
        for (const QJsonValue &width : object.value(QLatin1String("widths")).toArray())
            sheet.widths << width.toDouble();
        sheets << sheet;
    }
    return sheets;
}

// The rows of a query as the workbook should hold them: cut to a cell's limit.
QList<QStringList> expectedRows(const QString &sql)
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

QStringList padded(QStringList row, int size)
{
    while (row.size() < size)
        row << QString();
    return row;
}

} // namespace

class XlsxExportTest : public QObject
{
    Q_OBJECT

private slots:
    void everyValueReadsBackExactly();
    void longValuesAreCutAndNamed();
    void escapes_data();
    void escapes();
    void aFailedExportLeavesNoPartialFile();
    void aTableLargerThanASheetIsRefusedFirst_data();
    void aTableLargerThanASheetIsRefusedFirst();
    void leftoversOfKilledWritesGo_data();
    void leftoversOfKilledWritesGo();
};

void XlsxExportTest::everyValueReadsBackExactly()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    // Besides the CSV's values: what the format itself escapes.
    Fixture::addHostileBooks(Fixture::hostileValues()
                             << QStringLiteral("_x0041_ looks like an escape")
                             << QStringLiteral("_x005F_x0041_") << QStringLiteral("bell\x07 and \x01")
                             << QStringLiteral("\t") << QStringLiteral("0441172717")
                             << QStringLiteral("978-83-240-1234-5"));
    const XlsxExport::Result result = XlsxExport::exportCatalogue(QStringLiteral("out/catalogue.xlsx"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.file, dir.filePath(QStringLiteral("out/catalogue.xlsx")));
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("catalogue.xlsx")});
    const QList<Sheet> sheets = readBack(result.file);
    QCOMPARE(sheets.size(), CsvExport::FileCount);

    const QStringList columns = Fixture::bookColumns();
    QList<QList<QStringList>> expected;
    expected << (QList<QStringList>{CsvExport::header(0)}
                 << expectedRows(QStringLiteral(
                        "SELECT id, %1, (SELECT group_concat(imie_nazw, '; ') FROM (SELECT imie_nazw "
                        "FROM qmra WHERE id_m = qmrmain.id ORDER BY id)) FROM qmrmain ORDER BY id")
                                     .arg(columns.join(QLatin1String(", ")))));
    for (int table = 0; table < DetailTableCount; ++table)
        expected << (QList<QStringList>{CsvExport::header(table + 1)}
                     << expectedRows(QStringLiteral("SELECT * FROM %1 ORDER BY id")
                                         .arg(QLatin1String(DetailSchemas[table].table))));
    const QStringList names{"Books", "Authors", "Editions", "Loans"};
    for (int f = 0; f < CsvExport::FileCount; ++f) {
        const Sheet &sheet = sheets[f];
        QCOMPARE(sheet.name, names[f]);
        // Text cells only: no number, no formula.
        QCOMPARE(sheet.types, QStringList{QStringLiteral("inlineStr")});
        QVERIFY(sheet.frozen);
        QVERIFY2(sheet.filter.startsWith(QLatin1String("A1:")), qPrintable(sheet.filter));
        QCOMPARE(sheet.widths.size(), expected[f].first().size());
        for (double width : sheet.widths)
            QVERIFY2(width > 0 && width <= XlsxExport::MaxColumnWidth + 1, qPrintable(QString::number(width)));
        QCOMPARE(sheet.rows.size(), expected[f].size());
        for (int row = 0; row < expected[f].size(); ++row)
            QCOMPARE(padded(sheet.rows[row], expected[f][row].size()), expected[f][row]);
    }
    // The long value of the table, in every book field and detail column it was put in.
    QVERIFY(!result.cut.isEmpty());
}

void XlsxExportTest::longValuesAreCutAndNamed()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Short"));
    // A surrogate pair across the limit is not split.
    const QString emoji = QStringLiteral("🙂");
    const QString longText = QString(XlsxExport::MaxCellChars - 1, QLatin1Char('x')) + emoji + QStringLiteral("tail");
    const int id = Fixture::addBook({{QStringLiteral("tytul"), QStringLiteral("Long")}, {QStringLiteral("opis"), longText}});
    Fixture::addEdition(id, {QString(40000, QLatin1Char('e'))});
    const QString exactly = QString(XlsxExport::MaxCellChars, QLatin1Char('z'));
    Fixture::addBook({{QStringLiteral("tytul"), exactly}});

    const XlsxExport::Result result = XlsxExport::exportCatalogue(QStringLiteral("long.xlsx"));
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.cut.size(), 2);
    QCOMPARE(result.cut[0].file, 0);
    QCOMPARE(result.cut[0].bookId, qlonglong(id));
    QCOMPARE(result.cut[0].column, QStringLiteral("Description"));
    QCOMPARE(result.cut[1].file, 2);
    QCOMPARE(result.cut[1].bookId, qlonglong(id));
    QCOMPARE(result.cut[1].column, QStringLiteral("Edition date"));
    QCOMPARE(result.cutText(),
             QStringLiteral("Values longer than a cell holds (32767 characters) were cut to that length:\n"
                            "book %1, Description (sheet Books, %2 characters)\n"
                            "book %1, Edition date (sheet Editions, 40000 characters)\n"
                            "The CSV export keeps them whole.")
                 .arg(id)
                 .arg(longText.size()));

    const QList<Sheet> sheets = readBack(dir.filePath(QStringLiteral("long.xlsx")));
    QCOMPARE(sheets.size(), 4);
    QCOMPARE(sheets[0].rows[2].value(8), QString(XlsxExport::MaxCellChars - 1, QLatin1Char('x')));
    QCOMPARE(sheets[0].rows[3].value(1), exactly);
    QCOMPARE(sheets[2].rows[1].value(2), QString(XlsxExport::MaxCellChars, QLatin1Char('e')));
}

void XlsxExportTest::escapes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("plain _x text") << QStringLiteral("plain _x text");
    QTest::newRow("escape") << QStringLiteral("_x0041_") << QStringLiteral("_x005F_x0041_");
    QTest::newRow("lower case hex") << QStringLiteral("a_x00e9_b") << QStringLiteral("a_x005F_x00e9_b");
    QTest::newRow("too short") << QStringLiteral("_x041_") << QStringLiteral("_x041_");
    QTest::newRow("escaped escape") << QStringLiteral("_x005F_x0041_") << QStringLiteral("_x005F_x005F_x005F_x0041_");
}

void XlsxExportTest::escapes()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(XlsxExport::escaped(value), written);
}

void XlsxExportTest::aFailedExportLeavesNoPartialFile()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO qmrmain (tytul, opis) SELECT 'Book ' || i, hex(randomblob(200)) FROM n"));
    QDir().mkpath(QStringLiteral("out"));
    // An earlier export stays as it was.
    QFile earlier(QStringLiteral("out/catalogue.xlsx"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    XlsxExport::Result result;
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = 100 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        result = XlsxExport::exportCatalogue(QStringLiteral("out/catalogue.xlsx"));
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QLatin1String("The export failed")), qPrintable(result.error));
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("catalogue.xlsx")});
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

void XlsxExportTest::aTableLargerThanASheetIsRefusedFirst_data()
{
    QTest::addColumn<int>("books");
    QTest::addColumn<int>("authorsEach");
    QTest::addColumn<QString>("error"); // empty: the workbook is written

    // A sheet of four rows: the header and three below it.
    QTest::newRow("every table fits exactly") << 3 << 1 << "";
    QTest::newRow("one book too many") << 4 << 0
        << "The catalogue does not fit in a workbook: the table Books has 4 rows, and a sheet "
           "holds 3 below its header. Export it to CSV files, which have no such limit.";
    QTest::newRow("the authors outgrow the sheet") << 2 << 2
        << "The catalogue does not fit in a workbook: the table Authors has 4 rows, and a sheet "
           "holds 3 below its header. Export it to CSV files, which have no such limit.";
}

// The counts are known before writing: a table no sheet holds is refused with its name and
// count, and nothing is written (an earlier workbook stays, no temporary file is left).
void XlsxExportTest::aTableLargerThanASheetIsRefusedFirst()
{
    QFETCH(int, books);
    QFETCH(int, authorsEach);
    QFETCH(QString, error);
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int b = 0; b < books; ++b) {
        const qint64 id = Fixture::addBook(QStringLiteral("Book %1").arg(b));
        for (int a = 0; a < authorsEach; ++a)
            Fixture::addAuthor(id, {QStringLiteral("Author %1").arg(a)});
    }
    QVERIFY(QDir().mkpath(QStringLiteral("out")));
    QFile earlier(QStringLiteral("out/catalogue.xlsx"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    XlsxExport::setSheetRows(4);
    const XlsxExport::Result result = XlsxExport::exportCatalogue(QStringLiteral("out/catalogue.xlsx"));
    XlsxExport::setSheetRows(0);
    QCOMPARE(XlsxExport::sheetRows(), XlsxExport::MaxSheetRows);
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("catalogue.xlsx")});
    if (!error.isEmpty()) {
        QVERIFY(!result.ok);
        QCOMPARE(result.error, error);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
        return;
    }
    QVERIFY2(result.ok, qPrintable(result.error));
    const QList<Sheet> sheets = readBack(result.file);
    QCOMPARE(sheets.size(), CsvExport::FileCount);
    QCOMPARE(sheets[0].rows.size(), 4);
    QCOMPARE(sheets[1].rows.size(), 4);
}

void XlsxExportTest::leftoversOfKilledWritesGo_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::newRow("CSV files") << false;
    QTest::newRow("workbook") << true;
}

// An export into a folder first removes what killed exports and prints left there: their
// own temporary files only, and none that a program still writing holds (a child process
// holding an flock on it).
void XlsxExportTest::leftoversOfKilledWritesGo()
{
    QFETCH(bool, workbook);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Solaris"));
    QVERIFY(QDir().mkpath(QStringLiteral("out")));
    const QStringList stale{".x.xlsx-1k3m9a.part", ".catalogue.xlsx-zz.part", ".books.csv-a1.part",
                            ".loans.csv-0.part", ".print.pdf.part", ".print.pdf-7q.part",
                            ".wydruk.html-q7.part"};
    const QStringList others{".notes.txt.part", "x.xlsx.part", ".x.xlsx-1k3m9a.partial",
                             ".x.xlsx.part", ".qmrmain-abc.part", "notes.txt", ".x.xlsx-a b.part"};
    for (const QString &name : stale + others) {
        QFile file(QStringLiteral("out/") + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("left here");
    }
    const QString held = workbook ? QStringLiteral(".y.xlsx-held1.part") : QStringLiteral(".books.csv-held1.part");
    QFile heldFile(QStringLiteral("out/") + held);
    QVERIFY(heldFile.open(QIODevice::WriteOnly));
    heldFile.close();
    FileLockHolder writer(heldFile.fileName());
    QVERIFY2(writer.error().isEmpty(), qPrintable(writer.error()));

    QStringList expected = others;
    expected << held;
    if (workbook) {
        const XlsxExport::Result result = XlsxExport::exportCatalogue(QStringLiteral("out/catalogue.xlsx"));
        QVERIFY2(result.ok, qPrintable(result.error));
        expected << QStringLiteral("catalogue.xlsx");
    } else {
        const CsvExport::Result result = CsvExport::exportCatalogue(QStringLiteral("out"), QLatin1Char(';'));
        QVERIFY2(result.ok, qPrintable(result.error));
        expected << QStringLiteral("authors.csv") << QStringLiteral("books.csv")
                 << QStringLiteral("editions.csv") << QStringLiteral("loans.csv");
    }
    expected.sort();
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(XlsxExportTest)
#include "tst_xlsxexport.moc"
