#ifndef QUILLMERE_LISTORDER_H
#define QUILLMERE_LISTORDER_H

#include <QCollator>
#include <QLocale>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The order of a list sorted by one of its columns, as a reader of the program's language
// expects it: letters by the language's alphabet (in Polish ł after l, ż last), letter
// case ignored, runs of digits compared as numbers ("999" before "1999"). Rows with an
// empty text come after the others in either direction; rows with equal texts keep the
// order of their ids, so the same catalogue always lists the same way.
namespace ListOrder {

QCollator collator(const QLocale &locale = QLocale());

// The ids ordered by their texts.
std::vector<int> byText(std::vector<std::pair<int, QString>> rows, const QCollator &collator,
                        Qt::SortOrder order);

// The ids of every book of the catalogue ordered by a column of qmrmain ("id" orders by
// the id itself); nothing when the catalogue does not open or the statement fails.
std::optional<std::vector<int>> books(const QString &column, Qt::SortOrder order,
                                      const QCollator &collator);

} // namespace ListOrder

#endif
