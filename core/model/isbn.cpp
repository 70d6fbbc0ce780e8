#include "core/model/isbn.h"

#include "core/model/isbnranges.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstring>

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

// normalised() on UTF-8 bytes, for the SQL function that runs on every book of a search:
// the digits and X it keeps are ASCII, and no byte of a longer UTF-8 sequence is one.
void sqlNormalised(sqlite3_context *context, int, sqlite3_value **arguments)
{
    const auto *text = sqlite3_value_text(arguments[0]);
    const int size = text ? sqlite3_value_bytes(arguments[0]) : 0;
    char small[64];
    QByteArray large;
    char *kept = small;
    if (size > int(sizeof small)) {
        large.resize(size);
        kept = large.data();
    }
    int length = 0;
    for (int i = 0; i < size; ++i) {
        const char c = char(text[i]);
        if (c >= '0' && c <= '9')
            kept[length++] = c;
        else if (c == 'x' || c == 'X')
            kept[length++] = 'X';
    }
    // An ISBN-10 becomes its ISBN-13, as thirteen() makes it.
    bool digits = length == 10;
    for (int i = 0; digits && i < 9; ++i)
        digits = kept[i] != 'X';
    if (!digits) {
        sqlite3_result_text(context, kept, length, SQLITE_TRANSIENT);
        return;
    }
    char result[13] = {'9', '7', '8'};
    std::memcpy(result + 3, kept, 9);
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (result[i] - '0') * (i % 2 ? 3 : 1);
    result[12] = char('0' + (10 - sum % 10) % 10);
    sqlite3_result_text(context, result, 13, SQLITE_TRANSIENT);
}

bool isDash(QChar c)
{
    return c.category() == QChar::Punctuation_Dash || c == QChar(0x2212);
}

int digitAt(const QString &digits, int i)
{
    return digits.at(i).digitValue();
}

// The check digit the first twelve digits of an ISBN-13 ask for.
QChar check13(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitAt(digits, i) * (i % 2 ? 3 : 1);
    return QChar('0' + (10 - sum % 10) % 10);
}

// The check digit the first nine digits of an ISBN-10 ask for (X stands for ten).
QChar check10(const QString &digits)
{
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += digitAt(digits, i) * (10 - i);
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? QLatin1Char('X') : QChar('0' + check);
}

// The lengths of the group and publisher parts of an ISBN-13's digits by the published
// ranges; {0, 0} outside them.
QPair<int, int> parts(const QString &digits)
{
    for (int g = 0; g < IsbnRanges::GroupCount; ++g) {
        const IsbnRanges::Group &group = IsbnRanges::Groups[g];
        const int prefixLength = int(std::strlen(group.prefix));
        if (!digits.startsWith(QLatin1String(group.prefix)))
            continue;
        const int groupLength = prefixLength - 3;
        // Each range "low-high" covers the publisher parts of its bounds' length.
        const QStringList ranges = QString::fromLatin1(group.ranges).split(QLatin1Char(','));
        for (const QString &range : ranges) {
            const int dash = range.indexOf(QLatin1Char('-'));
            const QString low = range.left(dash);
            const QString high = range.mid(dash + 1);
            const int length = low.size();
            // The title part keeps at least one digit before the check digit.
            if (prefixLength + length > 11)
                continue;
            const QString publisher = digits.mid(prefixLength, length);
            if (publisher >= low && publisher <= high)
                return {groupLength, length};
        }
        return {0, 0};
    }
    return {0, 0};
}

} // namespace

Isbn::Check Isbn::check(const QString &code)
{
    Check result;
    QString &digits = result.digits;
    digits.reserve(code.size());
    bool other = false;
    for (const QChar c : code) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
        else if (c == QLatin1Char('x') || c == QLatin1Char('X'))
            digits.append(QLatin1Char('X'));
        else if (!c.isSpace() && !isDash(c))
            other = true;
    }
    if (digits.isEmpty() && !other) {
        result.problem = Problem::Empty;
        return result;
    }
    const int x = digits.indexOf(QLatin1Char('X'));
    if (other || (x >= 0 && (digits.size() != 10 || x != 9))) {
        result.problem = Problem::Characters;
        return result;
    }
    if (digits.size() == 5) {
        result.problem = Problem::AddOn;
        return result;
    }
    if (digits.size() == 10) {
        result.expected = check10(digits);
    } else if (digits.size() == 13) {
        if (!(digits.startsWith(QLatin1String("978")) ||
              (digits.startsWith(QLatin1String("979")) && !digits.startsWith(QLatin1String("9790"))))) {
            result.problem = Problem::NotIsbn;
            return result;
        }
        result.expected = check13(digits);
    } else {
        result.problem = Problem::Length;
        return result;
    }
    result.problem = digits.back() == result.expected ? Problem::None : Problem::CheckDigit;
    return result;
}

QString Isbn::problemText(const Check &check, const QString &code)
{
    const QString shown = code.simplified();
    switch (check.problem) {
    case Problem::None:
        return QString();
    case Problem::Empty:
        return QCoreApplication::translate("Isbn", "Nothing to check: type or scan an ISBN");
    case Problem::Characters:
        return QCoreApplication::translate("Isbn", "%1: an ISBN holds only digits (an ISBN-10 "
                                                   "may end in X)").arg(shown);
    case Problem::AddOn:
        return QCoreApplication::translate("Isbn", "%1: a price add-on, not an ISBN — scan the "
                                                   "larger barcode").arg(shown);
    case Problem::Length:
        return QCoreApplication::translate("Isbn", "%1: an ISBN has 10 or 13 digits").arg(shown);
    case Problem::NotIsbn:
        return QCoreApplication::translate("Isbn", "%1: not an ISBN (an ISBN-13 starts with 978 "
                                                   "or 979)").arg(shown);
    case Problem::CheckDigit:
        return QCoreApplication::translate("Isbn", "%1: the check digit should be %2 — typed "
                                                   "wrong?").arg(shown, QString(check.expected));
    }
    return QString();
}

QString Isbn::isbn13(const QString &code)
{
    const Check checked = check(code);
    if (!checked.ok())
        return QString();
    return thirteen(checked.digits);
}

QString Isbn::hyphenated(const QString &code)
{
    const Check checked = check(code);
    if (!checked.ok())
        return code;
    const QString digits = thirteen(checked.digits);
    const QPair<int, int> lengths = parts(digits);
    if (lengths.first == 0)
        return checked.digits;
    const int group = 3;
    const int publisher = group + lengths.first;
    const int title = publisher + lengths.second;
    const QStringList pieces = {digits.left(3), digits.mid(group, lengths.first),
                                digits.mid(publisher, lengths.second),
                                digits.mid(title, 12 - title), digits.right(1)};
    if (checked.digits.size() == 13)
        return pieces.join(QLatin1Char('-'));
    // An ISBN-10 is the ISBN-13 without 978, with its own check digit.
    return QStringList{pieces[1], pieces[2], pieces[3], checked.digits.right(1)}.join(QLatin1Char('-'));
}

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
