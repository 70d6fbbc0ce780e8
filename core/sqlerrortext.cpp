#include "core/sqlerrortext.h"

#include <QSqlError>
#include <QStringList>

QString sqlErrorText(const QSqlError &error)
{
    QStringList lines;
    for (const QString &part : {error.databaseText().trimmed(), error.driverText().trimmed()})
        if (!part.isEmpty())
            lines << part;
    return lines.isEmpty() ? error.text() : lines.join(QLatin1Char('\n'));
}
