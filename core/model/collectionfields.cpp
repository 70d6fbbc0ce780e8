#include "core/model/collectionfields.h"

#include <QCoreApplication>
#include <QDate>
#include <QString>

const char *const CollectionTable = "qmrk";

const CollectionField CollectionFields[CollectionFieldCount] = {
    {"seria", QT_TRANSLATE_NOOP("BookFields", "Series"), false},
    {"tom", QT_TRANSLATE_NOOP("BookFields", "Volume"), false},
    {"polka", QT_TRANSLATE_NOOP("BookFields", "Shelf"), false},
    {"status", QT_TRANSLATE_NOOP("BookFields", "Reading status"), true},
    {"ocena", QT_TRANSLATE_NOOP("BookFields", "Rating"), true},
    {"chciane", QT_TRANSLATE_NOOP("BookFields", "Wanted"), true},
    {"dodano", QT_TRANSLATE_NOOP("BookFields", "Date added"), false},
};

QString collectionFieldCaption(int field)
{
    return QCoreApplication::translate("BookFields", CollectionFields[field].caption);
}

QString readingStatusText(ReadingStatus status)
{
    static const char *const texts[ReadingStatusCount] = {
        QT_TRANSLATE_NOOP("BookFields", "Not read"),
        QT_TRANSLATE_NOOP("BookFields", "Reading"),
        QT_TRANSLATE_NOOP("BookFields", "Read"),
        QT_TRANSLATE_NOOP("BookFields", "Abandoned"),
    };
    return QCoreApplication::translate("BookFields", texts[int(status)]);
}

QString collectionValueText(int field, const QString &value)
{
    bool number = false;
    const int n = value.toInt(&number);
    switch (field) {
    case StatusField:
        if (value.isEmpty() || (number && n >= 0 && n < ReadingStatusCount))
            return readingStatusText(ReadingStatus(value.isEmpty() ? 0 : n));
        return value;
    case RatingField:
        if (value.isEmpty() || (number && n == 0))
            return QCoreApplication::translate("BookFields", "No rating");
        if (number && n > 0 && n <= HighestRating)
            return QCoreApplication::translate("BookFields", "%1 of %2").arg(n).arg(HighestRating);
        return value;
    case WantedField:
        return QCoreApplication::translate(
            "BookFields", value.isEmpty() || (number && n == 0) ? QT_TRANSLATE_NOOP("BookFields", "No")
                                                                : QT_TRANSLATE_NOOP("BookFields", "Yes"));
    default:
        return value;
    }
}

QString addedText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}
