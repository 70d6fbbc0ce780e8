#ifndef QUILLMERE_CATALOGUEINSTANCE_H
#define QUILLMERE_CATALOGUEINSTANCE_H

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

// One window per catalogue. The program that opens the window holds a lock file beside the
// catalogue for the window's whole life and listens on a local socket named after the
// catalogue's folder. A second start on the same catalogue finds the lock taken, asks the
// holder through the socket to bring its window forward, and opens nothing.
//
// A lock left by a program that died is taken over: its process is gone, or its PID now
// belongs to another process (even another Quillmere), which the flock every holder keeps
// on the lock file tells. When the lock
// cannot be made at all, or its holder does not answer within a few seconds, the window
// opens as it always did: a catalogue is never kept from opening.
class CatalogueInstance : public QObject
{
    Q_OBJECT

public:
    // The lock file, beside qmrmain.db.
    static const char *const LockFileName;
    // How long a second start keeps asking a holder that does not answer yet (it may still
    // be starting), in milliseconds.
    static constexpr int HolderWait = 4000;

    // The catalogue in `folder`; by default the working directory, where the program keeps it.
    explicit CatalogueInstance(const QString &folder = QString(), QObject *parent = nullptr);
    ~CatalogueInstance() override;

    // True when this process is to open the window: it now holds the catalogue, or could not
    // find out who does. False when the window that holds it was asked to come forward.
    bool claim();
    bool holdsCatalogue() const { return m_lock.isLocked(); }

    // From now on a second start brings `window` forward.
    void bringsForward(QWidget *window);
    // Shows `window`, no longer minimised, raised above the others and active.
    static void bringForward(QWidget *window);

    // The same for every path to the folder (links resolved).
    static QString lockFilePath(const QString &folder);
    static QString serverName(const QString &folder);

signals:
    // A second start on this catalogue asked for the window.
    void forwardRequested();

private:
    void listen();
    void answerRequests();
    bool askHolder(int waitMs) const;

    QString m_serverName;
    QString m_lockPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
};

#endif
