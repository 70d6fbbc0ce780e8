#include "core/store/sqlerrortext.h"

#include "core/files/safefile.h"

#include <QSqlError>
#include <QStringList>

#include <sqlite3.h>

QString sqlErrorText(const QSqlError &error)
{
    // A full disk is said in plain words: SQLite's "database or disk is full" and the
    // driver's "Unable to fetch row" tell the user nothing more.
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    if (known && (code & 0xff) == SQLITE_FULL)
        return SafeFile::diskFull();
    QStringList lines;
    for (const QString &part : {error.databaseText().trimmed(), error.driverText().trimmed()})
        if (!part.isEmpty())
            lines << part;
    return lines.isEmpty() ? error.text() : lines.join(QLatin1Char('\n'));
}
