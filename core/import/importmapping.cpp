#include "core/import/importmapping.h"

#include "core/formats/csvformat.h"
#include "core/formats/exportcolumns.h"

#include <QRegularExpression>

namespace {

// Goodreads writes a review's line breaks as HTML tags.
const QRegularExpression &lineBreakTag()
{
    static const QRegularExpression tag(QStringLiteral("<br\\s*/?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    return tag;
}

} // namespace

ImportMapper::ImportMapper(const ImportMapping &mapping, bool authorsFromFile, bool workbook)
    : m_mapping(mapping), m_authorsFromFile(authorsFromFile),
      m_keepApostrophes(workbook || (mapping.format != ImportFormat::OwnExport &&
                                     mapping.format != ImportFormat::Captions))
{
}

QString ImportMapper::detailValue(const QString &field, bool workbook)
{
    return workbook ? field : CsvFormat::unprotectFormula(field);
}

QString ImportMapper::value(const QString &text, int field) const
{
    if (m_mapping.format != ImportFormat::Goodreads)
        return m_keepApostrophes ? text : CsvFormat::unprotectFormula(text);
    QString value = ImportFormats::stripSpreadsheetFormula(text);
    if (field == DescriptionField)
        value.replace(lineBreakTag(), QStringLiteral("\n"));
    // Goodreads writes 0 copies for a book whose copies nobody counted.
    if (field == AmountField && value.trimmed() == QLatin1String("0"))
        value.clear();
    return value;
}

ImportBook ImportMapper::book(const QStringList &fields) const
{
    ImportBook book;
    QString fallback[BookFieldCount];
    QString first;
    QStringList more;
    const QVector<ImportColumn> &columns = m_mapping.columns;
    for (int i = 0; i < columns.size() && i < fields.size(); ++i) {
        const ImportColumn &column = columns[i];
        switch (column.kind) {
        case ImportColumn::Field:
            if (book.values[column.field].isEmpty())
                book.values[column.field] = value(fields[i], column.field);
            break;
        case ImportColumn::FieldIfEmpty:
            if (fallback[column.field].isEmpty())
                fallback[column.field] = value(fields[i], column.field);
            break;
        case ImportColumn::Authors:
            if (!m_authorsFromFile)
                for (const QString &name : value(fields[i], -1).split(
                         QLatin1String(ExportColumns::AuthorsSeparator)))
                    if (!name.trimmed().isEmpty())
                        book.authors << name.trimmed();
            break;
        case ImportColumn::FirstAuthor:
            first = value(fields[i], -1).trimmed();
            break;
        case ImportColumn::MoreAuthors:
            for (const QString &name : value(fields[i], -1).split(QLatin1Char(',')))
                if (!name.trimmed().isEmpty())
                    more << name.trimmed();
            break;
        case ImportColumn::SourceId:
            book.sourceId = fields[i].trimmed().toLongLong(&book.hasSourceId);
            break;
        case ImportColumn::Skip:
            break;
        }
    }
    for (int f = 0; f < BookFieldCount; ++f)
        if (book.values[f].isEmpty())
            book.values[f] = fallback[f];
    if (!first.isEmpty())
        book.authors.prepend(first);
    book.authors << more;
    return book;
}

QStringList ImportMapper::leftOutColumns(const QStringList &header) const
{
    QStringList left;
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header[i].simplified();
        if (name.isEmpty())
            continue;
        if (m_mapping.columns.value(i).kind != ImportColumn::Skip)
            continue;
        if (ImportFormats::skippedOnPurpose(m_mapping.format, name))
            continue;
        left << name;
    }
    return left;
}
