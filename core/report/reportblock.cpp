#include "core/report/reportblock.h"

namespace {

bool isBlank(QChar c)
{
    // HTML's white space: other spaces (no-break space, ...) are text.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// The character an entity such as "amp" or "#261" stands for; empty when unknown.
QString entity(const QStringRef &name)
{
    if (name == QLatin1String("amp"))
        return QStringLiteral("&");
    if (name == QLatin1String("lt"))
        return QStringLiteral("<");
    if (name == QLatin1String("gt"))
        return QStringLiteral(">");
    if (name == QLatin1String("quot"))
        return QStringLiteral("\"");
    if (name == QLatin1String("apos"))
        return QStringLiteral("'");
    if (name == QLatin1String("nbsp"))
        return QString(QChar(0xa0));
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (ok && code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code < 0xe000)) {
            const char32_t c = code;
            return QString::fromUcs4(&c, 1);
        }
    }
    return QString();
}

// Collects the text of one heading or cell.
class TextRun
{
public:
    void add(const QString &html, int from, int to)
    {
        for (int i = from; i < to; ++i) {
            const QChar c = html.at(i);
            if (isBlank(c)) {
                m_blank = !m_text.isEmpty();
                continue;
            }
            if (m_blank) {
                m_text += QLatin1Char(' ');
                m_blank = false;
            }
            if (c == QLatin1Char('&')) {
                const int semicolon = html.indexOf(QLatin1Char(';'), i + 1);
                if (semicolon > i + 1 && semicolon < to && semicolon - i <= 10) {
                    const QString resolved = entity(html.midRef(i + 1, semicolon - i - 1));
                    if (!resolved.isEmpty()) {
                        m_text += resolved;
                        i = semicolon;
                        continue;
                    }
                }
            }
            m_text += c;
        }
    }
    QString take()
    {
        m_blank = false;
        QString text;
        text.swap(m_text);
        return text;
    }

private:
    QString m_text;
    bool m_blank = false;
};

} // namespace

ReportBlock ReportBlock::parse(const QString &html)
{
    ReportBlock block;
    enum Place { Outside, Heading, Cell } place = Outside;
    int cell = 0; // the cell of the row being read
    TextRun text;
    Row row;
    int at = 0;
    while (at < html.size()) {
        const int tagStart = html.indexOf(QLatin1Char('<'), at);
        const int textEnd = tagStart < 0 ? html.size() : tagStart;
        if (place != Outside)
            text.add(html, at, textEnd);
        if (tagStart < 0)
            break;
        int tagEnd = html.indexOf(QLatin1Char('>'), tagStart);
        if (tagEnd < 0)
            tagEnd = html.size() - 1;
        at = tagEnd + 1;
        // The tag's name, lower case, with "/" in front of a closing one.
        int nameEnd = tagStart + 1;
        while (nameEnd < tagEnd && !isBlank(html.at(nameEnd)))
            ++nameEnd;
        const QString name = html.mid(tagStart + 1, nameEnd - tagStart - 1).toLower();

        if (name == QLatin1String("h1")) {
            block.sections.append(Section());
            text.take();
            place = Heading;
        } else if (name == QLatin1String("/h1")) {
            if (place == Heading && !block.sections.isEmpty())
                block.sections.last().heading = text.take();
            place = Outside;
        } else if (name == QLatin1String("table")) {
            if (block.sections.isEmpty())
                block.sections.append(Section());
            block.sections.last().table = true;
        } else if (name == QLatin1String("tr")) {
            row = Row();
            cell = 0;
        } else if (name == QLatin1String("td")) {
            text.take();
            place = Cell;
        } else if (name == QLatin1String("/td")) {
            if (place == Cell) {
                (cell == 0 ? row.label : row.value) = text.take();
                ++cell;
            }
            place = Outside;
        } else if (name == QLatin1String("/tr")) {
            if (!block.sections.isEmpty() && block.sections.last().table)
                block.sections.last().rows.append(row);
            row = Row();
            cell = 0;
        }
        // Other tags (<p>, </table>, the document's end) hold no text of their own.
    }
    return block;
}
