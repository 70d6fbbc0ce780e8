#ifndef QUILLMERE_CATALOGUECHANGES_H
#define QUILLMERE_CATALOGUECHANGES_H

#include "core/store/cataloguestamp.h"

#include <QObject>

// Tells the windows that show what the catalogue holds (the Loans window) that the program
// itself wrote to it, so they read it again; another program's writes are found by the
// catalogue's stamp when such a window comes to the front.
class CatalogueChanges : public QObject
{
    Q_OBJECT

public:
    static CatalogueChanges *instance();

    // One write transaction of the program's: the stamps at its start (under the lock) and
    // end, and whether nobody else wrote in between (known only for writes that keep the
    // books list's cache; otherwise false).
    struct Write
    {
        CatalogueStamp before;
        CatalogueStamp after;
        bool alone = false;
    };

    // A write transaction of the program's ended (committed or not).
    void noteWrite() { noteWrite(Write()); }
    void noteWrite(const Write &write)
    {
        m_last = write;
        emit written();
    }
    // The last one, so a window that knows what the write changed can mend what it shows
    // instead of reading everything again.
    const Write &lastWrite() const { return m_last; }

signals:
    void written();

private:
    CatalogueChanges() = default;
    Write m_last;
};

#endif
