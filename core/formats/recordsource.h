#ifndef QUILLMERE_RECORDSOURCE_H
#define QUILLMERE_RECORDSOURCE_H

#include <QString>
#include <QStringList>

// Where an import's records come from: the next record as a list of texts, numbered as a
// spreadsheet numbers its rows. The CSV reader is one; a workbook's sheet can be another.
// The row rules, the mapping and the writer see only this.
class RecordSource
{
public:
    enum class Result {
        Record, // `fields` holds the next record
        Error,  // the record could not be read: errorText() says why; reading goes on after it
        End,    // no more records
        Failed  // the source could not be read further (errorText() says why); nothing more comes
    };

    virtual ~RecordSource() = default;
    virtual Result next(QStringList &fields) = 0;
    // The record last returned, counted from 1.
    virtual qint64 recordNumber() const = 0;
    virtual QString errorText() const = 0;
    // Bytes taken from the file so far, for progress.
    virtual qint64 bytesRead() const = 0;
};

#endif
