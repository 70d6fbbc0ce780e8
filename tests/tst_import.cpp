// The import without the window: the CSV reader, the guesses of encoding, delimiter and
// columns, the duplicate rule, the import itself (Goodreads, the export read back, Polish
// spreadsheets, bad input, cancel) and the --import command.

#include "testsupport.h"

#include "core/bookfields.h"
#include "core/bookimport.h"
#include "core/csvformat.h"
#include "core/csvreader.h"
#include "core/exportcolumns.h"
#include "core/importcommand.h"
#include "core/importduplicates.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCodec>
#include <QTextStream>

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

// A stand-in for the export in the format it writes: books.csv (id, the eighteen
// captions, Authors) and one file per detail table (id, book id, fields); UTF-8 with a BOM,
// CRLF, the shared quoting and formula rules. With `ranks`, every id is written as its rank,
// so two catalogues holding the same books in the same order give the same bytes.
void exportCatalogue(const QString &folder, QChar delimiter, bool ranks)
{
    QDir().mkpath(folder);
    const QString separator(delimiter);
    auto line = [&](const QStringList &values) {
        QStringList fields;
        for (const QString &value : values)
            fields << CsvFormat::field(value, delimiter);
        return fields.join(separator) + QStringLiteral("\r\n");
    };
    QHash<qint64, int> bookRank;
    {
        QStringList header{QCoreApplication::translate("BookFields", ExportColumns::IdCaption)};
        for (int f = 0; f < BookFieldCount; ++f)
            header << bookFieldCaption(f);
        header << QCoreApplication::translate("BookFields", DetailSchemas[AuthorsTable].name);
        QString text = line(header);
        const QStringList columns = Fixture::bookColumns();
        const QList<QVariantList> books =
            Fixture::rows(QStringLiteral("SELECT id, %1 FROM qmrmain ORDER BY id")
                              .arg(columns.join(QLatin1String(", "))));
        for (const QVariantList &book : books) {
            const qint64 id = book[0].toLongLong();
            bookRank.insert(id, bookRank.size() + 1);
            QStringList values{QString::number(ranks ? bookRank.value(id) : id)};
            for (int f = 1; f < book.size(); ++f)
                values << book[f].toString();
            QStringList names;
            for (const QVariantList &author : Fixture::rows(
                     QStringLiteral("SELECT imie_nazw FROM qmra WHERE id_m = ? ORDER BY id"), {id}))
                names << author[0].toString();
            values << names.join(QLatin1String(ExportColumns::AuthorsSeparator));
            text += line(values);
        }
        writeFile(folder + QStringLiteral("/books.csv"), "\xEF\xBB\xBF" + text.toUtf8());
    }
    for (int table = 0; table < DetailTableCount; ++table) {
        const DetailSchema &schema = DetailSchemas[table];
        QStringList header{QCoreApplication::translate("BookFields", ExportColumns::IdCaption),
                           QCoreApplication::translate("BookFields", ExportColumns::BookIdCaption)};
        QStringList columns;
        for (int f = 0; f < schema.fieldCount; ++f) {
            header << detailFieldCaption(table, f);
            columns << QLatin1String(schema.fields[f].column);
        }
        QString text = line(header);
        int rank = 0;
        for (const QVariantList &row : Fixture::rows(
                 QStringLiteral("SELECT id, id_m, %1 FROM %2 ORDER BY id")
                     .arg(columns.join(QLatin1String(", ")), QLatin1String(schema.table)))) {
            ++rank;
            QStringList values{
                QString::number(ranks ? rank : row[0].toLongLong()),
                QString::number(ranks ? bookRank.value(row[1].toLongLong()) : row[1].toLongLong())};
            for (int f = 2; f < row.size(); ++f)
                values << row[f].toString();
            text += line(values);
        }
        writeFile(folder + QLatin1Char('/') + QLatin1String(ExportColumns::DetailFiles[table]),
                  "\xEF\xBB\xBF" + text.toUtf8());
    }
}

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
    void goodreads();
    void encodings_data();
    void encodings();
    void roundTrip();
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
    QTest::newRow("unterminated quote at the end")
        << QByteArray("a,b\n\"c,d\ne,f\n") << "," << QStringList{"a|b", "!an unterminated quote"};
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFId,x\n") << "," << QStringList{"Id|x"};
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

// Records, doubled quotes and CRLF cut by the reader's blocks, a 10 MB field, and a field
// over the limit that is dropped while the records after it are read.
void TestImport::readerAcrossBlocks()
{
    for (int shift = 0; shift < 6; ++shift) {
        // The field's closing quote, its doubled quotes and the CRLF fall at every offset
        // around the first 64 KB block boundary.
        const int length = 64 * 1024 - 8 + shift;
        QByteArray field(length, 'x');
        field[length - 3] = '"';
        QByteArray bytes = "\"" + QByteArray(field).replace("\"", "\"\"") + "\",y\r\nz,w\r\n";
        QCOMPARE(readAll(bytes), (QStringList{QString::fromLatin1(field) + "|y", "z|w"}));
    }
    const QByteArray big(10 * 1024 * 1024, 'a');
    const QStringList records = readAll("\"" + big + "\",b\nc,d\n");
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].size(), big.size() + 2);
    QCOMPARE(records[1], QStringLiteral("c|d"));

    const QByteArray huge(CsvReader::MaxFieldChars + 10, 'h');
    QCOMPARE(readAll("a,b\n" + huge + ",x\nc,d\n"),
             (QStringList{"a|b", "!a field longer than 32 MB", "c|d"}));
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

// Export, import into an empty catalogue, export again: the same files, ids aside. The
// values are the hostile ones of the export's own test.
void TestImport::roundTrip()
{
    const QStringList hostile{"comma, inside",
                              "semi;colon",
                              "tab\there",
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
    exportCatalogue(original.filePath("export"), QLatin1Char(';'), false);
    exportCatalogue(original.filePath("ranked"), QLatin1Char(';'), true);

    ScratchDir copy;
    Fixture::createCatalogue();
    const ImportSummary summary = importFile(original.filePath("export/books.csv"));
    QVERIFY2(summary.succeeded() && summary.problems.isEmpty(), qPrintable(summary.text(-1)));
    QCOMPARE(summary.imported, hostile.size());
    QVERIFY(summary.duplicates.isEmpty());
    exportCatalogue(copy.filePath("ranked"), QLatin1Char(';'), true);
    for (const QString name : {"books.csv", "authors.csv", "editions.csv", "loans.csv"})
        QVERIFY2(fileBytes(copy.filePath("ranked/" + name)) ==
                     fileBytes(original.filePath("ranked/" + name)),
                 qPrintable(name));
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
    exportCatalogue(source.filePath("export"), QLatin1Char(','), false);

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
        << QByteArray("Title,ISBN\nA,1\nB,2\n\"C,3\nD,4\n") << "" << 2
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
    QCOMPARE(summary.problems[0].reason, QStringLiteral("a field longer than 32 MB"));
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
        << "s.csv" << QByteArray("Title,ISBN\nA,1\nB\n\"C\"x,3\n") << 0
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
