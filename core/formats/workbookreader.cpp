#include "core/formats/workbookreader.h"
#include "core/settings/systemmessages.h"

#include "core/formats/numberformat.h"
#include "core/formats/xmlscanner.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

namespace {

const char OdsMimeType[] = "application/vnd.oasis.opendocument.spreadsheet";
const char OfficeDocumentType[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
// The widest sheet the formats allow; cells beyond it are not read.
constexpr int MaxColumns = 16384;
// A row that repeats (an .ods writes equal rows once with a count) is handed out at most
// this many times.
constexpr int MaxRepeatedRows = 100000;
constexpr qint64 ChunkBytes = 64 * 1024;
constexpr int MimetypeBytes = 1024;
// The day after 9999-12-31, the last day a spreadsheet's dates reach.
constexpr double MaxDateSerial = 2958466.0;

const QString LineBreak = QStringLiteral("\n");
const QString Tab = QStringLiteral("\t");

// A limit in bytes as a person reads it: "64 MB", "4 GB".
QString megabytes(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GB").arg(bytes >> 30);
    return QStringLiteral("%1 MB").arg(qMax<qint64>(1, bytes >> 20));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "_xHHHH_" is how the format writes a character XML cannot hold (and "_x005F_" an
// underscore that would otherwise start one).
QString unescaped(const QString &text)
{
    // Most cells have none: looking for the underscores alone is the cheap way to know.
    int at = text.indexOf(QLatin1Char('_'));
    while (at >= 0 && at + 1 < text.size() && text.at(at + 1) != QLatin1Char('x'))
        at = text.indexOf(QLatin1Char('_'), at + 1);
    if (at < 0 || at + 1 >= text.size())
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    int last = 0;
    QRegularExpressionMatchIterator matches = escape.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        result += text.midRef(last, match.capturedStart() - last);
        result += QChar(match.capturedRef(1).toUShort(nullptr, 16));
        last = match.capturedEnd();
    }
    result += text.midRef(last);
    return result;
}

// A number as a person reads it: whole numbers in plain digits (no exponent), others in
// at most 15 significant digits, as spreadsheets show them.
QString numberText(const QString &value)
{
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]{1,15}$"));
    const QString trimmed = value.trimmed();
    if (digits.match(trimmed).hasMatch())
        return trimmed;
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return trimmed;
    if (number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

// A spreadsheet's day number as ISO text: its date (a catalogue keeps days, so the time of
// a date and time is left out), or a time of day alone.
QString serialDateText(double serial, bool from1904)
{
    const QDate base = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 seconds = qRound64(serial * 86400.0);
    const qint64 days = seconds / 86400;
    seconds %= 86400;
    if (days == 0 && seconds > 0)
        return QTime(0, 0).addSecs(int(seconds)).toString(Qt::ISODate);
    return base.addDays(days).toString(Qt::ISODate);
}

// An ISO date with a time ("2024-03-01T14:30:00Z") as its date; other texts as they are.
QString isoDateText(const QString &value)
{
    static const QRegularExpression dateTime(QStringLiteral("^(-?[0-9]{4,}-[0-9]{2}-[0-9]{2})T"));
    const QRegularExpressionMatch match = dateTime.match(value);
    return match.hasMatch() ? match.captured(1) : value;
}

// An .xlsx number format shows a date or time when it is one of the built-in ones that
// do, or its code has day, month, year, hour or second parts outside quotes and brackets.
bool isDateFormat(qint64 id, QString code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    static const QRegularExpression ignored(QStringLiteral("\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]|_.|\\*."));
    code.remove(ignored);
    code = code.toLower();
    if (code.contains(QLatin1String("general")))
        return false;
    for (const QChar c : code)
        if (c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d') ||
            c == QLatin1Char('h') || c == QLatin1Char('s'))
            return true;
    return false;
}

// "AB12" -> 27 (columns from 0); -1 when the reference names no column.
int columnOf(QStringRef reference)
{
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        const ushort u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            break;
        column = column * 26 + (u - 'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters ? column - 1 : -1;
}

QString attribute(const QXmlStreamReader &xml, const char *name)
{
    // A const copy shares the reader's list; a loop over the temporary would copy it.
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == QLatin1String(name))
            return a.value().toString();
    return QString();
}

} // namespace

class WorkbookReader::Private
{
public:
    enum Kind { Xlsx, Ods };

    explicit Private(const WorkbookReader::Limits &limits) : limits(limits) {}

    ~Private()
    {
        closeStream();
        if (zip)
            zip_discard(zip);
    }

    QString zipError(zip_t *archive) const
    {
        return QString::fromLocal8Bit(zip_strerror(archive));
    }

    bool exists(const QString &name) const
    {
        return zip_name_locate(zip, name.toUtf8().constData(), 0) >= 0;
    }

    QString damaged(const QString &why) const
    {
        return WorkbookReader::tr("%1 is damaged or incomplete: %2").arg(shown(path), why);
    }

    QString xmlError(const QString &part, const QXmlStreamReader &xml) const
    {
        return damaged(WorkbookReader::tr("%1, line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    }

    QString refused(const QString &why) const
    {
        return WorkbookReader::tr("%1 is refused: %2").arg(shown(path), why);
    }

    // Stops reading at a limit: from here on the stream gives only Invalid.
    void overLimit(const QString &why)
    {
        if (readError.isEmpty())
            readError = refused(why);
        limitHit = true;
    }

    // The .ods mimetype: a name, read no further than a name may go.
    bool readMimetype(QByteArray &bytes)
    {
        zip_file_t *file = zip_fopen(zip, "mimetype", 0);
        if (!file) {
            error = damaged(zipError(zip));
            return false;
        }
        char buffer[MimetypeBytes + 1];
        zip_int64_t total = 0;
        while (total < zip_int64_t(sizeof buffer)) {
            const zip_int64_t n = zip_fread(file, buffer + total, zip_uint64_t(sizeof buffer - total));
            if (n < 0) {
                error = damaged(QString::fromLocal8Bit(zip_file_strerror(file)));
                zip_fclose(file);
                return false;
            }
            if (n == 0)
                break;
            total += n;
        }
        zip_fclose(file);
        if (total > MimetypeBytes) {
            error = refused(WorkbookReader::tr("its part mimetype is longer than %1 bytes, and it "
                                               "names a kind of file in a few words.")
                                .arg(MimetypeBytes));
            return false;
        }
        bytes = QByteArray(buffer, int(total));
        return true;
    }

    // --- the stream of the part being read -----------------------------------------------

    bool openStream(const QString &name, qint64 cap)
    {
        closeStream();
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(zip, name.toUtf8().constData(), 0, &stat) != 0) {
            error = WorkbookReader::tr("%1 is not a workbook: the part %2 is missing.").arg(shown(path), name);
            return false;
        }
        stream = zip_fopen(zip, name.toUtf8().constData(), 0);
        if (!stream) {
            error = damaged(zipError(zip));
            return false;
        }
        streamPart = name;
        partCap = cap;
        size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        read = 0;
        sincePiece = 0;
        depth = 0;
        partSpentNs = 0;
        if (clock.isValid())
            clock.restart();
        atEnd = false;
        readError.clear();
        limitHit = false;
        xml.clear();
        return true;
    }

    void closeStream()
    {
        if (stream)
            zip_fclose(stream);
        stream = nullptr;
    }

    // The next token, feeding the XML reader from the zip as it asks for more, within the
    // limits: unpacked bytes, bytes of one piece, nesting, time; no document type (no
    // workbook has one, and its entities are how a few bytes expand into gigabytes).
    QXmlStreamReader::TokenType readNext()
    {
        if (!readError.isEmpty())
            return QXmlStreamReader::Invalid;
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            switch (token) {
            case QXmlStreamReader::Invalid:
                break;
            case QXmlStreamReader::StartElement:
                sincePiece = 0;
                if (++depth > limits.depth) {
                    overLimit(tooDeep());
                    return QXmlStreamReader::Invalid;
                }
                return token;
            case QXmlStreamReader::EndElement:
                sincePiece = 0;
                --depth;
                return token;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                overLimit(documentType());
                return QXmlStreamReader::Invalid;
            default:
                sincePiece = 0;
                return token;
            }
            if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || atEnd)
                return token;
            if (!feed())
                return QXmlStreamReader::Invalid;
        }
    }

    // Up to `max` more bytes of the part, within its limits of size and time: how many, 0 at
    // its end, -1 at a limit or a read failure (readError then says which).
    qint64 pull(char *to, qint64 max)
    {
        if (partSpentNs + (clock.isValid() ? clock.nsecsElapsed() : 0) > limits.partMs * 1000000) {
            overLimit(WorkbookReader::tr("reading its part %1 takes more than %2 seconds.")
                          .arg(streamPart)
                          .arg(limits.partMs / 1000.0));
            return -1;
        }
        const zip_int64_t n = zip_fread(stream, to, zip_uint64_t(max));
        if (n < 0) {
            readError = damaged(QString::fromLocal8Bit(zip_file_strerror(stream)));
            return -1;
        }
        read += n;
        if (read > partCap) {
            overLimit(WorkbookReader::tr("its part %1 unpacks to more than %2, the most such a part may hold.")
                          .arg(streamPart, megabytes(partCap)));
            return -1;
        }
        return n;
    }

    QString tooDeep() const
    {
        return WorkbookReader::tr("its part %1 nests elements more than %2 deep.")
            .arg(streamPart)
            .arg(limits.depth);
    }

    // No workbook has one, and its entities are how a few bytes expand into gigabytes.
    QString documentType() const
    {
        return WorkbookReader::tr("its part %1 declares a document type, which no "
                                  "spreadsheet program writes.")
            .arg(streamPart);
    }

    QString pieceTooLong(qint64 line) const
    {
        return WorkbookReader::tr("its part %1 holds more than %2 of text or of one tag "
                                  "without a break (near line %3); no value may be "
                                  "longer than %4 million characters.")
            .arg(streamPart, megabytes(limits.pieceBytes))
            .arg(line)
            .arg(limits.rowChars / (1024 * 1024));
    }

    // The next block of the part for the XML reader; false at a limit or a read failure.
    bool feed()
    {
        char buffer[ChunkBytes];
        const qint64 n = pull(buffer, sizeof buffer);
        if (n < 0)
            return false;
        if (n == 0) {
            atEnd = true;
            return true;
        }
        sincePiece += n;
        if (sincePiece > limits.pieceBytes) {
            overLimit(pieceTooLong(xml.lineNumber()));
            return false;
        }
        xml.addData(QByteArray(buffer, int(n)));
        return true;
    }

    // --- the scanner, for the parts that hold the cells of an .xlsx ----------------------

    bool openScan(const QString &name, qint64 cap)
    {
        if (!openStream(name, cap))
            return false;
        scanner.start([this](char *to, qint64 max) { return pull(to, max); }, limits.depth,
                      limits.pieceBytes);
        return true;
    }

    // Why the scanner stopped, kept as readError.
    void scannerStopped()
    {
        if (!readError.isEmpty())
            return; // the part's source said why
        switch (scanner.fault()) {
        case XmlScanner::Fault::TooDeep:
            overLimit(tooDeep());
            break;
        case XmlScanner::Fault::TooLong:
            overLimit(pieceTooLong(scanner.lineNumber()));
            break;
        case XmlScanner::Fault::DocumentType:
            overLimit(documentType());
            break;
        case XmlScanner::Fault::Encoding:
            readError = refused(WorkbookReader::tr("its part %1 is written in the encoding %2, "
                                                   "and a workbook is read in UTF-8.")
                                    .arg(streamPart, scanner.encoding()));
            break;
        case XmlScanner::Fault::None:
        case XmlScanner::Fault::Damaged:
        case XmlScanner::Fault::Source:
            readError = damaged(WorkbookReader::tr("%1, line %2: %3")
                                    .arg(streamPart)
                                    .arg(scanner.lineNumber())
                                    .arg(scanner.errorString()));
            break;
        }
    }

    XmlScanner::Token scanNext()
    {
        if (!readError.isEmpty())
            return XmlScanner::Invalid;
        const XmlScanner::Token token = scanner.next();
        if (token == XmlScanner::Invalid)
            scannerStopped();
        return token;
    }

    // The next token of the part; false at its end or on a fault.
    bool nextScanned(XmlScanner::Token &token)
    {
        token = scanNext();
        return token != XmlScanner::Invalid && token != XmlScanner::EndDocument;
    }

    // The current text appended, within the limit of a value.
    bool appendScanned(QString &text)
    {
        const int before = text.size();
        if (!scanner.appendText(text)) {
            scannerStopped();
            return false;
        }
        return gather(text.size() - before);
    }

    // Text of the current element's <t> descendants up to the end of `endName`, phonetic
    // runs left out.
    template <int N> QString stringItem(const char (&endName)[N])
    {
        QString text;
        int inText = 0;
        int skipping = 0; // depth inside a phonetic run
        XmlScanner::Token token;
        while (nextScanned(token)) {
            if (token == XmlScanner::StartElement) {
                if (skipping > 0 || scanner.isNamed("rPh"))
                    ++skipping;
                else if (scanner.isNamed("t"))
                    ++inText;
            } else if (token == XmlScanner::EndElement) {
                if (skipping > 0)
                    --skipping;
                else if (scanner.isNamed("t"))
                    --inText;
                else if (scanner.isNamed(endName))
                    return text;
            } else if (token == XmlScanner::Characters && inText > 0 && skipping == 0) {
                if (!appendScanned(text))
                    return text;
            }
        }
        return text;
    }

    // The characters up to the end of the current element.
    QString scannedElementText()
    {
        QString text;
        int depth = 0;
        XmlScanner::Token token;
        while (nextScanned(token)) {
            if (token == XmlScanner::StartElement)
                ++depth;
            else if (token == XmlScanner::EndElement && depth-- == 0)
                return text;
            else if (token == XmlScanner::Characters && !appendScanned(text))
                return text;
        }
        return text;
    }

    // Why the stream stopped at an Invalid token.
    QString streamError() const
    {
        return readError.isEmpty() ? xmlError(streamPart, xml) : readError;
    }

    // --- what the cells gather, within the limits ----------------------------------------

    // `count` more characters of the value being read (a cell, a shared string).
    bool gather(qint64 count)
    {
        valueChars += count;
        if (valueChars <= limits.rowChars)
            return true;
        overLimit(tooLong());
        return false;
    }

    bool append(QString &text, const QStringRef &more)
    {
        if (!gather(more.size()))
            return false;
        text += more;
        return true;
    }

    QString tooLong() const
    {
        const QString millions = QString::number(limits.rowChars / (1024 * 1024));
        if (readingShared)
            return WorkbookReader::tr("its shared string %1 is longer than %2 million characters, "
                                      "the most a value may have.")
                .arg(sharedEnds.size() + 1)
                .arg(millions);
        return WorkbookReader::tr("row %1 of the sheet %2 is longer than %3 million characters, "
                                  "the most a row may have.")
            .arg(row)
            .arg(names.value(sheet), millions);
    }

    // A cell's text stored `times` times in the row: the row's characters.
    bool store(qint64 chars, qint64 times = 1)
    {
        rowChars += chars * times;
        if (rowChars > limits.rowChars) {
            overLimit(tooLong());
            return false;
        }
        return true;
    }

    // A row handed out: its characters count towards the sheet's, and its number.
    bool handOut()
    {
        if (++handedOut > limits.rows) {
            overLimit(WorkbookReader::tr("the sheet %1 has more than %2 rows, the most a sheet may have.")
                          .arg(names.value(sheet))
                          .arg(limits.rows));
            return false;
        }
        sheetChars += rowChars;
        if (sheetChars > limits.fileChars) {
            overLimit(WorkbookReader::tr("the cells of the sheet %1 hold more than %2 million "
                                         "characters in all, more than a catalogue takes in one import.")
                          .arg(names.value(sheet))
                          .arg(limits.fileChars / 1000000));
            return false;
        }
        return true;
    }

    // The characters up to the end of the current element; with `keep` false it only passes
    // them.
    QString elementText(bool keep = true)
    {
        QString text;
        int depth = 0;
        QXmlStreamReader::TokenType token;
        while (nextInPart(token)) {
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement && depth-- == 0)
                return text;
            else if (keep && token == QXmlStreamReader::Characters && !append(text, xml.text()))
                return text;
        }
        return text;
    }

    // The next token of the part; false at its end or on a fault (error() then says which).
    bool nextInPart(QXmlStreamReader::TokenType &token)
    {
        token = readNext();
        return token != QXmlStreamReader::Invalid && token != QXmlStreamReader::EndDocument;
    }

    void skipElement()
    {
        elementText(false);
    }

    void setCell(int column, const QString &text, bool number)
    {
        if (column < 0 || column >= MaxColumns || text.isEmpty())
            return;
        if (!store(text.size()))
            return;
        while (cells.size() <= column) {
            cells << QString();
            numbers << false;
        }
        cells[column] = text;
        numbers[column] = number;
    }

    // The first reason a cell of the row cannot be read; the row is then an Error.
    void cellProblem(const QString &why)
    {
        if (rowProblem.isEmpty())
            rowProblem = why;
    }

    // --- .xlsx ---------------------------------------------------------------------------

    // A part that names other parts or the styles, read as a stream: `element` sees each
    // start and end element, and returns false to stop with `error` set. A `lenient` read
    // stops quietly at an XML error (not at a limit).
    template <typename Element> bool readSmallPart(const QString &name, Element element, bool lenient = false)
    {
        if (!openStream(name, limits.smallPartBytes))
            return false;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token == QXmlStreamReader::Invalid) {
                if (lenient && !limitHit && readError.isEmpty())
                    break;
                error = streamError();
                closeStream();
                return false;
            }
            if ((token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) &&
                !element()) {
                closeStream();
                return false;
            }
        }
        closeStream();
        return true;
    }

    bool openXlsx()
    {
        kind = Xlsx;
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        if (exists(QStringLiteral("_rels/.rels"))) {
            // Damaged root relationships leave the usual place of the workbook; a bomb does not.
            const bool read = readSmallPart(QStringLiteral("_rels/.rels"), [&] {
                if (xml.isStartElement() && xml.name() == QLatin1String("Relationship") &&
                    attribute(xml, "Type") == QLatin1String(OfficeDocumentType)) {
                    workbookPart = QDir::cleanPath(attribute(xml, "Target"));
                    if (workbookPart.startsWith(QLatin1Char('/')))
                        workbookPart.remove(0, 1);
                }
                return true;
            }, true);
            if (!read)
                return false;
        }
        if (!exists(workbookPart)) {
            error = notWorkbook();
            return false;
        }
        const QString base = QFileInfo(workbookPart).path();
        auto resolve = [&base](const QString &target) {
            if (target.startsWith(QLatin1Char('/')))
                return QDir::cleanPath(target.mid(1));
            return QDir::cleanPath(base == QLatin1String(".") ? target : base + QLatin1Char('/') + target);
        };
        // The relationships name each sheet's part, the shared strings and the styles.
        QHash<QString, QString> targets;
        QString sharedPart;
        QString stylesPart;
        const QString relsPart = (base == QLatin1String(".") ? QString() : base + QLatin1Char('/')) +
                                 QLatin1String("_rels/") + QFileInfo(workbookPart).fileName() +
                                 QLatin1String(".rels");
        const bool relsRead = readSmallPart(relsPart, [&] {
            if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship"))
                return true;
            const QString type = attribute(xml, "Type");
            const QString target = resolve(attribute(xml, "Target"));
            targets.insert(attribute(xml, "Id"), target);
            if (type.endsWith(QLatin1String("/sharedStrings")))
                sharedPart = target;
            else if (type.endsWith(QLatin1String("/styles")))
                stylesPart = target;
            return true;
        });
        if (!relsRead)
            return false;
        bool root = true;
        const bool workbookRead = readSmallPart(workbookPart, [&] {
            if (!xml.isStartElement())
                return true;
            // A word processor's or a presentation's document is no workbook.
            if (root && xml.name() != QLatin1String("workbook")) {
                error = notWorkbook();
                return false;
            }
            root = false;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString value = attribute(xml, "date1904");
                date1904 = value == QLatin1String("1") || value == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                if (names.size() == limits.sheets) {
                    error = refused(WorkbookReader::tr("it has more than %1 sheets.").arg(limits.sheets));
                    return false;
                }
                QString id;
                const QXmlStreamAttributes attributes = xml.attributes();
                for (const QXmlStreamAttribute &a : attributes)
                    if (a.name() == QLatin1String("id"))
                        id = a.value().toString();
                names << attribute(xml, "name");
                parts << targets.value(id);
            }
            return true;
        });
        if (!workbookRead)
            return false;
        if (!sharedPart.isEmpty() && exists(sharedPart) && !readSharedStrings(sharedPart))
            return false;
        if (!stylesPart.isEmpty() && exists(stylesPart) && !readStyles(stylesPart))
            return false;
        return true;
    }

    // The shared strings, kept as UTF-8 side by side: a string costs its bytes and an offset.
    bool readSharedStrings(const QString &part)
    {
        if (!openScan(part, limits.partBytes))
            return false;
        readingShared = true;
        sharedEnds.clear();
        sharedText.clear();
        for (;;) {
            const XmlScanner::Token token = scanNext();
            if (token == XmlScanner::EndDocument)
                break;
            if (token == XmlScanner::Invalid) {
                error = streamError();
                readingShared = false;
                closeStream();
                return false;
            }
            if (token != XmlScanner::StartElement || !scanner.isNamed("si"))
                continue;
            if (sharedEnds.size() == limits.sharedStrings) {
                overLimit(WorkbookReader::tr("it has more than %1 shared strings.").arg(limits.sharedStrings));
                continue;
            }
            valueChars = 0;
            const QByteArray text = unescaped(stringItem("si")).toUtf8();
            if (sharedText.size() + qint64(text.size()) > limits.sharedBytes) {
                overLimit(WorkbookReader::tr("its shared strings hold more than %1 of text.")
                              .arg(megabytes(limits.sharedBytes)));
                continue;
            }
            sharedText += text;
            sharedEnds << quint32(sharedText.size());
        }
        readingShared = false;
        closeStream();
        sharedText.squeeze();
        sharedEnds.squeeze();
        return true;
    }

    int sharedCount() const { return sharedEnds.size(); }

    QString sharedAt(int index) const
    {
        const quint32 start = index > 0 ? sharedEnds.at(index - 1) : 0;
        return QString::fromUtf8(sharedText.constData() + start, int(sharedEnds.at(index) - start));
    }

    bool readStyles(const QString &part)
    {
        QHash<qint64, QString> codes;
        bool inCellXfs = false;
        return readSmallPart(part, [&] {
            if (xml.isEndElement()) {
                if (xml.name() == QLatin1String("cellXfs"))
                    inCellXfs = false;
            } else if (xml.name() == QLatin1String("numFmt")) {
                codes.insert(attribute(xml, "numFmtId").toLongLong(), attribute(xml, "formatCode"));
            } else if (xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const qint64 id = attribute(xml, "numFmtId").toLongLong();
                const bool date = isDateFormat(id, codes.value(id));
                dateStyles << date;
                numberFormats << (date ? NumberFormat()
                                       : codes.contains(id) ? NumberFormat::fromCode(codes.value(id))
                                                            : NumberFormat::builtIn(int(id)));
            }
            return true;
        });
    }

    // The next token among a sheet's rows; false where the rows end, `ended` then saying
    // how: End with the document, Failed (the error set) on a fault.
    bool nextRowToken(QXmlStreamReader::TokenType &token, WorkbookReader::Result &ended)
    {
        token = readNext();
        if (token == QXmlStreamReader::Invalid) {
            error = streamError();
            ended = WorkbookReader::Result::Failed;
            return false;
        }
        if (token == QXmlStreamReader::EndDocument) {
            ended = WorkbookReader::Result::End;
            return false;
        }
        return true;
    }

    WorkbookReader::Result nextXlsxRow(QStringList &out)
    {
        for (;;) {
            const XmlScanner::Token token = scanNext();
            if (token == XmlScanner::Invalid) {
                error = streamError();
                return Result::Failed;
            }
            if (token == XmlScanner::EndDocument)
                return Result::End;
            if (token == XmlScanner::StartElement) {
                if (scanner.isNamed("c")) {
                    readXlsxCell();
                } else if (scanner.isNamed("row")) {
                    bool ok = false;
                    const qint64 number = attributeNumber(scanner.attribute("r"), &ok);
                    row = ok && number > row ? number : row + 1;
                    cells.clear();
                    numbers.clear();
                    rowProblem.clear();
                    rowChars = 0;
                    column = -1;
                }
            } else if (token == XmlScanner::EndElement) {
                if (scanner.isNamed("row")) {
                    if (!rowProblem.isEmpty()) {
                        error = rowProblem;
                        cells.clear();
                        numbers.clear();
                        return Result::Error;
                    }
                    if (!cells.isEmpty()) {
                        if (!handOut())
                            continue; // the next token is Invalid: the limit is the failure
                        // Handed over, not shared: the caller may change it without a copy.
                        out.swap(cells);
                        cells.clear();
                        return Result::Record;
                    }
                } else if (scanner.isNamed("sheetData")) {
                    return Result::End;
                }
            }
        }
    }

    // A whole number as QString::toLongLong() reads it from the attribute's text; 0 with
    // `ok` false when it is none (or the attribute is missing).
    static qint64 attributeNumber(const XmlScanner::Bytes &bytes, bool *ok)
    {
        if (!bytes.data) {
            *ok = false;
            return 0;
        }
        if (!bytes.references && bytes.size > 0 && bytes.size <= 18) {
            qint64 value = 0;
            int i = 0;
            for (; i < bytes.size && bytes.data[i] >= '0' && bytes.data[i] <= '9'; ++i)
                value = value * 10 + (bytes.data[i] - '0');
            if (i == bytes.size) {
                *ok = true;
                return value;
            }
        }
        QString text;
        XmlScanner::decodeAttribute(bytes, text);
        return text.toLongLong(ok);
    }

    enum class CellType { Number, SharedString, InlineString, FormulaString, Boolean, Error, Date };

    static CellType cellType(const XmlScanner::Bytes &t)
    {
        QByteArray decoded;
        const char *data = t.data;
        int size = t.size;
        if (!data)
            return CellType::Number;
        if (t.references) {
            QString text;
            XmlScanner::decodeAttribute(t, text);
            decoded = text.toUtf8();
            data = decoded.constData();
            size = decoded.size();
        }
        const auto is = [&](const char *name) {
            return size == int(qstrlen(name)) && memcmp(data, name, size_t(size)) == 0;
        };
        return is("inlineStr") ? CellType::InlineString
             : is("s")         ? CellType::SharedString
             : is("str")       ? CellType::FormulaString
             : is("b")         ? CellType::Boolean
             : is("e")         ? CellType::Error
             : is("d")         ? CellType::Date
                               : CellType::Number;
    }

    // "AB12" -> 27 (columns from 0); -1 when the reference names no column.
    static int columnOf(const XmlScanner::Bytes &reference)
    {
        if (!reference.data)
            return -1;
        bool ascii = !reference.references;
        for (int i = 0; i < reference.size && ascii; ++i)
            ascii = uchar(reference.data[i]) < 0x80;
        if (!ascii) {
            QString text;
            XmlScanner::decodeAttribute(reference, text);
            return ::columnOf(QStringRef(&text));
        }
        int column = 0;
        int letters = 0;
        for (int i = 0; i < reference.size; ++i) {
            char c = reference.data[i];
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            if (c < 'A' || c > 'Z')
                break;
            column = column * 26 + (c - 'A' + 1);
            if (++letters > 3)
                return -1;
        }
        return letters ? column - 1 : -1;
    }

    void readXlsxCell()
    {
        const XmlScanner::Bytes reference = scanner.attribute("r");
        const int named = columnOf(reference);
        column = named >= 0 ? named : column + 1;
        // Kept as written for a message naming the cell; a longer one is named by its place.
        referenceSize = reference.data && reference.size <= int(sizeof referenceBytes) ? reference.size : -1;
        if (referenceSize > 0)
            memcpy(referenceBytes, reference.data, size_t(referenceSize));
        referenceEscaped = reference.references;
        const CellType type = cellType(scanner.attribute("t"));
        bool styleOk = false;
        const qint64 style = attributeNumber(scanner.attribute("s"), &styleOk);
        QString value;
        QString inlineText;
        bool hasValue = false;
        int depth = 0;
        valueChars = 0;
        XmlScanner::Token token;
        while (nextScanned(token)) {
            if (token == XmlScanner::StartElement) {
                if (scanner.isNamed("v")) {
                    value = scannedElementText();
                    hasValue = true;
                } else if (scanner.isNamed("is")) {
                    inlineText = unescaped(stringItem("is"));
                } else {
                    ++depth;
                }
            } else if (token == XmlScanner::EndElement) {
                if (depth-- == 0)
                    break;
            }
        }
        switch (type) {
        case CellType::InlineString:
            setCell(column, inlineText, false);
            break;
        case CellType::SharedString: {
            bool ok = false;
            const QString trimmed = value.trimmed();
            const qint64 index = trimmed.toLongLong(&ok);
            if (trimmed.isEmpty())
                cellProblem(WorkbookReader::tr("the cell %1 refers to a shared string but names none")
                                .arg(cellName()));
            else if (!ok || index < 0 || index >= sharedCount())
                cellProblem(WorkbookReader::tr("the cell %1 refers to shared string %2, which the "
                                               "workbook does not have (it has %3)")
                                .arg(cellName(), trimmed.left(40))
                                .arg(sharedCount()));
            else
                setCell(column, sharedAt(int(index)), false);
            break;
        }
        case CellType::FormulaString:
            setCell(column, unescaped(value), false);
            break;
        case CellType::Boolean:
            if (hasValue)
                setCell(column, value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), false);
            break;
        case CellType::Error:
            setCell(column, value.trimmed(), false);
            break;
        case CellType::Date:
            setCell(column, isoDateText(value.trimmed()), false);
            break;
        case CellType::Number:
            if (hasValue && !value.trimmed().isEmpty()) {
                bool ok = false;
                const QString trimmed = value.trimmed();
                const double number = trimmed.toDouble(&ok);
                const bool dateStyle = style >= 0 && style < dateStyles.size() && dateStyles.at(int(style));
                if (ok && dateStyle && !(number < MaxDateSerial))
                    cellProblem(WorkbookReader::tr("the cell %1 holds %2 in a date format, which is no "
                                                   "date a calendar has")
                                    .arg(cellName(), trimmed.left(40)));
                else if (ok && dateStyle && number >= 0)
                    setCell(column, serialDateText(number, date1904), false);
                else
                    setCell(column, formatted(style, ok, number, value), true);
            }
            break;
        }
    }

    // A number cell as its style shows it, else in plain digits.
    QString formatted(qint64 style, bool ok, double number, const QString &value) const
    {
        if (ok && style >= 0 && style < numberFormats.size()) {
            const QString text = numberFormats.at(int(style)).text(number);
            if (!text.isEmpty())
                return text;
        }
        return numberText(value);
    }

    // The cell being read as the spreadsheet names it: "B5".
    QString cellName() const
    {
        QString reference;
        if (referenceSize > 0)
            XmlScanner::decodeAttribute({referenceBytes, referenceSize, referenceEscaped}, reference);
        if (!reference.isEmpty() && reference.size() <= 12)
            return reference;
        QString letters;
        for (int c = column + 1; c > 0; c = (c - 1) / 26)
            letters.prepend(QChar('A' + (c - 1) % 26));
        return letters + QString::number(row);
    }

    // --- .ods ----------------------------------------------------------------------------

    bool openOds()
    {
        kind = Ods;
        if (!openStream(QStringLiteral("content.xml"), limits.partBytes))
            return false;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token == QXmlStreamReader::Invalid) {
                error = streamError();
                return false;
            }
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("table") &&
                xml.namespaceUri().endsWith(QLatin1String(":table:1.0"))) {
                if (names.size() == limits.sheets) {
                    error = refused(WorkbookReader::tr("it has more than %1 sheets.").arg(limits.sheets));
                    return false;
                }
                names << attribute(xml, "name");
                skipElement();
            }
        }
        closeStream();
        return true;
    }

    bool openOdsSheet(int index)
    {
        odsDataStyles.clear();
        odsCellStyles.clear();
        odsColumnStyles.clear();
        // The styles a user named live in styles.xml, those of single cells in content.xml.
        if (exists(QStringLiteral("styles.xml")) &&
            !readSmallPart(QStringLiteral("styles.xml"), [&] {
                if (xml.isStartElement())
                    readOdsStyle();
                return true;
            }, true))
            return false;
        if (!openStream(QStringLiteral("content.xml"), limits.partBytes))
            return false;
        int seen = -1;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::EndDocument) {
                error = WorkbookReader::tr("%1 has no sheet %2.").arg(shown(path)).arg(index + 1);
                return false;
            }
            if (token == QXmlStreamReader::Invalid) {
                error = streamError();
                return false;
            }
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("table") &&
                xml.namespaceUri().endsWith(QLatin1String(":table:1.0"))) {
                if (++seen == index)
                    return true;
                skipElement();
            } else if (token == QXmlStreamReader::StartElement) {
                readOdsStyle();
            }
        }
    }

    // A number style or a cell style, at its start element; anything else is passed by.
    void readOdsStyle()
    {
        const QStringRef name = xml.name();
        if (name == QLatin1String("style") && attribute(xml, "family") == QLatin1String("table-cell")) {
            const QString data = attribute(xml, "data-style-name");
            if (!data.isEmpty())
                odsCellStyles.insert(attribute(xml, "name"), data);
        } else if (xml.namespaceUri().endsWith(QLatin1String(":datastyle:1.0")) &&
                   (name == QLatin1String("number-style") || name == QLatin1String("percentage-style") ||
                    name == QLatin1String("currency-style"))) {
            readOdsDataStyle();
        }
    }

    // A number style: one section of digits and texts, and the styles it maps values to.
    void readOdsDataStyle()
    {
        const QString styleName = attribute(xml, "name");
        OdsDataStyle style;
        NumberFormat::Section section;
        section.percent = xml.name() == QLatin1String("percentage-style") ? 1 : 0;
        bool general = true;
        bool fraction = false;
        int depth = 0;
        int textAt = 0; // depth of the text element being read, 0 outside one
        QXmlStreamReader::TokenType token;
        while (nextInPart(token)) {
            if (token == QXmlStreamReader::EndElement) {
                if (depth == 0)
                    break;
                if (depth == textAt)
                    textAt = 0;
                --depth;
                continue;
            }
            if (token == QXmlStreamReader::Characters && textAt > 0) {
                if (section.scientific)
                    section.afterExponent += xml.text();
                else
                    section.addText(xml.text().toString());
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            ++depth;
            const QStringRef name = xml.name();
            if (name == QLatin1String("number") || name == QLatin1String("scientific-number")) {
                general = false;
                const int places = qBound(0, attribute(xml, "decimal-places").toInt(), 30);
                const QString least = attribute(xml, "min-decimal-places");
                const int fixed = least.isEmpty() ? places : qBound(0, least.toInt(), places);
                const int whole = qBound(0, attribute(xml, "min-integer-digits").toInt(), 30);
                section.addPlaceholder(QLatin1Char('#'));
                for (int i = 0; i < whole; ++i)
                    section.addPlaceholder(QLatin1Char('0'));
                if (places > 0)
                    section.addPoint();
                for (int i = 0; i < places; ++i)
                    section.addPlaceholder(i < fixed ? QLatin1Char('0') : QLatin1Char('#'));
                if (name == QLatin1String("scientific-number")) {
                    section.scientific = true;
                    section.exponentSign = true;
                    section.exponentDigits = qBound(1, attribute(xml, "min-exponent-digits").toInt(), 10);
                }
            } else if (name == QLatin1String("fraction")) {
                fraction = true;
            } else if (name == QLatin1String("text") || name == QLatin1String("currency-symbol")) {
                textAt = depth;
            } else if (name == QLatin1String("map")) {
                style.maps.append({attribute(xml, "condition"), attribute(xml, "apply-style-name")});
            }
        }
        if (!general && !fraction)
            style.format = style.maps.isEmpty() ? NumberFormat::fromSections({section})
                                                // The sign of a value that reaches this
                                                // style is among its texts.
                                                : NumberFormat::fromSections({section, section});
        odsDataStyles.insert(styleName, style);
    }

    // A number cell of an .ods as its style shows it; empty when it has no number style.
    QString odsFormatted(const QString &cellStyle, int column, double value) const
    {
        QString styleName = cellStyle;
        if (styleName.isEmpty())
            for (const OdsColumnStyle &columns : odsColumnStyles)
                if (column >= columns.first && column < columns.end)
                    styleName = columns.style;
        const auto data = odsDataStyles.constFind(odsCellStyles.value(styleName));
        if (data == odsDataStyles.cend())
            return QString();
        for (const QPair<QString, QString> &map : data->maps) {
            const auto mapped = odsDataStyles.constFind(map.second);
            if (mapped != odsDataStyles.cend() && conditionHolds(map.first, value))
                return mapped->format.text(value);
        }
        return data->format.text(value);
    }

    // A style map's condition: "value()>=0" and the like.
    static bool conditionHolds(QString condition, double value)
    {
        condition.remove(QLatin1Char(' '));
        if (!condition.startsWith(QLatin1String("value()")))
            return false;
        condition.remove(0, 7);
        static const char *const operators[] = {">=", "<=", "!=", "=", ">", "<"};
        for (const char *op : operators) {
            if (!condition.startsWith(QLatin1String(op)))
                continue;
            bool ok = false;
            const double limit = condition.mid(int(qstrlen(op))).toDouble(&ok);
            if (!ok)
                return false;
            const QString o = QLatin1String(op);
            return o == QLatin1String(">=") ? value >= limit : o == QLatin1String("<=") ? value <= limit
                 : o == QLatin1String("!=") ? value != limit : o == QLatin1String("=") ? value == limit
                 : o == QLatin1String(">") ? value > limit : value < limit;
        }
        return false;
    }

    // The text of a cell's paragraphs, as the spreadsheet shows it, up to the cell's end.
    // One loop over the elements, however deep they nest.
    QString odsCellText()
    {
        QString text;
        int paragraphs = 0;
        int depth = 0;          // elements open inside the cell
        int paragraphAt = 0;    // depth of the paragraph the text is in, 0 outside one
        int skippedAt = 0;      // depth of an element whose content is left out, 0 when none
        valueChars = 0;
        QXmlStreamReader::TokenType token;
        while (nextInPart(token)) {
            if (token == QXmlStreamReader::EndElement) {
                if (depth == 0)
                    return text;
                if (depth == skippedAt)
                    skippedAt = 0;
                if (depth == paragraphAt)
                    paragraphAt = 0;
                --depth;
                continue;
            }
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            if (skippedAt > 0)
                continue;
            if (token == QXmlStreamReader::Characters) {
                if (paragraphAt > 0 && !append(text, xml.text()))
                    return text;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QStringRef name = xml.name();
            if (name == QLatin1String("annotation")) {
                skippedAt = depth;
            } else if (name == QLatin1String("p") || name == QLatin1String("h")) {
                if (paragraphs++ > 0 && !append(text, QStringRef(&LineBreak)))
                    return text;
                if (paragraphAt == 0)
                    paragraphAt = depth;
            } else if (paragraphAt > 0 && name == QLatin1String("s")) {
                const qint64 count = qBound<qint64>(1, attribute(xml, "c").toLongLong(), 1000);
                if (!gather(count))
                    return text;
                text += QString(int(count), QLatin1Char(' '));
                skippedAt = depth;
            } else if (paragraphAt > 0 && name == QLatin1String("tab")) {
                if (!append(text, QStringRef(&Tab)))
                    return text;
                skippedAt = depth;
            } else if (paragraphAt > 0 && name == QLatin1String("line-break")) {
                if (!append(text, QStringRef(&LineBreak)))
                    return text;
                skippedAt = depth;
            }
        }
        return text;
    }

    WorkbookReader::Result nextOdsRow(QStringList &out)
    {
        if (repeatsLeft > 0) {
            --repeatsLeft;
            ++row;
            if (handOut()) {
                out = cells;
                return Result::Record;
            }
            error = streamError();
            return Result::Failed;
        }
        for (;;) {
            QXmlStreamReader::TokenType token;
            Result ended;
            if (!nextRowToken(token, ended))
                return ended;
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table"))
                return Result::End;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("table-row")) {
                const qint64 repeated = qMax<qint64>(1, attribute(xml, "number-rows-repeated").toLongLong());
                row = nextRow; // for what a limit met in the row says
                readOdsRow();
                if (!readError.isEmpty() || xml.hasError()) {
                    // A row cut short by a limit or a damaged part is never handed out.
                    error = streamError();
                    return Result::Failed;
                }
                const qint64 first = nextRow;
                nextRow += qMin<qint64>(repeated, qint64(1) << 40);
                if (cells.isEmpty())
                    continue;
                row = first;
                if (!handOut())
                    continue; // the next token is Invalid
                repeatsLeft = int(qMin<qint64>(repeated, MaxRepeatedRows) - 1);
                out = cells;
                return Result::Record;
            }
            if (xml.name() == QLatin1String("table-column")) {
                const QString style = attribute(xml, "default-cell-style-name");
                const qint64 repeated = qBound<qint64>(1, attribute(xml, "number-columns-repeated").toLongLong(), MaxColumns);
                const int first = odsColumnStyles.isEmpty() ? 0 : odsColumnStyles.last().end;
                if (first < MaxColumns)
                    odsColumnStyles.append({first, int(qMin<qint64>(first + repeated, MaxColumns)), style});
            }
            if (xml.name() == QLatin1String("table-column") || xml.name() == QLatin1String("shapes") ||
                xml.name() == QLatin1String("named-expressions") || xml.name() == QLatin1String("table"))
                skipElement();
        }
    }

    void readOdsRow()
    {
        cells.clear();
        numbers.clear();
        rowChars = 0;
        int next = 0;
        QXmlStreamReader::TokenType token;
        while (nextInPart(token)) {
            if (token == QXmlStreamReader::EndElement)
                return;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() != QLatin1String("table-cell") &&
                xml.name() != QLatin1String("covered-table-cell")) {
                skipElement();
                continue;
            }
            const qint64 repeated = qMax<qint64>(1, attribute(xml, "number-columns-repeated").toLongLong());
            const QString type = attribute(xml, "value-type");
            const QString value = attribute(xml, "value");
            const QString date = attribute(xml, "date-value");
            const QString cellStyle = attribute(xml, "style-name");
            QString text = odsCellText();
            bool number = false;
            bool isNumber = false;
            const double numeric = value.trimmed().toDouble(&isNumber);
            const QString shown = isNumber && (type == QLatin1String("float") || type == QLatin1String("percentage") ||
                                               type == QLatin1String("currency"))
                                      ? odsFormatted(cellStyle, next, numeric)
                                      : QString();
            if (!shown.isEmpty()) {
                text = shown;
                number = true;
            } else if (type == QLatin1String("float") && !value.isEmpty()) {
                text = numberText(value);
                number = true;
            } else if (type == QLatin1String("date") && !date.isEmpty()) {
                text = isoDateText(date);
            }
            const qint64 columns = qMin<qint64>(repeated, MaxColumns - next);
            if (!text.isEmpty() && columns > 0) {
                // The first copy is counted by setCell.
                if (!store(text.size(), columns - 1))
                    return;
                for (int i = 0; i < columns; ++i)
                    setCell(next + i, text, number);
            }
            next = int(qMin<qint64>(qint64(next) + repeated, MaxColumns));
        }
    }

    QString notWorkbook() const
    {
        return WorkbookReader::tr("%1 is not a workbook: it is neither an Excel workbook (.xlsx) nor an "
                  "OpenDocument spreadsheet (.ods).")
            .arg(shown(path));
    }

    WorkbookReader::Limits limits;
    QString path;
    Kind kind = Xlsx;
    zip_t *zip = nullptr;
    QStringList names;
    QStringList parts; // .xlsx: each sheet's part
    QByteArray sharedText;
    QVector<quint32> sharedEnds;
    QVector<bool> dateStyles;
    QVector<NumberFormat> numberFormats; // .xlsx: by style, general when a date's
    // .ods: number styles by name, cell styles' number styles, columns' cell styles.
    struct OdsDataStyle
    {
        NumberFormat format;
        QVector<QPair<QString, QString>> maps; // condition, number style
    };
    struct OdsColumnStyle
    {
        int first;
        int end;
        QString style;
    };
    QHash<QString, OdsDataStyle> odsDataStyles;
    QHash<QString, QString> odsCellStyles;
    QVector<OdsColumnStyle> odsColumnStyles;
    bool date1904 = false;
    bool readingShared = false;

    zip_file_t *stream = nullptr;
    QString streamPart;
    QXmlStreamReader xml;
    XmlScanner scanner; // the parts of an .xlsx's cells
    qint64 read = 0;
    qint64 size = 0;
    qint64 partCap = 0;
    qint64 sincePiece = 0; // bytes fed since the XML last gave a token
    int depth = 0;
    bool atEnd = false;
    bool limitHit = false;
    QString readError;
    // Time spent in the reader on the part, and the clock of the call under way; counted in
    // nanoseconds, since a call often takes less than a millisecond.
    qint64 partSpentNs = 0;
    QElapsedTimer clock;

    int sheet = -1;
    bool sheetOpen = false;
    bool finished = false;
    qint64 row = 0;
    qint64 nextRow = 1; // .ods: the number of the next row element
    int repeatsLeft = 0;
    int column = -1;
    qint64 valueChars = 0; // of the cell or shared string being read
    qint64 rowChars = 0;
    qint64 sheetChars = 0;
    qint64 handedOut = 0;
    // The reference of the cell being read, as written.
    char referenceBytes[128];
    int referenceSize = -1;
    bool referenceEscaped = false;
    QString rowProblem;
    QStringList cells;
    QVector<bool> numbers;
    QString error;
};

namespace {

// Times the reader's own work on the part being read, whatever the caller does between rows.
class ReadingTime
{
public:
    explicit ReadingTime(WorkbookReader::Private &d) : m_d(d) { m_d.clock.start(); }
    ~ReadingTime()
    {
        m_d.partSpentNs += m_d.clock.nsecsElapsed();
        m_d.clock.invalidate();
    }

private:
    WorkbookReader::Private &m_d;
};

WorkbookReader::Limits &currentLimits()
{
    static WorkbookReader::Limits limits;
    return limits;
}

} // namespace

void WorkbookReader::setLimits(const Limits &limits)
{
    currentLimits() = limits;
}

WorkbookReader::Limits WorkbookReader::limits()
{
    return currentLimits();
}

WorkbookReader::WorkbookReader() : d(new Private(currentLimits())) {}

WorkbookReader::~WorkbookReader() = default;

bool WorkbookReader::isWorkbookFile(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods") ||
        suffix == QLatin1String("xlsm"))
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("PK\x03\x04", 4);
}

bool WorkbookReader::open(const QString &path)
{
    d.reset(new Private(currentLimits()));
    const ReadingTime timing(*d);
    d->path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->error = tr("Cannot open %1: %2").arg(shown(path), SystemMessages::fileError(file));
        return false;
    }
    const bool zipStart = file.read(4) == QByteArray("PK\x03\x04", 4);
    file.close();
    int code = 0;
    d->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!d->zip) {
        if (!zipStart) {
            d->error = d->notWorkbook();
        } else {
            zip_error_t error;
            zip_error_init_with_code(&error, code);
            d->error = d->damaged(QString::fromLocal8Bit(zip_error_strerror(&error)));
            zip_error_fini(&error);
        }
        return false;
    }
    bool opened = false;
    QByteArray mimetype;
    if (d->exists(QStringLiteral("mimetype")) && !d->readMimetype(mimetype))
        return false;
    if (mimetype.trimmed() == OdsMimeType)
        opened = d->openOds();
    else if (d->exists(QStringLiteral("[Content_Types].xml")) || d->exists(QStringLiteral("xl/workbook.xml")))
        opened = d->openXlsx();
    else
        d->error = d->notWorkbook();
    if (opened && d->names.isEmpty()) {
        d->error = tr("%1 holds no sheet.").arg(shown(path));
        opened = false;
    }
    return opened;
}

QStringList WorkbookReader::sheetNames() const
{
    return d->names;
}

bool WorkbookReader::openSheet(int index)
{
    d->limits = currentLimits();
    const ReadingTime timing(*d);
    d->sheet = index;
    d->sheetOpen = false;
    d->finished = false;
    d->row = 0;
    d->nextRow = 1;
    d->repeatsLeft = 0;
    d->rowChars = 0;
    d->sheetChars = 0;
    d->handedOut = 0;
    d->cells.clear();
    d->numbers.clear();
    d->readError.clear();
    if (!d->zip || index < 0 || index >= d->names.size()) {
        d->error = tr("%1 has no sheet %2.").arg(shown(d->path)).arg(index + 1);
        return false;
    }
    if (d->kind == Private::Ods)
        d->sheetOpen = d->openOdsSheet(index);
    else if (d->parts.at(index).isEmpty())
        d->error = tr("%1 is not a workbook: the sheet %2 has no part.").arg(shown(d->path), d->names.at(index));
    else
        d->sheetOpen = d->openScan(d->parts.at(index), d->limits.partBytes);
    return d->sheetOpen;
}

WorkbookReader::Result WorkbookReader::next(QStringList &cells)
{
    if (d->finished)
        return Result::End;
    if (!d->sheetOpen)
        return Result::Failed;
    const ReadingTime timing(*d);
    const Result result = d->kind == Private::Ods ? d->nextOdsRow(cells) : d->nextXlsxRow(cells);
    if (result == Result::End || result == Result::Failed) {
        d->sheetOpen = false;
        d->finished = result == Result::End;
        d->closeStream();
    }
    return result;
}

qint64 WorkbookReader::rowNumber() const
{
    return d->row;
}

bool WorkbookReader::isNumber(int column) const
{
    return column >= 0 && column < d->numbers.size() && d->numbers.at(column);
}

qint64 WorkbookReader::bytesRead() const
{
    return d->read;
}

qint64 WorkbookReader::sheetSize() const
{
    return d->size;
}

QString WorkbookReader::errorText() const
{
    return d->error;
}
