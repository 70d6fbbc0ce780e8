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

QString addedText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}
