#include "forms/print/printprogress.h"

#include "forms/print/printdialogseam.h"

#include <QCoreApplication>
#include <QLocale>

namespace {
// How long a step may keep the event loop waiting.
constexpr qint64 EventInterval = 100;
} // namespace

PrintProgress::PrintProgress(QWidget *parent, const bool *stop)
    : m_dialog(QString(), QCoreApplication::translate("PrintProgress", "Cancel"), 0, 1, parent),
      m_stop(stop)
{
    if (parent)
        m_dialog.setWindowTitle(parent->windowTitle());
    // The catalogue stays as it is while its report is read: the main window waits too.
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setMinimumDuration(500);
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
    m_dialog.setValue(0);
    m_sinceEvents.start();
}

bool PrintProgress::step(const QString &text, int done, int total)
{
    const bool observed = PrintDialogSeam::observingProgress();
    if (observed || m_sinceEvents.elapsed() >= EventInterval) {
        const QLocale locale;
        m_dialog.setLabelText(text.arg(locale.toString(done), locale.toString(total)));
        m_dialog.setMaximum(qMax(total, 1));
        m_dialog.setValue(qMin(done, total));
        PrintDialogSeam::observeProgress(m_dialog, done, total);
        QCoreApplication::processEvents();
        m_sinceEvents.restart();
    }
    return !m_dialog.wasCanceled() && !(m_stop && *m_stop);
}
