#include "core/lookup/bnprovider.h"

#include "core/lookup/lookuptext.h"
#include "core/model/bookfields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

// The ISBN-10 of a 978 ISBN-13; empty for any other.
QString isbn10(const QString &isbn13)
{
    if (isbn13.size() != 13 || !isbn13.startsWith(QLatin1String("978")))
        return QString();
    const QString nine = isbn13.mid(3, 9);
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        if (!nine.at(i).isDigit())
            return QString();
        sum += nine.at(i).digitValue() * (10 - i);
    }
    const int check = (11 - sum % 11) % 11;
    return nine + (check == 10 ? QStringLiteral("X") : QString::number(check));
}

// The subfields of the record's MARC fields with this tag, one map per field.
QList<QMultiMap<QString, QString>> marcFields(const QJsonObject &record, const QString &tag)
{
    QList<QMultiMap<QString, QString>> found;
    const QJsonArray fields = record.value(QLatin1String("marc")).toObject().value(QLatin1String("fields")).toArray();
    for (const QJsonValue &field : fields) {
        const QJsonValue value = field.toObject().value(tag);
        if (value.isUndefined())
            continue;
        QMultiMap<QString, QString> subfields;
        for (const QJsonValue &subfield : value.toObject().value(QLatin1String("subfields")).toArray()) {
            const QJsonObject pair = subfield.toObject();
            for (auto it = pair.begin(); it != pair.end(); ++it)
                subfields.insert(it.key(), it.value().toString());
        }
        found << subfields;
    }
    return found;
}

// Authors from the main entry (100) and the added entries (700) that name no other role
// (a translator or an editor carries one in $e).
QStringList marcAuthors(const QJsonObject &record)
{
    QStringList authors;
    for (const QString &tag : {QStringLiteral("100"), QStringLiteral("700")}) {
        for (const auto &subfields : marcFields(record, tag)) {
            const QString role = LookupText::cleaned(subfields.value(QStringLiteral("e"))).toLower();
            if (!role.isEmpty() && !role.startsWith(QLatin1String("aut")))
                continue;
            const QString name = LookupText::personName(subfields.value(QStringLiteral("a")));
            if (!name.isEmpty() && !authors.contains(name))
                authors << name;
        }
    }
    return authors;
}

QString text(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toString();
}

} // namespace

QString BnProvider::id() const
{
    return QStringLiteral("bn");
}

QString BnProvider::name() const
{
    return QStringLiteral("Biblioteka Narodowa");
}

QUrl BnProvider::defaultBase() const
{
    return QUrl(QStringLiteral("https://data.bn.org.pl/api/"));
}

const char *BnProvider::baseVariable() const
{
    return "QUILLMERE_LOOKUP_BN_URL";
}

QList<QUrl> BnProvider::requests(const QUrl &base, const QString &isbn13) const
{
    QList<QUrl> urls;
    for (const QString &isbn : {isbn13, isbn10(isbn13)}) {
        if (isbn.isEmpty())
            continue;
        QUrl url = base.resolved(QUrl(QStringLiteral("bibs.json")));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("isbnIssn"), isbn);
        url.setQuery(query);
        urls << url;
    }
    return urls;
}

LookupProvider::Parsed BnProvider::parseJson(const QByteArray &body) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {Answer::Unreadable, {}};
    const QJsonValue bibs = document.object().value(QLatin1String("bibs"));
    if (!bibs.isArray())
        return {Answer::Unreadable, {}};
    const QJsonObject record = bibs.toArray().first().toObject();
    if (record.isEmpty())
        return {Answer::NotFound, {}};

    Parsed parsed{Answer::Found, {}};
    FoundBook &book = parsed.book;
    auto put = [&book](int field, const QString &value) {
        if (!value.isEmpty())
            book.fields.insert(field, value);
    };
    put(TitleField, LookupText::title(text(record, "title")));
    put(GenreField, LookupText::cleaned(text(record, "genre")));
    if (!book.fields.contains(GenreField))
        put(GenreField, LookupText::cleaned(text(record, "subject")));
    put(DatePubField, LookupText::year(text(record, "publicationYear")));
    put(PublisherField, LookupText::cleaned(text(record, "publisher")));
    put(LanguageField, LookupText::languageName(text(record, "language")));
    for (const auto &extent : marcFields(record, QStringLiteral("300")))
        if (!book.fields.contains(PageCountField))
            put(PageCountField, LookupText::pages(extent.value(QStringLiteral("a"))));
    book.authors = marcAuthors(record);
    if (book.authors.isEmpty()) {
        const QString author = LookupText::personName(text(record, "author"));
        if (!author.isEmpty())
            book.authors << author;
    }
    return parsed;
}
