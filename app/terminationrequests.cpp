#include "app/terminationrequests.h"

#include <QSocketNotifier>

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
    const char byte = 1;
    const ssize_t written = ::write(signalPipe[0], &byte, 1);
    (void)written; // a full pipe already holds a request
}

} // namespace

TerminationRequests::TerminationRequests(QObject *parent) : QObject(parent)
{
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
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
    char byte;
    if (::read(signalPipe[1], &byte, 1) == 1)
        emit requested();
}
