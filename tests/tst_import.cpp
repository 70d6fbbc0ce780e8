// The import without the window: the CSV reader, the guesses of encoding, delimiter and
// columns, the duplicate rule, the import itself (Goodreads, the export read back, Polish
// spreadsheets, bad input, cancel) and the --import command.

#include "testsupport.h"

#include "app/commandline.h"
#include "app/importcommand.h"
#include "core/model/bookfields.h"
#include "core/import/bookimport.h"
#include "core/list/booksearch.h"
#include "core/export/csvexport.h"
#include "core/formats/csvformat.h"
#include "core/formats/csvreader.h"
#include "core/formats/exportcolumns.h"
#include "core/import/importduplicates.h"
#include "core/import/importrows.h"
#include "core/model/isbn.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCodec>
#include <QTextStream>
#include <QTranslator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <future>
#include <thread>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Records as the reader returns them: "a|b" for a record, "!reason" for an error.
QStringList readAll(const QByteArray &bytes, QChar delimiter = QLatin1Char(','),
                    CsvEncoding encoding = CsvEncoding::Utf8)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(&buffer, encoding, delimiter);
    QStringList out;
    QStringList fields;
    for (;;) {
        const CsvReader::Result result = reader.next(fields);
        if (result == CsvReader::Result::End)
            break;
        if (result == CsvReader::Result::Record)
            out << fields.join(QLatin1Char('|'));
        else
            out << QLatin1Char('!') + reader.errorText();
        if (result == CsvReader::Result::Failed)
            break;
    }
    return out;
}

// Peak resident memory of this process so far, in MB.
double peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

ImportSummary importFile(const QString &path, bool duplicates = false)
{
    ImportSource source;
    QString error;
    if (!BookImport::inspect(path, source, error)) {
        ImportSummary failed;
        failed.failure = error;
        return failed;
    }
    source.importDuplicates = duplicates;
    return BookImport::run(source);
}

QString catalogueHash()
{
    return QString::fromLatin1(QCryptographicHash::hash(fileBytes(QStringLiteral("qmrmain.db")),
                                                        QCryptographicHash::Sha256)
                                   .toHex());
}

// The program's language for a while: "en" (the English texts corrected), "pl", or "" for
// the source texts alone. The translations are the ones built into the core.
class Language
{
public:
    explicit Language(const QString &name)
    {
        ExportColumns::headerWords("Title"); // brings in the core's resource
        if (name.isEmpty())
            return;
        QVERIFY(m_translator.load(QStringLiteral(":/quillmere/quillmere_%1.qm").arg(name)));
        QCoreApplication::installTranslator(&m_translator);
    }
    ~Language() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

// The export itself, in the language of the moment.
void exportCatalogue(const QString &folder, QChar delimiter)
{
    const CsvExport::Result result = CsvExport::exportCatalogue(folder, delimiter);
    QVERIFY2(result.ok, qPrintable(result.error));
}

QString shown(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("<NULL>") : value.toString();
}

// Everything the catalogue in the working directory holds, with every id given as its
// book's rank: two catalogues of the same books in the same order give the same lines.
QStringList catalogueContent()
{
    QStringList lines;
    QHash<qint64, int> rank;
    const QStringList columns = Fixture::bookColumns();
    for (const QVariantList &book : Fixture::rows(QStringLiteral("SELECT id, %1 FROM qmrmain ORDER BY id")
                                                     .arg(columns.join(QLatin1String(", "))))) {
        rank.insert(book[0].toLongLong(), rank.size() + 1);
        QStringList values;
        for (int f = 1; f < book.size(); ++f)
            values << shown(book[f]);
        lines << QStringLiteral("book %1: %2").arg(rank.size()).arg(values.join(QLatin1Char('|')));
    }
    for (int table = 0; table < DetailTableCount; ++table) {
        const DetailSchema &schema = DetailSchemas[table];
        QStringList fields;
        for (int f = 0; f < schema.fieldCount; ++f)
            fields << QLatin1String(schema.fields[f].column);
        QMap<int, QStringList> byBook; // each book's rows in id order
        for (const QVariantList &row : Fixture::rows(QStringLiteral("SELECT id_m, %1 FROM %2 ORDER BY id")
                                                         .arg(fields.join(QLatin1String(", ")),
                                                              QLatin1String(schema.table)))) {
            QStringList values;
            for (int f = 1; f < row.size(); ++f)
                values << shown(row[f]);
            byBook[rank.value(row[0].toLongLong())] << values.join(QLatin1Char('|'));
        }
        for (auto it = byBook.cbegin(); it != byBook.cend(); ++it)
            for (const QString &row : it.value())
                lines << QStringLiteral("%1 of book %2: %3")
                             .arg(QLatin1String(schema.table))
                             .arg(it.key())
                             .arg(row);
    }
    return lines;
}

// Holds the write lock of the catalogue in `folder` from another connection for `ms`.
class WriteLock
{
public:
    WriteLock(const QString &folder, int ms)
    {
        std::promise<void> locked;
        auto held = locked.get_future();
        m_thread = std::thread([folder, ms, &locked] {
            const QString name = QStringLiteral("locker");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(folder + QStringLiteral("/qmrmain.db"));
                db.open();
                QSqlQuery query(db);
                query.exec(QStringLiteral("BEGIN IMMEDIATE"));
                query.exec(QStringLiteral("INSERT INTO qmrmain (tytul) VALUES ('by the other program')"));
                locked.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                query.exec(QStringLiteral("ROLLBACK"));
                query.clear();
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        held.wait();
    }
    ~WriteLock() { m_thread.join(); }

private:
    std::thread m_thread;
};

const QByteArray GoodreadsHeader =
    "Book Id,Title,Author,Author l-f,Additional Authors,ISBN,ISBN13,My Rating,Average Rating,"
    "Publisher,Binding,Number of Pages,Year Published,Original Publication Year,Date Read,Date "
    "Added,Bookshelves,Bookshelves with positions,Exclusive Shelf,My Review,Spoiler,Private "
    "Notes,Read Count,Owned Copies\n";

// Five rows: quotes and commas in fields, a review of several lines, Polish letters,
// ="…" ISBNs and a missing one, two additional authors, and (last) the first book again.
QByteArray goodreadsFile()
{
    return GoodreadsHeader +
           "2767052,\"The Hunger Games (The Hunger Games, #1)\",Suzanne Collins,\"Collins, "
           "Suzanne\",,\"=\"\"0439023483\"\"\",\"=\"\"9780439023481\"\"\",5,4.33,Scholastic "
           "Press,Hardcover,374,2008,2008,2020/01/05,2019/12/01,\"dystopia, ya\",\"dystopia "
           "(#3)\",read,\"Loved it.\nSecond line, with \"\"quotes\"\".\n\nThird "
           "paragraph.\",,,1,1\n"
           "123,Pan Tadeusz,Adam Mickiewicz,\"Mickiewicz, "
           "Adam\",,\"=\"\"\"\"\",\"=\"\"\"\"\",0,4.1,"
           "Zakład Narodowy im. Ossolińskich,Paperback,400,1834,1834,,2021/03/03,klasyka,,read,"
           "\"Litwo! Ojczyzno moja! ty jesteś jak zdrowie\",,,0,2\n"
           "555,Good Omens,Terry Pratchett,\"Pratchett, Terry\",\"Neil Gaiman, Stephen Briggs\","
           "\"=\"\"0060853980\"\"\",\"=\"\"\"\"\",4,4.25,William Morrow,Paperback,432,2006,1990,,"
           "2021/04/04,fantasy,,to-read,,,,0,0\n"
           "777,Quo vadis,Henryk Sienkiewicz,\"Sienkiewicz, Henryk\",,\"=\"\"\"\"\",\"=\"\"\"\"\","
           "0,4.0,,,,,,,,,,to-read,,,,0,0\n"
           "2767052,\"The Hunger Games (The Hunger Games, #1)\",Suzanne Collins,\"Collins, "
           "Suzanne\",,\"=\"\"0439023483\"\"\",\"=\"\"9780439023481\"\"\",5,4.33,Scholastic "
           "Press,Hardcover,374,2008,2008,,,,,read,,,,1,1\n";
}

QStringList authorsOf(int bookId)
{
    QStringList names;
    for (const QVariantList &row : Fixture::rows(
             QStringLiteral("SELECT imie_nazw FROM qmra WHERE id_m = ? ORDER BY id"), {bookId}))
        names << row[0].toString();
    return names;
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void readerAcrossBlocks();
    void sniff_data();
    void sniff();
    void isbn_data();
    void isbn();
    void isbnZerosGivenBack_data();
    void isbnZerosGivenBack();
    void goodreads();
    void encodings_data();
    void encodings();
    void roundTrip_data();
    void roundTrip();
    void exportIntoItsOwnCatalogue();
    void headersAnyCase_data();
    void headersAnyCase();
    void collectorsHeaders_data();
    void collectorsHeaders();
    void nothingStoredAsNull_data();
    void nothingStoredAsNull();
    void goodreadsReviewAndCopies();
    void summaries_data();
    void summaries();
    void summaryPlurals_data();
    void summaryPlurals();
    void problemsKeptAndCounted();
    void duplicateAmongManyRows_data();
    void duplicateAmongManyRows();
    void busyCatalogue_data();
    void busyCatalogue();
    void idsBeyond32Bits();
    void isbnRule_data();
    void isbnRule();
    void renumberedIntoFullCatalogue();
    void badInput_data();
    void badInput();
    void twoGigabyteFile();
    void memoryStaysBounded();
    void cancelLeavesCatalogueAsItWas();
    void commandLine_data();
    void commandLine();
    void commandLineCatalogueFolder();
};

void TestImport::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain, CRLF") << QByteArray("a,b\r\nc,d\r\n") << ","
                                 << QStringList{"a|b", "c|d"};
    QTest::newRow("no final line end")
        << QByteArray("a,b\nc,d") << "," << QStringList{"a|b", "c|d"};
    QTest::newRow("quoted delimiter, quote, line breaks")
        << QByteArray("\"x,y\",\"say \"\"hi\"\"\",\"l1\nl2\r\nl3\"\n") << ","
        << QStringList{"x,y|say \"hi\"|l1\nl2\r\nl3"};
    QTest::newRow("CR alone ends a record, kept inside quotes")
        << QByteArray("\"a\rb\",c\rd,e\r") << "," << QStringList{"a\rb|c", "d|e"};
    QTest::newRow("empty fields") << QByteArray(",,\n\"\",x\n") << "," << QStringList{"||", "|x"};
    QTest::newRow("semicolon") << QByteArray("a;\"b;c\";d,e\n") << ";" << QStringList{"a|b;c|d,e"};
    QTest::newRow("tab") << QByteArray("a\tb c\n") << "\t" << QStringList{"a|b c"};
    QTest::newRow("quote inside an unquoted field")
        << QByteArray("ab\"c,d\n") << "," << QStringList{"ab\"c|d"};
    QTest::newRow("text after a closing quote, next record read")
        << QByteArray("\"a\"b,c\nd,e\n") << ","
        << QStringList{"!text after a closing quote", "d|e"};
    QTest::newRow("unterminated quote taking in the lines after it")
        << QByteArray("a,b\n\"c,d\ne,f\n") << ","
        << QStringList{"a|b", "!the quote opened in row 2 is never closed, so every line after it "
                              "would be part of one value (rows read before it: 1)"};
    QTest::newRow("unterminated quote on the last line")
        << QByteArray("a,b\n\"c,d") << "," << QStringList{"a|b", "!an unterminated quote"};
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFId,x\n") << "," << QStringList{"Id|x"};
    QTest::newRow("U+FEFF starting a value after the byte order mark")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx,\xEF\xBB\xBFy\n") << ","
        << QStringList{QString(QChar(0xFEFF)) + "x|" + QChar(0xFEFF) + "y"};
    QTest::newRow("pipe") << QByteArray("a|\"b|c\"|d\n") << "|" << QStringList{"a|b|c|d"};
    QTest::newRow("any character") << QByteArray("a#b#\"c#\"\n") << "#" << QStringList{"a|b|c#"};
    QTest::newRow("more fields than a record may have, then a good one")
        << QByteArray(CsvReader::MaxFields, ',') + "\nc,d\n" << ","
        << QStringList{"!more than 1000 fields", "c|d"};
    QTest::newRow("exactly as many fields as a record may have")
        << QByteArray(CsvReader::MaxFields - 1, ';') + "\n" << ";"
        << QStringList{QString(CsvReader::MaxFields - 1, QLatin1Char('|'))};
    QTest::newRow("NUL stops reading")
        << QByteArray("a,b\nc,d\n\0\0\0\n", 13) << ","
        << QStringList{"!binary data, which no spreadsheet writes, after row 0"};
}

void TestImport::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, delimiter);
    QFETCH(QStringList, expected);
    QCOMPARE(readAll(bytes, delimiter.at(0)), expected);
}

// Records, doubled quotes and CRLF cut by the reader's blocks, a 10 MB field, and a record
// over the limit that is dropped while the records after it are read.
void TestImport::readerAcrossBlocks()
{
    const int block = 64 * 1024;
    for (int at = block - 12; at <= block + 12; ++at) {
        // A doubled quote whose first quote is the byte at `at`, on both sides of the first
        // block boundary; and the closing quote and the CRLF after it.
        const int length = at + 2;
        QByteArray field(length, 'x');
        field[at - 1] = '"';
        const QByteArray bytes = "\"" + QByteArray(field).replace("\"", "\"\"") + "\",y\r\nz,w\r\n";
        QCOMPARE(bytes.indexOf("\"\"", 1), at);
        QCOMPARE(readAll(bytes), (QStringList{QString::fromLatin1(field) + "|y", "z|w"}));
        // The record's end itself at every offset around the boundary.
        const QByteArray plain = QByteArray(at - 2, 'p') + ",q\r\nz,w\r\n";
        QCOMPARE(readAll(plain),
                 (QStringList{QString(at - 2, QLatin1Char('p')) + "|q", "z|w"}));
    }
    const QByteArray big(10 * 1024 * 1024, 'a');
    const QStringList records = readAll("\"" + big + "\",b\nc,d\n");
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].size(), big.size() + 2);
    QCOMPARE(records[1], QStringLiteral("c|d"));

    const QByteArray huge(CsvReader::MaxRecordChars + 10, 'h');
    QCOMPARE(readAll("a,b\n" + huge + ",x\nc,d\n"),
             (QStringList{"a|b", "!a row longer than 16 million characters", "c|d"}));
    // Many fields, each short, over the cap together.
    QByteArray many;
    for (int i = 0; i < 900; ++i)
        many += QByteArray(CsvReader::MaxRecordChars / 800, 'm') + ',';
    QCOMPARE(readAll("a,b\n" + many + "\nc,d\n"),
             (QStringList{"a|b", "!a row longer than 16 million characters", "c|d"}));
}

void TestImport::sniff_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("state"); // "", "empty" or "binary"

    const QString polish = QStringLiteral("Tytuł;Wydawnictwo\nZażółć gęślą jaźń;Ossolińskich\n");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF"
                                                  "a,b\n1,2\n")
                                    << int(CsvEncoding::Utf8) << ","
                                    << "";
    QTest::newRow("UTF-8 without BOM") << polish.toUtf8() << int(CsvEncoding::Utf8) << ";"
                                       << "";
    QTest::newRow("Windows-1250") << QTextCodec::codecForName("Windows-1250")->fromUnicode(polish)
                                  << int(CsvEncoding::Windows1250) << ";"
                                  << "";
    QTest::newRow("UTF-16LE")
        << QByteArray("\xFF\xFE") +
               QTextCodec::codecForName("UTF-16LE")->fromUnicode(QStringLiteral("a\tb\n1\t2\n"))
        << int(CsvEncoding::Utf16LE) << "\t"
        << "";
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF") +
                                     QTextCodec::codecForName("UTF-16BE")->fromUnicode(polish)
                              << int(CsvEncoding::Utf16BE) << ";"
                              << "";
    QTest::newRow("decimal commas under semicolons")
        << QByteArray("Tytuł;Cena;ISBN\nA;12,50;1\nB;3,99;2\n") << int(CsvEncoding::Utf8) << ";"
        << "";
    QTest::newRow("semicolons in quoted commas file")
        << QByteArray("Title,Description\n\"a\",\"x; y; z\"\n\"b\",\"p;q\"\n")
        << int(CsvEncoding::Utf8) << ","
        << "";
    QTest::newRow("empty") << QByteArray() << int(CsvEncoding::Utf8) << ","
                           << "empty";
    QTest::newRow("BOM and blank lines")
        << QByteArray("\xEF\xBB\xBF\r\n\r\n") << int(CsvEncoding::Utf8) << ","
        << "empty";
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); i += 7)
        binary[i] = char(i);
    QTest::newRow("binary") << binary << -1 << ""
                            << "binary";
}

void TestImport::sniff()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, delimiter);
    QFETCH(QString, state);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const CsvSniff sniff = CsvReader::sniff(&buffer);
    QCOMPARE(buffer.pos(), qint64(0));
    QCOMPARE(sniff.empty, state == "empty");
    QCOMPARE(sniff.binary, state == "binary");
    if (encoding >= 0)
        QCOMPARE(int(sniff.encoding), encoding);
    if (!delimiter.isEmpty())
        QCOMPARE(QString(sniff.delimiter), delimiter);
}

void TestImport::isbn_data()
{
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("ISBN-10 with dashes") << "0-439-02348-3"
                                         << "9780439023481";
    QTest::newRow("ISBN-10 ending in X") << "0-8044-2957-x"
                                         << "9780804429573";
    QTest::newRow("ISBN-13 with blanks") << " 978 0439023481 "
                                         << "9780439023481";
    QTest::newRow("Goodreads wrapper left") << "=\"0439023483\""
                                            << "9780439023481";
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("no digits") << "n/a"
                               << "";
}

void TestImport::isbn()
{
    QFETCH(QString, isbn);
    QFETCH(QString, normalised);
    QCOMPARE(Isbn::normalised(isbn), normalised);
}

void TestImport::isbnZerosGivenBack_data()
{
    QTest::addColumn<QString>("number"); // as a spreadsheet shows an ISBN it took for a number
    QTest::addColumn<QString>("isbn");
    QTest::newRow("one zero lost, valid") << "441172717" << "0441172717";
    QTest::newRow("two zeros lost, valid") << "60930314" << "0060930314";
    QTest::newRow("one zero lost, check digit wrong") << "441172718" << "441172718";
    QTest::newRow("two zeros lost, check digit wrong") << "80471150" << "80471150";
    QTest::newRow("seven digits") << "7136587" << "7136587";
    QTest::newRow("ten digits") << "0441172717" << "0441172717";
    QTest::newRow("an ISBN-13") << "9780441172719" << "9780441172719";
    QTest::newRow("not digits") << "44117271X" << "44117271X";
}

void TestImport::isbnZerosGivenBack()
{
    QFETCH(QString, number);
    QFETCH(QString, isbn);
    QCOMPARE(Isbn::withLeadingZeros(number), isbn);
}

void TestImport::goodreads()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("goodreads_library_export.csv", goodreadsFile());
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect("goodreads_library_export.csv", source, error), qPrintable(error));
    QCOMPARE(int(source.mapping.format), int(ImportFormat::Goodreads));
    QCOMPARE(source.delimiter, QChar(','));

    const ImportSummary counted = BookImport::count(source);
    QCOMPARE(counted.imported, 4);
    QCOMPARE(counted.duplicates, QVector<qint64>{6});
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 0);

    const ImportSummary summary = BookImport::run(source);
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(summary.imported, 4);
    QCOMPARE(summary.duplicates, QVector<qint64>{6});
    QVERIFY(summary.problems.isEmpty());
    QCOMPARE(summary.text(), QStringLiteral("Books imported: 4.\nDuplicates skipped: 1 (rows 6)."));

    const QList<QVariantList> ids = Fixture::rows("SELECT id FROM qmrmain ORDER BY id");
    QCOMPARE(ids.size(), 4);
    QCOMPARE(summary.firstBookId, ids[0][0].toInt());
    const auto hunger = Fixture::book(ids[0][0].toInt());
    QCOMPARE(hunger["tytul"], QStringLiteral("The Hunger Games (The Hunger Games, #1)"));
    QCOMPARE(hunger["ISBN"], QStringLiteral("9780439023481"));
    QCOMPARE(hunger["wydawnictwo"], QStringLiteral("Scholastic Press"));
    QCOMPARE(hunger["INFO_Oprawa"], QStringLiteral("Hardcover"));
    QCOMPARE(hunger["INFO_IloscStr"], QStringLiteral("374"));
    QCOMPARE(hunger["rok_wyd"], QStringLiteral("2008"));
    QCOMPARE(hunger["gatunek"], QStringLiteral("dystopia, ya"));
    QCOMPARE(hunger["ilosc"], QStringLiteral("1"));
    QCOMPARE(hunger["opis"],
             QStringLiteral("Loved it.\nSecond line, with \"quotes\".\n\nThird paragraph."));
    QCOMPARE(authorsOf(ids[0][0].toInt()), QStringList{"Suzanne Collins"});

    const auto pan = Fixture::book(ids[1][0].toInt());
    QCOMPARE(pan["tytul"], QStringLiteral("Pan Tadeusz"));
    QCOMPARE(pan["ISBN"], QString(""));
    QCOMPARE(pan["wydawnictwo"], QStringLiteral("Zakład Narodowy im. Ossolińskich"));
    QCOMPARE(pan["opis"], QStringLiteral("Litwo! Ojczyzno moja! ty jesteś jak zdrowie"));

    const auto omens = Fixture::book(ids[2][0].toInt());
    QCOMPARE(omens["ISBN"], QStringLiteral("0060853980")); // ISBN13 empty: the ISBN column
    QCOMPARE(authorsOf(ids[2][0].toInt()),
             (QStringList{"Terry Pratchett", "Neil Gaiman", "Stephen Briggs"}));
    // Every author row holds a name and empty texts, as one added in the window.
    QCOMPARE(
        Fixture::value("SELECT count(*) FROM qmra WHERE narod = '' AND spec = '' AND rozdz = ''")
            .toInt(),
        6);

    // A second time: every row is a duplicate, nothing is added.
    const QString before = catalogueHash();
    const ImportSummary again = importFile("goodreads_library_export.csv");
    QVERIFY(again.succeeded());
    QCOMPARE(again.imported, 0);
    QCOMPARE(again.duplicates, (QVector<qint64>{2, 3, 4, 5, 6}));
    QCOMPARE(again.text(), QStringLiteral("Books imported: 0.\nDuplicates skipped: 5 (rows 2-6)."));
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 4);
    QCOMPARE(catalogueHash(), before);

    // With the check box, duplicates come in too.
    QCOMPARE(importFile("goodreads_library_export.csv", true).imported, 5);
}

void TestImport::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");

    const QString polishSheet = QStringLiteral(
        "Tytuł;Autorzy;Wydawnictwo;Cena;ISBN\r\n"
        "Zażółć gęślą jaźń;\"Łucja Żmuda; Ścibor Ćwik\";Świat Książki;12,50;83-240-0321-X\r\n");
    QTest::newRow("Windows-1250, semicolons, Polish headers")
        << QTextCodec::codecForName("Windows-1250")->fromUnicode(polishSheet)
        << QStringLiteral("Zażółć gęślą jaźń") << QStringLiteral("Łucja Żmuda");
    const QString sheet =
        QStringLiteral("Title\tAuthors\tPublisher\tPrice\tISBN\r\n"
                       "Мастер и Маргарита 🐈\tМихаил Булгаков\tPosev\t12.50\t\r\n");
    QTest::newRow("UTF-16LE, tabs, English headers")
        << QByteArray("\xFF\xFE") + QTextCodec::codecForName("UTF-16LE")->fromUnicode(sheet)
        << QStringLiteral("Мастер и Маргарита 🐈") << QStringLiteral("Михаил Булгаков");
}

void TestImport::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, author);
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("sheet.csv", bytes);
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect("sheet.csv", source, error), qPrintable(error));
    QCOMPARE(int(source.mapping.format), int(ImportFormat::Captions));
    const ImportSummary summary = BookImport::run(source);
    QVERIFY2(summary.succeeded() && summary.problems.isEmpty(), qPrintable(summary.text()));
    QCOMPARE(summary.imported, 1);
    const auto book = Fixture::book(summary.firstBookId);
    QCOMPARE(book["tytul"], title);
    QCOMPARE(authorsOf(summary.firstBookId).value(0), author);
    if (source.encoding == CsvEncoding::Windows1250) {
        QCOMPARE(book["INFO_Ocena"], QStringLiteral("12,50"));
        QCOMPARE(book["ISBN"], QStringLiteral("83-240-0321-X"));
        QCOMPARE(authorsOf(summary.firstBookId), (QStringList{"Łucja Żmuda", "Ścibor Ćwik"}));
    }
}

void TestImport::roundTrip_data()
{
    QTest::addColumn<QString>("exportLanguage");
    QTest::addColumn<QString>("importLanguage");
    QTest::addColumn<QString>("delimiter");
    QTest::newRow("English to Polish, ;") << "en" << "pl" << ";";
    QTest::newRow("English to no translation, ,") << "en" << "" << ",";
    QTest::newRow("Polish to English, |") << "pl" << "en" << "|";
    QTest::newRow("Polish to no translation, tab") << "pl" << "" << "\t";
    QTest::newRow("no translation to Polish, ,") << "" << "pl" << ",";
}

// The export written in one language is imported in another: every book, author, edition
// and loan comes back exactly, compared row by row. The values are the hostile ones of the
// export's own test; an author of the first book is added after one of the second.
void TestImport::roundTrip()
{
    QFETCH(QString, exportLanguage);
    QFETCH(QString, importLanguage);
    QFETCH(QString, delimiter);
    const QStringList hostile{"comma, inside",
                              "semi;colon",
                              "tab\there",
                              "pipe|here",
                              "quote \" inside",
                              "\"quoted\"",
                              "CR\ralone",
                              "LF\nalone",
                              "CRLF\r\nboth",
                              "=1+1",
                              "+48 123",
                              "-5",
                              "@SUM(A1)",
                              "'=already",
                              "''+two",
                              "0012345",
                              "Zażółć gęślą jaźń",
                              "日本語 עברית 🐈",
                              QString(QChar(0xFEFF)) + "after a byte order mark",
                              "",
                              " leading and trailing ",
                              "'"};
    ScratchDir original;
    Fixture::createCatalogue();
    int bookId = 10;
    for (int i = 0; i < hostile.size(); ++i) {
        QMap<QString, QString> fields;
        const QStringList columns = Fixture::bookColumns();
        for (int c = 0; c < columns.size(); ++c)
            fields[columns[c]] =
                hostile[(i + c) % hostile.size()] + (c == 0 ? QString::number(i) : QString());
        if (i == 0)
            fields["opis"] = QString(64 * 1024, QChar(0x142)) + "\r\n" + hostile.join('\n');
        bookId += 1 + i % 3; // ids with gaps, renumbered by the import
        Fixture::addBook(fields, bookId);
        Fixture::addAuthor(bookId, {hostile[i], hostile[(i + 1) % hostile.size()], "x", ""});
        if (i % 2)
            Fixture::addAuthor(bookId, {"second " + hostile[i], "", "", "3-4"});
        if (i % 3 == 0)
            Fixture::addEdition(bookId, {hostile[(i + 2) % hostile.size()], "P", "pl", "2", ""});
        if (i % 4 == 0)
            Fixture::addBorrow(bookId,
                               {"Jan", "2020-01-01", "", hostile[(i + 3) % hostile.size()], ""});
    }
    // Detail rows of another book interleave, as after edits in any order.
    Fixture::addAuthor(11, {"late author of the first book", "", "", ""});
    const QStringList stored = catalogueContent();
    {
        Language language(exportLanguage);
        exportCatalogue(original.filePath("export"), delimiter.at(0));
    }

    ScratchDir copy;
    Fixture::createCatalogue();
    Language language(importLanguage);
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect(original.filePath("export/books.csv"), source, error),
             qPrintable(error));
    QCOMPARE(int(source.mapping.format), int(ImportFormat::OwnExport));
    QCOMPARE(source.delimiter, delimiter.at(0));
    const ImportSummary summary = BookImport::run(source);
    QVERIFY2(summary.succeeded() && !summary.leftSomethingOut(), qPrintable(summary.text(-1)));
    QCOMPARE(summary.imported, qint64(hostile.size()));
    QVERIFY(summary.duplicates.isEmpty());
    QCOMPARE(catalogueContent(), stored);
}

// A book's first author decides the duplicate key, whatever order the authors were added
// in: the export's own books come back as duplicates into the catalogue they came from.
void TestImport::exportIntoItsOwnCatalogue()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const int lalka = Fixture::addBook("Lalka");
    const int other = Fixture::addBook("Other");
    Fixture::addAuthor(lalka, {"Bolesław Prus", "", "", ""});
    Fixture::addAuthor(other, {"Someone", "", "", ""});
    Fixture::addAuthor(lalka, {"Editor", "", "", ""});
    exportCatalogue("export", QLatin1Char(','));
    const QStringList before = catalogueContent();
    const ImportSummary summary = importFile("export/books.csv");
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(summary.imported, qint64(0));
    QCOMPARE(summary.duplicates, (QVector<qint64>{2, 3}));
    QCOMPARE(catalogueContent(), before);
}

// Into a catalogue that has books: new ids, each detail row with its book, and a book
// already there left out with its detail rows.
void TestImport::renumberedIntoFullCatalogue()
{
    ScratchDir source;
    Fixture::createCatalogue();
    Fixture::addBook(QMap<QString, QString>{{"tytul", "Kept"}, {"ISBN", "0-439-02348-3"}}, 7);
    Fixture::addAuthor(7, {"A1", "n", "s", "r"});
    Fixture::addBook(QMap<QString, QString>{{"tytul", "New"}}, 9);
    Fixture::addAuthor(9, {"B1", "", "", ""});
    Fixture::addEdition(9, {"1999", "P", "pl", "1", "PL"});
    Fixture::addBorrow(9, {"Ola", "d1", "d2", "s1", "s2"});
    exportCatalogue(source.filePath("export"), QLatin1Char(','));

    ScratchDir target;
    Fixture::createCatalogue();
    Fixture::addBook(QMap<QString, QString>{{"tytul", "Other"}, {"ISBN", "978-0-439-02348-1"}},
                     1); // the same ISBN as "Kept"
    Fixture::addBook("Filler", 2);
    Fixture::addAuthor(2, {"F", "", "", ""});
    const ImportSummary summary = importFile(source.filePath("export"));
    QVERIFY2(summary.succeeded() && summary.problems.isEmpty(), qPrintable(summary.text(-1)));
    QCOMPARE(summary.imported, 1);
    QCOMPARE(summary.duplicates, QVector<qint64>{2});
    QCOMPARE(summary.firstBookId, 3);
    QCOMPARE(Fixture::book(3)["tytul"], QStringLiteral("New"));
    QCOMPARE(Fixture::rows("SELECT id_m, imie_nazw FROM qmra ORDER BY id"),
             (QList<QVariantList>{{2, "F"}, {3, "B1"}}));
    QCOMPARE(Fixture::rows("SELECT id_m, data_wyd, kraj_wyd FROM qmrp"),
             (QList<QVariantList>{{3, "1999", "PL"}}));
    QCOMPARE(Fixture::rows("SELECT id_m, osoba, stan_odd FROM qmrb"),
             (QList<QVariantList>{{3, "Ola", "s2"}}));
}

void TestImport::headersAnyCase_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("column"); // where the first column goes
    QTest::newRow("capitals, then lower case") << QByteArray("TITLE;isbn\nLalka;1\n") << "tytul";
    QTest::newRow("Polish capitals") << QByteArray("TYTUŁ\nLalka\n") << "tytul";
    QTest::newRow("the English form's word") << QByteArray("Copies,Title\n1,Lalka\n") << "ilosc";
    QTest::newRow("the Polish form's word") << QByteArray("Wydawca,Title\nPIW,Lalka\n")
                                            << "wydawnictwo";
    QTest::newRow("an earlier Polish header") << QByteArray("Wydawnictwo,Title\nPIW,Lalka\n")
                                              << "wydawnictwo";
    QTest::newRow("an earlier English header")
        << QByteArray("Publication date,Title\n1890,Lalka\n") << "rok_wyd";
    QTest::newRow("the English form's date") << QByteArray("published,Title\n1890,Lalka\n")
                                             << "rok_wyd";
}

void TestImport::headersAnyCase()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, column);
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("sheet.csv", bytes);
    ImportSource source;
    QString error;
    QVERIFY2(BookImport::inspect("sheet.csv", source, error), qPrintable(error));
    QCOMPARE(int(source.mapping.format), int(ImportFormat::Captions));
    QCOMPARE(source.mapping.columns.value(0).kind, ImportColumn::Field);
    QCOMPARE(QLatin1String(BookFields[source.mapping.columns[0].field].column), column);
}

void TestImport::collectorsHeaders_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("column"); // the field's column, "authors", or "" for none
    QTest::newRow("Author") << QStringLiteral("Author") << "authors";
    QTest::newRow("Authors") << QStringLiteral("Authors") << "authors";
    QTest::newRow("Autor") << QStringLiteral("Autor") << "authors";
    QTest::newRow("Autorzy") << QStringLiteral("Autorzy") << "authors";
    QTest::newRow("AUTORKA") << QStringLiteral("AUTORKA") << "authors";
    QTest::newRow("Book") << QStringLiteral("Book") << "tytul";
    QTest::newRow("Tytuł książki") << QStringLiteral("Tytuł książki") << "tytul";
    QTest::newRow("Original") << QStringLiteral("Original") << "tytul_oryg";
    QTest::newRow("Tytuł oryginału") << QStringLiteral("Tytuł oryginału") << "tytul_oryg";
    QTest::newRow("Category") << QStringLiteral("Category") << "gatunek";
    QTest::newRow("Kategoria") << QStringLiteral("Kategoria") << "gatunek";
    QTest::newRow("Copies") << QStringLiteral("Copies") << "ilosc";
    QTest::newRow("Number of copies") << QStringLiteral("Number of copies") << "ilosc";
    QTest::newRow("Egzemplarze") << QStringLiteral("Egzemplarze") << "ilosc";
    QTest::newRow("Liczba egzemplarzy") << QStringLiteral("Liczba egzemplarzy") << "ilosc";
    QTest::newRow("Year") << QStringLiteral("Year") << "rok_wyd";
    QTest::newRow("year published") << QStringLiteral("year published") << "rok_wyd";
    QTest::newRow("Rok") << QStringLiteral("Rok") << "rok_wyd";
    QTest::newRow("Rok wyd.") << QStringLiteral("Rok wyd.") << "rok_wyd";
    QTest::newRow("Data wydania") << QStringLiteral("Data wydania") << "rok_wyd";
    QTest::newRow("Publisher") << QStringLiteral("Publisher") << "wydawnictwo";
    QTest::newRow("Publishing house") << QStringLiteral("Publishing house") << "wydawnictwo";
    QTest::newRow("Wydawnictwo") << QStringLiteral("Wydawnictwo") << "wydawnictwo";
    QTest::newRow("Wydawca") << QStringLiteral("Wydawca") << "wydawnictwo";
    QTest::newRow("Language") << QStringLiteral("Language") << "jezyk_wydania";
    QTest::newRow("Język") << QStringLiteral("Język") << "jezyk_wydania";
    QTest::newRow("Notes") << QStringLiteral("Notes") << "opis";
    QTest::newRow("Comments") << QStringLiteral("Comments") << "opis";
    QTest::newRow("Summary") << QStringLiteral("Summary") << "opis";
    QTest::newRow("Uwagi") << QStringLiteral("Uwagi") << "opis";
    QTest::newRow("Notatki") << QStringLiteral("Notatki") << "opis";
    QTest::newRow("Komentarz") << QStringLiteral("Komentarz") << "opis";
    QTest::newRow("Owner") << QStringLiteral("Owner") << "WL_ImieNazw";
    QTest::newRow("Właściciel") << QStringLiteral("Właściciel") << "WL_ImieNazw";
    QTest::newRow("Shop") << QStringLiteral("Shop") << "MZ_Nazwa";
    QTest::newRow("Księgarnia") << QStringLiteral("Księgarnia") << "MZ_Nazwa";
    QTest::newRow("Website") << QStringLiteral("Website") << "MZ_WWW";
    QTest::newRow("Strona WWW") << QStringLiteral("Strona WWW") << "MZ_WWW";
    QTest::newRow("Pages") << QStringLiteral("Pages") << "INFO_IloscStr";
    QTest::newRow("No. of pages") << QStringLiteral("No. of pages") << "INFO_IloscStr";
    QTest::newRow("Strony") << QStringLiteral("Strony") << "INFO_IloscStr";
    QTest::newRow("Liczba stron") << QStringLiteral("Liczba stron") << "INFO_IloscStr";
    QTest::newRow("Size") << QStringLiteral("Size") << "INFO_Format";
    QTest::newRow("Rozmiar") << QStringLiteral("Rozmiar") << "INFO_Format";
    QTest::newRow("Cover") << QStringLiteral("Cover") << "INFO_Oprawa";
    QTest::newRow("Oprawa") << QStringLiteral("Oprawa") << "INFO_Oprawa";
    QTest::newRow("Price") << QStringLiteral("Price") << "INFO_Ocena";
    QTest::newRow("Cost") << QStringLiteral("Cost") << "INFO_Ocena";
    QTest::newRow("Cena") << QStringLiteral("Cena") << "INFO_Ocena";
    QTest::newRow("ISBN-13") << QStringLiteral("ISBN-13") << "ISBN";
    QTest::newRow("isbn 10") << QStringLiteral("isbn 10") << "ISBN";
    QTest::newRow("EAN") << QStringLiteral("EAN") << "ISBN";
    QTest::newRow("  PAGES  ") << QStringLiteral("  PAGES  ") << "INFO_IloscStr";
    QTest::newRow("Shelf position") << QStringLiteral("Shelf position") << "";
    QTest::newRow("Rating") << QStringLiteral("Rating") << "";
}

// The words collectors head their own sheets with, English and Polish, case, blanks and
// marks ignored, go to the form's fields without being chosen by hand.
void TestImport::collectorsHeaders()
{
    QFETCH(QString, header);
    QFETCH(QString, column);
    const ImportMapping mapping = ImportFormats::recognise({header});
    QCOMPARE(int(mapping.format), int(column.isEmpty() ? ImportFormat::Unknown : ImportFormat::Captions));
    const ImportColumn found = mapping.columns.value(0);
    QString got;
    if (found.kind == ImportColumn::Authors)
        got = QStringLiteral("authors");
    else if (found.kind == ImportColumn::Field)
        got = QLatin1String(BookFields[found.field].column);
    QCOMPARE(got, column);
}

void TestImport::nothingStoredAsNull_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Goodreads") << goodreadsFile();
    QTest::newRow("captions") << QByteArray("Title;Autorzy;ISBN\nLalka;Bolesław Prus;\nFaraon;Prus;1\n");
}

// Every field the file leaves out is '' as the window stores it, so "%" in each field of
// the search lists every book; a NULL an earlier version stored is searched as '' too.
void TestImport::nothingStoredAsNull()
{
    QFETCH(QByteArray, bytes);
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("sheet.csv", bytes);
    const ImportSummary summary = importFile("sheet.csv");
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QVERIFY(summary.imported > 1);
    for (int table = 0; table <= DetailTableCount; ++table) {
        const QString name = table == 0 ? QStringLiteral("qmrmain")
                                        : QLatin1String(DetailSchemas[table - 1].table);
        QStringList columns;
        for (const QVariantList &row : Fixture::rows(QStringLiteral("PRAGMA table_info(%1)").arg(name)))
            columns << row[1].toString();
        for (const QString &column : columns)
            QVERIFY2(Fixture::value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL")
                                        .arg(name, column))
                             .toInt() == 0,
                     qPrintable(name + "." + column));
    }
    const int books = Fixture::value("SELECT count(*) FROM qmrmain").toInt();
    for (int field = 0; field < BookSearch::FieldCount; ++field) {
        // A borrower or a loan still out lists only books lent; the imported have none.
        const BookSearch::Source from = BookSearch::Fields[field].source;
        if (from == BookSearch::Source::Borrower || from == BookSearch::Source::LentOut)
            continue;
        QCOMPARE(int(BookSearch::find(field, "%").rows.size()), books);
    }
    // A book an earlier version imported, with NULL in the fields it left out.
    Fixture::exec("INSERT INTO qmrmain (tytul) VALUES ('old import')");
    for (int field = 0; field < BookSearch::FieldCount; ++field)
        if (BookSearch::Fields[field].source == BookSearch::Source::BookColumn ||
            BookSearch::Fields[field].source == BookSearch::Source::Isbn)
            QCOMPARE(int(BookSearch::find(field, "%").rows.size()), books + 1);
}

void TestImport::goodreadsReviewAndCopies()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    writeFile("gr.csv", GoodreadsHeader +
                            "1,First,A,\"A\",,,,0,0,,,,,,,,,,read,one<br/>two<br />three<BR>four,,,0,0\n"
                            "2,Second,B,\"B\",,,,0,0,,,,,,,,,,read,,,,0,3\n");
    const ImportSummary summary = importFile("gr.csv");
    QVERIFY2(summary.succeeded() && !summary.leftSomethingOut(), qPrintable(summary.text()));
    QCOMPARE(Fixture::rows("SELECT opis, ilosc FROM qmrmain ORDER BY id"),
             (QList<QVariantList>{{"one\ntwo\nthree\nfour", ""}, {"", "3"}}));
}

void TestImport::summaryPlurals_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("duplicates"); // in rows 2 onwards
    QTest::addColumn<QString>("line");
    QTest::newRow("en 1") << "en" << 1 << "Duplicates skipped: 1 (row 2).";
    QTest::newRow("en 2") << "en" << 2 << "Duplicates skipped: 2 (rows 2-3).";
    QTest::newRow("pl 1") << "pl" << 1 << "Pominięte duplikaty: 1 (wiersz 2).";
    QTest::newRow("pl 2") << "pl" << 2 << "Pominięte duplikaty: 2 (wiersze 2-3).";
    QTest::newRow("pl 5") << "pl" << 5 << "Pominięte duplikaty: 5 (wiersze 2-6).";
    QTest::newRow("pl 22") << "pl" << 22 << "Pominięte duplikaty: 22 (wiersze 2-23).";
}

// The summary's counts in the plural forms of the program's language.
void TestImport::summaryPlurals()
{
    QFETCH(QString, language);
    QFETCH(int, duplicates);
    QFETCH(QString, line);
    ExportColumns::headerWords("Title"); // the translations built into the core, loaded
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/quillmere/quillmere_%1.qm").arg(language)));
    QCoreApplication::installTranslator(&translator);
    ImportSummary summary;
    for (int row = 2; row < 2 + duplicates; ++row)
        summary.addDuplicate(row);
    const QStringList lines = summary.text().split(QLatin1Char('\n'));
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(lines.value(1), line);
}

void TestImport::summaries_data()
{
    QTest::addColumn<QByteArray>("bytes"); // "export" for the export of one book
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("unknown column")
        << QByteArray("Shelf position,Title\nB3,Lalka\n") << "" << 4
        << "Books imported: 1.\nColumns not recognised, left out: Shelf position.\n" << "";
    QTest::newRow("blank rows") << QByteArray("Title,ISBN\nA,1\n,\n,,\n  ,  \n\nB,2\n") << "" << 0
                                << "Books imported: 2.\nBlank rows skipped: 4.\n" << "";
    QTest::newRow("too many fields")
        << "Title\nA\n" + QByteArray(1500, ',') + "x\nB\n" << "" << 4
        << "Books imported: 2.\nRows skipped for problems: 1.\nrow 3: more than 1000 fields\n"
        << "";
    QTest::newRow("a line of 10,000,000 delimiters")
        << "Title,ISBN\nA,1\n" + QByteArray(10000000, ',') + "\nB,2\n" << "" << 4
        << "Books imported: 2.\nRows skipped for problems: 1.\nrow 3: more than 1000 fields\n"
        << "";
    QTest::newRow("a huge field")
        << "Title,Description\nA,\"" + QByteArray(CsvReader::MaxRecordChars + 1, 'd') + "\"\nB,x\n"
        << "" << 4
        << "Books imported: 1.\nRows skipped for problems: 1.\nrow 2: a row longer than 16 "
           "million characters\n"
        << "";
    QByteArray open = "Title,ISBN\nA,1\nB,2\n\"C,3\n";
    for (int row = 5; row <= 10000; ++row)
        open += "Book " + QByteArray::number(row) + ",\n";
    QTest::newRow("an unterminated quote in row 4 of 10,000")
        << open << "" << 1 << ""
        << "quillmere: %1/sheet.csv could not be read: the quote opened in row 4 is never "
           "closed, so every line after it would be part of one value (rows read before it: 3) "
           "Nothing was imported.\n";
    QTest::newRow("a missing detail file")
        << QByteArray("export") << "" << 4
        << "Books imported: 0.\nDuplicates skipped: 1 (rows 2).\nFiles left out: editions.csv "
           "(not found beside books.csv).\n"
        << "";
    QTest::newRow("|") << QByteArray("Title|ISBN\nA|1\n") << "" << 0 << "Books imported: 1.\n"
                       << "";
    QTest::newRow("tab") << QByteArray("Title\tISBN\nA\t1\n") << "" << 0
                         << "Books imported: 1.\n" << "";
    QTest::newRow("--delimiter given") << QByteArray("Title#ISBN\nA#1\n") << "#" << 0
                                       << "Books imported: 1.\n" << "";
    QTest::newRow("--delimiter tab") << QByteArray("Title\tISBN\nA,a\t1\n") << "tab" << 0
                                     << "Books imported: 1.\n" << "";
}

// Files through the command line: the summary names what was left out, the exit code says
// whether anything was.
void TestImport::summaries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, delimiter);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    ScratchDir dir;
    Fixture::createCatalogue();
    QString file = QStringLiteral("sheet.csv");
    if (bytes == "export") {
        Fixture::addAuthor(Fixture::addBook("Lalka"), {"Prus", "", "", ""});
        exportCatalogue("exp", QLatin1Char(','));
        QVERIFY(QFile::remove("exp/editions.csv"));
        file = QStringLiteral("exp/books.csv");
    } else {
        writeFile(file, bytes);
    }
    QStringList arguments{"quillmere", "--import", file};
    if (!delimiter.isEmpty())
        arguments << "--delimiter" << delimiter;
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    const CommandLine line(arguments);
    QCOMPARE(line.run(outStream, errStream), exitCode);
    outStream.flush();
    errStream.flush();
    QCOMPARE(outText, out);
    QCOMPARE(errText, err.contains("%1") ? err.arg(QDir::currentPath()) : err);
}

// Thousands of bad rows and duplicates: the first thousand of each are kept to be named,
// the rest counted.
void TestImport::problemsKeptAndCounted()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    QByteArray bytes = "Title,ISBN\n";
    for (int i = 0; i < 3000; ++i)
        bytes += "short\nSame,1\n";
    writeFile("sheet.csv", bytes);
    const ImportSummary summary = importFile("sheet.csv");
    QVERIFY2(summary.succeeded(), qPrintable(summary.failure));
    QCOMPARE(summary.imported, qint64(1));
    QCOMPARE(summary.problems.size(), ImportSummary::KeptRows);
    QCOMPARE(summary.problemCount, qint64(3000));
    QCOMPARE(summary.duplicates.size(), ImportSummary::KeptRows);
    QCOMPARE(summary.duplicateCount, qint64(2999));
    const QStringList lines = summary.text(-1).split('\n');
    QCOMPARE(lines[1].left(40), QStringLiteral("Duplicates skipped: 2999 (rows 5, 7, 9, "));
    QVERIFY2(lines[1].endsWith(", and 1999 more)."), qPrintable(lines[1].right(40)));
    QCOMPARE(lines[2], QStringLiteral("Rows skipped for problems: 3000."));
    QCOMPARE(lines.last(), QStringLiteral("and 2000 more"));
    QCOMPARE(lines.size(), 3 + 1000 + 1);
}

void TestImport::duplicateAmongManyRows_data()
{
    QTest::addColumn<QByteArray>("early");      // "Title,Author,ISBN" of data row 1
    QTest::addColumn<QByteArray>("late");       // of the last data row
    QTest::addColumn<QString>("catalogued");    // a title already in the catalogue
    QTest::addColumn<bool>("duplicate");        // the last row is a duplicate
    QTest::newRow("ISBN-10, then its ISBN-13")
        << QByteArray("First,Anna Nowak,0-306-40615-2") << QByteArray("Last,Jan Kos,978-0-306-40615-7")
        << QString() << true;
    QTest::newRow("title and first author in other letter case")
        << QByteArray("Pan Tadeusz,Adam Mickiewicz,") << QByteArray("PAN TADEUSZ, adam MICKIEWICZ ,")
        << QString() << true;
    QTest::newRow("same title, another author")
        << QByteArray("Pan Tadeusz,Adam Mickiewicz,") << QByteArray("Pan Tadeusz,Adam Mickiewski,")
        << QString() << false;
    QTest::newRow("a book the catalogue holds")
        << QByteArray("First,Anna Nowak,") << QByteArray("Kept,,") << QStringLiteral("Kept") << true;
}

// A large file: the one duplicate among 100,000 rows is found, whether its twin is the
// file's first row or a book the catalogue holds, and nothing else is taken for one.
void TestImport::duplicateAmongManyRows()
{
    QFETCH(QByteArray, early);
    QFETCH(QByteArray, late);
    QFETCH(QString, catalogued);
    QFETCH(bool, duplicate);
    constexpr int Rows = 100000;
    ScratchDir dir;
    Fixture::createCatalogue();
    if (!catalogued.isEmpty())
        Fixture::addBook(catalogued, 5);
    {
        QFile file("many.csv");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray bytes = "Title,Author,ISBN\n" + early + '\n';
        // Filler rows: titles and authors that differ only in their numbers, ISBN-10s that
        // differ in their first nine digits (the check digit is recomputed for the ISBN-13),
        // every other row without one.
        for (int row = 3; row < Rows + 1; ++row) {
            const QByteArray n = QByteArray::number(row);
            bytes += "Book " + n + ",Author " + n + ',';
            if (row % 2)
                bytes += QByteArray::number(1000000000LL + row * 10LL);
            bytes += '\n';
            if (bytes.size() > 1024 * 1024) {
                QCOMPARE(file.write(bytes), qint64(bytes.size()));
                bytes.clear();
            }
        }
        bytes += late + '\n';
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    const ImportSummary summary = importFile("many.csv");
    QVERIFY2(summary.succeeded() && summary.problems.isEmpty(), qPrintable(summary.text(-1)));
    const qint64 lastRow = Rows + 1;
    QCOMPARE(summary.duplicateCount, qint64(duplicate ? 1 : 0));
    QCOMPARE(summary.duplicates, duplicate ? QVector<qint64>{lastRow} : QVector<qint64>{});
    QCOMPARE(summary.imported, qint64(duplicate ? Rows - 1 : Rows));
    QCOMPARE(Fixture::rows("SELECT count(*) FROM qmrmain"),
             (QList<QVariantList>{{summary.imported + (catalogued.isEmpty() ? 0 : 1)}}));
    QCOMPARE(Fixture::rows("SELECT count(*) FROM qmrmain WHERE tytul = 'Book 50000' AND ISBN = ''"),
             (QList<QVariantList>{{1}}));
    QCOMPARE(Fixture::rows("SELECT m.ISBN, a.imie_nazw FROM qmrmain m JOIN qmra a ON a.id_m = m.id "
                           "WHERE m.tytul = 'Book 50001'"),
             (QList<QVariantList>{{"1000500010", "Author 50001"}}));
}

void TestImport::busyCatalogue_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<bool>("imported");
    QTest::newRow("held for 1 s") << 1000 << true;
    QTest::newRow("held for 5 s, longer than the import waits") << 5000 << false;
}

// Another program holds the write lock: the import waits as long as a backup does.
void TestImport::busyCatalogue()
{
    QFETCH(int, heldMs);
    QFETCH(bool, imported);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook("Before");
    writeFile("sheet.csv", "Title\nNew\n");
    const QString before = catalogueHash();
    ImportSource source;
    QString error;
    QVERIFY(BookImport::inspect("sheet.csv", source, error));
    ImportSummary summary;
    {
        WriteLock lock(dir.path(), heldMs);
        summary = BookImport::run(source);
    }
    if (imported) {
        QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
        QCOMPARE(Fixture::rows("SELECT tytul FROM qmrmain ORDER BY id"),
                 (QList<QVariantList>{{"Before"}, {"New"}}));
        return;
    }
    QVERIFY(summary.busy);
    QCOMPARE(summary.text(),
             QStringLiteral("The catalogue is busy: another program has been writing to it for "
                            "more than 3 seconds. Try again when it has finished.\nNothing was "
                            "imported."));
    QCOMPARE(catalogueHash(), before);
}

// A catalogue whose ids are beyond 2^31: the export's detail rows follow their books.
void TestImport::idsBeyond32Bits()
{
    ScratchDir source;
    Fixture::createCatalogue();
    Fixture::exec("INSERT INTO qmrmain (id, tytul) VALUES (3000000000, 'Far')");
    Fixture::exec("INSERT INTO qmra (id, id_m, imie_nazw) VALUES (3000000001, 3000000000, 'A')");
    Fixture::exec("INSERT INTO qmrp (id, id_m, data_wyd) VALUES (3000000002, 3000000000, '1999')");
    Fixture::exec("INSERT INTO qmrb (id, id_m, osoba) VALUES (3000000003, 3000000000, 'Ola')");
    exportCatalogue(source.filePath("export"), QLatin1Char(','));

    ScratchDir target;
    Fixture::createCatalogue();
    Fixture::exec("INSERT INTO qmrmain (id, tytul) VALUES (4294967306, 'Last')");
    const ImportSummary summary = importFile(source.filePath("export"));
    QVERIFY2(summary.succeeded() && !summary.leftSomethingOut(), qPrintable(summary.text(-1)));
    QCOMPARE(summary.firstBookId, qint64(4294967307));
    for (const char *table : {"qmra", "qmrp", "qmrb"})
        QCOMPARE(Fixture::value(QStringLiteral("SELECT id_m FROM %1").arg(QLatin1String(table)))
                     .toLongLong(),
                 qint64(4294967307));
}

void TestImport::isbnRule_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("same");
    QTest::newRow("ISBN-10 and its ISBN-13") << "0-306-40615-2" << "9780306406157" << true;
    QTest::newRow("en dashes and an ISBN-10") << QString::fromUtf8("978–0–306–40615–7")
                                              << "0306406152" << true;
    QTest::newRow("spaces and hyphens") << "0 306 40615 2" << "978-0-306-40615-7" << true;
    QTest::newRow("other dashes") << QString::fromUtf8("0‑306—40615−2") << "0-306-40615-2" << true;
    QTest::newRow("lowercase x") << "0-8044-2957-x" << "080442957X" << true;
    QTest::newRow("lowercase x and its ISBN-13") << "080442957x" << "978-0-8044-2957-3" << true;
    QTest::newRow("another book") << "0-306-40615-2" << "0-306-40616-2" << false;
    QTest::newRow("another ISBN-13") << "9780306406157" << "9780306406164" << false;
}

// The duplicate check and the search give the same answers by the one rule.
void TestImport::isbnRule()
{
    QFETCH(QString, stored);
    QFETCH(QString, given);
    QFETCH(bool, same);
    QCOMPARE(Isbn::normalised(stored) == Isbn::normalised(given), same);
    ScratchDir dir;
    Fixture::createCatalogue();
    const int id = Fixture::addBook(QMap<QString, QString>{{"tytul", "Stored"}, {"ISBN", stored}});
    int isbnField = -1;
    for (int field = 0; field < BookSearch::FieldCount; ++field)
        if (BookSearch::Fields[field].source == BookSearch::Source::Isbn)
            isbnField = field;
    const BookSearch::Outcome found = BookSearch::find(isbnField, given);
    QCOMPARE(found.rows.size() == 1 && found.rows[0][0] == QString::number(id), same);
    QCOMPARE(found.rows.size(), size_t(same ? 1 : 0));
    writeFile("sheet.csv", ("Title,ISBN\nGiven,\"" + given + "\"\n").toUtf8());
    const ImportSummary summary = importFile("sheet.csv");
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(summary.duplicateCount, qint64(same ? 1 : 0));
}

void TestImport::badInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure"); // start of the failure, empty when it runs
    QTest::addColumn<int>("imported");
    QTest::addColumn<QStringList>("problems");

    QTest::newRow("empty file") << QByteArray() << "sheet.csv is empty." << 0 << QStringList();
    QByteArray binary;
    for (int i = 0; i < 5000; ++i)
        binary.append(char(i * 31 % 256));
    QTest::newRow("binary file") << binary << "sheet.csv is not a text file" << 0 << QStringList();
    QTest::newRow("header alone") << QByteArray("Title,ISBN\r\n")
                                  << "sheet.csv holds a header and no rows" << 0 << QStringList();
    QTest::newRow("broken quoting at the end")
        << QByteArray("Title,ISBN\nA,1\nB,2\n\"C,3\nD,4\n")
        << "sheet.csv could not be read: the quote opened in row 4 is never closed" << 0
        << QStringList();
    QTest::newRow("broken quoting on the last line")
        << QByteArray("Title,ISBN\nA,1\nB,2\n\"C,3") << "" << 2
        << QStringList{"row 4: an unterminated quote"};
    QTest::newRow("ragged rows")
        << QByteArray("Title,ISBN,Genre\nA,1,g\nB,2\nC,3,g,extra\nD,4,g,,\nE,5,g\n") << "" << 3
        << QStringList{"row 3: too few fields (2 where the header has 3)",
                       "row 4: too many fields (4 where the header has 3)"};
    QTest::newRow("every row a duplicate")
        << QByteArray("Title,ISBN\nA,0439023483\nB,978-0-439-02348-1\n") << "" << 0
        << QStringList();
    QTest::newRow("10 MB field") << "Title,Description\nBig,\"" +
                                        QByteArray(10 * 1024 * 1024, 'd') + "\"\n"
                                 << "" << 1 << QStringList();
    QTest::newRow("nothing recognised, mapped by nobody")
        << QByteArray("foo,bar\n1,2\n") << "No column of sheet.csv goes to a field." << 0
        << QStringList();
    QTest::newRow("invalid UTF-8 later in the file")
        << "Title,ISBN\n" + QByteArray(300 * 1024, 'x') + ",1\nZa\xbf\xf3\xb3\xe6,2\n"
        << "" << 1 << QStringList{"row 3: text that is not valid UTF-8"};
}

void TestImport::badInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    QFETCH(int, imported);
    QFETCH(QStringList, problems);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QMap<QString, QString>{{"tytul", "Existing"}, {"ISBN", "9780439023481"}});
    const QString before = catalogueHash();
    writeFile("sheet.csv", bytes);
    const ImportSummary summary = importFile("sheet.csv");
    if (!failure.isEmpty()) {
        QVERIFY2(summary.failure.startsWith(failure), qPrintable(summary.failure));
        QCOMPARE(catalogueHash(), before);
        return;
    }
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(summary.imported, imported);
    QStringList shown;
    for (const ImportProblem &problem : summary.problems)
        shown << QStringLiteral("row %1: %2").arg(problem.row).arg(problem.reason);
    QCOMPARE(shown, problems);
    if (QTest::currentDataTag() == QByteArray("10 MB field"))
        QCOMPARE(Fixture::value("SELECT length(opis) FROM qmrmain WHERE tytul = 'Big'").toInt(),
                 10 * 1024 * 1024);
    if (QTest::currentDataTag() == QByteArray("every row a duplicate")) {
        QCOMPARE(summary.duplicates, (QVector<qint64>{2, 3}));
        QCOMPARE(catalogueHash(), before);
    }
}

// A 2 GB file (sparse: a spreadsheet's rows, then zeros) is read as a stream: the import
// stops at the binary part with a clear message, having held a block at a time.
void TestImport::twoGigabyteFile()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const QString before = catalogueHash();
    {
        QFile file("huge.csv");
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray start = "Title,ISBN\n";
        while (start.size() < 512 * 1024)
            start += "Some title,\n";
        file.write(start);
        QVERIFY(file.resize(qint64(2) * 1024 * 1024 * 1024));
    }
    const double peakBefore = peakMb();
    const ImportSummary summary = importFile("huge.csv");
    QVERIFY2(summary.failure.contains("binary data"), qPrintable(summary.failure));
    QCOMPARE(catalogueHash(), before);
    QVERIFY2(peakMb() - peakBefore < 150, qPrintable(QString::number(peakMb() - peakBefore)));
}

// A file of 200 MB that opens a quote and never closes it: the field is dropped once over
// the limit, so memory stays far below the file's size.
void TestImport::memoryStaysBounded()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    {
        QFile file("open.csv");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Title,Description\nFirst,one\nSecond,\"");
        const QByteArray block(1024 * 1024, 'q');
        for (int i = 0; i < 200; ++i)
            file.write(block);
    }
    const double peakBefore = peakMb();
    const ImportSummary summary = importFile("open.csv");
    QVERIFY2(summary.succeeded(), qPrintable(summary.text()));
    QCOMPARE(summary.imported, 1);
    QCOMPARE(summary.problems.size(), 1);
    QCOMPARE(summary.problems[0].reason, QStringLiteral("a row longer than 16 million characters"));
    QVERIFY2(peakMb() - peakBefore < 150, qPrintable(QString::number(peakMb() - peakBefore)));
}

void TestImport::cancelLeavesCatalogueAsItWas()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook("Before");
    QByteArray bytes = "Title,Authors,ISBN\n";
    for (int i = 0; i < 20000; ++i)
        bytes += "Book " + QByteArray::number(i) + ",Author " + QByteArray::number(i) + ",\n";
    writeFile("many.csv", bytes);
    const QString before = catalogueHash();
    ImportSource source;
    QString error;
    QVERIFY(BookImport::inspect("many.csv", source, error));
    int calls = 0;
    const ImportSummary summary = BookImport::run(source, [&](qint64 done, qint64 total) {
        ++calls;
        return done < total / 2;
    });
    QVERIFY(calls > 2);
    QVERIFY(summary.cancelled);
    QCOMPARE(summary.imported, 0);
    QCOMPARE(summary.text(),
             QStringLiteral("The import was cancelled. The catalogue is as it was."));
    QCOMPARE(catalogueHash(), before);
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 1);
}

void TestImport::commandLine_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("Goodreads") << "gr.csv" << goodreadsFile() << 0
                               << "Books imported: 4.\nDuplicates skipped: 1 (rows 6).\n"
                               << "";
    QTest::newRow("problems listed")
        << "s.csv" << QByteArray("Title,ISBN\nA,1\nB\n\"C\"x,3\n") << 4
        << "Books imported: 1.\nRows skipped for problems: 2.\nrow 3: too few fields (1 where the "
           "header has 2)\nrow 4: text after a closing quote\n"
        << "";
    QTest::newRow("missing file") << "" << QByteArray() << 1 << ""
                                  << "Cannot open %1/missing.csv: No such file or directory\n";
    QTest::newRow("empty file") << "e.csv" << QByteArray() << 1 << ""
                                << "%1/e.csv is empty.\n";
    QTest::newRow("no column recognised")
        << "u.csv" << QByteArray("foo;bar\n1;2\n") << 2 << ""
        << "No column of %1/u.csv is recognised: give its columns the field captions as headers, "
           "or "
           "import it in the window and choose the fields there.\n";
    QTest::newRow("header alone")
        << "h.csv" << QByteArray("Title\n") << 3 << ""
        << "%1/h.csv holds a header and no rows below it. Nothing was imported.\n";
}

void TestImport::commandLine()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    ScratchDir dir;
    Fixture::createCatalogue();
    if (!file.isEmpty())
        writeFile(file, bytes);
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    QCOMPARE(
        ImportCommand::run(file.isEmpty() ? "missing.csv" : file, QString(), outStream, errStream),
        exitCode);
    QCOMPARE(outText, out);
    QCOMPARE(errText, err.contains("%1") ? err.arg(QDir::currentPath()) : err);
}

// --catalogue names the folder: a missing catalogue is created there, the file is found
// from where the command was given, and the working directory is left as it was.
void TestImport::commandLineCatalogueFolder()
{
    ScratchDir dir;
    writeFile("gr.csv", goodreadsFile());
    QVERIFY(QDir().mkdir("books"));
    QString outText;
    QString errText;
    QTextStream outStream(&outText);
    QTextStream errStream(&errText);
    QCOMPARE(ImportCommand::run("gr.csv", dir.filePath("books"), outStream, errStream), 0);
    QCOMPARE(errText, QString());
    QCOMPARE(QDir::currentPath(), dir.path());
    QVERIFY(!QFile::exists("qmrmain.db"));
    QVERIFY(QDir::setCurrent(dir.filePath("books")));
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 4);
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmra").toInt(), 6);
    QVERIFY(QDir::setCurrent(dir.path()));
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
