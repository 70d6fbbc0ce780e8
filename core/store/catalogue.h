#ifndef QUILLMERE_CATALOGUE_H
#define QUILLMERE_CATALOGUE_H

#include "core/store/cataloguefailure.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

// Opens the catalogue file qmrmain.db in the working directory on the default
// QSQLITE connection for the lifetime of one operation and closes it again.
// Queries made on it must go out of scope before it does.
//
// One made while the connection is already open shares it and leaves the closing to the
// first. A user action that runs several operations in a row holds one for its whole
// length, so they share one opening instead of each opening the file and reading its
// schema anew; one that fails to open leaves each operation to try for itself, as usual.
class CatalogueConnection
{
public:
    static const char *const FileName;

    CatalogueConnection();
    ~CatalogueConnection();
    CatalogueConnection(const CatalogueConnection &) = delete;
    CatalogueConnection &operator=(const CatalogueConnection &) = delete;

    bool isOpen() const { return m_open; }
    QSqlDatabase database() const { return m_db; }
    QString errorText() const;

    // Driver options for every later open (for example a short busy timeout in a test).
    static void setConnectOptions(const QString &options);
    // Whether the program's connection to the catalogue is open now (inside an operation).
    static bool anyOpen();

private:
    QSqlDatabase m_db;
    bool m_open = false;
    bool m_ownsOpen = false;
};

// True when a status query on "qmrmain.db" succeeds.
bool DatabaseFileExists();

// Creates the file and the four tables of an empty catalogue, with their indexes and the
// stamp of the current schema. Returns what failed, in order, for the caller to show.
QVector<CatalogueFailure> CreateDatabase();

// Gives an existing catalogue the indexes it lacks: the detail tables' on id_m and the
// books' short texts. Silent: a catalogue that is read-only, locked, incomplete or not a
// database is left exactly as it is, and so is one of a newer release. Runs on a connection of its own (not inside another
// operation), since it stops the connection from waiting for locks.
void AddIndexes();

#endif
