#ifndef QUILLMERE_CATALOGUEINSTANCE_H
#define QUILLMERE_CATALOGUEINSTANCE_H

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QLocalServer;
class QWidget;

// One window per catalogue, whatever way leads to its file. The program that opens the
// window holds, for the window's whole life, a lock file beside the catalogue's file (links
// followed), and a second one named after the file's device and inode in the temporary
// folder, so a hard link in another folder meets it too; for each it listens on a local
// socket named after the same key. A second start on the same catalogue finds a lock taken,
// asks its holder through the socket to bring its window forward, and opens nothing.
//
// On a first start the file is not there yet: the lock beside it holds the catalogue until
// the window has made the file, and the identity lock is taken then (holdMadeFile).
//
// A lock left by a program that died is taken over: its process is gone, or its PID now
// belongs to another process (even another Quillmere), which the flock every holder keeps
// on the lock file tells. When a lock cannot be made at all, or its holder does not answer
// within a few seconds, the window opens as it always did: a catalogue is never kept from
// opening.
class CatalogueInstance : public QObject
{
    Q_OBJECT

public:
    // The lock file's name beside qmrmain.db.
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
    // Once the window has made the catalogue's file: holds it by its identity too.
    void holdMadeFile();
    bool holdsCatalogue() const;

    // From now on a second start brings `window` forward.
    void bringsForward(QWidget *window);
    // Shows `window`, no longer minimised, raised above the others and active.
    static void bringForward(QWidget *window);

    // The catalogue's file for a start in `folder`: links followed (to a file not there yet
    // too), its folder's path canonical.
    static QString catalogueFile(const QString &folder);
    // The lock beside that file and the socket of its holder.
    static QString lockFilePath(const QString &folder);
    static QString serverName(const QString &folder);
    // The lock and the socket named after the file's device and inode; empty while the file
    // is missing.
    static QString fileLockPath(const QString &folder);
    static QString fileServerName(const QString &folder);

signals:
    // A second start on this catalogue asked for the window.
    void forwardRequested();

private:
    class Key;

    void answerRequests(QLocalServer *server);

    QString m_folder;
    std::vector<std::unique_ptr<Key>> m_keys;
};

#endif
