#ifndef QUILLMERE_IMPORTRECORDS_H
#define QUILLMERE_IMPORTRECORDS_H

#include "core/formats/csvreader.h"
#include "core/formats/recordsource.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class WorkbookReader;

// The records of a file to import, one at a time with their row numbers, whatever the
// file is: a CSV file read by CsvReader, or one sheet of a workbook (.xlsx, .ods) read by
// WorkbookReader. A sheet's rows come as its cells' texts, each as wide as the sheet's
// first row (a spreadsheet leaves out the empty cells at a row's end).
class ImportRecords : public RecordSource
{
public:

    // `sheet` < 0: a CSV file in the encoding and delimiter given; else the workbook's sheet.
    ImportRecords(const QString &path, int sheet, CsvEncoding encoding, QChar delimiter);
    ~ImportRecords() override;
    ImportRecords(const ImportRecords &) = delete;
    ImportRecords &operator=(const ImportRecords &) = delete;

    // False with the reason (a sentence naming the file) in `error`.
    bool open(QString &error);

    Result next(QStringList &fields) override;
    qint64 recordNumber() const override;
    // Why the last record was an Error, or why reading Failed.
    QString errorText() const override;
    qint64 bytesRead() const override;
    // What bytesRead() comes to at the end.
    qint64 size() const;
    static qint64 sizeOf(const QString &path, int sheet);

    // A spreadsheet that took an ISBN-10 for a number dropped its leading zeros: a number
    // in one of these columns gets them back where Isbn::withLeadingZeros() finds them.
    void setIsbnColumns(const QVector<int> &columns) { m_isbnColumns = columns; }

    bool isWorkbook() const { return m_sheet >= 0; }

private:
    QString m_path;
    int m_sheet;
    CsvEncoding m_encoding;
    QChar m_delimiter;
    QFile m_file;
    std::unique_ptr<CsvReader> m_csv;
    std::unique_ptr<WorkbookReader> m_workbook;
    int m_width = -1;
    QVector<int> m_isbnColumns;
};

#endif
