#ifndef QUILLMERE_BOOKROWSMODEL_H
#define QUILLMERE_BOOKROWSMODEL_H

#include "core/store/listread.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

// Books as rows of a view, one row per id of an id array, whose texts are read from the
// catalogue's book table only when a row is asked for: a page of rows around it is read
// in one statement and kept in a small cache. Memory grows with the rows in sight and
// the id array, not with the texts of every book. The columns are columns of qmrmain
// ("id" shows the id itself); the captions come from the form, in the user's language.
//
// A page that cannot be read (another program holds the catalogue) is not kept: its rows
// show only their ids, and it is read again, without waiting for the lock, every
// RetryMs until it is read. While such a page waits, other pages are read without waiting
// either, so a busy catalogue holds the window up once, not once per page.
class BookRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int PageRows = 128;
    static constexpr int CachedPages = 16;
    static constexpr int RetryMs = 1000;

    explicit BookRowsModel(const QStringList &columns, QObject *parent = nullptr);

    void setCaptions(const QStringList &captions);
    // Cells take typed texts, kept in the list only (never stored) until the next ids.
    void setTyping(bool typing) { m_typing = typing; }
    // Shows these books in this order (the view is reset).
    void setIds(std::vector<qint64> ids);
    // One book joins at this row, or the book at this row leaves: the view keeps the other
    // rows, and only the texts of the rows that moved are read again.
    void insertId(int row, qint64 id);
    void removeId(int row);
    const std::vector<qint64> &ids() const { return m_ids; }
    qint64 idAt(int row) const;
    // The largest id shown (0 when none): the id column is as wide as its digits.
    qint64 largestId() const;
    // Row of the book, or -1 when it is not shown.
    int rowOf(qint64 id) const;
    // Reads the texts of these rows now, so they show the catalogue as it is at this moment.
    void readRows(int first, int last) const;
    // Whether some rows asked for could not be read yet.
    bool hasUnreadRows() const { return !m_unread.isEmpty(); }
    // Texts already read are read again when next shown (the catalogue changed).
    void forgetTexts();
    // These books' texts are read again at once where they were read (the program wrote
    // them).
    void forgetTexts(const QSet<qint64> &books);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // Rows asked for could not be read (`busy`: another program holds the catalogue); told
    // once until every such row was read.
    void rowsNotRead(bool busy);

private:
    using Page = std::vector<QStringList>; // texts of each row of the page, by column
    const Page *page(int number) const;
    // The texts of the rows from first up to end, by row; none when they could not be read.
    // `wait`: whether to wait for another program's lock.
    std::optional<Page> readTexts(std::size_t first, std::size_t end, ListRead &result, bool wait) const;
    // A page that could not be read waits for the next try.
    void notRead(int number, ListRead result) const;
    void retryUnread();
    // Rows from this one on moved: what was read or typed for them no longer fits.
    void forgetFrom(int row);

    QStringList m_columns;
    QStringList m_captions;
    std::vector<qint64> m_ids;
    mutable int m_lastRow = -1; // the row rowOf() found last
    mutable std::optional<qint64> m_largest; // found when first asked for
    mutable QCache<int, Page> m_pages{CachedPages};
    mutable QSet<int> m_unread; // pages asked for that could not be read
    mutable QTimer m_retry;
    bool m_typing = false;
    QHash<QPair<int, int>, QString> m_typed; // by row and column
};

#endif
