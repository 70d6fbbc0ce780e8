#ifndef QUILLMERE_WORKBOOKREADER_H
#define QUILLMERE_WORKBOOKREADER_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// Reads the sheets of a spreadsheet workbook, an Excel .xlsx or an OpenDocument .ods, row
// by row as lists of texts, the way a person sees the cells:
// - strings (shared, inline, or rich text) as they are; the format's "_xHHHH_" escapes
//   undone;
// - numbers in plain digits (an ISBN saved as a number gives its digits, not 9.78E+12),
//   with isNumber() telling which cells were numbers;
// - dates (a date format in .xlsx, a date value in .ods) as ISO text, 2024-03-01;
// - a formula as its cached value, TRUE/FALSE and error values as their text;
// - merged cells: the value stays in the first cell, the others are empty.
// Empty rows are skipped; each row is handed out with its number in the sheet (from 1, as
// the spreadsheet numbers it), without its trailing empty cells. A sheet is read as a
// stream, so only the row being read is held (and an .xlsx's shared strings).
class WorkbookReader
{
    Q_DECLARE_TR_FUNCTIONS(WorkbookReader)

public:
    WorkbookReader();
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader &) = delete;
    WorkbookReader &operator=(const WorkbookReader &) = delete;

    // True for a file that is a zip container or is named .xlsx/.ods: it is to be read
    // as a workbook (and says so if it is none).
    static bool isWorkbookFile(const QString &path);

    // Opens the workbook and reads its list of sheets; false with errorText() set when
    // the file is not a workbook, is damaged or cannot be read.
    bool open(const QString &path);
    QStringList sheetNames() const;

    // Starts reading sheet `index`; false with errorText() set when it cannot be read.
    bool openSheet(int index);

    enum class Result {
        Record, // `cells` holds the next row that is not empty
        End,    // no more rows in the sheet
        Failed  // the sheet cannot be read further: errorText() says why
    };
    Result next(QStringList &cells);

    // Of the row last handed out: its number in the sheet, and whether a cell held a
    // number (so a leading zero a spreadsheet dropped may be put back).
    qint64 rowNumber() const;
    bool isNumber(int column) const;

    // Bytes of the sheet read so far and in all (uncompressed), for progress.
    qint64 bytesRead() const;
    qint64 sheetSize() const;

    QString errorText() const;

    class Private;

private:
    std::unique_ptr<Private> d;
};

#endif
