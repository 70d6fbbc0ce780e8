#ifndef QUILLMERE_LISTORDER_H
#define QUILLMERE_LISTORDER_H

#include "core/store/listread.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QString>

class QSqlQuery;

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
std::vector<qint64> byText(std::vector<std::pair<qint64, QString>> rows, const QCollator &collator,
                        Qt::SortOrder order);

// The ids of every book of the catalogue ordered by a column of qmrmain ("id" orders by
// the id itself); nothing when the catalogue does not open or the statement fails.
std::optional<std::vector<qint64>> books(const QString &column, Qt::SortOrder order,
                                      const QCollator &collator);

// Every book sorted by a text column of qmrmain, kept so that turning the order round and
// the program's own writes cost no new sort of the whole catalogue.
class SortedBooks
{
public:
    // Reads and sorts every book. When the catalogue does not open or the statement fails
    // (Busy: another program holds the catalogue), the order kept before stays as it was.
    ListRead read(const QString &column, const QCollator &collator);
    // Sorts rows given with their texts.
    void sort(std::vector<std::pair<qint64, QString>> rows, const QCollator &collator);
    // Reads these books' texts again and moves each to its place: a book that is gone leaves
    // the order, a new one joins it. False when a statement fails or a book kept is found
    // gone; the caller then reads the whole order again.
    bool update(const QSet<qint64> &books);

    bool isValid() const { return m_valid; }
    // The column and the collator's locale the order was made with.
    bool madeFor(const QString &column, const QCollator &collator) const;
    void clear();

    std::vector<qint64> ids(Qt::SortOrder order) const;
    // The book's place in ids(order), or -1 when the order does not hold it.
    int rowOf(qint64 id, Qt::SortOrder order) const;
    std::size_t count() const { return m_ids.size(); }

private:
    void remove(qint64 id);
    // False when a book compared with is gone or a statement fails.
    bool insert(qint64 id, const QString &text);
    // One book's text through the prepared statement; none when the book is gone.
    bool textOf(qint64 id, std::optional<QString> &text) const;

    bool m_valid = false;
    QString m_column;
    QCollator m_collator;
    // The books with a text, ascending (equal texts in id order), then those with an empty
    // text in id order.
    std::vector<qint64> m_ids;
    // Whether each book's text equals the one before it: a run of equal texts keeps its id
    // order when the order is turned round.
    std::vector<bool> m_tied;
    std::size_t m_withText = 0;
    // The statement that reads one book's text, while update() runs.
    QSqlQuery *m_text = nullptr;
};

} // namespace ListOrder

#endif
