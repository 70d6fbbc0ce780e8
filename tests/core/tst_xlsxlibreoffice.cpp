// The workbook export opened by LibreOffice: a small catalogue whose values a spreadsheet
// likes to take for numbers, dates or formulas (an ISBN with a leading zero, "007", "3.50",
// a date, "=1+1"), Polish letters, a line break and a long text is exported to .xlsx and
// converted by LibreOffice (soffice --headless) to one CSV file per sheet that quotes every
// text cell. Every cell comes back as it was written and as a text; the sheets' XML holds
// no cell of any other type.
#include "core/model/bookfields.h"
#include "core/export/xlsxexport.h"
#include "core/formats/workbookreader.h"
#include "testsupport.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <zip.h>

namespace {

// LibreOffice's first start makes its profile, which takes long on a loaded machine.
constexpr int ConversionMs = 200000;

// LibreOffice's CSV filter: ',' separated, '"' quoted, UTF-8, every text cell quoted, the
// cells' own contents (not as shown), every sheet to a file of its own.
const char CsvFilter[] = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false,false,false,-1";

struct Field
{
    QString text;
    bool quoted;
};

// The records of a CSV file as LibreOffice writes it: fields with whether each was quoted.
QList<QList<Field>> csvRecords(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QList<Field>> records;
    QList<Field> record;
    Field field{QString(), false};
    bool inQuotes = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field.text += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                field.text += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            field.quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field = Field{QString(), false};
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            record << field;
            records << record;
            record.clear();
            field = Field{QString(), false};
        } else {
            field.text += c;
        }
    }
    if (!record.isEmpty() || !field.text.isEmpty() || field.quoted) {
        record << field;
        records << record;
    }
    return records;
}

// Every part of the zip whose name matches, by name.
QMap<QString, QByteArray> zipParts(const QString &path, const QRegularExpression &names)
{
    QMap<QString, QByteArray> parts;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
    if (!zip)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0));
        if (!names.match(name).hasMatch())
            continue;
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        QByteArray bytes;
        char buffer[65536];
        zip_int64_t n;
        while (file && (n = zip_fread(file, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, int(n));
        if (file)
            zip_fclose(file);
        parts.insert(name, bytes);
    }
    zip_discard(zip);
    return parts;
}

// The rows of every sheet as the program's reader gives them, by sheet name, each row as
// wide as the sheet's header.
QMap<QString, QList<QStringList>> writtenRows(const QString &path)
{
    QMap<QString, QList<QStringList>> sheets;
    WorkbookReader reader;
    if (!reader.open(path))
        return sheets;
    for (int sheet = 0; sheet < reader.sheetNames().size(); ++sheet) {
        QList<QStringList> rows;
        QStringList cells;
        if (!reader.openSheet(sheet))
            return {};
        while (reader.next(cells) == WorkbookReader::Result::Record) {
            const int width = rows.isEmpty() ? cells.size() : rows.first().size();
            while (cells.size() < width)
                cells << QString();
            rows << cells;
        }
        sheets.insert(reader.sheetNames().at(sheet), rows);
    }
    return sheets;
}

} // namespace

class XlsxLibreOfficeTest : public QObject
{
    Q_OBJECT

private slots:
    void opensWithEveryFieldAText();
};

void XlsxLibreOfficeTest::opensWithEveryFieldAText()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QFAIL("soffice was not found: this test needs LibreOffice Calc (Debian package "
              "libreoffice-calc-nogui), which scripts/test.sh installs.");
    ScratchDir dir;
    Fixture::createCatalogue();
    const QString longText = QStringLiteral("Długi opis, zażółć gęślą jaźń. ").repeated(600); // 18,600 characters
    const QStringList columns = Fixture::bookColumns();
    QMap<QString, QString> fields;
    fields.insert(columns[TitleField], QStringLiteral("Zażółć gęślą jaźń"));
    fields.insert(columns[IsbnField], QStringLiteral("0441172717"));
    fields.insert(columns[PageCountField], QStringLiteral("007"));
    fields.insert(columns[AmountField], QStringLiteral("3.50"));
    fields.insert(columns[DatePubField], QStringLiteral("2024-03-01"));
    fields.insert(columns[GenreField], QStringLiteral("=1+1"));
    fields.insert(columns[PublisherField], QStringLiteral("Wydawnictwo\nw dwóch wierszach"));
    fields.insert(columns[DescriptionField], longText);
    const qint64 first = Fixture::addBook(fields);
    Fixture::addAuthor(first, {QStringLiteral("Łukasz Żółw"), QStringLiteral("polska"), QStringLiteral("0012"), QStringLiteral("1.5")});
    Fixture::addEdition(first, {QStringLiteral("01.03.2024"), QStringLiteral("Znak"), QStringLiteral("polski"), QStringLiteral("02"), QStringLiteral("Polska")});
    Fixture::addBorrow(first, {QStringLiteral("Ewa Śliwa"), QStringLiteral("2024-03-01"), QString(), QStringLiteral("1e5"), QString()});
    fields.insert(columns[TitleField], QStringLiteral("Diuna"));
    fields.insert(columns[IsbnField], QStringLiteral("9780441172719"));
    fields.insert(columns[DescriptionField], QString());
    Fixture::addBook(fields);

    const QString workbook = dir.filePath(QStringLiteral("catalogue.xlsx"));
    const XlsxExport::Result exported = XlsxExport::exportCatalogue(workbook);
    QVERIFY2(exported.ok, qPrintable(exported.error));

    // The workbook's own XML: a cell with a value is a string, inline or shared.
    const QMap<QString, QByteArray> sheetParts =
        zipParts(workbook, QRegularExpression(QStringLiteral("^xl/worksheets/[^/]+\\.xml$")));
    QCOMPARE(sheetParts.size(), 1 + DetailTableCount);
    static const QRegularExpression cellTag(QStringLiteral("<c [^>]*[^/]>"));
    static const QRegularExpression textType(QStringLiteral(" t=\"(inlineStr|s)\""));
    for (auto part = sheetParts.cbegin(); part != sheetParts.cend(); ++part) {
        int cells = 0;
        QRegularExpressionMatchIterator tags = cellTag.globalMatch(QString::fromUtf8(part.value()));
        while (tags.hasNext()) {
            const QString tag = tags.next().captured(0);
            QVERIFY2(textType.match(tag).hasMatch(), qPrintable(part.key() + QLatin1String(": ") + tag));
            ++cells;
        }
        QVERIFY2(cells > 0, qPrintable(part.key()));
    }

    // LibreOffice opens it in a home and profile of its own.
    const QString out = dir.filePath(QStringLiteral("csv"));
    QProcess office;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    office.setProcessEnvironment(environment);
    office.setWorkingDirectory(dir.path());
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                               QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"),
                           QStringLiteral("--convert-to"), QLatin1String(CsvFilter),
                           QStringLiteral("--outdir"), out, workbook});
    QVERIFY2(office.waitForStarted(), qPrintable(office.errorString()));
    if (!office.waitForFinished(ConversionMs)) {
        office.kill();
        office.waitForFinished();
        QFAIL("LibreOffice did not convert the workbook within 200 s");
    }
    const QString said = QString::fromLocal8Bit(office.readAll());
    QVERIFY2(office.exitStatus() == QProcess::NormalExit && office.exitCode() == 0, qPrintable(said));

    const QMap<QString, QList<QStringList>> written = writtenRows(workbook);
    QCOMPARE(written.size(), 1 + DetailTableCount);
    QStringList seen;
    for (auto sheet = written.cbegin(); sheet != written.cend(); ++sheet) {
        QFile csv(QDir(out).filePath(QStringLiteral("catalogue-%1.csv").arg(sheet.key())));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(csv.fileName() + QLatin1String(": ") + said));
        const QList<QList<Field>> records = csvRecords(csv.readAll());
        QCOMPARE(records.size(), sheet.value().size());
        for (int row = 0; row < records.size(); ++row) {
            QStringList texts;
            for (const Field &field : records[row]) {
                texts << field.text;
                seen << field.text;
                // An empty cell has nothing to quote; every other one is a text.
                QVERIFY2(field.quoted || field.text.isEmpty(),
                         qPrintable(QStringLiteral("%1, row %2: %3 is no text cell").arg(sheet.key()).arg(row + 1).arg(field.text)));
            }
            QCOMPARE(texts, sheet.value()[row]);
        }
    }
    // The values a spreadsheet would change, as stored.
    for (const QString &value : {QStringLiteral("0441172717"), QStringLiteral("9780441172719"), QStringLiteral("007"),
                                 QStringLiteral("3.50"), QStringLiteral("2024-03-01"), QStringLiteral("=1+1"),
                                 QStringLiteral("Zażółć gęślą jaźń"), QStringLiteral("Wydawnictwo\nw dwóch wierszach"),
                                 longText, QStringLiteral("Łukasz Żółw"), QStringLiteral("0012"), QStringLiteral("02"),
                                 QStringLiteral("1e5")})
        QVERIFY2(seen.contains(value), qPrintable(value.left(40)));
}

QTEST_GUILESS_MAIN(XlsxLibreOfficeTest)
#include "tst_xlsxlibreoffice.moc"
