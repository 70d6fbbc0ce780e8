#include "core/completion/bookcompletion.h"

#include "core/books/booksession.h"

#include <QCoreApplication>
#include <QTimer>

BookCompletion::BookCompletion(BookSession &session, LookupClient *client, QObject *parent)
    : QObject(parent), m_session(session), m_lookup(client)
{
    qRegisterMetaType<BookCompletion::Summary>();
    connect(&m_lookup, &BookLookup::finished, this, &BookCompletion::lookedUp);
}

BookCompletion::~BookCompletion() = default;

std::optional<CatalogueFailure> BookCompletion::start()
{
    const Outcome<QVector<BookStore::ToComplete>> books = m_session.store().booksToComplete();
    if (!books.ok())
        return books.failure();
    m_books = books.value();
    m_summary = Summary();
    m_summary.total = m_books.size();
    m_done = 0;
    m_rows = BookStore::StepRows();
    m_firstBook = 0;
    m_running = true;
    QTimer::singleShot(0, this, [this] {
        if (m_running)
            next();
    });
    return std::nullopt;
}

void BookCompletion::cancel()
{
    if (!m_running)
        return;
    m_lookup.cancel();
    m_summary.cancelled = true;
    finish();
}

void BookCompletion::next()
{
    if (m_done >= m_books.size()) {
        finish();
        return;
    }
    m_lookup.start(m_books.at(m_done).isbn);
}

void BookCompletion::lookedUp(const LookupOutcome &outcome)
{
    if (!m_running)
        return;
    const BookStore::ToComplete &book = m_books.at(m_done);
    switch (outcome.status) {
    case LookupOutcome::Found: {
        const Outcome<BookStore::StoredState> written =
            m_session.complete(book.id, outcome.book.fields, outcome.book.authors, m_rows);
        if (!written.ok()) {
            // A catalogue that takes no write takes none for the next book either.
            m_summary.stopped = written.failure();
            finish();
            return;
        }
        if (written.value() == BookStore::StoredState::Gone) {
            ++m_summary.failed;
            m_summary.failures << QCoreApplication::translate("BookCompletion", "%1: %2")
                                      .arg(book.isbn.trimmed(),
                                           QCoreApplication::translate(
                                               "BookStore", "Book %1 is not in the catalogue.")
                                               .arg(book.id));
        } else {
            ++m_summary.found;
            if (m_firstBook == 0)
                m_firstBook = book.id;
        }
        break;
    }
    case LookupOutcome::NotFound:
        ++m_summary.notFound;
        break;
    case LookupOutcome::Failed:
        ++m_summary.failed;
        m_summary.failures << QCoreApplication::translate("BookCompletion", "%1: %2")
                                  .arg(book.isbn.trimmed(),
                                       outcome.text.split(QLatin1Char('\n')).join(QLatin1String("; ")));
        break;
    case LookupOutcome::Off:
        // Turned off meanwhile: nothing more is sent.
        m_summary.cancelled = true;
        m_summary.failures << outcome.text;
        finish();
        return;
    }
    ++m_done;
    emit progressed(m_done, m_summary.total, book.isbn);
    next();
}

void BookCompletion::finish()
{
    m_running = false;
    if (m_summary.found > 0)
        m_session.completed(m_summary.found, m_firstBook, m_rows);
    QTimer::singleShot(0, this, [this] { emit finished(m_summary); });
}
