#include "core/lookup/lookuptext.h"

#include <QLocale>
#include <QRegularExpression>

QString LookupText::cleaned(const QString &text)
{
    QString kept = text.simplified();
    for (;;) {
        const int before = kept.size();
        for (const char *mark : {" /", " :", " ;", " =", ","})
            if (kept.endsWith(QLatin1String(mark)))
                kept.chop(int(qstrlen(mark)));
        // A final full stop ends the catalogue's part; a short word before it is an
        // abbreviation ("Co.", "wyd.", "s.") and keeps it.
        if (kept.endsWith(QLatin1Char('.')) && !kept.endsWith(QLatin1String(".."))) {
            const QString lastWord = kept.mid(kept.lastIndexOf(QLatin1Char(' ')) + 1);
            if (lastWord.size() > 4 || lastWord.endsWith(QLatin1String(").")))
                kept.chop(1);
        }
        kept = kept.trimmed();
        if (kept.size() == before)
            return kept;
    }
}

QString LookupText::title(const QString &text)
{
    const int statement = text.indexOf(QLatin1String(" / "));
    return cleaned(statement >= 0 ? text.left(statement) : text);
}

QString LookupText::personName(const QString &text)
{
    static const QRegularExpression dates(QStringLiteral("\\s*\\([^)]*\\d[^)]*\\)"));
    static const QRegularExpression trailingDates(QStringLiteral(",\\s*\\d{3,4}\\s*-\\s*(\\d{3,4})?\\.?$"));
    QString name = text;
    name.remove(dates);
    name.remove(trailingDates);
    name = cleaned(name);
    const QStringList parts = name.split(QLatin1Char(','));
    if (parts.size() == 2 && !parts.at(1).trimmed().isEmpty())
        name = parts.at(1).trimmed() + QLatin1Char(' ') + parts.at(0).trimmed();
    return name;
}

QString LookupText::year(const QString &text)
{
    static const QRegularExpression fourDigits(QStringLiteral("(?<!\\d)(1\\d{3}|20\\d{2})(?!\\d)"));
    const QRegularExpressionMatch match = fourDigits.match(text);
    return match.hasMatch() ? match.captured(1) : cleaned(text);
}

QString LookupText::pages(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString LookupText::languageName(const QString &code)
{
    const QString trimmed = code.trimmed();
    static const QRegularExpression isCode(QStringLiteral("^[a-zA-Z]{2,3}$"));
    if (!isCode.match(trimmed).hasMatch())
        return cleaned(trimmed);
    const QLocale locale(trimmed.toLower());
    if (locale.language() == QLocale::C)
        return trimmed;
    // English's own name is given with a country ("American English").
    if (locale.language() == QLocale::English)
        return QStringLiteral("English");
    return locale.nativeLanguageName();
}
