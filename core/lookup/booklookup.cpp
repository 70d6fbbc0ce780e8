#include "core/lookup/booklookup.h"

#include "core/lookup/lookupclient.h"
#include "core/lookup/lookupprovider.h"
#include "core/lookup/lookupservices.h"
#include "core/lookup/lookupsettings.h"
#include "core/model/isbn.h"

#include <QTimer>

BookLookup::BookLookup(LookupClient *client, QObject *parent) : QObject(parent), m_client(client)
{
    qRegisterMetaType<LookupOutcome>();
}

BookLookup::~BookLookup()
{
    cancel();
}

QString BookLookup::offText()
{
    return tr("Online lookup is off");
}

QString BookLookup::notFoundText()
{
    return tr("Not found in any service");
}

void BookLookup::start(const QString &isbn)
{
    cancel();
    ++m_generation;
    m_running = true;
    m_services.clear();
    m_failures.clear();
    m_service = 0;
    const LookupSettings settings = LookupSettings::load();
    for (const QString &id : settings.chosen())
        if (const LookupProvider *service = LookupServices::find(id))
            m_services << service;
    LookupOutcome outcome;
    if (!settings.enabled) {
        outcome.text = offText();
        endLater(outcome);
        return;
    }
    if (m_services.isEmpty()) {
        outcome.text = tr("No service is ticked for online lookup");
        endLater(outcome);
        return;
    }
    m_isbn = Isbn::normalised(isbn);
    bool digits = m_isbn.size() == 13;
    for (const QChar c : qAsConst(m_isbn))
        digits = digits && c.isDigit();
    if (!digits) {
        outcome.status = LookupOutcome::Failed;
        outcome.text = isbn.trimmed().isEmpty() ? tr("The book has no ISBN to look up")
                                                : tr("\"%1\" is not an ISBN").arg(isbn.trimmed());
        endLater(outcome);
        return;
    }
    m_urls = m_services.first()->requests(m_services.first()->base(), m_isbn);
    m_url = 0;
    askNext();
}

void BookLookup::cancel()
{
    m_client->cancel(this);
    m_running = false;
}

void BookLookup::askNext()
{
    if (m_url >= m_urls.size()) {
        nextService();
        return;
    }
    const LookupProvider *service = m_services.at(m_service);
    m_client->fetch(service->name(), service->base(), m_urls.at(m_url), this,
                    [this](const Fetched &fetched) { answered(fetched); });
}

void BookLookup::answered(const Fetched &fetched)
{
    if (!m_running)
        return;
    const LookupProvider *service = m_services.at(m_service);
    if (!fetched.ok) {
        m_failures << fetched.error;
        nextService();
        return;
    }
    const LookupProvider::Parsed parsed = service->parse(fetched.body);
    switch (parsed.answer) {
    case LookupProvider::Answer::Found: {
        LookupOutcome outcome;
        outcome.status = LookupOutcome::Found;
        outcome.book = parsed.book;
        outcome.failures = m_failures;
        end(outcome);
        return;
    }
    case LookupProvider::Answer::NotFound:
        ++m_url;
        askNext();
        return;
    case LookupProvider::Answer::TooLarge:
        m_failures << LookupClient::tr("The answer from %1 is larger than 2 MB and was not read").arg(service->name());
        break;
    case LookupProvider::Answer::Unreadable:
        m_failures << tr("%1 sent an answer that could not be read").arg(service->name());
        break;
    }
    nextService();
}

void BookLookup::nextService()
{
    ++m_service;
    if (m_service < m_services.size()) {
        const LookupProvider *service = m_services.at(m_service);
        m_urls = service->requests(service->base(), m_isbn);
        m_url = 0;
        askNext();
        return;
    }
    LookupOutcome outcome;
    outcome.failures = m_failures;
    if (m_failures.isEmpty()) {
        outcome.status = LookupOutcome::NotFound;
        outcome.text = notFoundText();
    } else {
        outcome.status = LookupOutcome::Failed;
        outcome.text = m_failures.join(QLatin1Char('\n'));
    }
    end(outcome);
}

void BookLookup::end(LookupOutcome outcome)
{
    m_running = false;
    emit finished(outcome);
}

void BookLookup::endLater(LookupOutcome outcome)
{
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, outcome, generation] {
        if (m_running && generation == m_generation)
            end(outcome);
    });
}
