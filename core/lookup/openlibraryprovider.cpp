#include "core/lookup/openlibraryprovider.h"

#include "core/lookup/lookuptext.h"
#include "core/model/bookfields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

QString OpenLibraryProvider::id() const
{
    return QStringLiteral("openlibrary");
}

QString OpenLibraryProvider::name() const
{
    return QStringLiteral("Open Library");
}

QUrl OpenLibraryProvider::defaultBase() const
{
    return QUrl(QStringLiteral("https://openlibrary.org/"));
}

const char *OpenLibraryProvider::baseVariable() const
{
    return "QUILLMERE_LOOKUP_OPENLIBRARY_URL";
}

QList<QUrl> OpenLibraryProvider::requests(const QUrl &base, const QString &isbn13) const
{
    QUrl url = base.resolved(QUrl(QStringLiteral("api/books")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bibkeys"), QLatin1String("ISBN:") + isbn13);
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("json"));
    query.addQueryItem(QStringLiteral("jscmd"), QStringLiteral("data"));
    url.setQuery(query);
    return {url};
}

LookupProvider::Parsed OpenLibraryProvider::parseJson(const QByteArray &body) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {Answer::Unreadable, {}};
    const QJsonObject answer = document.object();
    if (answer.isEmpty())
        return {Answer::NotFound, {}};
    const QJsonValue first = *answer.begin();
    if (!first.isObject())
        return {Answer::Unreadable, {}};
    const QJsonObject edition = first.toObject();

    Parsed parsed{Answer::Found, {}};
    FoundBook &book = parsed.book;
    auto put = [&book](int field, const QString &value) {
        if (!value.isEmpty())
            book.fields.insert(field, value);
    };
    // Lists of {"name": …} objects; the first name is the one a form has room for.
    auto firstName = [&edition](const char *key) {
        return edition.value(QLatin1String(key)).toArray().first().toObject().value(QLatin1String("name")).toString();
    };
    put(TitleField, LookupText::title(edition.value(QLatin1String("title")).toString()));
    put(GenreField, LookupText::cleaned(firstName("subjects")));
    put(DatePubField, LookupText::year(edition.value(QLatin1String("publish_date")).toString()));
    put(PublisherField, LookupText::cleaned(firstName("publishers")));
    const QJsonValue pages = edition.value(QLatin1String("number_of_pages"));
    if (pages.isDouble() && pages.toDouble() > 0)
        put(PageCountField, QString::number(pages.toInt()));
    else
        put(PageCountField, LookupText::pages(edition.value(QLatin1String("pagination")).toString()));
    for (const QJsonValue &author : edition.value(QLatin1String("authors")).toArray()) {
        const QString name = LookupText::personName(author.toObject().value(QLatin1String("name")).toString());
        if (!name.isEmpty() && !book.authors.contains(name))
            book.authors << name;
    }
    return parsed;
}
