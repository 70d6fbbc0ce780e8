#include "core/model/isbn.h"

#include <sqlite3.h>

const char *const Isbn::SqlFunctionName = "isbn_normalised";

namespace {

// Digits and X, with `keep` characters kept as they are.
QString digitsAndX(const QString &text, const QString &keep = QString())
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            kept.append(c);
        else if (c == QLatin1Char('x') || c == QLatin1Char('X'))
            kept.append(QLatin1Char('X'));
        else if (keep.contains(c))
            kept.append(c);
    }
    return kept;
}

// 978, the first nine digits, and a new check digit weighted 1, 3, 1, 3 ...; a text that
// is not ten characters of that shape is left as it is.
QString thirteen(const QString &kept)
{
    if (kept.size() != 10)
        return kept;
    const QString digits = QLatin1String("978") + kept.left(9);
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        if (!digits.at(i).isDigit())
            return kept;
        sum += digits.at(i).digitValue() * (i % 2 ? 3 : 1);
    }
    return digits + QString::number((10 - sum % 10) % 10);
}

void sqlNormalised(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto *text = sqlite3_value_text(arguments[0]);
    const QByteArray bytes = text ? QByteArray(reinterpret_cast<const char *>(text)) : QByteArray();
    const QByteArray result = Isbn::normalised(QString::fromUtf8(bytes)).toUtf8();
    sqlite3_result_text(context, result.constData(), result.size(), SQLITE_TRANSIENT);
}

} // namespace

QString Isbn::normalised(const QString &isbn)
{
    return thirteen(digitsAndX(isbn));
}

QString Isbn::searchPhrase(const QString &phrase)
{
    for (const QChar c : phrase)
        if (!c.isDigit() && c != QLatin1Char('x') && c != QLatin1Char('X') && !c.isSpace() &&
            c != QLatin1Char('%') && c != QLatin1Char('_') &&
            c.category() != QChar::Punctuation_Dash && c != QChar(0x2212))
            return QString();
    const QString kept = digitsAndX(phrase, QStringLiteral("%_"));
    return thirteen(kept);
}

bool Isbn::hasIsbn10CheckDigit(const QString &isbn)
{
    if (isbn.size() != 10)
        return false;
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const QChar c = isbn.at(i);
        int value = 0;
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = c.unicode() - '0';
        else if (i == 9 && (c == QLatin1Char('X') || c == QLatin1Char('x')))
            value = 10;
        else
            return false;
        sum += value * (10 - i);
    }
    return sum % 11 == 0;
}

QString Isbn::withLeadingZeros(const QString &digits)
{
    if (digits.size() != 8 && digits.size() != 9)
        return digits;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return digits;
    const QString padded = digits.rightJustified(10, QLatin1Char('0'));
    return hasIsbn10CheckDigit(padded) ? padded : digits;
}

bool Isbn::installSqlFunction(sqlite3 *connection)
{
    return connection &&
           sqlite3_create_function_v2(connection, SqlFunctionName, 1,
                                      SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlNormalised,
                                      nullptr, nullptr, nullptr) == SQLITE_OK;
}
