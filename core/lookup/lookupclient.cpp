#include "core/lookup/lookupclient.h"

#include "core/lookup/lookupprovider.h"
#include "core/settings/maker.h"

#include <QHostAddress>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameService(const QUrl &base, const QUrl &target)
{
    return base.scheme() == target.scheme() && base.host().compare(target.host(), Qt::CaseInsensitive) == 0 &&
           defaultPort(base) == defaultPort(target);
}

} // namespace

// One request, from its wait for the service's interval to its one answer.
class LookupClient::Request : public QObject
{
public:
    Request(LookupClient *client, const QString &service, const QUrl &base, const QUrl &url,
            QObject *context, std::function<void(const Fetched &)> done)
        : QObject(client), m_client(client), m_service(service), m_base(base), m_url(url),
          m_context(context), m_done(std::move(done))
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QString seconds = QLocale().toString(m_client->m_timeout / 1000.0, 'g', 3);
            fail(LookupClient::tr("No answer from %1 within %2 s").arg(m_service, seconds));
        });
    }

    QObject *context() const { return m_context; }

    // Sends now, or waits until the service's last request is an interval old.
    void send()
    {
        if (m_ended)
            return;
        const qint64 now = m_client->m_clock.nsecsElapsed();
        const auto last = m_client->m_lastSent.constFind(m_service);
        const qint64 free = last == m_client->m_lastSent.constEnd() ? now : *last + qint64(m_client->m_interval) * 1000000;
        if (now < free) {
            QTimer::singleShot(int((free - now + 999999) / 1000000), Qt::PreciseTimer, this, [this] { send(); });
            return;
        }
        m_client->m_lastSent.insert(m_service, now);
        QNetworkRequest request(m_url);
        request.setHeader(QNetworkRequest::UserAgentHeader, LookupClient::userAgent());
        request.setRawHeader("Accept", "application/json");
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        request.setMaximumRedirectsAllowed(5);
        m_reply = m_client->m_network->get(request);
        m_reply->setReadBufferSize(256 * 1024);
        connect(m_reply, &QNetworkReply::readyRead, this, &Request::read);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, &Request::checkLength);
        connect(m_reply, &QNetworkReply::redirected, this, &Request::redirected);
        connect(m_reply, &QNetworkReply::finished, this, &Request::finished);
        m_timer.start(m_client->m_timeout);
        emit m_client->requestSent(m_service, m_url);
    }

    // Ends without an answer and without calling back.
    void drop()
    {
        m_ended = true;
        stop();
    }

    // Reports a failure that came before anything was sent.
    void failLater(const QString &error)
    {
        QTimer::singleShot(0, this, [this, error] { fail(error); });
    }

private:
    void read()
    {
        if (m_ended)
            return;
        m_body += m_reply->read(LookupProvider::MaximumBody + 1 - m_body.size());
        if (m_body.size() > LookupProvider::MaximumBody)
            fail(tooLarge());
    }

    void checkLength()
    {
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (!m_ended && length.isValid() && length.toLongLong() > LookupProvider::MaximumBody &&
            m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200)
            fail(tooLarge());
    }

    void redirected(const QUrl &target)
    {
        const QUrl resolved = m_reply->url().resolved(target);
        if (sameService(m_base, resolved) && LookupClient::allowedAddress(resolved))
            emit m_reply->redirectAllowed();
        else
            fail(LookupClient::tr("%1 sent the request on to another address (%2), which was not followed")
                     .arg(m_service, resolved.host().isEmpty() ? resolved.toString() : resolved.host()));
    }

    void finished()
    {
        if (m_ended)
            return;
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() != 200) {
            const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            fail(LookupClient::tr("%1 answered with an error (%2)")
                     .arg(m_service, (QString::number(status.toInt()) + QLatin1Char(' ') + reason).trimmed()));
            return;
        }
        if (m_reply->error() != QNetworkReply::NoError) {
            fail(LookupClient::tr("%1 cannot be reached (%2)").arg(m_service, m_reply->errorString()));
            return;
        }
        read();
        if (m_ended)
            return;
        finish(Fetched{true, m_body, QString()});
    }

    QString tooLarge() const
    {
        return LookupClient::tr("The answer from %1 is larger than 2 MB and was not read").arg(m_service);
    }

    void fail(const QString &error) { finish(Fetched{false, QByteArray(), error}); }

    void finish(const Fetched &fetched)
    {
        if (m_ended)
            return;
        m_ended = true;
        stop();
        if (m_context)
            m_done(fetched);
    }

    void stop()
    {
        m_timer.stop();
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
            m_reply = nullptr;
        }
        deleteLater();
    }

    LookupClient *m_client;
    QString m_service;
    QUrl m_base;
    QUrl m_url;
    QPointer<QObject> m_context;
    std::function<void(const Fetched &)> m_done;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QByteArray m_body;
    bool m_ended = false;
};

LookupClient::LookupClient(QObject *parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_clock.start();
}

LookupClient::~LookupClient() = default;

void LookupClient::setTimeout(int milliseconds)
{
    m_timeout = milliseconds;
}

void LookupClient::setMinimumInterval(int milliseconds)
{
    m_interval = milliseconds;
}

QString LookupClient::userAgent()
{
    return QLatin1String("Quillmere/") + Maker::version();
}

bool LookupClient::allowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QHostAddress host(url.host());
    return url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           (!host.isNull() && host.isLoopback());
}

void LookupClient::fetch(const QString &service, const QUrl &base, const QUrl &url, QObject *context,
                         std::function<void(const Fetched &)> done)
{
    auto *request = new Request(this, service, base, url, context, std::move(done));
    if (!allowedAddress(url)) {
        request->failLater(tr("The address of %1 is not a secure one (%2): nothing was sent")
                               .arg(service, url.toString(QUrl::RemoveQuery)));
        return;
    }
    request->send();
}

void LookupClient::cancel(QObject *context)
{
    for (QObject *child : children()) {
        auto *request = dynamic_cast<Request *>(child);
        if (request && request->context() == context)
            request->drop();
    }
}
