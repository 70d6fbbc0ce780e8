#ifndef QUILLMERE_TERMINATIONREQUESTS_H
#define QUILLMERE_TERMINATIONREQUESTS_H

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (a shutdown, a closed terminal, Ctrl+C) arrive as a signal of
// the event loop, so the window can close as the user would close it: storing the edit
// and letting go of the catalogue, instead of the process just ending. A signal that was
// ignored when the program started (nohup, a job in the background) stays ignored. Only
// one object takes them at a time.
class TerminationRequests : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequests(QObject *parent = nullptr);
    ~TerminationRequests() override;

    // False when the signals could not be taken (they then end the process as before).
    bool isListening() const { return m_notifier != nullptr; }

signals:
    void requested();

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

#endif
