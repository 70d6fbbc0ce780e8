#include "core/formats/csvreader.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTextCodec>
#include <QTextDecoder>

#include <array>
#include <iterator>

namespace {

// Bytes taken from the device at a time.
constexpr qint64 BlockBytes = 64 * 1024;
// Records looked at to guess the delimiter.
constexpr int SniffRecords = 50;

QTextCodec *codecFor(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf16LE:
        return QTextCodec::codecForName("UTF-16LE");
    case CsvEncoding::Utf16BE:
        return QTextCodec::codecForName("UTF-16BE");
    case CsvEncoding::Windows1250:
        return QTextCodec::codecForName("Windows-1250");
    case CsvEncoding::Utf8:
        break;
    }
    return QTextCodec::codecForName("UTF-8");
}

bool validUtf8(const QByteArray &bytes)
{
    // A sequence cut at the end of the sample is incomplete, not invalid.
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

// Text no spreadsheet writes: NUL, or many control characters besides tab, CR, LF and FF.
bool looksBinary(const QString &text)
{
    int controls = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0)
            return true;
        if (u < 0x20 && u != '\t' && u != '\r' && u != '\n' && u != '\f')
            ++controls;
    }
    return controls > 0 && controls * 100 > text.size();
}

QString decodedFieldError(CsvEncoding encoding)
{
    return QCoreApplication::translate("CsvReader", "text that is not valid %1")
        .arg(CsvEncodings::name(encoding));
}

} // namespace

QString CsvEncodings::name(CsvEncoding encoding)
{
    switch (encoding) {
    case CsvEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case CsvEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case CsvEncoding::Windows1250:
        return QStringLiteral("Windows-1250");
    case CsvEncoding::Utf8:
        break;
    }
    return QStringLiteral("UTF-8");
}

CsvSniff CsvReader::sniff(QIODevice *device)
{
    CsvSniff result;
    const QByteArray bytes = device->peek(SniffBytes);
    QByteArray body = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        body = bytes.mid(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        result.encoding = CsvEncoding::Utf16LE;
        body = bytes.mid(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        result.encoding = CsvEncoding::Utf16BE;
        body = bytes.mid(2);
    } else if (!validUtf8(bytes)) {
        result.encoding = CsvEncoding::Windows1250;
    }
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QString text =
        codecFor(result.encoding)->toUnicode(body.constData(), body.size(), &state);
    result.empty = text.trimmed().isEmpty();
    result.binary = !result.empty && looksBinary(text);
    result.delimiter = sniffDelimiter(text);
    return result;
}

QChar CsvReader::sniffDelimiter(const QString &text)
{
    constexpr int Candidates = int(std::size(SniffedDelimiters));
    using Counts = std::array<int, Candidates>;
    // Each candidate's count in each record, outside quotes; the last record of a sample
    // may be cut short, so it is left out unless the text ends it.
    QVector<Counts> counts;
    Counts current{};
    bool quoted = false;
    for (int i = 0; i < text.size() && counts.size() < SniffRecords; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (current != Counts{})
                counts.append(current);
            current = {};
        } else if (!quoted) {
            for (int k = 0; k < Candidates; ++k)
                if (c == SniffedDelimiters[k])
                    ++current[k];
        }
    }
    if (counts.isEmpty() && current != Counts{})
        counts.append(current);
    // The delimiter splits the header into the most fields that the other records repeat.
    int best = 0;
    int bestEven = -1;
    int bestFields = 0;
    for (int k = 0; k < Candidates; ++k) {
        if (counts.isEmpty() || counts.first()[k] == 0)
            continue;
        int even = 0;
        for (const auto &record : counts)
            even += record[k] == counts.first()[k];
        if (even > bestEven || (even == bestEven && counts.first()[k] > bestFields)) {
            best = k;
            bestEven = even;
            bestFields = counts.first()[k];
        }
    }
    return SniffedDelimiters[best];
}

const QChar CsvReader::SniffedDelimiters[4] = {QLatin1Char(','), QLatin1Char(';'),
                                                QLatin1Char('\t'), QLatin1Char('|')};

// The decoder keeps every U+FEFF: the file's own byte order mark is taken off below, once.
CsvReader::CsvReader(QIODevice *device, CsvEncoding encoding, QChar delimiter)
    : m_device(device), m_decoder(codecFor(encoding)->makeDecoder(QTextCodec::IgnoreHeader)), m_delimiter(delimiter),
      m_encoding(encoding)
{
}

CsvReader::~CsvReader() = default;

// Drops what was parsed and appends the next block. False at the end of the device or on a
// read failure (m_failed).
bool CsvReader::fill()
{
    if (m_atEnd)
        return false;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    QByteArray block(BlockBytes, Qt::Uninitialized);
    const qint64 got = m_device->read(block.data(), BlockBytes);
    if (got < 0) {
        m_failed = true;
        m_atEnd = true;
        return false;
    }
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    m_bytesRead += got;
    QString text = m_decoder->toUnicode(block.constData(), int(got));
    if (m_firstBlock && !text.isEmpty()) {
        // The byte order mark is no part of the first field.
        if (text.front() == QChar::ByteOrderMark)
            text.remove(0, 1);
        m_firstBlock = false;
    }
    if (m_decoder->hasFailure())
        m_invalidSeen = true;
    // No spreadsheet writes a NUL: the file is binary from here on, and reading stops
    // instead of taking gigabytes of it as one field.
    if (text.contains(QChar::Null)) {
        m_binary = true;
        m_failed = true;
        m_atEnd = true;
        return false;
    }
    m_buffer.append(text);
    return true;
}

// The fields are written into the strings the list already holds: a caller that reads
// record after record into one list lets each field reuse its memory, and a string the
// caller still shares is left to it.
CsvReader::Result CsvReader::next(QStringList &fields)
{
    m_error.clear();
    int stored = 0; // fields of this record in the list so far
    QString *field = nullptr;
    bool inQuotes = false;
    bool wasQuoted = false;
    bool started = false;
    // An open quote has taken in a line break.
    bool quoteSpansLines = false;
    qint64 recordChars = 0;
    int fieldCount = 0;
    QString problem;
    QString dropped; // where a record over a cap goes, holding nothing

    auto startField = [&] {
        if (stored == fields.size())
            fields.append(QString());
        field = &fields[stored];
        field->resize(0);
    };
    // What is over a cap is dropped as it is read: the record is an error anyway.
    auto dropRecord = [&](const QString &why) {
        if (problem.isEmpty())
            problem = why;
        fields.clear();
        stored = 0;
        field = &dropped;
    };
    auto append = [&](const QChar *from, int count) {
        if (count <= 0)
            return;
        recordChars += count;
        if (recordChars > MaxRecordChars)
            dropRecord(QCoreApplication::translate("CsvReader", "a row longer than %1 million characters")
                           .arg(MaxRecordChars / (1024 * 1024)));
        if (problem.isEmpty())
            field->append(from, count);
    };
    auto endField = [&] {
        if (m_invalidSeen && problem.isEmpty() && field->contains(QChar::ReplacementCharacter))
            problem = decodedFieldError(m_encoding);
        if (++fieldCount > MaxFields)
            dropRecord(QCoreApplication::translate("CsvReader", "more than %1 fields").arg(MaxFields));
        if (problem.isEmpty()) {
            ++stored;
            startField();
        } else {
            field->resize(0);
        }
        wasQuoted = false;
    };
    auto finish = [&]() -> Result {
        ++m_recordNumber;
        if (!problem.isEmpty()) {
            fields.clear();
            m_error = problem;
            return Result::Error;
        }
        // The slot started after the last field, and those of a longer record before.
        while (fields.size() > stored)
            fields.removeLast();
        return Result::Record;
    };
    auto none = [&] {
        fields.clear();
    };

    startField();
    for (;;) {
        if (m_pos >= m_buffer.size() && !fill()) {
            if (m_failed) {
                none();
                if (m_binary)
                    m_error =
                        QCoreApplication::translate(
                            "CsvReader", "binary data, which no spreadsheet writes, after row %1")
                            .arg(m_recordNumber);
                return Result::Failed;
            }
            if (!started) {
                none();
                return Result::End;
            }
            if (inQuotes && quoteSpansLines) {
                fields.clear();
                m_error = QCoreApplication::translate(
                              "CsvReader",
                              "the quote opened in row %1 is never closed, so every line after it "
                              "would be part of one value (rows read before it: %2)")
                              .arg(m_recordNumber + 1)
                              .arg(m_recordNumber);
                return Result::Failed;
            }
            if (inQuotes && problem.isEmpty())
                problem = QCoreApplication::translate("CsvReader", "an unterminated quote");
            endField();
            return finish();
        }
        started = true;
        const QChar *data = m_buffer.constData();
        const int size = m_buffer.size();
        if (inQuotes) {
            int end = m_pos;
            while (end < size && data[end] != QLatin1Char('"')) {
                if (data[end] == QLatin1Char('\n') || data[end] == QLatin1Char('\r'))
                    quoteSpansLines = true;
                ++end;
            }
            append(data + m_pos, end - m_pos);
            m_pos = end;
            if (end == size)
                continue;
            ++m_pos; // the quote
            // A doubled quote stands for one; the next character may be in the next block.
            if (m_pos >= m_buffer.size() && !fill()) {
                inQuotes = false;
                continue;
            }
            if (m_buffer.at(m_pos) == QLatin1Char('"')) {
                append(m_buffer.constData() + m_pos, 1);
                ++m_pos;
            } else {
                inQuotes = false;
            }
            continue;
        }
        const ushort delimiter = m_delimiter.unicode();
        int end = m_pos;
        while (end < size) {
            const ushort c = data[end].unicode();
            // Every character that ends a stretch of plain text is below '#' or the delimiter.
            if ((c <= '"' || c == delimiter) &&
                (c == delimiter || c == '\n' || c == '\r' || c == '"'))
                break;
            ++end;
        }
        if (end > m_pos && wasQuoted && problem.isEmpty())
            problem = QCoreApplication::translate("CsvReader", "text after a closing quote");
        append(data + m_pos, end - m_pos);
        m_pos = end;
        if (end == size)
            continue;
        const QChar c = data[m_pos++];
        if (c == m_delimiter) {
            endField();
        } else if (c == QLatin1Char('"')) {
            if (field->isEmpty() && !wasQuoted) {
                inQuotes = true;
                wasQuoted = true;
            } else if (wasQuoted) {
                if (problem.isEmpty())
                    problem =
                        QCoreApplication::translate("CsvReader", "text after a closing quote");
            } else {
                // A quote inside an unquoted field is taken as it is.
                append(&c, 1);
            }
        } else {
            // CR, LF or CRLF ends the record.
            if (c == QLatin1Char('\r')) {
                if (m_pos >= m_buffer.size())
                    fill();
                if (m_pos < m_buffer.size() && m_buffer.at(m_pos) == QLatin1Char('\n'))
                    ++m_pos;
            }
            endField();
            return finish();
        }
    }
}
