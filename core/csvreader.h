#ifndef QUILLMERE_CSVREADER_H
#define QUILLMERE_CSVREADER_H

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
// block of the file: RFC 4180 quoting, any of CR, LF or CRLF ending a record, a byte order
// mark skipped. The stream is never read whole, so a file of any size takes the same memory.
class CsvReader
{
public:
    // Bytes looked at to guess the encoding and delimiter.
    static constexpr qint64 SniffBytes = 256 * 1024;
    // A field longer than this (in characters) makes its record an error; its text is
    // dropped as it is read, so such a field costs no memory.
    static constexpr int MaxFieldChars = 32 * 1024 * 1024;

    // Guesses from the first SniffBytes of the device (read with peek(), so nothing is
    // consumed). A byte order mark names the encoding; otherwise UTF-8 when the bytes are
    // valid UTF-8, Windows-1250 when not. The delimiter is the one of comma, semicolon and
    // tab that splits the first records most evenly.
    static CsvSniff sniff(QIODevice *device);
    static QChar sniffDelimiter(const QString &text);

    CsvReader(QIODevice *device, CsvEncoding encoding, QChar delimiter);
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    enum class Result {
        Record, // `fields` holds the next record
        Error,  // the record could not be read: errorText() says why; reading goes on after it
        End,    // no more records
        Failed  // the device could not be read, or holds binary data (errorText() says so);
                // nothing further comes
    };
    Result next(QStringList &fields);

    // The record last returned, counted from 1 as a spreadsheet numbers its rows.
    qint64 recordNumber() const { return m_recordNumber; }
    QString errorText() const { return m_error; }
    // Bytes taken from the device so far, for progress.
    qint64 bytesRead() const { return m_bytesRead; }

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
