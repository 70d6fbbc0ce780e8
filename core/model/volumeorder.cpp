#include "core/model/volumeorder.h"

#include <QRegularExpression>

std::optional<double> VolumeOrder::number(const QString &volume)
{
    // No sign: in "1-3" the dash joins two volumes.
    static const QRegularExpression first(QStringLiteral("([0-9]+)(?:[.,]([0-9]+))?"));
    const QRegularExpressionMatch match = first.match(volume);
    if (!match.hasMatch())
        return std::nullopt;
    QString digits = match.captured(1);
    if (match.capturedLength(2) > 0)
        digits += QLatin1Char('.') + match.captured(2);
    return digits.toDouble();
}

int VolumeOrder::compare(const QString &a, const QString &b)
{
    const QString left = a.trimmed();
    const QString right = b.trimmed();
    if (left.isEmpty() || right.isEmpty())
        return left.isEmpty() == right.isEmpty() ? a.compare(b) : left.isEmpty() ? 1 : -1;
    const std::optional<double> x = number(left);
    const std::optional<double> y = number(right);
    if (x.has_value() != y.has_value())
        return x ? -1 : 1;
    if (x && *x != *y)
        return *x < *y ? -1 : 1;
    const int folded = left.compare(right, Qt::CaseInsensitive);
    return folded != 0 ? folded : left.compare(right);
}
