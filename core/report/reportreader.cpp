#include "core/report/reportreader.h"

namespace {

const QString BlockStart = QStringLiteral("<h1>");
const QString BasicEnd = QStringLiteral("</table >");
const QString DocumentEnd = QStringLiteral("</body></html>");
// How much of the file one read takes.
constexpr qint64 ReadSize = 64 * 1024;

// The length of `text` in UTF-8, the file's encoding.
qint64 utf8Length(const QString &text)
{
    qint64 length = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x80)
            length += 1;
        else if (u < 0x800)
            length += 2;
        else if (QChar::isHighSurrogate(u))
            length += 4; // the pair's low half adds nothing
        else if (!QChar::isLowSurrogate(u))
            length += 3;
    }
    return length;
}

} // namespace

ReportReader::ReportReader(QIODevice *device) : m_in(device)
{
    m_in.setCodec("UTF-8");
}

bool ReportReader::fill()
{
    if (m_atEnd)
        return false;
    const QString more = m_in.read(ReadSize);
    if (more.isEmpty()) {
        m_atEnd = true;
        return false;
    }
    m_buffer += more;
    return true;
}

void ReportReader::compact()
{
    if (m_at > 0) {
        m_buffer.remove(0, m_at);
        m_at = 0;
    }
}

int ReportReader::find(const QString &text, int from)
{
    for (;;) {
        const int at = m_buffer.indexOf(text, from);
        if (at >= 0)
            return at;
        // Only what is read next can complete a match, so the search goes on from there.
        from = qMax(from, m_buffer.size() - text.size() + 1);
        if (!fill())
            return -1;
    }
}

bool ReportReader::readHead()
{
    const int lineEnd = find(QStringLiteral("\n"), m_at);
    if (lineEnd < 0)
        return false;
    m_head = m_buffer.mid(m_at, lineEnd + 1 - m_at);
    m_offset = utf8Length(m_head);
    m_at = lineEnd + 1;
    compact();
    return true;
}

bool ReportReader::nextBlock(QString *block)
{
    // This block's basic section must be there whole before the next one can be looked for.
    const int basicEnd = find(BasicEnd, m_at);
    if (basicEnd < 0) {
        // No block is left: the rest is the end of the document.
        m_end = m_buffer.mid(m_at);
        m_at = m_buffer.size();
        compact();
        return false;
    }

    // The block runs up to the title of the next book, whose basic section closes next.
    const int nextBasicEnd = find(BasicEnd, basicEnd + BasicEnd.size());
    int blockEnd;
    if (nextBasicEnd >= 0) {
        blockEnd = m_buffer.lastIndexOf(BlockStart, nextBasicEnd);
    } else {
        blockEnd = m_buffer.lastIndexOf(DocumentEnd);
        if (blockEnd < basicEnd)
            blockEnd = m_buffer.size(); // a report cut short: all that is left
    }
    *block = m_buffer.mid(m_at, blockEnd - m_at);
    m_offset += utf8Length(*block);
    m_at = blockEnd;
    // Keep the buffer to about what is not read yet.
    if (m_at > ReadSize)
        compact();
    return true;
}

bool ReportReader::resumeAt(qint64 offset)
{
    if (!m_in.seek(offset))
        return false;
    m_buffer.clear();
    m_at = 0;
    m_atEnd = false;
    m_end.clear();
    m_offset = offset;
    return true;
}
