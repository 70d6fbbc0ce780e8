#include "core/books/collectiontexts.h"

#include "core/model/collectionfields.h"
#include "core/store/catalogue.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

// "SELECT seria, count(*) FROM qmrk WHERE ... GROUP BY seria"
QString distinctSql(int field)
{
    return QStringLiteral("SELECT %1, count(*) FROM %2 WHERE trim(coalesce(%1, '')) <> '' "
                          "GROUP BY %1")
        .arg(QLatin1String(CollectionFields[field].column), QLatin1String(CollectionTable));
}

} // namespace

QStringList CollectionTexts::read(int field)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return {};
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    // A catalogue without the table has nothing to offer.
    if (!query.exec(distinctSql(field)))
        return {};
    struct Spelling
    {
        QString text;
        qlonglong books = 0;
    };
    QHash<QString, Spelling> byFolded;
    while (query.next()) {
        const QString text = query.value(0).toString().trimmed();
        const qlonglong books = query.value(1).toLongLong();
        Spelling &most = byFolded[text.toCaseFolded()];
        if (books > most.books || (books == most.books && text < most.text))
            most = Spelling{text, books};
    }
    QStringList texts;
    for (const Spelling &spelling : qAsConst(byFolded))
        texts << spelling.text;
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return texts;
}

QStringList CollectionTexts::texts(bool *changed)
{
    const CatalogueStamp now = CatalogueStamp::read();
    const bool stale = now != m_stamp;
    if (stale) {
        const QStringList texts = read(m_field);
        if (changed)
            *changed = texts != m_texts;
        m_texts = texts;
        m_stamp = now;
    } else if (changed) {
        *changed = false;
    }
    return m_texts;
}
