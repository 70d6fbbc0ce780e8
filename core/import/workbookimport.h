#ifndef QUILLMERE_WORKBOOKIMPORT_H
#define QUILLMERE_WORKBOOKIMPORT_H

#include <QString>

struct ImportSource;

// A workbook (.xlsx, .ods) to import: its first sheet is read as a CSV file would be (a
// header row of captions, Goodreads' header, or columns the user maps). In the program's own
// export the sheets Authors, Editions and Loans hold the detail rows. Other sheets are left
// out, and the import says so.
namespace WorkbookImport {

// The file is to be read as a workbook: a zip container, or named .xlsx or .ods.
bool isWorkbook(const QString &path);

// Fills `source` from the workbook's first row; false with `error` set when the file is no
// workbook, is damaged, or its first sheet is empty.
bool inspect(const QString &path, ImportSource &source, QString &error);

} // namespace WorkbookImport

#endif
