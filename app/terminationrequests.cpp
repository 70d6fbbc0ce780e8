#include "app/terminationrequests.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int signalPipe[2] = {-1, -1};
const int Signals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int SignalCount = sizeof(Signals) / sizeof(Signals[0]);
// What each signal did before; a signal ignored then (nohup, a background job) stays so.
struct sigaction previous[SignalCount];
bool taken[SignalCount] = {};

void onSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // Non-blocking: when the socket is full (EAGAIN) a request is already waiting.
    const ssize_t written = ::write(signalPipe[0], &byte, 1);
    (void)written;
    errno = savedErrno;
}

// Answers every box open, innermost first, as Escape would; false when one stays open.
bool closeBoxes()
{
    for (int guard = 0; guard < 64; ++guard) {
        QWidget *box = QApplication::activeModalWidget();
        // The progress of work under way has no answer: the work ends, then it closes.
        if (!box || qobject_cast<QProgressDialog *>(box))
            return true;
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
        else
            box->close();
        if (box->isVisible())
            box->hide();
    }
    return QApplication::activeModalWidget() == nullptr;
}

// The progress dialogs of work under way, shown or still waiting to show.
QList<QProgressDialog *> progressDialogs()
{
    QList<QProgressDialog *> found;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *progress = qobject_cast<QProgressDialog *>(window))
            found << progress;
    return found;
}

// Presses the Cancel (or Skip) of each work under way that has one: an import is rolled
// back, the backup of the closing window is left out. Work without one (a restore) runs to
// its end.
void stopWork()
{
    const QList<QProgressDialog *> dialogs = progressDialogs();
    for (QProgressDialog *progress : dialogs)
        if (!progress->wasCanceled() && progress->findChild<QAbstractButton *>())
            emit progress->canceled();
}

// How often a close waiting for work under way looks again.
constexpr int WaitForWorkMs = 20;
// A close is on its way: a further request only stops the work under way.
bool closing = false;

// Closes every other window, then `window` as the user would, and ends the program once it
// has; first waits, from the main loop, for the work under way, so nothing closes under it.
// Work that started after the request (an import queued behind a box) is cancelled too.
void closeOnceWorkEnded(const QPointer<QWidget> &window)
{
    closeBoxes();
    if (!progressDialogs().isEmpty()) {
        stopWork();
        QTimer::singleShot(WaitForWorkMs, qApp, [window] { closeOnceWorkEnded(window); });
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *other : windows)
        if (other != window && other->isVisible())
            other->close();
    if (!window) {
        closing = false;
        return;
    }
    // Closing again closes even when storing the edit failed once more.
    for (int attempt = 0; attempt < 2 && window && window->isVisible(); ++attempt)
        window->close();
    closing = false;
    if (!window || !window->isVisible())
        QCoreApplication::quit();
}

} // namespace

TerminationRequests::TerminationRequests(QObject *parent) : QObject(parent)
{
    if (signalPipe[0] >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationRequests::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < SignalCount; ++i) {
        taken[i] = sigaction(Signals[i], nullptr, &previous[i]) == 0
                   && previous[i].sa_handler != SIG_IGN
                   && sigaction(Signals[i], &action, nullptr) == 0;
    }
}

TerminationRequests::~TerminationRequests()
{
    if (!m_notifier)
        return;
    for (int i = 0; i < SignalCount; ++i) {
        if (taken[i])
            sigaction(Signals[i], &previous[i], nullptr);
        taken[i] = false;
    }
    delete m_notifier;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void TerminationRequests::readSignal()
{
    // However many signals came, they ask for one thing.
    char bytes[256];
    bool any = false;
    while (::read(signalPipe[1], bytes, sizeof bytes) > 0)
        any = true;
    if (!any)
        return;
    m_requested = true;
    emit requested();
}

bool TerminationRequests::isClosing()
{
    return closing;
}

void TerminationRequests::closeWindows(QWidget *mainWindow)
{
    stopWork();
    closeBoxes();
    // A box that comes up later (the rest of the start-up, a failure while closing) is
    // answered too, from whatever loop runs then.
    static QPointer<QTimer> sweeper;
    if (!sweeper) {
        sweeper = new QTimer(qApp);
        sweeper->setInterval(20);
        QObject::connect(sweeper, &QTimer::timeout, [] { closeBoxes(); });
        sweeper->start();
    }
    if (closing)
        return;
    closing = true;
    // The rest once the loops of the boxes have ended, so no code that showed a box runs on
    // under a window already closed.
    const QPointer<QWidget> window(mainWindow);
    QTimer::singleShot(0, qApp, [window] { closeOnceWorkEnded(window); });
}
