#ifndef QUILLMERE_COLLECTIONFIELDS_H
#define QUILLMERE_COLLECTIONFIELDS_H

// What a collector keeps of a book besides its eighteen fields: series and volume, shelf,
// reading status, rating, the wish-list flag and the date the book was added. They live in
// a table of their own whose row has the book's id as its id; the row is made when a value
// is first stored, so a book without one has every value empty. The book's delete takes
// the row with it in the same write.
//
// Values travel as texts like the book's fields: an empty text is a value not set (NULL in
// the file). Status, rating and wanted are stored as integers, series, volume and shelf as
// typed, the date added as yyyy-MM-dd.

struct CollectionField
{
    const char *column;
    const char *caption; // translated in context "BookFields"
    bool number;         // stored as an integer (NULL when not set)
};

extern const char *const CollectionTable; // qmrk
constexpr int CollectionFieldCount = 7;
extern const CollectionField CollectionFields[CollectionFieldCount];
enum CollectionFieldIndex {
    SeriesField = 0, VolumeField, ShelfField, StatusField, RatingField, WantedField, AddedField
};

// The reading status as stored; a book without a status has not been read.
enum class ReadingStatus { NotRead = 0, Reading = 1, Read = 2, Abandoned = 3 };
constexpr int ReadingStatusCount = 4;
constexpr int HighestRating = 5;

class QString;
class QDate;
QString collectionFieldCaption(int field);
// "Not read", "Reading", ... in the user's language.
QString readingStatusText(ReadingStatus status);
// A stored value as the form shows it, in words for status, rating and wanted.
QString collectionValueText(int field, const QString &value);
// The date added as stored for `date`.
QString addedText(const QDate &date);

#endif
