#include "core/model/loandate.h"


namespace LoanDate {

namespace {

// A run of ASCII digits from `at`: its value and length (a length past 4 is not read on).
struct Digits
{
    int value = 0;
    int length = 0;
};

Digits digitsAt(const QChar *text, int size, int at)
{
    Digits run;
    while (at + run.length < size && run.length <= 4) {
        const ushort c = text[at + run.length].unicode();
        if (c < '0' || c > '9')
            break;
        run.value = run.value * 10 + (c - '0');
        ++run.length;
    }
    return run;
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

// Year first (ISO with "-", or with dots), or day first with ".", "/" or "-". The
// separators must match each other, so "2.11-2026" is not read as a date. Read by hand:
// the open loans read every loan's date.
QDate read(const QString &text)
{
    const QChar *data = text.constData();
    int begin = 0;
    int end = text.size();
    while (begin < end && data[begin].isSpace())
        ++begin;
    while (end > begin && data[end - 1].isSpace())
        --end;
    const Digits first = digitsAt(data, end, begin);
    int at = begin + first.length;
    if (first.length == 0 || at >= end)
        return QDate();
    const QChar separator = data[at++];
    const Digits second = digitsAt(data, end, at);
    at += second.length;
    if (second.length == 0 || second.length > 2 || at >= end || data[at++] != separator)
        return QDate();
    const Digits third = digitsAt(data, end, at);
    if (at + third.length != end)
        return QDate();
    if (first.length == 4 && (separator == QLatin1Char('-') || separator == QLatin1Char('.')) &&
        third.length >= 1 && third.length <= 2)
        return QDate(first.value, second.value, third.value);
    if (first.length <= 2 && third.length == 4 &&
        (separator == QLatin1Char('.') || separator == QLatin1Char('/') ||
         separator == QLatin1Char('-')))
        return QDate(third.value, second.value, first.value);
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
