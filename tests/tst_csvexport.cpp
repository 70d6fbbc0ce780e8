// The spreadsheet export read back by an independent reader (Python's csv module): every
// hostile value comes back exactly as stored, in its own cell. Also the file format itself
// (byte order mark, CRLF, header captions), the files written only whole, and a full disk.
#include "core/model/bookfields.h"
#include "core/export/csvexport.h"
#include "core/formats/csvformat.h"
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
