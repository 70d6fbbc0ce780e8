#ifndef QUILLMERE_BOOKSTORE_H
#define QUILLMERE_BOOKSTORE_H

#include "core/model/bookfields.h"
#include "core/model/collectionfields.h"
#include "core/store/cataloguefailure.h"
#include "core/undo/undohistory.h"

#include <QStringList>
#include <QVector>

#include <optional>

class BookListCache;

// One stored book: its id and its BookFieldCount values in field order.
struct StoredBook
{
    qint64 id = 0;
    QStringList values;
    bool stored = false; // false: no book has the id (the values are then all empty)
};

// One stored detail row: its own id, its book's id and its texts in the table's order.
struct DetailRow
{
    qlonglong id = 0;
    qlonglong bookId = 0;
    QStringList texts;
};

// A detail row as the form holds it, to be written back over the stored row `id`.
struct DetailEdit
{
    qlonglong id = 0;
    QStringList texts; // a null text is stored as an empty string
};

// Every read and write of books and their detail rows. Each operation opens the catalogue
// for itself (sharing a connection that is already open, see CatalogueConnection), runs
// its statements and closes it again; a failure comes back as the box the user is to see.
// Each write is a transaction of its own (see CatalogueWrite); the book list cache, when
// given, learns of every write.
class BookStore
{
public:
    explicit BookStore(BookListCache *cache = nullptr) : m_cache(cache) {}

    // ---- Reading ----------------------------------------------------------------------

    // One book with its detail rows, by selector (0 authors, 1 editions, 2 loans); a table
    // that could not be read comes with its failure instead of rows.
    struct Record
    {
        StoredBook book;
        struct Details
        {
            std::optional<CatalogueFailure> failure;
            QVector<DetailRow> rows;
        } details[DetailTableCount];
        // The collection fields in their order, all empty when the book has no row of
        // them; `collectionRead` is false when the catalogue has no place for them (an
        // older schema it could not be upgraded from).
        QStringList collection;
        bool collectionRead = true;
    };
    // Fails when the catalogue does not open or the book cannot be read; then nothing else
    // was read.
    Outcome<Record> readRecord(qint64 id) const;

    // The number of books and the 1-based rank of `id` among their ids (0 when no book has
    // it). `counted` is false when the books could not be counted.
    struct Position
    {
        bool counted = false;
        qlonglong count = 0;
        qlonglong rank = 0;
    };
    // Nothing when the catalogue does not open.
    std::optional<Position> position(qint64 id) const;

    // The id of the first book in table order (the lowest id); nothing when there is none.
    Outcome<std::optional<qint64>> firstBookId() const;
    // The highest id of the books table (selector 0) or of a detail table (1 to 3); 0 when
    // the table is empty or cannot be read.
    qint64 lastId(int selector) const;
    // The id after (before) `id` in ascending id order: past the last comes the first,
    // before the first stays the first. 0 when `id` is no book or the ids cannot be read.
    qint64 nextBookId(qint64 id) const;
    qint64 previousBookId(qint64 id) const;

    // The books to complete (see core/model/tocomplete), in id order, with their ISBNs.
    struct ToComplete
    {
        qint64 id = 0;
        QString isbn;
    };
    Outcome<QVector<ToComplete>> booksToComplete() const;

    // ---- Writing ----------------------------------------------------------------------
    // Each write runs inside one transaction that takes the write lock first, so a check
    // of the book as it was loaded fits in before its statement.

    // The rows a write changed, as they were before it and as it left them, read under its
    // write lock, for the step that takes it back: the write's own rows and no others.
    // Each write below that takes one fills it when it wrote something; when they cannot be
    // read, nothing is written.
    struct StepRows
    {
        UndoHistory::Rows before;
        UndoHistory::Rows after;
    };
    using LoanRows = StepRows;

    // Writes the values over the book's row; a book that is gone is left gone.
    std::optional<CatalogueFailure> updateBook(qint64 id, const QStringList &values);
    // Stores the values as a new book; gives its id, as the insert assigned it. Its
    // collection fields (`collection`, in their order) are stored with it, the date added
    // being today when none is given.
    Outcome<qint64> insertBook(const QStringList &values, StepRows *written = nullptr,
                               const QStringList &collection = QStringList());
    // Writes the values over the book's row, or, when no book has the id any more, stores
    // them as a new book in the same write. Gives the id they were stored under.
    Outcome<qint64> saveBook(qint64 id, const QStringList &values);
    // What a guarded write found of the stored book.
    enum class StoredState {
        AsLoaded,         // stored as it was loaded: the values were written
        ChangedElsewhere, // another program changed it since: nothing was written
        Gone              // no book has the id any more: nothing was written
    };
    struct GuardedWrite
    {
        StoredState state = StoredState::AsLoaded;
        QStringList stored; // the stored values when another program changed them
    };
    // Writes the values over the book only while it is stored exactly as `loaded`, checked
    // under the write lock, so that no change another program made since is written over.
    // Values equal to `loaded` are not written: then only the check is made.
    Outcome<GuardedWrite> updateBookIfAsLoaded(qint64 id, const QStringList &loaded,
                                               const QStringList &values);
    // Writes only the fields named in `cells` (indexes in field order), and only while each
    // of them is stored as `loaded`, checked under the write lock: a change another program
    // made to the same field is reported as ChangedElsewhere (nothing written, `stored`
    // given), one made to any other field is kept. No cells: only the check is made.
    // `loaded` and `values` may go on past the book's fields with its collection fields:
    // a cell from BookFieldCount on is one of those, written to the book's row of them (made
    // when first needed) in the same write, and `stored` then has them too.
    Outcome<GuardedWrite> updateBookCells(qint64 id, const QStringList &loaded,
                                          const QStringList &values, const QList<int> &cells,
                                          StepRows *written = nullptr);
    // The same for one detail row: Gone when no row has the id any more.
    Outcome<GuardedWrite> updateDetailCells(int table, qlonglong rowId, const QStringList &loaded,
                                            const QStringList &texts, const QList<int> &cells,
                                            StepRows *written = nullptr);
    // A book filled from elsewhere (an online service), in one write: the fields named in
    // `cells` get their `values`, each only while it is stored as `loaded` (as
    // updateBookCells checks them), and each of `authors` becomes an author row. With
    // `authorsIfNone` the authors are added only when the book has no author row. Nothing
    // is written unless all of it is.
    struct Fill
    {
        QStringList loaded;
        QStringList values;
        QList<int> cells;
        QStringList authors;
        bool authorsIfNone = false;
    };
    Outcome<GuardedWrite> fillBook(qint64 id, const Fill &fill, StepRows *written = nullptr);
    // Deletes the book, its detail rows and its collection fields, all or nothing. Reports
    // nothing.
    void deleteBook(qint64 id, StepRows *written = nullptr);

    // Adds a blank row (every text a single space) for the book to a detail table. Fails
    // with the table's box when no book has the id, and writes nothing then.
    // `texts`, when given, are stored in place of the blanks.
    std::optional<CatalogueFailure> addDetailRow(int table, qint64 bookId,
                                                 const QStringList &texts = QStringList(),
                                                 StepRows *written = nullptr);
    // Writes the rows back over their stored rows, table by table; one failure per row that
    // could not be written, in order. Nothing when the catalogue does not open. With a
    // `bookId`, the rows are that book's: when no book has the id any more, nothing is
    // written and the one failure is the first table's box saying so; a row that is gone
    // is stored again as a new row of the book.
    QVector<CatalogueFailure> saveDetailRows(const QVector<DetailEdit> (&tables)[DetailTableCount],
                                             qint64 bookId = 0);
    // Deletes one stored detail row. Reports nothing.
    void deleteDetailRow(int table, qlonglong rowId, StepRows *written = nullptr);

    // ---- Loans (what counts as an open loan: see OpenLoans) ---------------------------

    enum class LoanState {
        Done,        // the loan was added or returned
        NoBook,      // no book has the id: nothing was written
        AlreadyLent, // the book has an open loan: nothing was written
        NotLent      // the book has no open loan: nothing was written
    };
    // Whether the book has an open loan.
    Outcome<bool> isLent(qint64 bookId) const;
    // Adds a loan of the book, checked under the write lock to be neither gone nor lent.
    Outcome<LoanState> lendBook(qint64 bookId, const QString &borrower, const QString &dateLent,
                                const QString &condition, LoanRows *written = nullptr);
    // Gives these loans, where they are still open, the return date and the condition; gives
    // how many it returned.
    Outcome<int> returnLoans(const QVector<qlonglong> &loanIds, const QString &dateReturned,
                             const QString &condition, LoanRows *written = nullptr);
    // Returns every open loan of the book; NotLent when it has none.
    Outcome<LoanState> returnBook(qint64 bookId, const QString &dateReturned,
                                  const QString &condition, LoanRows *written = nullptr);
    // Every borrower the register names, once each, in the order of their first loan.
    QStringList borrowers() const;

private:
    BookListCache *m_cache;
};

#endif
