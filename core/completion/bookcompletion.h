#ifndef QUILLMERE_BOOKCOMPLETION_H
#define QUILLMERE_BOOKCOMPLETION_H

#include "core/books/bookstore.h"
#include "core/lookup/booklookup.h"
#include "core/store/cataloguefailure.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <optional>

class BookSession;
class LookupClient;

// Completes the books that have an ISBN and no title from the online services, one book
// after another: each found book gets the texts for its empty fields and its authors when
// it has none, in one write of its own, so a book is completed whole or not at all. All the
// books completed are one step of Undo, also when the user stops in the middle.
class BookCompletion : public QObject
{
    Q_OBJECT

public:
    struct Summary
    {
        int total = 0;    // books to complete when it started
        int found = 0;    // completed
        int notFound = 0; // no service knew them
        int failed = 0;   // a service or the catalogue failed
        bool cancelled = false;
        QStringList failures;                   // a line per book that failed
        std::optional<CatalogueFailure> stopped; // the catalogue's failure that ended it
    };

    BookCompletion(BookSession &session, LookupClient *client, QObject *parent = nullptr);
    ~BookCompletion() override;

    // Reads the books to complete and starts on the first; progressed() follows each book
    // and finished() the last one (also when there is none), from the event loop. A
    // failure to read them is given back, and nothing follows.
    std::optional<CatalogueFailure> start();
    // Stops after the book being written, if any: nothing is looked up any more, what
    // was completed stays and is the step; finished() follows.
    void cancel();
    const Summary &summary() const { return m_summary; }

signals:
    void progressed(int done, int total, const QString &isbn);
    void finished(const BookCompletion::Summary &summary);

private:
    void next();
    void lookedUp(const LookupOutcome &outcome);
    void finish();

    BookSession &m_session;
    BookLookup m_lookup;
    QVector<BookStore::ToComplete> m_books;
    int m_done = 0;
    Summary m_summary;
    BookStore::StepRows m_rows;
    qint64 m_firstBook = 0;
    bool m_running = false;
};
Q_DECLARE_METATYPE(BookCompletion::Summary)

#endif
