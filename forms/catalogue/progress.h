#ifndef QUILLMERE_PROGRESS_H
#define QUILLMERE_PROGRESS_H

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Runs `work` in a thread of its own while the window waits; when it takes longer than about
// half a second a progress dialog says what is going on. The work must not touch widgets
// and uses connections of its own (SideConnection).
void runWithProgress(QWidget *parent, const QString &label, const std::function<void()> &work);

// What a work that can be stopped and the window tell each other across threads.
class WorkProgress
{
public:
    // From the work: how far it is. False once it was asked to stop.
    bool report(qint64 done, qint64 total);
    bool stopRequested() const { return m_stop; }

    // From the window.
    void requestStop() { m_stop = true; }
    // Per mille done, or -1 while the work has not said.
    int perMille() const;

    // Called by report() in the work's thread before it answers (tests slow the work with it).
    using Pause = std::function<void(const WorkProgress &progress)>;
    static void setPause(Pause pause);

private:
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{-1};
    std::atomic<bool> m_stop{false};
};

// As above, with a bar and a button `stopText` (Cancel, Skip) that asks the work to stop.
// The dialog is modal to the whole application, so only the button takes input meanwhile.
void runWithProgress(QWidget *parent, const QString &label, const QString &stopText,
                     const std::function<void(WorkProgress &progress)> &work);

#endif
