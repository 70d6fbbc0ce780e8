#ifndef QUILLMERE_GOOGLEPROVIDER_H
#define QUILLMERE_GOOGLEPROVIDER_H

#include "core/lookup/lookupprovider.h"

// Google Books (volumes?q=isbn:…): a list of volumes, the first one taken; totalItems 0
// when the book is unknown.
class GoogleProvider : public LookupProvider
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
