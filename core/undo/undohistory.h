#ifndef QUILLMERE_UNDOHISTORY_H
#define QUILLMERE_UNDOHISTORY_H

#include "core/store/cataloguefailure.h"

#include <QByteArray>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVector>

#include <functional>

class BookListCache;

// The catalogue writes the window made, as steps that can be taken back and made again.
// A step holds each row it changed as it was before and after (a row that did not exist
// on one side is absent there), whole rows with their ids, so a deleted book comes back
// with the ids of its book and detail rows.
//
// Undo and Redo each run as one transaction, which first checks under the write lock
// that every row of the step is still stored as the step left it; when another program
// changed one since, nothing is written (Refused).
class UndoHistory
{
public:
    // Kept at least this many steps; older ones are dropped.
    static const int Depth = 100;

    // Every row of one book (selector 0) and its detail rows (1 to 3), as stored now.
    // A step keeps its rows packed: the columns' names and values in one block of bytes,
    // a fraction of what a QSqlRecord of them takes (an import's step holds every row it
    // inserted, for Redo to put back).
    struct Row
    {
        int selector = 0;
        qlonglong id = 0;
        bool present = false;
        QSqlRecord record; // empty when the row is packed
        QByteArray packed; // empty when the row is a record
    };
    using Rows = QVector<Row>;

    explicit UndoHistory(BookListCache *cache = nullptr) : m_cache(cache) {}

    // The rows below are read by the write that makes a step, inside its transaction, so
    // that a commit another program makes while the write waits for the lock never
    // becomes part of the step.

    // The book's row (selector 0) or its rows of a detail table (1 to 3) as stored now,
    // added to `rows`; false when the table could not be read (nothing is added then).
    static bool readBookRows(int selector, qint64 bookId, Rows &rows);

    // These rows of one table (selector 0 to 3) as stored now, an absent row for an id no
    // row has; empty when the catalogue could not be read. Inside a write it reads what the
    // write sees.
    // `packed`: the rows come packed, for a step of many rows.
    static Rows readRows(int selector, const QVector<qlonglong> &ids, bool packed = false);

    // A step named `name` (for example "Delete «Pan Tadeusz»") that changed the rows from
    // `before` to `after` (both as the write read them). Rows equal on both sides are
    // left out; a step that changed nothing is not kept. Clears what could be redone.
    void record(const QString &name, qint64 bookId, const Rows &before, const Rows &after);
    void clear();
    // Called whenever what can be undone or redone changed.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }
    // Steps recorded between begin and end of a group (one way out of a book, say) are one
    // step, named as the first of them.
    void beginGroup() { if (m_groupDepth++ == 0) m_groupOpen = false; }
    void endGroup() { if (m_groupDepth > 0) --m_groupDepth; }

    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    QString undoName() const { return canUndo() ? m_undo.last().name : QString(); }
    QString redoName() const { return canRedo() ? m_redo.last().name : QString(); }
    int size() const { return m_undo.size(); }

    enum class Result { Done, Nothing, Refused, Failed };
    struct Outcome
    {
        Result result = Result::Nothing;
        qint64 bookId = 0;   // the book of the step
        QString name;     // the step's name
        QString error;    // what failed (Failed)
    };
    Outcome undo();
    Outcome redo();
    // The last Undo was refused, and its step is still the next one back. Such a step stays
    // (another program may put the rows back) until it is dropped: dropping it lets Undo go
    // on with the steps before it, each still checked on its own.
    bool undoRefused() const { return m_undoRefused; }
    void dropUndoStep();

private:
    struct Change
    {
        Row before;
        Row after;
    };
    struct Step
    {
        QString name;
        qint64 bookId = 0;
        QVector<Change> changes;
    };
    // Writes each change's `from` side over its `to` side, only while `to` is stored.
    Outcome apply(const Step &step, bool backwards);
    void changed() const;

    BookListCache *m_cache;
    QList<Step> m_undo;
    QList<Step> m_redo;
    std::function<void()> m_onChange;
    bool m_undoRefused = false;
    int m_groupDepth = 0;
    bool m_groupOpen = false; // the last step belongs to the group open now
};

#endif
