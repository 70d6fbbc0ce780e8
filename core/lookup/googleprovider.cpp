#include "core/lookup/googleprovider.h"

#include "core/lookup/lookuptext.h"
#include "core/model/bookfields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

QString GoogleProvider::id() const
{
    return QStringLiteral("google");
}

QString GoogleProvider::name() const
{
    return QStringLiteral("Google Books");
}

QUrl GoogleProvider::defaultBase() const
{
    return QUrl(QStringLiteral("https://www.googleapis.com/books/v1/"));
}

const char *GoogleProvider::baseVariable() const
{
    return "QUILLMERE_LOOKUP_GOOGLE_URL";
}

QList<QUrl> GoogleProvider::requests(const QUrl &base, const QString &isbn13) const
{
    QUrl url = base.resolved(QUrl(QStringLiteral("volumes")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), QLatin1String("isbn:") + isbn13);
    url.setQuery(query);
    return {url};
}

LookupProvider::Parsed GoogleProvider::parseJson(const QByteArray &body) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {Answer::Unreadable, {}};
    const QJsonObject answer = document.object();
    const QJsonValue items = answer.value(QLatin1String("items"));
    if (items.isUndefined() || items.toArray().isEmpty()) {
        // "totalItems": 0 is the documented answer for no volume; anything else is not it.
        return {answer.value(QLatin1String("totalItems")).isDouble() ? Answer::NotFound : Answer::Unreadable, {}};
    }
    if (!items.isArray())
        return {Answer::Unreadable, {}};
    const QJsonObject info = items.toArray().first().toObject().value(QLatin1String("volumeInfo")).toObject();

    Parsed parsed{Answer::Found, {}};
    FoundBook &book = parsed.book;
    auto put = [&book](int field, const QString &value) {
        if (!value.isEmpty())
            book.fields.insert(field, value);
    };
    auto text = [&info](const char *key) { return info.value(QLatin1String(key)).toString(); };
    put(TitleField, LookupText::cleaned(text("title")));
    put(GenreField, LookupText::cleaned(info.value(QLatin1String("categories")).toArray().first().toString()));
    put(DatePubField, LookupText::year(text("publishedDate")));
    put(PublisherField, LookupText::cleaned(text("publisher")));
    put(LanguageField, LookupText::languageName(text("language")));
    const QJsonValue pages = info.value(QLatin1String("pageCount"));
    if (pages.isDouble() && pages.toDouble() > 0)
        put(PageCountField, QString::number(pages.toInt()));
    for (const QJsonValue &author : info.value(QLatin1String("authors")).toArray()) {
        const QString name = LookupText::cleaned(author.toString());
        if (!name.isEmpty() && !book.authors.contains(name))
            book.authors << name;
    }
    return parsed;
}
