#include "core/import/workbookimport.h"

#include "core/import/importsource.h"
#include "core/formats/workbookreader.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The texts of this file, in context "BookImport" with the rest of the import's.
class Text
{
    Q_DECLARE_TR_FUNCTIONS(BookImport)
};

// The first row of a sheet with something in it; empty when there is none.
QStringList firstRow(WorkbookReader &reader, const QString &path, int sheet, QString *error)
{
    QStringList cells;
    if (!reader.openSheet(sheet)) {
        *error = reader.errorText();
        return {};
    }
    switch (reader.next(cells)) {
    case WorkbookReader::Result::Failed:
        *error = reader.errorText();
        return {};
    case WorkbookReader::Result::Error:
        *error = Text::tr("The first row of %1 cannot be read: %2")
                     .arg(QDir::toNativeSeparators(path), reader.errorText());
        return {};
    case WorkbookReader::Result::Record:
    case WorkbookReader::Result::End:
        break;
    }
    return cells;
}

} // namespace

bool WorkbookImport::isWorkbook(const QString &path)
{
    return WorkbookReader::isWorkbookFile(path);
}

bool WorkbookImport::inspect(const QString &path, ImportSource &source, QString &error)
{
    WorkbookReader reader;
    if (!reader.open(path)) {
        error = reader.errorText();
        return false;
    }
    const QStringList sheets = reader.sheetNames();
    const QStringList header = firstRow(reader, path, 0, &error);
    if (!error.isEmpty())
        return false;
    if (header.isEmpty()) {
        error = Text::tr("The first sheet of %1 (%2) is empty: there is no header row to read "
                         "the columns from.")
                    .arg(QDir::toNativeSeparators(path), sheets.first());
        return false;
    }
    source = ImportSource();
    source.path = path;
    source.sheet = 0;
    source.sheetNames = sheets;
    source.mapping = ImportFormats::recognise(header);
    if (source.mapping.format == ImportFormat::OwnExport) {
        // The detail sheets by their names in English, Polish or the program's language,
        // else in the export's order.
        for (int table = 0; table < DetailTableCount; ++table) {
            int sheet = -1;
            for (int i = 1; i < sheets.size() && sheet < 0; ++i)
                if (ImportFormats::headerMatches(sheets[i], DetailSchemas[table].name))
                    sheet = i;
            if (sheet < 0 && table + 1 < sheets.size())
                sheet = table + 1;
            if (sheet < 0)
                continue;
            QString sheetError;
            int bookIdColumn = -1;
            QVector<int> fieldColumns;
            const QStringList detailHeader = firstRow(reader, path, sheet, &sheetError);
            // A detail sheet that cannot be read refuses the workbook, as the first sheet would.
            if (!sheetError.isEmpty()) {
                error = sheetError;
                return false;
            }
            if (!ImportFormats::recogniseDetail(detailHeader, table, bookIdColumn, fieldColumns))
                continue;
            source.detailPaths[table] = path;
            source.detailSheets[table] = sheet;
        }
    }
    QStringList leftOut;
    for (int i = 1; i < sheets.size(); ++i)
        if (i != source.detailSheets[0] && i != source.detailSheets[1] && i != source.detailSheets[2])
            leftOut << sheets[i];
    const bool details = leftOut.size() < sheets.size() - 1;
    if (!leftOut.isEmpty() && !details)
        source.note = Text::tr("Only the first sheet, %1, is read; the other sheets of the "
                               "workbook are left out: %2.")
                          .arg(sheets.first(), leftOut.join(QLatin1String(", ")));
    else if (!leftOut.isEmpty())
        source.note = Text::tr("Sheets of the workbook left out: %1.")
                          .arg(leftOut.join(QLatin1String(", ")));
    return true;
}
