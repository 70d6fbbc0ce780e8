#include "core/import/importduplicates.h"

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

bool DuplicateKeys::addCatalogue(QSqlDatabase &db, QString &error, const std::function<bool()> &goOn)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(CatalogueKeysSql))) {
        error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        if (goOn && !goOn()) {
            error.clear();
            return false;
        }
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
