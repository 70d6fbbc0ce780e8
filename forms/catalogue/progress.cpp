#include "forms/catalogue/progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace {

// The bar runs to this many steps whatever the work's size.
constexpr int Steps = 1000;
// How often the bar reads how far the work is.
constexpr int RefreshMs = 100;

WorkProgress::Pause &pause()
{
    static WorkProgress::Pause hook;
    return hook;
}

} // namespace

void runWithProgress(QWidget *parent, const QString &label, const std::function<void()> &work)
{
    QProgressDialog progress(label, QString(), 0, 0, parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setValue(0);
    QThread *thread = QThread::create(work);
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Input to the window waits; the progress dialog still paints.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
}

bool WorkProgress::report(qint64 done, qint64 total)
{
    m_done = done;
    m_total = total;
    if (pause())
        pause()(*this);
    return !m_stop;
}

int WorkProgress::perMille() const
{
    const qint64 total = m_total;
    if (total < 0)
        return -1;
    return total > 0 ? int(qBound<qint64>(0, m_done, total) * Steps / total) : 0;
}

void WorkProgress::setPause(Pause hook)
{
    pause() = std::move(hook);
}

void runWithProgress(QWidget *parent, const QString &label, const QString &stopText,
                     const std::function<void(WorkProgress &progress)> &work)
{
    QProgressDialog dialog(label, stopText, 0, Steps, parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(500);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setValue(0);
    WorkProgress progress;
    // Escape, closing the dialog and its button all end in canceled().
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&progress] { progress.requestStop(); });
    QThread *thread = QThread::create([&work, &progress] { work(progress); });
    bool finished = false;
    QObject::connect(thread, &QThread::finished, &dialog, [&finished] { finished = true; });
    QTimer refresh;
    refresh.setInterval(RefreshMs);
    QObject::connect(&refresh, &QTimer::timeout, &dialog, [&dialog, &progress] {
        const int value = progress.perMille();
        if (value >= 0 && !progress.stopRequested())
            dialog.setValue(qMin(value, Steps - 1));
    });
    refresh.start();
    thread->start();
    // Until the dialog shows, input to the windows waits as it does above; once it shows,
    // its modality keeps input from every other window and its button can be pressed.
    while (!finished)
        QCoreApplication::processEvents(dialog.isVisible()
                                            ? QEventLoop::WaitForMoreEvents
                                            : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    delete thread;
}
