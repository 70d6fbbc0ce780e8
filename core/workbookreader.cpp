#include "core/workbookreader.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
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

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// "_xHHHH_" is how the format writes a character XML cannot hold (and "_x005F_" an
// underscore that would otherwise start one).
QString unescaped(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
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

// A spreadsheet's day number as ISO text: a date, a time of day, or both.
QString serialDateText(double serial, bool from1904)
{
    const QDate base = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 seconds = qRound64(serial * 86400.0);
    const qint64 days = seconds / 86400;
    seconds %= 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (days == 0 && seconds > 0)
        return time.toString(Qt::ISODate);
    const QDate date = base.addDays(days);
    if (seconds == 0)
        return date.toString(Qt::ISODate);
    return QDateTime(date, time).toString(Qt::ISODate);
}

// An .xlsx number format shows a date or time when it is one of the built-in ones that
// do, or its code has day, month, year, hour or second parts outside quotes and brackets.
bool isDateFormat(int id, QString code)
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

    // A small part read whole (workbook.xml, relationships, styles, shared strings).
    bool readPart(const QString &name, QByteArray &bytes)
    {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat(zip, name.toUtf8().constData(), 0, &stat) != 0) {
            error = WorkbookReader::tr("%1 is not a workbook: the part %2 is missing.").arg(shown(path), name);
            return false;
        }
        zip_file_t *file = zip_fopen(zip, name.toUtf8().constData(), 0);
        if (!file) {
            error = damaged(zipError(zip));
            return false;
        }
        bytes.clear();
        char buffer[ChunkBytes];
        for (;;) {
            const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
            if (n < 0) {
                error = damaged(QString::fromLocal8Bit(zip_file_strerror(file)));
                zip_fclose(file);
                return false;
            }
            if (n == 0)
                break;
            bytes.append(buffer, int(n));
        }
        zip_fclose(file);
        return true;
    }

    QString damaged(const QString &why) const
    {
        return WorkbookReader::tr("%1 is damaged or incomplete: %2").arg(shown(path), why);
    }

    QString xmlError(const QString &part, const QXmlStreamReader &xml) const
    {
        return damaged(WorkbookReader::tr("%1, line %2: %3").arg(part).arg(xml.lineNumber()).arg(xml.errorString()));
    }

    // --- the stream of the sheet being read --------------------------------------------

    bool openStream(const QString &name)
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
        size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
        read = 0;
        atEnd = false;
        xml.clear();
        return true;
    }

    void closeStream()
    {
        if (stream)
            zip_fclose(stream);
        stream = nullptr;
    }

    // The next token, feeding the XML reader from the zip as it asks for more.
    QXmlStreamReader::TokenType readNext()
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token != QXmlStreamReader::Invalid ||
                xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || atEnd)
                return token;
            char buffer[ChunkBytes];
            const zip_int64_t n = zip_fread(stream, buffer, sizeof buffer);
            if (n < 0) {
                readError = damaged(QString::fromLocal8Bit(zip_file_strerror(stream)));
                return QXmlStreamReader::Invalid;
            }
            if (n == 0)
                atEnd = true;
            else {
                read += n;
                xml.addData(QByteArray(buffer, int(n)));
            }
        }
    }

    // Why the stream stopped at an Invalid token.
    QString streamError() const
    {
        return readError.isEmpty() ? xmlError(streamPart, xml) : readError;
    }

    // Text of the current element's <t> descendants, phonetic runs left out.
    QString stringItem(const QString &endName)
    {
        QString text;
        int inText = 0;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                return text;
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("rPh"))
                    skipElement();
                else if (xml.name() == QLatin1String("t"))
                    ++inText;
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("t"))
                    --inText;
                else if (xml.name() == endName)
                    return text;
            } else if (token == QXmlStreamReader::Characters && inText > 0) {
                text += xml.text();
            }
        }
    }

    // The characters up to the end of the current element.
    QString elementText()
    {
        QString text;
        int depth = 0;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                return text;
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement && depth-- == 0)
                return text;
            else if (token == QXmlStreamReader::Characters)
                text += xml.text();
        }
    }

    void skipElement()
    {
        int depth = 0;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                return;
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement && depth-- == 0)
                return;
        }
    }

    void setCell(int column, const QString &text, bool number)
    {
        if (column < 0 || column >= MaxColumns || text.isEmpty())
            return;
        while (cells.size() <= column) {
            cells << QString();
            numbers << false;
        }
        cells[column] = text;
        numbers[column] = number;
    }

    // --- .xlsx ---------------------------------------------------------------------------

    bool openXlsx()
    {
        kind = Xlsx;
        QString workbookPart = QStringLiteral("xl/workbook.xml");
        QByteArray bytes;
        if (exists(QStringLiteral("_rels/.rels")) && readPart(QStringLiteral("_rels/.rels"), bytes)) {
            QXmlStreamReader rels(bytes);
            while (!rels.atEnd()) {
                rels.readNext();
                if (rels.isStartElement() && rels.name() == QLatin1String("Relationship") &&
                    attribute(rels, "Type") == QLatin1String(OfficeDocumentType)) {
                    workbookPart = QDir::cleanPath(attribute(rels, "Target"));
                    if (workbookPart.startsWith(QLatin1Char('/')))
                        workbookPart.remove(0, 1);
                }
            }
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
        if (!readPart(relsPart, bytes))
            return false;
        {
            QXmlStreamReader rels(bytes);
            while (!rels.atEnd()) {
                rels.readNext();
                if (!rels.isStartElement() || rels.name() != QLatin1String("Relationship"))
                    continue;
                const QString type = attribute(rels, "Type");
                const QString target = resolve(attribute(rels, "Target"));
                targets.insert(attribute(rels, "Id"), target);
                if (type.endsWith(QLatin1String("/sharedStrings")))
                    sharedPart = target;
                else if (type.endsWith(QLatin1String("/styles")))
                    stylesPart = target;
            }
            if (rels.hasError()) {
                error = xmlError(relsPart, rels);
                return false;
            }
        }
        if (!readPart(workbookPart, bytes))
            return false;
        {
            QXmlStreamReader workbook(bytes);
            bool root = true;
            while (!workbook.atEnd()) {
                workbook.readNext();
                if (!workbook.isStartElement())
                    continue;
                // A word processor's or a presentation's document is no workbook.
                if (root && workbook.name() != QLatin1String("workbook")) {
                    error = notWorkbook();
                    return false;
                }
                root = false;
                if (workbook.name() == QLatin1String("workbookPr")) {
                    const QString value = attribute(workbook, "date1904");
                    date1904 = value == QLatin1String("1") || value == QLatin1String("true");
                } else if (workbook.name() == QLatin1String("sheet")) {
                    QString id;
                    const QXmlStreamAttributes attributes = workbook.attributes();
                    for (const QXmlStreamAttribute &a : attributes)
                        if (a.name() == QLatin1String("id"))
                            id = a.value().toString();
                    names << attribute(workbook, "name");
                    parts << targets.value(id);
                }
            }
            if (workbook.hasError()) {
                error = xmlError(workbookPart, workbook);
                return false;
            }
        }
        if (!sharedPart.isEmpty() && exists(sharedPart) && !readSharedStrings(sharedPart))
            return false;
        if (!stylesPart.isEmpty() && exists(stylesPart) && !readStyles(stylesPart))
            return false;
        return true;
    }

    bool readSharedStrings(const QString &part)
    {
        if (!openStream(part))
            return false;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::EndDocument)
                break;
            if (token == QXmlStreamReader::Invalid) {
                error = streamError();
                return false;
            }
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
                shared << unescaped(stringItem(QStringLiteral("si")));
        }
        closeStream();
        return true;
    }

    bool readStyles(const QString &part)
    {
        QByteArray bytes;
        if (!readPart(part, bytes))
            return false;
        QXmlStreamReader styles(bytes);
        QHash<int, QString> codes;
        bool inCellXfs = false;
        while (!styles.atEnd()) {
            styles.readNext();
            if (styles.isStartElement()) {
                if (styles.name() == QLatin1String("numFmt"))
                    codes.insert(attribute(styles, "numFmtId").toInt(), attribute(styles, "formatCode"));
                else if (styles.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (inCellXfs && styles.name() == QLatin1String("xf")) {
                    const int id = attribute(styles, "numFmtId").toInt();
                    dateStyles << isDateFormat(id, codes.value(id));
                }
            } else if (styles.isEndElement() && styles.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        if (styles.hasError()) {
            error = xmlError(part, styles);
            return false;
        }
        return true;
    }

    WorkbookReader::Result nextXlsxRow(QStringList &out)
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid) {
                error = streamError();
                return Result::Failed;
            }
            if (token == QXmlStreamReader::EndDocument)
                return Result::End;
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("row")) {
                bool ok = false;
                const qint64 number = attribute(xml, "r").toLongLong(&ok);
                row = ok && number > row ? number : row + 1;
                cells.clear();
                numbers.clear();
                column = -1;
            } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("c")) {
                readXlsxCell();
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("row")) {
                if (!cells.isEmpty()) {
                    out = cells;
                    return Result::Record;
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("sheetData")) {
                return Result::End;
            }
        }
    }

    void readXlsxCell()
    {
        const int named = columnOf(QStringRef(&(referenceText = attribute(xml, "r"))));
        column = named >= 0 ? named : column + 1;
        const QString type = attribute(xml, "t");
        const int style = attribute(xml, "s").toInt();
        QString value;
        QString inlineText;
        bool hasValue = false;
        int depth = 0;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                return;
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    value = elementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = unescaped(stringItem(QStringLiteral("is")));
                } else {
                    ++depth;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                if (depth-- == 0)
                    break;
            }
        }
        if (type == QLatin1String("inlineStr")) {
            setCell(column, inlineText, false);
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.trimmed().toInt(&ok);
            if (ok && index >= 0 && index < shared.size())
                setCell(column, shared.at(index), false);
        } else if (type == QLatin1String("str")) {
            setCell(column, unescaped(value), false);
        } else if (type == QLatin1String("b")) {
            if (hasValue)
                setCell(column, value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), false);
        } else if (type == QLatin1String("e") || type == QLatin1String("d")) {
            setCell(column, value.trimmed().remove(QRegularExpression(QStringLiteral("T00:00:00(\\.0+)?Z?$"))), false);
        } else if (hasValue && !value.trimmed().isEmpty()) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (ok && style >= 0 && style < dateStyles.size() && dateStyles.at(style) && number >= 0)
                setCell(column, serialDateText(number, date1904), false);
            else
                setCell(column, numberText(value), true);
        }
    }

    // --- .ods ----------------------------------------------------------------------------

    bool openOds()
    {
        kind = Ods;
        if (!openStream(QStringLiteral("content.xml")))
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
                names << attribute(xml, "name");
                skipElement();
            }
        }
        closeStream();
        return true;
    }

    bool openOdsSheet(int index)
    {
        if (!openStream(QStringLiteral("content.xml")))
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
            }
        }
    }

    // The text of a cell's paragraphs, as the spreadsheet shows it.
    void odsText(QString &text, int &paragraphs, bool inParagraph)
    {
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                return;
            if (token == QXmlStreamReader::EndElement)
                return;
            if (token == QXmlStreamReader::Characters && inParagraph) {
                text += xml.text();
            } else if (token == QXmlStreamReader::StartElement) {
                const QStringRef name = xml.name();
                if (name == QLatin1String("annotation")) {
                    skipElement();
                } else if (name == QLatin1String("p") || name == QLatin1String("h")) {
                    if (paragraphs++ > 0)
                        text += QLatin1Char('\n');
                    odsText(text, paragraphs, true);
                } else if (inParagraph && name == QLatin1String("s")) {
                    const int count = attribute(xml, "c").toInt();
                    text += QString(qBound(1, count, 1000), QLatin1Char(' '));
                    skipElement();
                } else if (inParagraph && name == QLatin1String("tab")) {
                    text += QLatin1Char('\t');
                    skipElement();
                } else if (inParagraph && name == QLatin1String("line-break")) {
                    text += QLatin1Char('\n');
                    skipElement();
                } else {
                    odsText(text, paragraphs, inParagraph);
                }
            }
        }
    }

    WorkbookReader::Result nextOdsRow(QStringList &out)
    {
        if (repeatsLeft > 0) {
            --repeatsLeft;
            ++row;
            out = cells;
            return Result::Record;
        }
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid) {
                error = streamError();
                return Result::Failed;
            }
            if (token == QXmlStreamReader::EndDocument)
                return Result::End;
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table"))
                return Result::End;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("table-row")) {
                const qint64 repeated = qMax(1, attribute(xml, "number-rows-repeated").toInt());
                readOdsRow();
                const qint64 first = nextRow;
                nextRow += repeated;
                if (cells.isEmpty())
                    continue;
                row = first;
                repeatsLeft = int(qMin<qint64>(repeated, MaxRepeatedRows) - 1);
                out = cells;
                return Result::Record;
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
        int next = 0;
        for (;;) {
            const QXmlStreamReader::TokenType token = readNext();
            if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
                return;
            if (token == QXmlStreamReader::EndElement)
                return;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() != QLatin1String("table-cell") &&
                xml.name() != QLatin1String("covered-table-cell")) {
                skipElement();
                continue;
            }
            const int repeated = qMax(1, attribute(xml, "number-columns-repeated").toInt());
            const QString type = attribute(xml, "value-type");
            const QString value = attribute(xml, "value");
            const QString date = attribute(xml, "date-value");
            QString text;
            int paragraphs = 0;
            odsText(text, paragraphs, false);
            bool number = false;
            if (type == QLatin1String("float") && !value.isEmpty()) {
                text = numberText(value);
                number = true;
            } else if (type == QLatin1String("date") && !date.isEmpty()) {
                text = date;
                text.remove(QRegularExpression(QStringLiteral("T00:00:00(\\.0+)?$")));
            }
            if (!text.isEmpty())
                for (int i = 0; i < repeated && next + i < MaxColumns; ++i)
                    setCell(next + i, text, number);
            next = int(qMin<qint64>(qint64(next) + repeated, MaxColumns));
        }
    }

    QString notWorkbook() const
    {
        return WorkbookReader::tr("%1 is not a workbook: it is neither an Excel workbook (.xlsx) nor an "
                  "OpenDocument spreadsheet (.ods).")
            .arg(shown(path));
    }

    QString path;
    Kind kind = Xlsx;
    zip_t *zip = nullptr;
    QStringList names;
    QStringList parts; // .xlsx: each sheet's part
    QStringList shared;
    QVector<bool> dateStyles;
    bool date1904 = false;

    zip_file_t *stream = nullptr;
    QString streamPart;
    QXmlStreamReader xml;
    qint64 read = 0;
    qint64 size = 0;
    bool atEnd = false;
    QString readError;

    bool sheetOpen = false;
    bool finished = false;
    qint64 row = 0;
    qint64 nextRow = 1; // .ods: the number of the next row element
    int repeatsLeft = 0;
    int column = -1;
    QString referenceText;
    QStringList cells;
    QVector<bool> numbers;
    QString error;
};

WorkbookReader::WorkbookReader() : d(new Private) {}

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
    d.reset(new Private);
    d->path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->error = tr("Cannot open %1: %2").arg(shown(path), file.errorString());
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
    if (d->exists(QStringLiteral("mimetype")) && d->readPart(QStringLiteral("mimetype"), mimetype) &&
        mimetype.trimmed() == OdsMimeType)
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
    d->sheetOpen = false;
    d->finished = false;
    d->row = 0;
    d->nextRow = 1;
    d->repeatsLeft = 0;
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
        d->sheetOpen = d->openStream(d->parts.at(index));
    return d->sheetOpen;
}

WorkbookReader::Result WorkbookReader::next(QStringList &cells)
{
    if (d->finished)
        return Result::End;
    if (!d->sheetOpen)
        return Result::Failed;
    const Result result = d->kind == Private::Ods ? d->nextOdsRow(cells) : d->nextXlsxRow(cells);
    if (result != Result::Record) {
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
