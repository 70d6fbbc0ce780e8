#ifndef QUILLMERE_IMPORTPROGRESS_H
#define QUILLMERE_IMPORTPROGRESS_H

#include "core/import/bookimport.h"

#include <QElapsedTimer>
#include <QProgressDialog>

// The progress of an import or of the preview's count, with Cancel. It shows only when
// the work takes longer than about half a second. Each call lets the event loop turn now
// and then, shown or not and whether the bar moved or not, so Cancel and a termination
// request are heard at once.
class ImportProgress
{
public:
    ImportProgress(QWidget *parent, const QString &label);
    // For BookImport::run and count: false once Cancel was pressed.
    BookImport::Progress callback();

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
};

#endif
