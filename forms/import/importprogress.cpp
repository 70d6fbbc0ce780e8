#include "forms/import/importprogress.h"

#include "forms/import/importseams.h"

#include <QCoreApplication>

namespace {
// The bar runs to this many steps whatever the file's size.
constexpr int Steps = 1000;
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
}

BookImport::Progress ImportProgress::callback()
{
    return [this](qint64 done, qint64 total) {
        // setValue() of a window-modal dialog processes events, so Cancel is seen.
        m_dialog.setValue(total > 0 ? int(qMin(done, total) * Steps / total) : 0);
        ImportSeams::observeProgress(m_dialog, done, total);
        return !m_dialog.wasCanceled();
    };
}
