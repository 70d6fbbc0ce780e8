#ifndef QUILLMERE_XLSXEXPORT_H
#define QUILLMERE_XLSXEXPORT_H

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/export/csvexport.h"

// The catalogue as one Excel workbook (.xlsx), written by libxlsxwriter: the sheets Books,
// Authors, Editions and Loans (in the program's language) hold the rows and columns of
// CsvExport's four files under the same headers. Every value is a text cell exactly as
// stored (no apostrophe, never a formula), so an ISBN keeps its zeros and a spreadsheet
// opens the file with no question asked. The header row is bold, frozen and filtered, and
// the columns are as wide as their content up to a cap.
class XlsxExport
{
    Q_DECLARE_TR_FUNCTIONS(XlsxExport)

public:
    // What a cell of the format holds at most, in UTF-16 units (Excel's count).
    static constexpr int MaxCellChars = 32767;
    // The widest column, in characters.
    static constexpr int MaxColumnWidth = 60;
    // Rows a sheet holds, its header's included (Excel's and LibreOffice's limit).
    static constexpr qint64 MaxSheetRows = 1048576;

    // For tests: a smaller sheet, so that a catalogue too large for it needs no million rows;
    // 0 gives back MaxSheetRows.
    static void setSheetRows(qint64 rows);
    static qint64 sheetRows();

    // Why a catalogue whose tables hold `rows` (CsvExport's files) cannot be written as a
    // workbook, naming the first table too large for a sheet; empty when every table fits.
    static QString tooLarge(const qint64 (&rows)[CsvExport::FileCount]);

    // The sheet of a file of CsvExport (0 books, then the detail tables), translated.
    static QString sheetName(int file);

    // True for a name that asks for a workbook (".xlsx", any case).
    static bool isWorkbookName(const QString &path);

    // A value as a cell's text: an "_xHHHH_" in it is written "_x005F_xHHHH_", since the
    // format reads the first as the character HHHH (libxlsxwriter does the control
    // characters itself).
    static QString escaped(const QString &value);
    // A value cut to what a cell holds (never in the middle of a surrogate pair).
    static QString cut(const QString &value);

    // A value longer than a cell holds: its sheet, its book and its column.
    struct CutValue
    {
        int file = 0;
        qlonglong bookId = 0;
        QString column;
        int length = 0;
    };

    struct Result
    {
        bool ok = false;
        QString error; // one line for the user when !ok
        QString file;  // the workbook written
        QVector<CutValue> cut;
        // The cut values for the user, empty when none was cut.
        QString cutText(int listed = 20) const;
    };

    // Writes the catalogue in the working directory to `file` (its folder made when
    // missing), under a temporary name renamed over `file` once complete. A catalogue with a
    // table larger than a sheet is refused before anything is written (tooLarge()).
    // `progress` hears how far the rows are, as CsvExport's does (the workbook is then
    // packed and checked, which takes a while longer).
    static Result exportCatalogue(const QString &file, const CsvExport::Progress &progress = {});
};

#endif
