#ifndef QUILLMERE_CATALOGUECHANGES_H
#define QUILLMERE_CATALOGUECHANGES_H

#include <QObject>

// Tells the windows that show what the catalogue holds (the Loans window) that the program
// itself wrote to it, so they read it again; another program's writes are found by the
// catalogue's stamp when such a window comes to the front.
class CatalogueChanges : public QObject
{
    Q_OBJECT

public:
    static CatalogueChanges *instance();

    // A write transaction of the program's ended (committed or not).
    void noteWrite() { emit written(); }

signals:
    void written();

private:
    CatalogueChanges() = default;
};

#endif
