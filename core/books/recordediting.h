#ifndef QUILLMERE_RECORDEDITING_H
#define QUILLMERE_RECORDEDITING_H

#include "core/books/bookstore.h"
#include "core/books/stepname.h"
#include "core/undo/undohistory.h"

#include <QMap>
#include <QStringList>
#include <QVector>

#include <functional>

// One row of a detail table as the form holds it.
struct EditedRow
{
    qlonglong id = 0; // the stored row it was loaded from; 0 for a row typed in, not stored
    QStringList texts;
};

// What the form holds, as values: the eighteen fields, each detail table's rows and the
// collection fields (in their order; none: the form does not show them, and they stay as
// they were shown).
struct BookEdit
{
    QStringList fields;
    QVector<EditedRow> rows[DetailTableCount];
    QStringList collection;
};

// The book the window shows and the one rule of leaving it. It knows the book as it was
// loaded (fields and detail rows as stored, and as the form showed them then) and is given
// what the form holds now; every way out of the book asks leave() first, which stores what
// the user changed and nothing else.
//
// One conflict policy holds for the book's fields and for each detail row alike: only the
// cells the user changed are written, each only while it is stored as it was loaded. The
// cells that another program changed too, to another value, are the question, named with
// both values; the answer settles those cells only, and every other change of the user is
// stored either way. Another program's change to any other cell is kept without a
// question. A book or row another program deleted gets the question whether to store the
// edit anew.
//
// Every write of the window's books and rows goes through the entry points below, one per
// kind of write.
class RecordEditing
{
public:
    enum class Question {
        BookChanged, // "Keep my version" / "Take the stored one"
        BookGone,    // "Keep it as a new book" / "Drop my changes"
        RowChanged,  // "Keep my version" / "Take the stored one"
        RowGone      // "Keep it as a new row" / "Drop it"
    };
    // The first answer keeps the user's version, the second takes the stored one (or drops
    // the edit).
    enum Answer { KeepMine = 0, TakeStored = 1 };
    // A field of the book (or a cell of a detail row) that the user changed and another
    // program changed too, to something else.
    struct Clash
    {
        int field = 0;   // index among the book's fields, or among the row's texts
        QString caption; // the field's caption, translated
        QString mine;    // what the user left in it
        QString stored;  // what the other program stored
    };
    using Clashes = QVector<Clash>;
    // `table` is the detail table of a row question, `name` the book's title or the row's
    // first text as loaded (as typed when it had none), `clashes` the fields in question of
    // a Changed question (none for a Gone one), in field order.
    using Asker = std::function<int(Question question, int table, const QString &name,
                                    const Clashes &clashes)>;
    using Reporter = std::function<void(const CatalogueFailure &failure)>;

    // The ways out of a book, as far as they differ in the rule.
    enum class Way {
        Move,    // moves, list and search clicks, New, Exit, closing, the Catalogue menu, Print
        Save,    // Save: a blank new entry and a book deleted elsewhere are stored too
        Detail,  // a detail button: a blank new entry is stored as the book its rows need
        Delete   // the book shown is deleted: nothing of it is written first
    };
    // What the form is to show once the book was left.
    enum class Then {
        Stay,      // what it shows
        Reload,    // the book bookId() names, read again
        ShowFirst  // the first book: the user dropped the edit of a book that is gone
    };
    struct Left
    {
        bool goOn = true;         // the way out may go on
        bool stored = false;      // everything changed is stored (or there was nothing)
        bool listChanged = false; // a book was added, the books list is to be filled again
        bool written = false;     // something of the book was written: the list may differ
        bool newBook = false;     // the edit became a new book, which bookId() names
        bool replaced = false;    // the user dropped the edit of a book that is gone
        Then then = Then::Stay;
    };

    explicit RecordEditing(BookStore &store) : m_store(store) {}

    void setAsker(Asker asker) { m_ask = std::move(asker); }
    void setReporter(Reporter reporter) { m_report = std::move(reporter); }
    // Where each write is recorded as a step that can be undone (none: not recorded).
    void setHistory(UndoHistory *history) { m_history = history; }

    // ---- The book shown ---------------------------------------------------------------

    qint64 bookId() const { return m_bookId; }
    bool isNewEntry() const { return m_newEntry; }
    // The book's fields as stored when it was loaded (or last stored from here), followed
    // by its collection fields.
    const QStringList &loadedFields() const { return m_loadedFields; }

    // A book was read and shown: `record` as stored, `shown` as the form now holds it.
    void loaded(const BookStore::Record &record, const BookEdit &shown);
    // A blank new entry replaces the book shown (which bookId() still names).
    void startNewEntry();
    // Nothing read before holds (a restored catalogue).
    void forget();
    // A row of the book shown was written elsewhere than in the form (a loan returned) and
    // the form now shows it as stored: it stands as loaded.
    void rowReloaded(int table, const DetailRow &row);

    bool changed(const BookEdit &edit) const;
    static bool isBlank(const BookEdit &edit);

    // ---- Leaving the book -------------------------------------------------------------

    // Stores what the user changed in the book shown, as the rule says for the way out.
    // A failure has been reported; the way out must then stop, except that a way out that
    // just moves on (Way::Move) goes on when the one before it failed too, so a
    // catalogue that takes no writes never keeps the user in. `reportUnopened`: a
    // catalogue that does not open is reported too (else the next read says so).
    Left leave(const BookEdit &edit, Way way, bool reportUnopened = false);

    // ---- The writes -------------------------------------------------------------------

    // The changed fields, guarded as above. Gives the state found; asks nothing.
    Outcome<BookStore::GuardedWrite> saveFields(const QStringList &loaded,
                                                const QStringList &values,
                                                const QList<int> &cells);
    // The changed cells of one stored row, guarded as above.
    Outcome<BookStore::GuardedWrite> saveRowCells(int table, qlonglong rowId,
                                                  const QStringList &loaded,
                                                  const QStringList &texts,
                                                  const QList<int> &cells);
    // A new row of the book shown: blank (every text a single space) without texts.
    std::optional<CatalogueFailure> insertRow(int table, const QStringList &texts = {});
    void deleteRow(int table, qlonglong rowId);
    // A new book with the fields and the rows with text in them; bookId() then names it.
    bool insertBook(const BookEdit &edit);
    // The one write of a new book, whoever makes it: the book and its rows with text, as one
    // step named `stepName` (StepName's "New «title»" when empty). Reports nothing and leaves the book
    // shown as it is; gives the new book's id.
    Outcome<qint64> storeNewBook(const BookEdit &edit, const QString &stepName = QString());
    // One more copy of a stored book: its Amount, read under the write lock, raised by one
    // (an empty Amount counts as one copy), as one step named `stepName`. Gives the Amount
    // stored; nothing is written when the book is gone or its Amount is not a number
    // (Outcome holds the Amount found then, and `written` is false).
    struct CopyAdded
    {
        bool written = false;
        bool gone = false;
        QString amount;
    };
    Outcome<CopyAdded> addCopy(qint64 bookId, const QString &stepName);
    // The book shown, with its rows.
    void deleteBook();
    // A loan of the book shown, and its return. `title` names the book in the step.
    Outcome<BookStore::LoanState> lendBook(const QString &title, const QString &borrower,
                                           const QString &dateLent, const QString &condition);
    Outcome<BookStore::LoanState> returnBook(const QString &title, const QString &dateReturned,
                                             const QString &condition,
                                             UndoHistory::Rows *written = nullptr);
    // The book shown filled from an online service named `service`: the fields `found`
    // names get its texts and `authors` become author rows, in one write and one step.
    // Only those fields are written, each only while it is stored as loaded; one that
    // another program changed too, to something else, is the question as on Save, whose
    // answer settles that field only. A book that is gone is reported (then is ShowFirst).
    Left fill(const QString &service, const QMap<int, QString> &found, const QStringList &authors);
    // Loans of any books (the Loans window's Returned), as one step. `written` gets the loan
    // rows as the return left them.
    Outcome<int> returnLoans(const QVector<qlonglong> &loanIds, const QString &dateReturned,
                             const QString &condition, UndoHistory::Rows *written = nullptr);

private:
    enum class Stored { Yes, Replaced, Failed };
    Stored storeEntry(const BookEdit &edit);
    Stored storeBook(const BookEdit &edit, bool saving, bool reportUnopened, Left &left);
    bool storeRow(int table, const EditedRow &row, Left &left);
    QList<int> changedFields(const BookEdit &edit) const;
    // The form's fields followed by its collection fields, as the rule compares them.
    QStringList allFields(const BookEdit &edit) const;
    bool rowsChanged(const BookEdit &edit) const;
    const EditedRow *shownRow(int table, qlonglong id) const;
    const DetailRow *loadedRow(int table, qlonglong id) const;
    int ask(Question question, int table, const QString &name,
            const Clashes &clashes = Clashes()) const;
    void report(const CatalogueFailure &failure) const;
    // Each write reads the rows it changes under its own lock, before and after; those
    // rows, and no others, are the step.
    BookStore::StepRows *stepRows(BookStore::StepRows &rows) const;
    void recordStep(StepName::Kind kind, qint64 bookId, const BookStore::StepRows &rows,
                    const QString &typed) const;
    void recordNamedStep(const QString &name, qint64 bookId, const BookStore::StepRows &rows) const;

    BookStore &m_store;
    Asker m_ask;
    Reporter m_report;
    UndoHistory *m_history = nullptr;
    qint64 m_bookId = 0;
    bool m_newEntry = false;
    QStringList m_loadedFields;                    // as stored, collection fields after
    QStringList m_shownFields;                     // as the form showed them, the same
    QVector<DetailRow> m_loadedRows[DetailTableCount]; // as stored
    QVector<EditedRow> m_shownRows[DetailTableCount];  // as the form showed them
    // Storing failed on the last way out: the next one that moves on goes on regardless.
    bool m_failedBefore = false;
};

#endif
