#include "forms/import/importprogress.h"

#include "forms/import/importseams.h"

#include <QCoreApplication>

namespace {
// The bar runs to this many steps whatever the file's size.
constexpr int Steps = 1000;
// How long a step may keep the event loop waiting.
constexpr qint64 EventInterval = 50;
} // namespace

ImportProgress::ImportProgress(QWidget *parent, const QString &label)
    : m_dialog(label, QCoreApplication::translate("ImportProgress", "Cancel"), 0, Steps, parent)
{
    m_dialog.setWindowTitle(QCoreApplication::translate("ImportProgress", "QMR - Import"));
    m_dialog.setWindowModality(Qt::WindowModal);
    m_dialog.setMinimumDuration(500);
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
    m_dialog.setValue(0);
    m_sinceEvents.start();
}

BookImport::Progress ImportProgress::callback()
{
    return [this](qint64 done, qint64 total) {
        m_dialog.setValue(total > 0 ? int(qMin(done, total) * Steps / total) : 0);
        ImportSeams::observeProgress(m_dialog, done, total);
        if (m_sinceEvents.elapsed() >= EventInterval) {
            // Until the dialog shows, nothing of the user's reaches the window under it.
            QCoreApplication::processEvents(m_dialog.isVisible() ? QEventLoop::AllEvents
                                                                 : QEventLoop::ExcludeUserInputEvents);
            m_sinceEvents.restart();
        }
        return !m_dialog.wasCanceled();
    };
}
