#ifndef QUILLMERE_REPORTREADER_H
#define QUILLMERE_REPORTREADER_H

#include <QString>
#include <QTextStream>

class QIODevice;

// Reads a report that ReportWriter wrote back in pieces: the head (everything up to and
// including its one line break), then one book block at a time, then the end. Only a few
// blocks are held at once, so a report of any size can be printed as it is read.
//
// A book block starts with its title's "<h1>"; its basic section is the one table closed
// by "</table >" (the detail tables close without the blank). Values are escaped, so no
// value can look like either.
class ReportReader
{
public:
    // `device` is open for reading.
    explicit ReportReader(QIODevice *device);

    // False when the file holds no complete head (nothing then to print).
    bool readHead();
    const QString &head() const { return m_head; }

    // The next book block into `block`; false after the last one.
    bool nextBlock(QString *block);

    // What follows the last block ("</body></html>"), once nextBlock() returned false.
    const QString &end() const { return m_end; }

    // Where in the file (in bytes) the next block starts, after readHead() or nextBlock().
    qint64 offset() const { return m_offset; }
    // Goes on reading blocks from `offset`, an offset() this reader or another one on the
    // same file gave; false when the file cannot be read there.
    bool resumeAt(qint64 offset);

private:
    // Reads more of the file into the buffer; false at its end.
    bool fill();
    void compact();
    // Where `text` starts at or after `from`, reading more as needed; -1 when it never does.
    int find(const QString &text, int from);

    QTextStream m_in;
    QString m_head;
    QString m_end;
    QString m_buffer;
    int m_at = 0; // where the unread part of the buffer starts
    bool m_atEnd = false;
    qint64 m_offset = 0;
};

#endif
