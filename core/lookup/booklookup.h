#ifndef QUILLMERE_BOOKLOOKUP_H
#define QUILLMERE_BOOKLOOKUP_H

#include "core/lookup/foundbook.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QUrl>

class LookupClient;
class LookupProvider;
struct Fetched;

// How one lookup ended.
struct LookupOutcome
{
    enum Status { Found, NotFound, Failed, Off };
    Status status = Off;
    FoundBook book;       // when found
    QString text;         // what the user reads when nothing was found
    QStringList failures; // a sentence per service that failed
};
Q_DECLARE_METATYPE(LookupOutcome)

// Looks one ISBN up: the services the user's settings tick, in their order, until one knows
// the book. Every lookup of the program starts here, so the rule holds everywhere: with
// lookup off, or no service ticked, nothing is sent; only the ISBN is.
class BookLookup : public QObject
{
    Q_OBJECT

public:
    explicit BookLookup(LookupClient *client, QObject *parent = nullptr);
    ~BookLookup() override;

    // Starts a lookup with the settings as they are now; finished() follows once, from the
    // event loop. A lookup still running is cancelled first.
    void start(const QString &isbn);
    // Stops the running lookup; finished() does not follow.
    void cancel();
    bool isRunning() const { return m_running; }

    static QString offText();
    static QString notFoundText();

signals:
    void finished(const LookupOutcome &outcome);

private:
    void askNext();
    void answered(const Fetched &fetched);
    void nextService();
    void end(LookupOutcome outcome);
    void endLater(LookupOutcome outcome);

    LookupClient *m_client;
    QList<const LookupProvider *> m_services;
    int m_service = 0;
    QList<QUrl> m_urls;
    int m_url = 0;
    QString m_isbn;
    QStringList m_failures;
    bool m_running = false;
    quint64 m_generation = 0; // tells a late answer of an earlier lookup apart
};

#endif
