#ifndef QUILLMERE_CATALOGUESTAMP_H
#define QUILLMERE_CATALOGUESTAMP_H

#include <QString>

// Identifies one state of the catalogue file: the file itself (device and inode) and
// SQLite's file change counter, which every committed write transaction advances. Two
// equal valid stamps mean nobody wrote the catalogue in between, so what was read from it
// is still exact. A file that is missing, is not a database or runs in WAL mode (where
// the counter does not move) gives an invalid stamp, which equals nothing. A file put in
// the catalogue's place (a restore, a sync tool) is another file, whatever its counter.
//
// The header is read through one descriptor that stays open: on POSIX, closing any
// descriptor of a file drops every lock the process holds on it, SQLite's included, so a
// stamp may be read at any moment, inside a write transaction too. Only a descriptor of a
// file that is no longer the catalogue is closed, and only while the program's connection
// is closed.
class CatalogueStamp
{
public:
    static CatalogueStamp read();

    bool isValid() const { return m_valid; }
    // Both stamps are of the same file (valid or not, as long as the file was there).
    bool sameFile(const CatalogueStamp &other) const
    {
        return m_device == other.m_device && m_inode == other.m_inode && m_inode != 0;
    }
    bool operator==(const CatalogueStamp &other) const
    {
        return m_valid && other.m_valid && sameFile(other) && m_counter == other.m_counter;
    }
    bool operator!=(const CatalogueStamp &other) const { return !(*this == other); }

    // The stamp as text, to keep beside a copy of the file ("" when invalid).
    QString key() const;

private:
    bool m_valid = false;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    quint32 m_counter = 0;
};

#endif
