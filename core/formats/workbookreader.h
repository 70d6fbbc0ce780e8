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
//
// Every part is read as a stream from the zip and within Limits, so a hostile file (a zip
// bomb, deep nesting, repeats that expand a few bytes into gigabytes) costs bounded memory
// and time: a file over a limit is refused with a sentence naming it. A cell that cannot be
// read (a shared string the file does not have, a date no calendar holds) makes its row an
// Error, and reading goes on.
class WorkbookReader
{
    Q_DECLARE_TR_FUNCTIONS(WorkbookReader)

public:
    struct Limits
    {
        // Unpacked bytes of a sheet, the shared strings or an .ods content.xml.
        qint64 partBytes = qint64(4) << 30;
        // Unpacked bytes of any other part read (relationships, workbook.xml, styles.xml).
        qint64 smallPartBytes = qint64(64) << 20;
        // Bytes parsed without the XML giving a token (a text, a tag): what one piece of
        // text may take before it is held whole.
        qint64 pieceBytes = qint64(48) << 20;
        // Characters of one row, its cells together (and of one shared string): the
        // import's record cap. Repeats (.ods text:s, repeated cells) count as expanded.
        qint64 rowChars = 16 * 1024 * 1024;
        // Characters of all the cells handed out from one sheet, repeats expanded.
        qint64 fileChars = (qint64(1) << 31) - 1;
        int depth = 256;
        int sharedStrings = 4000000;
        // UTF-8 bytes of all the shared strings together.
        qint64 sharedBytes = qint64(128) << 20;
        int sheets = 10000;
        qint64 rows = 1048576; // rows handed out of one sheet: the most a spreadsheet has
        // Time spent reading one part (not the time the caller takes between rows).
        qint64 partMs = 120000;
    };
    // For tests: limits small enough to reach quickly. Applies from the next open() or
    // openSheet().
    static void setLimits(const Limits &limits);
    static Limits limits();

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
        Error,  // a cell of the next row cannot be read: errorText() says why; reading goes on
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
