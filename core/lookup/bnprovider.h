#ifndef QUILLMERE_BNPROVIDER_H
#define QUILLMERE_BNPROVIDER_H

#include "core/lookup/lookupprovider.h"

// Biblioteka Narodowa's catalogue (data.bn.org.pl, bibs.json?isbnIssn=…): asked for the
// ISBN-13, then for its ISBN-10 form, which older Polish books are catalogued under. The
// record's own fields give title, author, publisher, year, language and genre; its MARC
// fields give the authors one by one and the page count.
class BnProvider : public LookupProvider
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
