#ifndef QUILLMERE_IMPORTSOURCE_H
#define QUILLMERE_IMPORTSOURCE_H

#include "core/model/bookfields.h"
#include "core/formats/csvreader.h"
#include "core/import/importformat.h"

#include <QChar>
#include <QString>
#include <QStringList>

// One file to import and how to read it. inspect() fills it from the file; the preview
// lets the user change the encoding, the delimiter, the header and the columns.
struct ImportSource
{
    QString path;
    CsvEncoding encoding = CsvEncoding::Utf8;
    QChar delimiter = QLatin1Char(',');
    bool firstRowHeader = true;
    ImportMapping mapping;
    // The export's detail files found beside its books.csv (empty where there is none).
    QString detailPaths[DetailTableCount];
    // A workbook (.xlsx, .ods): the sheet of the books, and of each detail table in the
    // export's workbook (whose detailPaths are the workbook); -1 for a CSV file.
    int sheet = -1;
    int detailSheets[DetailTableCount] = {-1, -1, -1};
    QStringList sheetNames;
    // What the user should know about how the file is read (a workbook's other sheets).
    QString note;
    bool importDuplicates = false;
};

#endif
