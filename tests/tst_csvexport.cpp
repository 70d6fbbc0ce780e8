// The spreadsheet export read back by an independent reader (Python's csv module): every
// hostile value comes back exactly as stored, in its own cell. Also the file format itself
// (byte order mark, CRLF, header captions), the files written only whole, and a full disk.
#include "core/model/bookfields.h"
#include "core/export/csvexport.h"
#include "core/formats/csvformat.h"
#include "core/store/sideconnection.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Reads each file with csv.reader, takes the formula apostrophe off as the rule says (one
// apostrophe before a run of apostrophes and =, +, - or @), and prints the rows as JSON.
// (No raw string literal: moc does not read them.)
const char *const ReaderScript =
    "import csv, json, re, sys\n"
    "delimiter, paths = sys.argv[1], sys.argv[2:]\n"
    "formula = re.compile(r\"^'+[=+\\-@]\")\n"
    "out = []\n"
    "for path in paths:\n"
    "    with open(path, encoding='utf-8-sig', newline='') as f:\n"
    "        rows = list(csv.reader(f, delimiter=delimiter, strict=True))\n"
    "    out.append([[v[1:] if formula.match(v) else v for v in row] for row in rows])\n"
    "json.dump(out, sys.stdout)\n";

// What the reader got back, by file.
QList<QList<QStringList>> readBack(const QString &folder, QChar delimiter)
{
    QStringList arguments{QStringLiteral("-c"), QLatin1String(ReaderScript), QString(delimiter)};
    for (const char *name : CsvExport::FileNames)
        arguments << folder + QLatin1Char('/') + QLatin1String(name);
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        qWarning("python3: %s", python.readAllStandardError().constData());
        return {};
    }
    QList<QList<QStringList>> files;
    for (const QJsonValue &file : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QList<QStringList> rows;
        for (const QJsonValue &row : file.toArray()) {
            QStringList fields;
            for (const QJsonValue &field : row.toArray())
                fields << field.toString();
            rows << fields;
        }
        files << rows;
    }
    return files;
}

QList<QStringList> databaseRows(const QString &sql)
{
    QList<QStringList> rows;
    for (const QVariantList &row : Fixture::rows(sql)) {
        QStringList fields;
        for (const QVariant &value : row)
            fields << value.toString();
        rows << fields;
    }
    return rows;
}

} // namespace

class CsvExportTest : public QObject
{
    Q_OBJECT

private slots:
    void everyValueReadsBackExactly_data();
    void everyValueReadsBackExactly();
    void fileFormat();
    void eachFieldAsTheFormatWritesIt_data();
    void eachFieldAsTheFormatWritesIt();
    void formulaProtection_data();
    void formulaProtection();
    void aFailedExportLeavesNoPartialFile();
};

void CsvExportTest::everyValueReadsBackExactly_data()
{
    QTest::addColumn<QChar>("delimiter");
    QTest::newRow("semicolon") << QChar(QLatin1Char(';'));
    QTest::newRow("comma") << QChar(QLatin1Char(','));
    QTest::newRow("tab") << QChar(QLatin1Char('\t'));
}

void CsvExportTest::everyValueReadsBackExactly()
{
    QFETCH(QChar, delimiter);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addHostileBooks(Fixture::hostileValues());
    const QStringList columns = Fixture::bookColumns();

    const CsvExport::Result result = CsvExport::exportCatalogue(QStringLiteral("out"), delimiter);
    QVERIFY2(result.ok, qPrintable(result.error));
    const QList<QList<QStringList>> files = readBack(dir.filePath(QStringLiteral("out")), delimiter);
    QCOMPARE(files.size(), CsvExport::FileCount);

    QList<QStringList> expected{CsvExport::header(0)};
    expected << databaseRows(QStringLiteral(
        "SELECT id, %1, (SELECT group_concat(imie_nazw, '; ') FROM (SELECT imie_nazw FROM qmra "
        "WHERE id_m = qmrmain.id ORDER BY id)) FROM qmrmain ORDER BY id")
                                 .arg(columns.join(QLatin1String(", "))));
    QCOMPARE(files[0].size(), expected.size());
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(files[0][row], expected[row]);
    for (int table = 0; table < DetailTableCount; ++table) {
        QList<QStringList> details{CsvExport::header(table + 1)};
        details << databaseRows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(DetailSchemas[table].table)));
        QCOMPARE(files[table + 1].size(), details.size());
        for (int row = 0; row < details.size(); ++row)
            QCOMPARE(files[table + 1][row], details[row]);
    }
}

void CsvExportTest::fileFormat()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const int id = Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addAuthor(id, {QStringLiteral("Bolesław Prus")});
    Fixture::addAuthor(id, {QStringLiteral("Second")});
    QVERIFY(CsvExport::exportCatalogue(QStringLiteral("out"), QLatin1Char(';')).ok);
    QFile books(QStringLiteral("out/books.csv"));
    QVERIFY(books.open(QIODevice::ReadOnly));
    const QByteArray bytes = books.readAll();
    const QByteArray header =
        "\xEF\xBB\xBFId;Title;Original title;Genre;Amount;Publication date;Publisher;Publication "
        "language;Description;Owner's name;Owner's address;Shop name;Shop address;Shop website;"
        "Page count;Format;Binding;Price;ISBN;Authors\r\n";
    QCOMPARE(bytes.left(header.size()), header);
    // Seventeen empty fields after the title; the authors hold the delimiter, so quoted.
    QCOMPARE(bytes.mid(header.size()),
             "1;Lalka" + QByteArray(17, ';') + QStringLiteral(";\"Bolesław Prus; Second\"\r\n").toUtf8());
}

void CsvExportTest::eachFieldAsTheFormatWritesIt_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << QStringLiteral("Lalka");
    QTest::newRow("empty") << QString();
    QTest::newRow("quotes") << QStringLiteral("\"a \"\"b\"\" c\"");
    QTest::newRow("line breaks") << QStringLiteral("one\r\ntwo\rthree\nfour");
    QTest::newRow("every delimiter") << QStringLiteral("a,b;c\td|e\u00a6f");
    QTest::newRow("formula") << QStringLiteral("=SUM(A1)");
    QTest::newRow("formula behind apostrophes") << QStringLiteral("''-5");
    QTest::newRow("formula with a blank after it") << QStringLiteral("+48 600 ");
    QTest::newRow("apostrophe then blank") << QStringLiteral("' x");
    QTest::newRow("ASCII blanks at the ends") << QStringLiteral("\tx\v");
    QTest::newRow("no-break space first") << QStringLiteral("\u00a0Zażółć");
    QTest::newRow("ideographic space last") << QStringLiteral("日本語\u3000");
    QTest::newRow("em space alone") << QStringLiteral("\u2003");
    QTest::newRow("letters beyond ASCII at both ends") << QStringLiteral("ŁÓDŹ ą");
    QTest::newRow("emoji at both ends") << QStringLiteral("🙂 x 🙂");
    QTest::newRow("NUL inside") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

// The export writes the catalogue's UTF-8 as SQLite keeps it: every field, quoted or not,
// protected or not, is byte for byte what CsvFormat::field makes of the value read through
// the driver, whatever the delimiter.
void CsvExportTest::eachFieldAsTheFormatWritesIt()
{
    QFETCH(QString, value);
    ScratchDir dir;
    Fixture::createCatalogue();
    const qint64 id = Fixture::addBook({{QStringLiteral("tytul"), value}, {QStringLiteral("ISBN"), value}});
    Fixture::addAuthor(id, {value});
    Fixture::addAuthor(id, {QStringLiteral("second ") + value});
    Fixture::addEdition(id, {value, value, QString(), value, value});
    Fixture::addBorrow(id, {value, QStringLiteral("2024-01-01"), QString(), value, value});
    for (const QChar delimiter : {QChar(QLatin1Char(',')), QChar(QLatin1Char(';')),
                                  QChar(QLatin1Char('\t')), QChar(0x00a6)}) {
        const CsvExport::Result result = CsvExport::exportCatalogue(QStringLiteral("out"), delimiter);
        QVERIFY2(result.ok, qPrintable(result.error));
        SideConnection catalogue(dir.filePath(QStringLiteral("qmrmain.db")), SideConnection::ReadOnly);
        QVERIFY(catalogue.isOpen());
        for (int file = 0; file < CsvExport::FileCount; ++file) {
            QByteArray expected("\xEF\xBB\xBF");
            const auto add = [&](const QStringList &fields) {
                QStringList written;
                for (const QString &field : fields)
                    written << CsvFormat::field(field, delimiter);
                expected += (written.join(delimiter) + QLatin1String("\r\n")).toUtf8();
                return true;
            };
            add(CsvExport::header(file));
            QString error;
            QVERIFY2(CsvExport::readRows(catalogue.database(), file, add, &error), qPrintable(error));
            QFile written(QStringLiteral("out/") + QLatin1String(CsvExport::FileNames[file]));
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), expected);
        }
    }
}

void CsvExportTest::formulaProtection_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("=") << "=1+2" << "'=1+2";
    QTest::newRow("+") << "+48 600" << "'+48 600";
    QTest::newRow("-") << "-5" << "'-5";
    QTest::newRow("@") << "@SUM(A1)" << "'@SUM(A1)";
    QTest::newRow("apostrophes before a sign") << "''=x" << "'''=x";
    QTest::newRow("a sign later on") << "a=b" << "a=b";
    QTest::newRow("an apostrophe alone") << "'plain" << "'plain";
    QTest::newRow("empty") << "" << "";
}

// The rule itself: exactly one apostrophe before a value a spreadsheet would run, and the
// import takes exactly that one off again.
void CsvExportTest::formulaProtection()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(CsvFormat::protectFromFormula(value), written);
    QCOMPARE(CsvFormat::unprotectFormula(written), value);
}

void CsvExportTest::aFailedExportLeavesNoPartialFile()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO qmrmain (tytul, opis) SELECT 'Book ' || i, printf('%.200c', 'x') FROM n"));
    QDir().mkpath(QStringLiteral("out"));
    // An earlier export stays as it was.
    QFile earlier(QStringLiteral("out/books.csv"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    CsvExport::Result result;
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = 100 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        result = CsvExport::exportCatalogue(QStringLiteral("out"), QLatin1Char(','));
        setrlimit(RLIMIT_FSIZE, &saved);
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(QLatin1String("The export failed")), qPrintable(result.error));
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("books.csv")});
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

QTEST_GUILESS_MAIN(CsvExportTest)
#include "tst_csvexport.moc"
