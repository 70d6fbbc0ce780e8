#ifndef QUILLMERE_LOOKUPPROVIDER_H
#define QUILLMERE_LOOKUPPROVIDER_H

#include "core/lookup/foundbook.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// One online service: the addresses that ask it for an ISBN and the reading of its answer.
// A provider only turns bytes into a book; the network is LookupClient's.
class LookupProvider
{
public:
    // Bodies larger than this are neither read from the network nor parsed.
    static constexpr qint64 MaximumBody = 2 * 1024 * 1024;

    enum class Answer { Found, NotFound, Unreadable, TooLarge };
    struct Parsed
    {
        Answer answer = Answer::Unreadable;
        FoundBook book;
    };

    virtual ~LookupProvider() = default;

    // The key kept in the settings ("bn", "openlibrary", "google").
    virtual QString id() const = 0;
    // The service's own name, the same in every language.
    virtual QString name() const = 0;
    // Where the service answers; the environment variable of baseVariable() replaces it.
    virtual QUrl defaultBase() const = 0;
    virtual const char *baseVariable() const = 0;
    // The requests for one ISBN (thirteen digits), asked in order until one finds the book.
    virtual QList<QUrl> requests(const QUrl &base, const QString &isbn13) const = 0;
    // One answer's body.
    Parsed parse(const QByteArray &body) const;

    // The base address in use: the environment's when set, the service's own otherwise.
    QUrl base() const;

protected:
    virtual Parsed parseJson(const QByteArray &body) const = 0;
};

#endif
