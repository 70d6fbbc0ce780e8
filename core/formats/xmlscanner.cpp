#include "core/formats/xmlscanner.h"

#include <cstring>

namespace {

// Bytes asked of the source at a time; more while one token is longer.
constexpr qint64 ChunkBytes = 256 * 1024;
// The longest reference taken for one: "&#x10FFFF;" with room for leading zeros.
constexpr int MaxReferenceBytes = 40;
// Of a name shown in a message.
constexpr int ShownNameBytes = 40;

// What a byte is to the scanner, looked up rather than compared one by one.
enum ByteClass : uchar {
    Space = 1,    // blank between names and attributes
    EndsName = 2, // ends a name
    Marks = 4     // in an attribute's value: a '<' or what decoding must see ('&', line ends, tab)
};

struct ByteClasses
{
    uchar of[256] = {};
    constexpr ByteClasses()
    {
        for (const char c : {' ', '\t', '\n', '\r'})
            of[uchar(c)] |= Space | EndsName;
        for (const char c : {'/', '>', '=', '<', '"', '\'', '&'})
            of[uchar(c)] |= EndsName;
        for (const char c : {'<', '&', '\t', '\n', '\r'})
            of[uchar(c)] |= Marks;
    }
};
constexpr ByteClasses Classes;

inline bool isSpace(char c)
{
    return Classes.of[uchar(c)] & Space;
}

inline bool endsName(char c)
{
    return Classes.of[uchar(c)] & EndsName;
}

// Past the name at p; `localAt` gets where its part after a prefix starts, from p.
inline const char *nameEnd(const char *p, const char *e, int *localAt)
{
    const char *start = p;
    *localAt = 0;
    for (; p < e && !endsName(*p); ++p)
        if (*p == ':' && *localAt == 0)
            *localAt = int(p + 1 - start);
    return p;
}

inline bool isXmlCharacter(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// 1 when [p, e) starts with `literal`, 0 when it does not, -1 when it is too short to tell.
int startsWith(const char *p, const char *e, const char *literal)
{
    const size_t size = strlen(literal);
    const size_t have = size_t(e - p);
    if (have >= size)
        return memcmp(p, literal, size) == 0 ? 1 : 0;
    return memcmp(p, literal, have) == 0 ? -1 : 0;
}

const char *find(const char *p, const char *e, const char *literal)
{
    return static_cast<const char *>(memmem(p, size_t(e - p), literal, strlen(literal)));
}

// The reference starting at p (an '&'): its bytes up to its ';' and the character it
// stands for; 0 when it is not one the format knows.
int reference(const char *p, const char *e, uint *character)
{
    const char *name = p + 1;
    const char *limit = e - p > MaxReferenceBytes ? p + MaxReferenceBytes : e;
    const char *semicolon = static_cast<const char *>(memchr(name, ';', size_t(limit - name)));
    if (!semicolon)
        return 0;
    const int size = int(semicolon - name);
    static const struct
    {
        const char *name;
        char character;
    } named[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto &entity : named)
        if (size == int(strlen(entity.name)) && memcmp(name, entity.name, size_t(size)) == 0) {
            *character = uint(uchar(entity.character));
            return size + 2;
        }
    if (size < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x';
    const char *digit = name + (hex ? 2 : 1);
    if (digit == semicolon)
        return 0;
    uint value = 0;
    for (; digit < semicolon; ++digit) {
        const char c = *digit;
        uint d;
        if (c >= '0' && c <= '9')
            d = uint(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = uint(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = uint(c - 'A' + 10);
        else
            return 0;
        value = value * (hex ? 16 : 10) + d;
        if (value > 0x10FFFF)
            return 0;
    }
    if (!isXmlCharacter(value))
        return 0;
    *character = value;
    return size + 2;
}

// UTF-8 at [p, e) as UTF-16 at `out`, which has room for e - p units: the units written,
// or -1 when the bytes are not UTF-8.
qint64 decodeUtf8(const uchar *p, const uchar *e, ushort *out)
{
    ushort *o = out;
    while (p < e) {
        while (e - p >= 8) {
            quint64 word;
            memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            for (int i = 0; i < 8; ++i)
                o[i] = p[i];
            p += 8;
            o += 8;
        }
        if (p == e)
            break;
        uint c = *p;
        if (c < 0x80) {
            *o++ = ushort(c);
            ++p;
            continue;
        }
        int extra;
        uint least;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            c &= 0x1F;
            least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            c &= 0x0F;
            least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            c &= 0x07;
            least = 0x10000;
        } else {
            return -1;
        }
        if (e - p <= extra)
            return -1;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return -1;
            c = (c << 6) | (p[i] & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return -1;
        p += extra + 1;
        if (c >= 0x10000) {
            *o++ = QChar::highSurrogate(c);
            *o++ = QChar::lowSurrogate(c);
        } else {
            *o++ = ushort(c);
        }
    }
    return o - out;
}

bool appendUtf8(const char *p, const char *e, QString &to)
{
    if (p == e)
        return true;
    const int before = to.size();
    to.resize(before + int(e - p));
    const qint64 units = decodeUtf8(reinterpret_cast<const uchar *>(p), reinterpret_cast<const uchar *>(e),
                                    reinterpret_cast<ushort *>(to.data()) + before);
    to.resize(units < 0 ? before : before + int(units));
    return units >= 0;
}

void appendCharacter(uint c, QString &to)
{
    if (c >= 0x10000) {
        to += QChar(QChar::highSurrogate(c));
        to += QChar(QChar::lowSurrogate(c));
    } else {
        to += QChar(ushort(c));
    }
}

// Decodes text or an attribute's value: references replaced (not in CDATA), line ends
// made "\n", and in an attribute's value each line end or tab made a space, as XML reads
// them.
bool decode(const char *p, const char *e, bool special, bool attribute, bool raw, QString &to)
{
    if (!special)
        return appendUtf8(p, e, to);
    const char *run = p;
    while (p < e) {
        const char c = *p;
        if (c == '&' && !raw) {
            uint character = 0;
            const int size = reference(p, e, &character);
            if (size == 0 || !appendUtf8(run, p, to))
                return false;
            appendCharacter(character, to);
            p += size;
            run = p;
        } else if (c == '\r') {
            if (!appendUtf8(run, p, to))
                return false;
            to += QLatin1Char(attribute ? ' ' : '\n');
            ++p;
            if (p < e && *p == '\n')
                ++p;
            run = p;
        } else if (attribute && (c == '\n' || c == '\t')) {
            if (!appendUtf8(run, p, to))
                return false;
            to += QLatin1Char(' ');
            ++p;
            run = p;
        } else {
            ++p;
        }
    }
    return appendUtf8(run, e, to);
}

QString shownName(const char *p, int size)
{
    return QString::fromUtf8(p, qMin(size, ShownNameBytes));
}

} // namespace

void XmlScanner::start(Source source, int maxDepth, qint64 maxTokenBytes)
{
    m_source = std::move(source);
    m_maxDepth = maxDepth;
    m_maxToken = maxTokenBytes;
    m_buffer.clear();
    m_pos = 0;
    m_end = 0;
    m_linesBefore = 0;
    m_errorAt = -1;
    m_atEnd = false;
    m_started = false;
    m_rootSeen = false;
    m_rootClosed = false;
    m_emptyPending = false;
    m_token = StartElement; // anything but the end or a fault
    m_fault = Fault::None;
    m_error.clear();
    m_encoding.clear();
    m_attributes.clear();
    m_openEnds.clear();
}

XmlScanner::Token XmlScanner::next()
{
    if (m_fault != Fault::None || m_token == EndDocument)
        return m_token;
    if (m_emptyPending) {
        m_emptyPending = false;
        if (m_openEnds.empty())
            m_rootClosed = true;
        return m_token = EndElement;
    }
    for (;;) {
        switch (scan()) {
        case Step::Token:
            return m_token;
        case Step::Skipped:
            continue;
        case Step::Failed:
            return m_token = Invalid;
        case Step::Incomplete:
            if (!fill())
                return m_token = Invalid;
            continue;
        }
    }
}

bool XmlScanner::fill()
{
    const qint64 pending = m_end - m_pos;
    if (pending > m_maxToken) {
        m_errorAt = m_end;
        failed(Fault::TooLong);
        return false;
    }
    if (m_pos > 0) {
        const char *p = m_buffer.data();
        const char *e = p + m_pos;
        while ((p = static_cast<const char *>(memchr(p, '\n', size_t(e - p))))) {
            ++m_linesBefore;
            ++p;
        }
        memmove(m_buffer.data(), m_buffer.data() + m_pos, size_t(pending));
        m_end = pending;
        m_pos = 0;
    }
    // A long token doubles what is asked for, so that reading it again from its start
    // costs no more than reading it once.
    const qint64 want = qMax(ChunkBytes, pending);
    if (qint64(m_buffer.size()) < m_end + want)
        m_buffer.resize(size_t(m_end + want));
    const qint64 got = m_source(m_buffer.data() + m_end, want);
    if (got < 0) {
        failed(Fault::Source);
        return false;
    }
    if (got == 0)
        m_atEnd = true;
    m_end += got;
    return true;
}

XmlScanner::Step XmlScanner::failed(Fault fault)
{
    m_fault = fault;
    m_token = Invalid;
    return Step::Failed;
}

XmlScanner::Step XmlScanner::damaged(const QString &why, const char *at)
{
    m_error = why;
    m_errorAt = at - m_buffer.data();
    return failed(Fault::Damaged);
}

qint64 XmlScanner::lineNumber() const
{
    const qint64 upTo = m_errorAt >= 0 ? qMin(m_errorAt, m_end) : m_pos;
    qint64 lines = m_linesBefore + 1;
    const char *p = m_buffer.data();
    const char *e = p + upTo;
    while (p && p < e && (p = static_cast<const char *>(memchr(p, '\n', size_t(e - p))))) {
        ++lines;
        ++p;
    }
    return lines;
}

XmlScanner::Step XmlScanner::scan()
{
    const char *base = m_buffer.data();
    const char *p = base + m_pos;
    const char *e = base + m_end;
    if (!m_started) {
        if (e - p < 6 && !m_atEnd)
            return Step::Incomplete;
        if (e - p >= 2 && (p[0] == 0 || p[1] == 0 || (uchar(p[0]) == 0xFE && uchar(p[1]) == 0xFF) ||
                           (uchar(p[0]) == 0xFF && uchar(p[1]) == 0xFE))) {
            m_encoding = QStringLiteral("UTF-16");
            return failed(Fault::Encoding);
        }
        if (e - p >= 3 && uchar(p[0]) == 0xEF && uchar(p[1]) == 0xBB && uchar(p[2]) == 0xBF) {
            m_pos += 3;
            return Step::Skipped;
        }
        if (e - p >= 6 && memcmp(p, "<?xml", 5) == 0 && isSpace(p[5]))
            return scanDeclaration(p, e);
        m_started = true;
    }
    if (p == e) {
        if (!m_atEnd)
            return Step::Incomplete;
        if (!m_rootSeen)
            return damaged(tr("it holds no element"), p);
        if (!m_rootClosed)
            return damaged(tr("it ends before its elements are closed"), p);
        m_token = EndDocument;
        return Step::Token;
    }
    if (*p != '<')
        return scanText(p, e);
    if (e - p < 2)
        return m_atEnd ? damaged(tr("it ends in the middle of a tag"), p) : Step::Incomplete;
    if (p[1] == '/')
        return scanEndTag(p, e);
    if (p[1] == '?' || p[1] == '!')
        return scanMarkup(p, e);
    return scanStartTag(p, e);
}

XmlScanner::Step XmlScanner::scanDeclaration(const char *p, const char *e)
{
    const char *close = find(p, e, "?>");
    if (!close)
        return m_atEnd ? damaged(tr("it ends in the middle of a tag"), p) : Step::Incomplete;
    m_started = true;
    m_pos = close + 2 - m_buffer.data();
    const char *name = find(p, close, "encoding");
    if (!name)
        return Step::Skipped;
    const char *q = name + 8;
    while (q < close && (isSpace(*q) || *q == '='))
        ++q;
    if (q == close || (*q != '"' && *q != '\''))
        return damaged(tr("its XML declaration is not well formed"), q);
    const char *valueStart = q + 1;
    const char *valueEnd = static_cast<const char *>(memchr(valueStart, *q, size_t(close - valueStart)));
    if (!valueEnd)
        return damaged(tr("its XML declaration is not well formed"), q);
    const QString encoding = QString::fromLatin1(valueStart, int(valueEnd - valueStart));
    for (const char *known : {"UTF-8", "UTF8", "US-ASCII", "ASCII"})
        if (encoding.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return Step::Skipped;
    m_encoding = encoding.left(ShownNameBytes);
    return failed(Fault::Encoding);
}

const char *XmlScanner::checkReferences(const char *p, const char *e, bool *any)
{
    while ((p = static_cast<const char *>(memchr(p, '&', size_t(e - p))))) {
        uint character = 0;
        const int size = reference(p, e, &character);
        if (size == 0)
            return p;
        *any = true;
        p += size;
    }
    return nullptr;
}

XmlScanner::Step XmlScanner::scanText(const char *p, const char *e)
{
    const char *base = m_buffer.data();
    const char *lt = static_cast<const char *>(memchr(p, '<', size_t(e - p)));
    if (!lt) {
        if (!m_atEnd)
            return Step::Incomplete;
        lt = e;
    }
    if (m_openEnds.empty()) {
        for (const char *q = p; q < lt; ++q)
            if (!isSpace(*q))
                return damaged(m_rootClosed ? tr("there is text after its element") : tr("there is text before its element"), q);
        m_pos = lt - base;
        return Step::Skipped;
    }
    bool special = false;
    if (const char *bad = checkReferences(p, lt, &special))
        return damaged(tr("a reference with & is not well formed or names an entity the format does not define"), bad);
    if (!special && memchr(p, '\r', size_t(lt - p)))
        special = true;
    m_token = Characters;
    m_textAt = p - base;
    m_textSize = lt - p;
    m_textReferences = special;
    m_textRaw = false;
    m_pos = lt - base;
    return Step::Token;
}

XmlScanner::Step XmlScanner::scanEndTag(const char *p, const char *e)
{
    const char *base = m_buffer.data();
    const char *name = p + 2;
    int localAt = 0;
    const char *q = nameEnd(name, e, &localAt);
    const int size = int(q - name);
    while (q < e && isSpace(*q))
        ++q;
    if (q == e)
        return m_atEnd ? damaged(tr("it ends in the middle of a tag"), p) : Step::Incomplete;
    if (*q != '>' || size == 0)
        return damaged(tr("an end tag is not well formed"), q);
    if (m_openEnds.empty())
        return damaged(tr("an end tag closes no element"), p);
    const int openAt = m_openEnds.size() > 1 ? m_openEnds[m_openEnds.size() - 2] : 0;
    const int openSize = m_openEnds.back() - openAt;
    if (openSize != size || memcmp(m_open.data() + openAt, name, size_t(size)) != 0)
        return damaged(tr("the end tag %1 does not close the element %2")
                           .arg(shownName(name, size), shownName(m_open.data() + openAt, openSize)),
                       p);
    m_openEnds.pop_back();
    if (m_openEnds.empty())
        m_rootClosed = true;
    m_nameAt = name - base;
    m_nameSize = size;
    m_localAt = localAt;
    m_token = EndElement;
    m_pos = q + 1 - base;
    return Step::Token;
}

XmlScanner::Step XmlScanner::scanStartTag(const char *p, const char *e)
{
    const char *base = m_buffer.data();
    const auto cut = [&] {
        return m_atEnd ? damaged(tr("it ends in the middle of a tag"), p) : Step::Incomplete;
    };
    const auto malformed = [&](const char *at) { return damaged(tr("a tag is not well formed"), at); };
    if (m_rootClosed)
        return damaged(tr("there is a second element after its element"), p);
    const char *name = p + 1;
    int localAt = 0;
    const char *q = nameEnd(name, e, &localAt);
    if (q == e)
        return cut();
    const int size = int(q - name);
    if (size == 0)
        return malformed(q);
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        const char *spaceAt = q;
        while (q < e && isSpace(*q))
            ++q;
        if (q == e)
            return cut();
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == e)
                return cut();
            if (q[1] != '>')
                return malformed(q);
            q += 2;
            empty = true;
            break;
        }
        if (q == spaceAt)
            return malformed(q);
        const char *attributeName = q;
        int attributeLocalAt = 0;
        q = nameEnd(q, e, &attributeLocalAt);
        const int nameSize = int(q - attributeName);
        while (q < e && isSpace(*q))
            ++q;
        if (q == e)
            return cut();
        if (nameSize == 0 || *q != '=')
            return malformed(q);
        ++q;
        while (q < e && isSpace(*q))
            ++q;
        if (q == e)
            return cut();
        const char quote = *q;
        if (quote != '"' && quote != '\'')
            return malformed(q);
        // One pass to the closing quote, noting what needs a closer look.
        const char *value = ++q;
        bool marked = false;
        for (; q < e && *q != quote; ++q)
            marked |= (Classes.of[uchar(*q)] & Marks) != 0;
        if (q == e)
            return cut();
        const char *close = q++;
        if (marked) {
            if (const char *lt = static_cast<const char *>(memchr(value, '<', size_t(close - value))))
                return damaged(tr("an attribute's value holds a <"), lt);
            bool references = false;
            if (const char *bad = checkReferences(value, close, &references))
                return damaged(tr("a reference with & is not well formed or names an entity the format does not define"), bad);
        }
        // Namespace declarations are no attributes of the element.
        if (attributeName[0] == 'x' && nameSize >= 5 && memcmp(attributeName, "xmlns", 5) == 0 &&
            (nameSize == 5 || attributeName[5] == ':'))
            continue;
        m_attributes.push_back({attributeName - base, nameSize, attributeLocalAt, value - base, close - value, marked});
    }
    if (int(m_openEnds.size()) + 1 > m_maxDepth) {
        m_errorAt = p - base;
        return failed(Fault::TooDeep);
    }
    m_rootSeen = true;
    if (empty) {
        m_emptyPending = true;
    } else {
        const int openEnd = (m_openEnds.empty() ? 0 : m_openEnds.back()) + size;
        if (size_t(openEnd) > m_open.size())
            m_open.resize(size_t(openEnd) * 2);
        memcpy(&m_open[size_t(openEnd - size)], name, size_t(size));
        m_openEnds.push_back(openEnd);
    }
    m_nameAt = name - base;
    m_nameSize = size;
    m_localAt = localAt;
    m_token = StartElement;
    m_pos = q - base;
    return Step::Token;
}

XmlScanner::Step XmlScanner::scanMarkup(const char *p, const char *e)
{
    const char *base = m_buffer.data();
    const auto cut = [&] {
        return m_atEnd ? damaged(tr("it ends in the middle of a tag"), p) : Step::Incomplete;
    };
    if (p[1] == '?') {
        const char *close = find(p + 2, e, "?>");
        if (!close)
            return cut();
        if (close - p >= 6 && memcmp(p, "<?xml", 5) == 0 && (isSpace(p[5]) || p[5] == '?'))
            return damaged(tr("its XML declaration is not at its start"), p);
        m_pos = close + 2 - base;
        return Step::Skipped;
    }
    const int comment = startsWith(p, e, "<!--");
    if (comment == 1) {
        const char *close = find(p + 4, e, "-->");
        if (!close)
            return cut();
        m_pos = close + 3 - base;
        return Step::Skipped;
    }
    const int cdata = startsWith(p, e, "<![CDATA[");
    if (cdata == 1) {
        if (m_openEnds.empty())
            return damaged(m_rootClosed ? tr("there is text after its element") : tr("there is text before its element"), p);
        const char *text = p + 9;
        const char *close = find(text, e, "]]>");
        if (!close)
            return cut();
        m_token = Characters;
        m_textAt = text - base;
        m_textSize = close - text;
        m_textReferences = memchr(text, '\r', size_t(close - text)) != nullptr;
        m_textRaw = true;
        m_pos = close + 3 - base;
        return Step::Token;
    }
    const int doctype = startsWith(p, e, "<!DOCTYPE");
    if (doctype == 1) {
        m_errorAt = p - base;
        return failed(Fault::DocumentType);
    }
    if (comment == -1 || cdata == -1 || doctype == -1)
        return cut();
    return damaged(tr("a tag is not well formed"), p);
}

bool XmlScanner::decodeAttribute(const Bytes &bytes, QString &to)
{
    if (!bytes.data)
        return true;
    return decode(bytes.data, bytes.data + bytes.size, bytes.references, true, false, to);
}

bool XmlScanner::appendText(QString &to)
{
    const char *text = m_buffer.data() + m_textAt;
    if (decode(text, text + m_textSize, m_textReferences, false, m_textRaw, to))
        return true;
    damaged(tr("its text is not in UTF-8"), text);
    return false;
}
