#ifndef QUILLMERE_TERMINATIONREQUESTS_H
#define QUILLMERE_TERMINATIONREQUESTS_H

#include <QObject>

class QSocketNotifier;
class QWidget;

// SIGTERM, SIGHUP and SIGINT (a shutdown, a closed terminal, Ctrl+C) arrive as a signal of
// the event loop, so the window can close as the user would close it: storing the edit
// and letting go of the catalogue, instead of the process just ending. A signal that was
// ignored when the program started (nohup, a job in the background) stays ignored. Only
// one object takes them at a time.
//
// The handler only writes a byte into a non-blocking socket, so it never blocks: when the
// socket is full, a request is already waiting there. The event loop of a box reads it as
// well as the program's own, so a request is never parked behind a box.
class TerminationRequests : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequests(QObject *parent = nullptr);
    ~TerminationRequests() override;

    // False when the signals could not be taken (they then end the process as before).
    bool isListening() const { return m_notifier != nullptr; }
    // A request came.
    bool wasRequested() const { return m_requested; }

    // What a request does to the program's windows: the work under way is cancelled where
    // its progress has a Cancel or Skip (an import is rolled back), each box open is
    // answered as its Cancel (or its only button) would answer it; once the work has ended,
    // every other window closes, then `mainWindow` (when there is one yet) closes as the user
    // would close it, and the program ends once it has. A request while that close runs
    // only cancels the work under way: it skips the closing backup.
    static void closeWindows(QWidget *mainWindow);
    // A close a request asked for is on its way (waiting for work, or closing).
    static bool isClosing();

signals:
    void requested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_requested = false;
};

#endif
