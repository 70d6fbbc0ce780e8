#ifndef QUILLMERE_SIDECONNECTION_H
#define QUILLMERE_SIDECONNECTION_H

#include <QSqlDatabase>
#include <QString>

// A QSQLITE connection of its own on one file, apart from the window's default connection,
// for the length of one backup, restore or export. Each gets a unique name, so several can
// be open at once and one can live in a worker thread. Queries made on it must go out of
// scope before it does.
class SideConnection
{
public:
    enum Mode { ReadOnly, ReadWrite };
    // How long a backup waits for another program's write lock; the import waits as long.
    static constexpr int BusyTimeoutMs = 3000;
    // Read-only opening never creates a missing file.
    // `options`: more of QSQLITE's connect options, ";"-separated.
    SideConnection(const QString &path, Mode mode, int busyTimeoutMs = BusyTimeoutMs,
                   const QString &options = QString());
    ~SideConnection();
    SideConnection(const SideConnection &) = delete;
    SideConnection &operator=(const SideConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase database() const { return m_db; }
    QString errorText() const;

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};

#endif
