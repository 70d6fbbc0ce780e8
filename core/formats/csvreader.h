#ifndef QUILLMERE_CSVREADER_H
#define QUILLMERE_CSVREADER_H

#include "core/formats/recordsource.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class QTextDecoder;

// The text encodings a spreadsheet file comes in.
enum class CsvEncoding { Utf8, Utf16LE, Utf16BE, Windows1250 };

namespace CsvEncodings {
QString name(CsvEncoding encoding); // as a user reads it: "UTF-8", "Windows-1250"
}

// What the start of a file says about it.
struct CsvSniff
{
    CsvEncoding encoding = CsvEncoding::Utf8;
    QChar delimiter = QLatin1Char(',');
    bool empty = false;  // no byte at all, or only a byte order mark and blanks
    bool binary = false; // NUL bytes or control characters that no text file holds
};

// Reads records from a CSV stream one at a time, holding only the record being read and a
// block of the file: RFC 4180 quoting, any of CR, LF or CRLF ending a record, the file's own
// byte order mark skipped (a U+FEFF in a value is kept). The stream is never read whole, and
// a record is capped in characters and in fields, so a file of any size and shape takes
// the same memory.
class CsvReader : public RecordSource
{
public:
    // Bytes looked at to guess the encoding and delimiter.
    static constexpr qint64 SniffBytes = 256 * 1024;
    // A record longer than this (in characters, its fields together) makes its record an
    // error; the text beyond is dropped as it is read, so such a record costs no more.
    static constexpr int MaxRecordChars = 16 * 1024 * 1024;
    // A record of more fields than this is an error; the fields beyond are not kept.
    static constexpr int MaxFields = 1000;
    // The delimiters the sniff chooses from; any other character can be given.
    static const QChar SniffedDelimiters[4];

    // Guesses from the first SniffBytes of the device (read with peek(), so nothing is
    // consumed). A byte order mark names the encoding; otherwise UTF-8 when the bytes are
    // valid UTF-8, Windows-1250 when not. The delimiter is the one of comma, semicolon,
    // tab and "|" that splits the first records most evenly.
    static CsvSniff sniff(QIODevice *device);
    static QChar sniffDelimiter(const QString &text);

    CsvReader(QIODevice *device, CsvEncoding encoding, QChar delimiter);
    ~CsvReader() override;
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    using Result = RecordSource::Result;
    // A quote left open at the end of the file is an error of that record when the rest of
    // the file is one line; when it takes in further lines, reading fails: those lines
    // were records, and guessing where they start is not done.
    Result next(QStringList &fields) override;

    qint64 recordNumber() const override { return m_recordNumber; }
    QString errorText() const override { return m_error; }
    qint64 bytesRead() const override { return m_bytesRead; }

private:
    bool fill();

    QIODevice *m_device;
    std::unique_ptr<QTextDecoder> m_decoder;
    QChar m_delimiter;
    CsvEncoding m_encoding;
    QString m_buffer;
    int m_pos = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_binary = false;
    // The decoder met bytes invalid in the encoding: from then on a field holding the
    // replacement character makes its record an error instead of a guess.
    bool m_invalidSeen = false;
    bool m_firstBlock = true;
    qint64 m_bytesRead = 0;
    qint64 m_recordNumber = 0;
    QString m_error;
};

#endif
