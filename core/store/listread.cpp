#include "core/store/listread.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace ListReads {

namespace {

const char *const BusyTimeoutSql = "PRAGMA busy_timeout";
const char *const SetBusyTimeoutSql = "PRAGMA busy_timeout = %1";

// When the catalogue was last found busy; invalid when it was not, or a read got through
// since. The list's reads all run on the window's thread.
QElapsedTimer &lastBusy()
{
    static QElapsedTimer timer;
    return timer;
}

} // namespace

ListRead noted(int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        lastBusy().invalidate();
        return ListRead::Done;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        lastBusy().start();
        return ListRead::Busy;
    default:
        return ListRead::Failed;
    }
}

ListRead noted(const QSqlError &error)
{
    if (!error.isValid())
        return noted(SQLITE_OK);
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    return noted(known ? code : SQLITE_ERROR);
}

bool prepare(QSqlQuery &query, const QString &sql)
{
    query.setForwardOnly(true);
    if (query.prepare(sql))
        return true;
    noted(query.lastError());
    return false;
}

bool waitsForLocks()
{
    return !lastBusy().isValid() || lastBusy().hasExpired(QuietMs);
}

void forget()
{
    lastBusy().invalidate();
}

LockWait::LockWait(const QSqlDatabase &db, bool wait) : m_db(db)
{
    if (wait || !m_db.isOpen())
        return;
    // A pragma of the connection: it needs no lock and reads no schema.
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(BusyTimeoutSql)) || !query.next())
        return;
    const int previous = query.value(0).toInt();
    query.finish();
    if (query.exec(QString::fromLatin1(SetBusyTimeoutSql).arg(0)))
        m_previousMs = previous;
}

LockWait::~LockWait()
{
    if (m_previousMs < 0 || !m_db.isOpen())
        return;
    QSqlQuery query(m_db);
    query.exec(QString::fromLatin1(SetBusyTimeoutSql).arg(m_previousMs));
}

} // namespace ListReads
