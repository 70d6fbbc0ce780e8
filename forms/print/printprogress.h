#ifndef QUILLMERE_PRINTPROGRESS_H
#define QUILLMERE_PRINTPROGRESS_H

#include <QElapsedTimer>
#include <QProgressDialog>

// The progress of writing or printing a report, with Cancel. Each step lets the event loop
// turn now and then (about ten times a second), so the window repaints, Cancel is seen and
// a termination signal is handled while a long report is written or printed.
class PrintProgress
{
public:
    // `stop` is set by the caller when the print options dialog closes meanwhile.
    PrintProgress(QWidget *parent, const bool *stop);

    // `text` holds %1 (done) and %2 (total), shown as numbers of the user's language. False
    // once Cancel was pressed or the dialog closed: the work stops.
    bool step(const QString &text, int done, int total);

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceEvents;
    const bool *m_stop;
};

#endif
