#ifndef QUILLMERE_XMLSCANNER_H
#define QUILLMERE_XMLSCANNER_H

#include <QCoreApplication>
#include <QString>

#include <cstring>
#include <functional>
#include <vector>

// Reads an XML document in UTF-8 token by token straight from its bytes: start and end tags
// with their attributes, and the texts between them, each decoded only when asked for. It is
// what a workbook's large parts (a sheet's cells, the shared strings) are read with, since a
// general XML reader spends most of its time making strings nobody reads.
//
// It checks what reading the parts right depends on: tags closed in the order opened, texts
// and references that are well formed, UTF-8 wherever a text is decoded. It refuses a
// document type (its entities are how a few bytes expand into gigabytes), elements nested
// deeper than a limit and a token (a text, a tag) longer than a limit, so the bytes it holds
// stay bounded. Namespaces are not resolved: names are matched by their local part.
class XmlScanner
{
    Q_DECLARE_TR_FUNCTIONS(XmlScanner)

public:
    enum Token { StartElement, EndElement, Characters, EndDocument, Invalid };
    enum class Fault {
        None,
        Damaged,      // not well formed: errorString() says how
        TooDeep,      // elements nested deeper than the limit
        TooLong,      // a token longer than the limit
        DocumentType, // a document type declaration
        Encoding,     // declared in an encoding other than UTF-8: encoding() names it
        Source        // the source could not give more bytes (it knows why)
    };
    // Puts up to `max` bytes of the document at `to`: how many, 0 at its end, -1 on a failure.
    using Source = std::function<qint64(char *to, qint64 max)>;

    // Bytes of the current token, as they stand in the document.
    struct Bytes
    {
        const char *data = nullptr; // null when an attribute is missing
        int size = 0;
        bool references = false; // holds '&' references (or line ends to normalise)
    };

    void start(Source source, int maxDepth, qint64 maxTokenBytes);
    Token next();

    // Of a start or end element: whether its local name is this.
    template <int N> bool isNamed(const char (&localName)[N]) const
    {
        return bytesAre(m_nameAt + m_localAt, m_nameSize - m_localAt, localName, N - 1);
    }
    // Of a start element: the attribute with this local name.
    template <int N> Bytes attribute(const char (&localName)[N]) const
    {
        for (const Attribute &a : m_attributes)
            if (bytesAre(a.nameAt + a.localAt, a.nameSize - a.localAt, localName, N - 1))
                return {m_buffer.data() + a.valueAt, int(a.valueSize), a.references};
        return {};
    }
    // Of Characters: appends the text, decoded; false (and Invalid from then on) when it is
    // not UTF-8.
    bool appendText(QString &to);

    // Decodes bytes taken from an attribute; false when they are not UTF-8.
    static bool decodeAttribute(const Bytes &bytes, QString &to);

    Fault fault() const { return m_fault; }
    QString errorString() const { return m_error; }
    QString encoding() const { return m_encoding; }
    // The line of the current position, from 1.
    qint64 lineNumber() const;

private:
    enum class Step { Token, Skipped, Incomplete, Failed };
    struct Attribute
    {
        qint64 nameAt;
        int nameSize;
        int localAt;
        qint64 valueAt;
        qint64 valueSize;
        bool references;
    };

    Step scan();
    Step scanText(const char *p, const char *e);
    Step scanEndTag(const char *p, const char *e);
    Step scanStartTag(const char *p, const char *e);
    Step scanMarkup(const char *p, const char *e);
    Step scanDeclaration(const char *p, const char *end);
    bool fill();
    Step damaged(const QString &why, const char *at);
    Step failed(Fault fault);
    const char *checkReferences(const char *p, const char *e, bool *any);
    bool bytesAre(qint64 at, int size, const char *name, int length) const
    {
        return size == length && memcmp(m_buffer.data() + at, name, size_t(length)) == 0;
    }

    Source m_source;
    int m_maxDepth = 256;
    qint64 m_maxToken = 0;
    std::vector<char> m_buffer;
    qint64 m_pos = 0;      // start of the next token in the buffer
    qint64 m_end = 0;      // end of the bytes read
    qint64 m_linesBefore = 0; // line ends in the bytes dropped from the buffer
    qint64 m_errorAt = -1; // where a fault was found, for its line
    bool m_atEnd = false;
    bool m_started = false; // past the place of the XML declaration
    bool m_rootSeen = false;
    bool m_rootClosed = false;
    bool m_emptyPending = false; // an empty element's end is the next token
    Token m_token = EndDocument; // until start()
    Fault m_fault = Fault::None;
    QString m_error;
    QString m_encoding;

    // The current token: an element's name, its attributes, or a text.
    qint64 m_nameAt = 0;
    int m_nameSize = 0;
    int m_localAt = 0; // of the name's local part, from m_nameAt
    std::vector<Attribute> m_attributes;
    qint64 m_textAt = 0;
    qint64 m_textSize = 0;
    bool m_textReferences = false;
    bool m_textRaw = false; // CDATA: no references

    // Names of the open elements, one after the other: each ends where m_openEnds says.
    std::vector<char> m_open;
    std::vector<int> m_openEnds;
};

#endif
