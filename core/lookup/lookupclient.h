#ifndef QUILLMERE_LOOKUPCLIENT_H
#define QUILLMERE_LOOKUPCLIENT_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// One request's end: the body, or the sentence that says why there is none.
struct Fetched
{
    bool ok = false;
    QByteArray body;
    QString error;
};

// The one way the program asks the network, for every service alike. It asks HTTPS
// addresses only (plain HTTP only on this computer's loopback, where the tests' servers
// listen), names itself "Quillmere/<version>", waits at most 10 s for an answer, asks each
// service at most once a second, reads at most 2 MB of a body, follows a redirect only
// within the service's own address, and turns every failure into a sentence.
class LookupClient : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeout = 10000;    // ms
    static constexpr int DefaultInterval = 1000;    // ms between two requests to one service

    explicit LookupClient(QObject *parent = nullptr);
    ~LookupClient() override;

    // Shorter waits for the tests.
    void setTimeout(int milliseconds);
    void setMinimumInterval(int milliseconds);

    // Asks `url` for the service named `service`, whose address is `base`. `done` runs
    // once, from the event loop, unless `context` is gone or cancel(context) was called.
    void fetch(const QString &service, const QUrl &base, const QUrl &url, QObject *context,
               std::function<void(const Fetched &)> done);
    // Drops the requests made for `context`; their `done` never runs.
    void cancel(QObject *context);

    // HTTPS, or plain HTTP to 127.0.0.1, ::1 or localhost.
    static bool allowedAddress(const QUrl &url);
    static QString userAgent();

signals:
    // A request left for the network (after any wait the service's interval asked for).
    void requestSent(const QString &service, const QUrl &url);

private:
    class Request;
    friend class Request;

    QNetworkAccessManager *m_network;
    int m_timeout = DefaultTimeout;
    int m_interval = DefaultInterval;
    QElapsedTimer m_clock;
    QHash<QString, qint64> m_lastSent; // service -> when its last request left (ns of m_clock)
};

#endif
