#include "core/importduplicates.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <string_view>

namespace {

// Each book's title, ISBN and first author (its author row with the lowest id).
const char *const CatalogueKeysSql =
    "SELECT m.tytul, m.ISBN, (SELECT a.imie_nazw FROM qmra a WHERE a.id_m = m.id ORDER BY a.id "
    "LIMIT 1) FROM qmrmain m";

quint64 hashOf(const QString &key)
{
    return std::hash<std::u16string_view>()(
        std::u16string_view(reinterpret_cast<const char16_t *>(key.utf16()), size_t(key.size())));
}

} // namespace

QString Isbn::normalised(const QString &isbn)
{
    QString kept;
    for (const QChar c : isbn) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            kept.append(c);
        else if (c == QLatin1Char('x') || c == QLatin1Char('X'))
            kept.append(QLatin1Char('X'));
    }
    if (kept.size() != 10)
        return kept;
    // 978, the first nine digits, and a new check digit weighted 1, 3, 1, 3 ...
    QString thirteen = QLatin1String("978") + kept.left(9);
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        if (!thirteen.at(i).isDigit())
            return kept;
        sum += thirteen.at(i).digitValue() * (i % 2 ? 3 : 1);
    }
    return thirteen + QString::number((10 - sum % 10) % 10);
}

QString DuplicateKeys::key(const QString &title, const QString &isbn, const QString &firstAuthor)
{
    const QString number = Isbn::normalised(isbn);
    if (!number.isEmpty())
        return QLatin1Char('I') + number;
    const QString name = title.trimmed();
    if (name.isEmpty())
        return QString();
    return QLatin1Char('T') + name.toCaseFolded() + QLatin1Char('\n') +
           firstAuthor.trimmed().toCaseFolded();
}

bool DuplicateKeys::addCatalogue(QSqlDatabase &db, QString &error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(CatalogueKeysSql))) {
        error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        const QString key = DuplicateKeys::key(query.value(0).toString(), query.value(1).toString(),
                                               query.value(2).toString());
        if (!key.isEmpty())
            m_hashes.insert(hashOf(key));
    }
    if (query.lastError().isValid()) {
        error = query.lastError().text();
        return false;
    }
    return true;
}

bool DuplicateKeys::seenBefore(const QString &key)
{
    return !m_hashes.insert(hashOf(key)).second;
}
