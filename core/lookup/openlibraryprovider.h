#ifndef QUILLMERE_OPENLIBRARYPROVIDER_H
#define QUILLMERE_OPENLIBRARYPROVIDER_H

#include "core/lookup/lookupprovider.h"

// Open Library's Books API (api/books?bibkeys=ISBN:…&format=json&jscmd=data): an object
// keyed by the ISBN asked for, empty when the book is unknown.
class OpenLibraryProvider : public LookupProvider
{
public:
    QString id() const override;
    QString name() const override;
    QUrl defaultBase() const override;
    const char *baseVariable() const override;
    QList<QUrl> requests(const QUrl &base, const QString &isbn13) const override;

protected:
    Parsed parseJson(const QByteArray &body) const override;
};

#endif
