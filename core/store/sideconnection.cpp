#include "core/store/sideconnection.h"

#include "core/store/sqlerrortext.h"
#include <QAtomicInt>
#include <QSqlError>

namespace {
QAtomicInt connectionCount;
}

SideConnection::SideConnection(const QString &path, Mode mode, int busyTimeoutMs,
                               const QString &more)
    : m_name(QStringLiteral("quillmere_side_%1").arg(connectionCount.fetchAndAddRelaxed(1)))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (mode == ReadOnly)
        options += QLatin1String(";QSQLITE_OPEN_READONLY");
    if (!more.isEmpty())
        options += QLatin1Char(';') + more;
    m_db.setConnectOptions(options);
    m_open = m_db.open();
}

SideConnection::~SideConnection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString SideConnection::errorText() const
{
    return sqlErrorText(m_db.lastError());
}
