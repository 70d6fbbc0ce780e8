#include "core/formats/numberformat.h"

#include <QStringList>

#include <cmath>

namespace {

// A format's sections, split at the semicolons that are not quoted, escaped or bracketed.
QStringList sectionsOf(const QString &code)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    bool bracketed = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\\') && !quoted && i + 1 < code.size()) {
            current += c;
            current += code.at(++i);
            continue;
        }
        if (c == QLatin1Char('"') && !bracketed)
            quoted = !quoted;
        else if (c == QLatin1Char('[') && !quoted)
            bracketed = true;
        else if (c == QLatin1Char(']') && !quoted)
            bracketed = false;
        if (c == QLatin1Char(';') && !quoted && !bracketed) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?');
}

// One section of an .xlsx code; false for what the format cannot follow (a fraction, a
// text section, "General").
bool parseSection(const QString &code, NumberFormat::Section &section)
{
    bool afterPoint = false;
    bool inExponent = false;
    bool placeholders = false;
    auto text = [&](const QString &piece) {
        if (inExponent)
            section.afterExponent += piece;
        else
            section.addText(piece);
    };
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"')) {
            const int end = code.indexOf(QLatin1Char('"'), i + 1);
            text(code.mid(i + 1, end < 0 ? -1 : end - i - 1));
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < code.size())
                text(code.at(++i));
        } else if (c == QLatin1Char('[')) {
            // A currency ("[$zł-415]") shows its symbol; colours and conditions show nothing.
            const int end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (inside.startsWith(QLatin1Char('$')))
                text(inside.mid(1).section(QLatin1Char('-'), 0, 0));
            if (end < 0)
                break;
            i = end;
        } else if (c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the room of a character, or a fill: nothing a value keeps
        } else if (isPlaceholder(c)) {
            placeholders = true;
            if (inExponent)
                ++section.exponentDigits;
            else
                section.addPlaceholder(c);
        } else if (c == QLatin1Char('.') && !afterPoint && !inExponent) {
            afterPoint = true;
            section.addPoint();
        } else if (c == QLatin1Char(',')) {
            // Thousands are not separated: the file's language decides the mark.
        } else if (c == QLatin1Char('%')) {
            ++section.percent;
            text(QStringLiteral("%"));
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && placeholders && !inExponent &&
                   i + 1 < code.size() &&
                   (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-'))) {
            section.scientific = true;
            section.exponentSign = code.at(++i) == QLatin1Char('+');
            inExponent = true;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('@')) {
            return false;
        } else if (code.midRef(i).startsWith(QLatin1String("general"), Qt::CaseInsensitive)) {
            return false;
        } else {
            text(c);
        }
    }
    return true;
}

// A non-negative value in fixed notation with `places` decimals, rounded half up from its 15
// significant digits, as spreadsheets round (2.675 shows as 2.68, though the double is
// a little less).
QString fixedDigits(double value, int places)
{
    const QString e = QString::number(value, 'e', 14); // "2.67500000000000e+00"
    const int at = e.indexOf(QLatin1Char('e'));
    const QString digits = e.left(at).remove(QLatin1Char('.'));
    const int before = e.mid(at + 1).toInt() + 1; // digits before the point
    QString whole;
    QString fraction;
    if (before <= 0) {
        whole = QStringLiteral("0");
        fraction = QString(-before, QLatin1Char('0')) + digits;
    } else if (before >= digits.size()) {
        whole = digits + QString(before - digits.size(), QLatin1Char('0'));
    } else {
        whole = digits.left(before);
        fraction = digits.mid(before);
    }
    const bool up = fraction.size() > places && fraction.at(places) >= QLatin1Char('5');
    fraction = fraction.left(places).leftJustified(places, QLatin1Char('0'));
    QString all = whole + fraction;
    for (int i = all.size() - 1; up && i >= 0; --i) {
        if (all.at(i) == QLatin1Char('9')) {
            all[i] = QLatin1Char('0');
            if (i == 0)
                all.prepend(QLatin1Char('1'));
            continue;
        }
        all[i] = QChar(all.at(i).unicode() + 1);
        break;
    }
    if (places == 0)
        return all;
    return all.left(all.size() - places) + QLatin1Char('.') + all.right(places);
}

bool hasPlaceholder(const NumberFormat::Section &section)
{
    for (const NumberFormat::Section::Token &token : section.tokens)
        if (!token.placeholder.isNull() && token.placeholder != QLatin1Char('.'))
            return true;
    return false;
}

QString shown(const NumberFormat::Section &section, double value)
{
    for (int i = 0; i < section.percent; ++i)
        value *= 100;
    int point = section.tokens.size();
    int fractionPlaces = 0;
    int fixedPlaces = 0; // up to the last '0' after the point
    int firstPlaceholder = -1;
    for (int i = 0; i < section.tokens.size(); ++i) {
        const QChar p = section.tokens[i].placeholder;
        if (p.isNull())
            continue;
        if (p == QLatin1Char('.')) {
            point = i;
        } else if (i > point) {
            ++fractionPlaces;
            if (p == QLatin1Char('0'))
                fixedPlaces = fractionPlaces;
        } else if (firstPlaceholder < 0) {
            firstPlaceholder = i;
        }
    }
    int exponent = 0;
    if (section.scientific && value != 0) {
        exponent = int(std::floor(std::log10(value)));
        value /= std::pow(10.0, exponent);
        // Rounded to the places shown, 9.999 may become 10.
        if (fixedDigits(value, fractionPlaces).startsWith(QLatin1String("10"))) {
            value /= 10;
            ++exponent;
        }
    }
    const QString digits = fixedDigits(value, fractionPlaces);
    const int dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot + 1);
    while (whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.size() > fixedPlaces && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    // The whole part fills its placeholders from the right; the first takes what is left.
    QString out;
    int left = whole.size();
    for (int i = point - 1; i >= 0; --i) {
        const NumberFormat::Section::Token &token = section.tokens[i];
        if (token.placeholder.isNull()) {
            out.prepend(token.text);
        } else if (i == firstPlaceholder) {
            if (left > 0)
                out.prepend(whole.left(left));
            else if (token.placeholder == QLatin1Char('0'))
                out.prepend(QLatin1Char('0'));
            left = 0;
        } else if (left > 0) {
            out.prepend(whole.at(--left));
        } else if (token.placeholder == QLatin1Char('0')) {
            out.prepend(QLatin1Char('0'));
        }
    }
    if (firstPlaceholder < 0 && left > 0)
        out += whole.left(left); // no whole placeholder: the digits are still shown
    int place = 0;
    for (int i = point; i < section.tokens.size(); ++i) {
        const NumberFormat::Section::Token &token = section.tokens[i];
        if (token.placeholder.isNull())
            out += token.text;
        else if (i == point)
            out += QLatin1Char('.');
        else if (place < fraction.size())
            out += fraction.at(place++);
        else if (token.placeholder == QLatin1Char('0'))
            out += QLatin1Char('0'), ++place;
    }
    if (section.scientific) {
        QString power = QString::number(std::abs(exponent)).rightJustified(section.exponentDigits, QLatin1Char('0'));
        out += QLatin1Char('E') + QString(exponent < 0 ? QStringLiteral("-") : section.exponentSign ? QStringLiteral("+") : QString()) +
               power + section.afterExponent;
    }
    return out;
}

bool anyNonZeroDigit(const QString &text)
{
    for (const QChar c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

} // namespace

void NumberFormat::Section::addText(const QString &text)
{
    if (!tokens.isEmpty() && tokens.last().placeholder.isNull())
        tokens.last().text += text;
    else
        tokens.append({QChar(), text});
}

NumberFormat NumberFormat::fromCode(const QString &code)
{
    QVector<Section> sections;
    const QStringList parts = sectionsOf(code);
    for (int i = 0; i < parts.size() && i < 3; ++i) {
        Section section;
        if (!parseSection(parts[i], section) || (i == 0 && !hasPlaceholder(section)))
            break;
        sections << section;
    }
    return fromSections(sections);
}

NumberFormat NumberFormat::builtIn(int id)
{
    switch (id) {
    case 1:
        return fromCode(QStringLiteral("0"));
    case 2:
        return fromCode(QStringLiteral("0.00"));
    case 3:
    case 37:
    case 38:
        return fromCode(QStringLiteral("#,##0;-#,##0"));
    case 4:
    case 39:
    case 40:
        return fromCode(QStringLiteral("#,##0.00;-#,##0.00"));
    case 9:
        return fromCode(QStringLiteral("0%"));
    case 10:
        return fromCode(QStringLiteral("0.00%"));
    case 11:
        return fromCode(QStringLiteral("0.00E+00"));
    case 48:
        return fromCode(QStringLiteral("##0.0E+0"));
    default:
        return NumberFormat();
    }
}

NumberFormat NumberFormat::fromSections(const QVector<Section> &sections)
{
    NumberFormat format;
    if (!sections.isEmpty() && hasPlaceholder(sections.first()))
        format.m_sections = sections;
    return format;
}

QString NumberFormat::text(double value) const
{
    if (m_sections.isEmpty() || !std::isfinite(value))
        return QString();
    QString text;
    if (value < 0 && m_sections.size() > 1) {
        text = shown(m_sections[1], -value);
    } else if (value == 0 && m_sections.size() > 2) {
        text = shown(m_sections[2], 0);
    } else {
        text = shown(m_sections[0], std::fabs(value));
        if (value < 0 && anyNonZeroDigit(text))
            text.prepend(QLatin1Char('-'));
    }
    // Room left for alignment is no part of the value.
    return text.trimmed();
}
