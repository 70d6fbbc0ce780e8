#include "core/formats/csvformat.h"

#include <QLocale>

namespace {

bool startsFormula(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
           c == QLatin1Char('@');
}

// True when the value is a run of apostrophes (possibly none) followed by a formula sign.
bool formulaShaped(const QString &value)
{
    int i = 0;
    while (i < value.size() && value.at(i) == QLatin1Char('\''))
        ++i;
    return i < value.size() && startsFormula(value.at(i));
}

} // namespace

QChar CsvFormat::defaultDelimiter(const QLocale &locale)
{
    return locale.decimalPoint() == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

QString CsvFormat::protectFromFormula(const QString &value)
{
    return formulaShaped(value) ? QLatin1Char('\'') + value : value;
}

QString CsvFormat::unprotectFormula(const QString &field)
{
    if (field.startsWith(QLatin1Char('\'')) && formulaShaped(field))
        return field.mid(1);
    return field;
}

QString CsvFormat::field(const QString &value, QChar delimiter)
{
    QString text = protectFromFormula(value);
    const bool quoted = text.contains(delimiter) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
                        (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted)
        return text;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}
