#include "core/model/loandate.h"

#include <QRegularExpression>

namespace LoanDate {

namespace {

// Year first (ISO with "-", or with dots), or day first with ".", "/" or "-". The
// separators must match each other, so "2.11-2026" is not read as a date.
const QRegularExpression &yearFirst()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})([-.])(\\d{1,2})\\2(\\d{1,2})$"));
    return pattern;
}

const QRegularExpression &dayFirst()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2})([./-])(\\d{1,2})\\2(\\d{4})$"));
    return pattern;
}

QDate fixedToday;

} // namespace

QDate today()
{
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

void setToday(const QDate &date)
{
    fixedToday = date;
}

QDate read(const QString &text)
{
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch match = yearFirst().match(trimmed);
    if (match.hasMatch())
        return QDate(match.captured(1).toInt(), match.captured(3).toInt(),
                     match.captured(4).toInt());
    match = dayFirst().match(trimmed);
    if (match.hasMatch())
        return QDate(match.captured(4).toInt(), match.captured(3).toInt(),
                     match.captured(1).toInt());
    return QDate();
}

QString write(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

qint64 daysOut(const QDate &lent, const QDate &today)
{
    return lent.daysTo(today);
}

bool isOverdue(const QDate &lent, const QDate &today, int periodDays)
{
    return periodDays > 0 && lent.isValid() && today.isValid() && lent.daysTo(today) > periodDays;
}

int compare(const QDate &a, const QDate &b)
{
    if (a.isValid() != b.isValid())
        return a.isValid() ? -1 : 1;
    if (!a.isValid() || a == b)
        return 0;
    return a < b ? -1 : 1;
}

} // namespace LoanDate
