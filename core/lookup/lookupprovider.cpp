#include "core/lookup/lookupprovider.h"

LookupProvider::Parsed LookupProvider::parse(const QByteArray &body) const
{
    if (body.size() > MaximumBody)
        return {Answer::TooLarge, {}};
    Parsed parsed = parseJson(body);
    if (parsed.answer == Answer::Found) {
        parsed.book.service = name();
        if (parsed.book.isEmpty())
            parsed.answer = Answer::NotFound;
    }
    return parsed;
}

QUrl LookupProvider::base() const
{
    const QString replaced = qEnvironmentVariable(baseVariable());
    return replaced.isEmpty() ? defaultBase() : QUrl(replaced);
}
