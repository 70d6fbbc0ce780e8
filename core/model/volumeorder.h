#ifndef QUILLMERE_VOLUMEORDER_H
#define QUILLMERE_VOLUMEORDER_H

#include <QString>

#include <optional>

// The order of a series' volumes, kept as typed: by the first number the text holds, so
// that "0.5" < "2" < "10", "1-3" goes by 1 and "tom 4" by 4 ("0,5" is a half as well).
// Volumes without a digit ("II", "special") follow the numbered ones, by their text;
// Roman numerals are not read, since a word such as "I" or "Mix" reads as one. An empty
// volume comes last. Volumes with the same number go by their text.
namespace VolumeOrder {

// The first number in the text; nothing when it has no digit.
std::optional<double> number(const QString &volume);
// Negative, zero or positive as `a` goes before, with or after `b`.
int compare(const QString &a, const QString &b);
inline bool less(const QString &a, const QString &b) { return compare(a, b) < 0; }

} // namespace VolumeOrder

#endif
