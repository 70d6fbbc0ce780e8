#include "core/import/importrecords.h"
#include "core/settings/systemmessages.h"

#include "core/formats/workbookreader.h"
#include "core/model/isbn.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The texts of this file, in context "BookImport" with the rest of the import's.
class Text
{
    Q_DECLARE_TR_FUNCTIONS(BookImport)
};

} // namespace

ImportRecords::ImportRecords(const QString &path, int sheet, CsvEncoding encoding, QChar delimiter)
    : m_path(path), m_sheet(sheet), m_encoding(encoding), m_delimiter(delimiter)
{
}

ImportRecords::~ImportRecords() = default;

bool ImportRecords::open(QString &error)
{
    if (m_sheet < 0) {
        m_file.setFileName(m_path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            error = Text::tr("Cannot open %1: %2").arg(QDir::toNativeSeparators(m_path), SystemMessages::fileError(m_file));
            return false;
        }
        m_csv.reset(new CsvReader(&m_file, m_encoding, m_delimiter));
        return true;
    }
    m_workbook.reset(new WorkbookReader);
    if (!m_workbook->open(m_path) || !m_workbook->openSheet(m_sheet)) {
        error = m_workbook->errorText();
        return false;
    }
    return true;
}

ImportRecords::Result ImportRecords::next(QStringList &fields)
{
    if (m_csv)
        return m_csv->next(fields);
    if (!m_workbook)
        return Result::Failed;
    switch (m_workbook->next(fields)) {
    case WorkbookReader::Result::End:
        return Result::End;
    case WorkbookReader::Result::Failed:
        return Result::Failed;
    case WorkbookReader::Result::Error:
        fields.clear();
        return Result::Error;
    case WorkbookReader::Result::Record:
        break;
    }
    if (m_width < 0)
        m_width = fields.size();
    while (fields.size() < m_width)
        fields << QString();
    for (int column : m_isbnColumns)
        if (column < fields.size() && m_workbook->isNumber(column))
            fields[column] = Isbn::withLeadingZeros(fields[column]);
    return Result::Record;
}

qint64 ImportRecords::recordNumber() const
{
    return m_csv ? m_csv->recordNumber() : m_workbook ? m_workbook->rowNumber() : 0;
}

QString ImportRecords::errorText() const
{
    if (m_csv)
        return m_csv->errorText().isEmpty() ? SystemMessages::fileError(m_file) : m_csv->errorText();
    return m_workbook ? m_workbook->errorText() : QString();
}

qint64 ImportRecords::bytesRead() const
{
    return m_csv ? m_csv->bytesRead() : m_workbook ? m_workbook->bytesRead() : 0;
}

qint64 ImportRecords::size() const
{
    if (m_workbook)
        return m_workbook->sheetSize();
    return QFileInfo(m_path).size();
}

qint64 ImportRecords::sizeOf(const QString &path, int sheet)
{
    if (sheet < 0)
        return QFileInfo(path).size();
    WorkbookReader workbook;
    return workbook.open(path) && workbook.openSheet(sheet) ? workbook.sheetSize() : 0;
}
