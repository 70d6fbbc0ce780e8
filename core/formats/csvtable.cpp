#include "core/formats/csvtable.h"

#include "core/formats/csvformat.h"

namespace CsvTable {

namespace {

void appendRow(QString &text, const QStringList &fields, QChar delimiter)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            text += delimiter;
        text += CsvFormat::field(fields.at(i), delimiter);
    }
    text += QLatin1String("\r\n");
}

} // namespace

QByteArray write(const QStringList &header, const QVector<QStringList> &rows, QChar delimiter)
{
    QString text;
    appendRow(text, header, delimiter);
    for (const QStringList &row : rows)
        appendRow(text, row, delimiter);
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace CsvTable
