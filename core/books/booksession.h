#ifndef QUILLMERE_BOOKSESSION_H
#define QUILLMERE_BOOKSESSION_H

#include "core/books/bookstore.h"
#include "core/books/isbnscan.h"
#include "core/books/recordediting.h"
#include "core/store/cataloguestamp.h"
#include "core/undo/undohistory.h"

#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class BookListCache;

// What the main window does to the catalogue, without the window: the book shown and the
// rule of leaving it, the writes of books, rows and loans, the steps Undo takes back, and
// the catalogue's stamp as the form was read, which says whether the form may be mended
// after a write instead of read again. Each operation gives a result that the window turns
// into what the user sees; nothing here shows anything, and the record editing asks and
// reports only through the asker and reporter given to it.
class BookSession
{
public:
    explicit BookSession(BookListCache *cache = nullptr);
    BookSession(const BookSession &) = delete;
    BookSession &operator=(const BookSession &) = delete;

    void setAsker(RecordEditing::Asker asker) { m_editing.setAsker(std::move(asker)); }
    void setReporter(RecordEditing::Reporter reporter) { m_editing.setReporter(std::move(reporter)); }
    // Called whenever what can be undone or redone changed.
    void setOnHistoryChange(std::function<void()> onChange)
    {
        m_history.setOnChange(std::move(onChange));
    }

    // Reads of the catalogue's books (moves, position), the steps and the book as loaded.
    const BookStore &store() const { return m_store; }
    const UndoHistory &history() const { return m_history; }
    const RecordEditing &editing() const { return m_editing; }

    // ---- The book shown ---------------------------------------------------------------

    qint64 bookId() const { return m_editing.bookId(); }
    bool isNewEntry() const { return m_editing.isNewEntry(); }
    // A stored book is shown (not a new entry): only such a book is lent or returned.
    bool hasStoredBook() const { return !isNewEntry() && bookId() != 0; }
    // The book's title as loaded, or `typed` when it had none.
    QString title(const QString &typed) const;

    // One book read for the form, with the stamp taken before the read: a write in between
    // leaves the stamp older than the form.
    struct Read
    {
        CatalogueStamp stamp;
        Outcome<BookStore::Record> record;
    };
    Read read(qint64 id) const;
    // The book read now stands in the form, which holds `shown`.
    void shown(const Read &read, const BookEdit &shown);
    Outcome<std::optional<qint64>> firstBookId() const { return m_store.firstBookId(); }

    // ---- Save, New, Delete and the detail buttons -------------------------------------

    // Every way out of the book shown: what the user changed is stored, as RecordEditing
    // says.
    RecordEditing::Left leave(const BookEdit &form, RecordEditing::Way way,
                              bool reportUnopened = false);
    // Save: the book shown is stored (also unchanged, also when another program deleted
    // it), a new entry becomes a new book.
    RecordEditing::Left save(const BookEdit &form);
    // A blank new entry replaces the book shown.
    void startNewEntry() { m_editing.startNewEntry(); }
    // Deletes the book shown with its rows, as one step; false when the catalogue holds no
    // book at all (nothing is written then).
    bool deleteBook();
    // A blank row of the book shown; a failure the user is to see unless the catalogue did
    // not open (the read that follows says so).
    std::optional<CatalogueFailure> addRow(int table);
    void deleteRow(int table, qlonglong rowId);

    // ---- Loans ------------------------------------------------------------------------

    Outcome<bool> isLent() const { return m_store.isLent(bookId()); }
    QStringList borrowers() const { return m_store.borrowers(); }

    // What the form is to do once loans were written.
    enum class FormAfter {
        Keep,   // nothing: a new entry, no book, or an edit that could not be stored
        Mend,   // only the loan rows written changed: put them in as stored now
        Reload  // read the book again
    };
    struct LoanWrite
    {
        std::optional<CatalogueFailure> failure;
        BookStore::LoanState state = BookStore::LoanState::NoBook; // Lend and Returned
        int returned = 0;              // loans returned (the Loans window's Returned)
        UndoHistory::Rows written;     // the loan rows as the return left them
        FormAfter form = FormAfter::Keep;
        QVector<DetailRow> mended;     // Mend: the book's loan rows as stored now
        CatalogueStamp mendedStamp;    // Mend: the catalogue the form then matches
        bool ok() const { return !failure; }
    };
    // A loan of the book shown. `form` is what the form holds (after the way out).
    LoanWrite lend(const BookEdit &form, const QString &title, const QString &borrower,
                   const QString &dateLent, const QString &condition);
    // Every open loan of the book shown, returned today.
    LoanWrite returnBook(const BookEdit &form, const QString &title, const QString &condition);
    // Loans of any books returned today, as one step.
    LoanWrite returnLoans(const BookEdit &form, const QVector<qlonglong> &loanIds,
                          const QString &condition);
    // The form now shows the rows of a Mend as stored.
    void mendedShown(const LoanWrite &write);

    // ---- Import -----------------------------------------------------------------------

    // The import's writer added these rows from the file: they are one step, named by it.
    void imported(const QString &fileName, qint64 firstBookId, const UndoHistory::Rows &added);

    // ---- Add by ISBN -------------------------------------------------------------------

    // A scanning session: its books and copies are written through the same record
    // editing, so each is a step of Undo.
    IsbnScan startScan();

    // ---- Filling from online services -------------------------------------------------

    // The book shown filled with what the user chose of a service's answer (see
    // RecordEditing::fill): one step, named by the service.
    RecordEditing::Left fill(const QString &service, const QMap<int, QString> &found,
                             const QStringList &authors)
    {
        return m_editing.fill(service, found, authors);
    }
    // A book completed from a service's answer: only its fields that are empty are given
    // the texts `found` holds, and `authors` become its author rows only when it has none,
    // in one write. The rows written are added to `rows`, for the one step of all the
    // books completed (see completed()). Gone: the book is no longer there.
    Outcome<BookStore::StoredState> complete(qint64 id, const QMap<int, QString> &found,
                                             const QStringList &authors,
                                             BookStore::StepRows &rows);
    // The books completed are one step.
    void completed(int count, qint64 firstBookId, const BookStore::StepRows &rows);

    // ---- Undo and Redo ----------------------------------------------------------------

    UndoHistory::Outcome undo() { return m_history.undo(); }
    UndoHistory::Outcome redo() { return m_history.redo(); }
    // The step Undo refused leaves the history (the catalogue is not touched); its name,
    // or nothing when Undo had refused none.
    std::optional<QString> dropUndoStep();

    // A catalogue put in the old one's place: nothing read from the old one holds, and
    // its steps are dropped. True when there were steps.
    bool forget();

private:
    FormAfter formAfter(const BookEdit &form, const UndoHistory::Rows *written,
                        LoanWrite &write) const;

    BookListCache *m_cache;
    BookStore m_store;
    UndoHistory m_history;
    RecordEditing m_editing{m_store};
    // The catalogue as the form was last read from it, or mended to after a loan write.
    CatalogueStamp m_formStamp;
};

#endif
