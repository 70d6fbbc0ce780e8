#include "core/books/booksession.h"

#include "core/books/stepname.h"
#include "core/model/loandate.h"
#include "core/store/booklistcache.h"
#include "core/store/cataloguechanges.h"

#include <QVariant>

BookSession::BookSession(BookListCache *cache) : m_cache(cache), m_store(cache), m_history(cache)
{
    m_editing.setHistory(&m_history);
}

IsbnScan BookSession::startScan()
{
    return IsbnScan(m_editing, m_cache ? &m_cache->isbnIndex() : nullptr);
}

QString BookSession::title(const QString &typed) const
{
    const QString loaded = m_editing.loadedFields().value(TitleField);
    return loaded.isEmpty() ? typed : loaded;
}

BookSession::Read BookSession::read(qint64 id) const
{
    const CatalogueStamp stamp = CatalogueStamp::read();
    return Read{stamp, m_store.readRecord(id)};
}

void BookSession::shown(const Read &read, const BookEdit &shown)
{
    m_editing.loaded(read.record.value(), shown);
    m_formStamp = read.stamp;
}

RecordEditing::Left BookSession::leave(const BookEdit &form, RecordEditing::Way way,
                                       bool reportUnopened)
{
    return m_editing.leave(form, way, reportUnopened);
}

RecordEditing::Left BookSession::save(const BookEdit &form)
{
    return leave(form, RecordEditing::Way::Save, true);
}

bool BookSession::deleteBook()
{
    if (m_store.lastId(0) == 0)
        return false;
    m_editing.deleteBook();
    return true;
}

std::optional<CatalogueFailure> BookSession::addRow(int table)
{
    std::optional<CatalogueFailure> failure = m_editing.insertRow(table);
    if (failure && failure->unopened)
        return std::nullopt;
    return failure;
}

void BookSession::deleteRow(int table, qlonglong rowId)
{
    m_editing.deleteRow(table, rowId);
}

// ---- Loans ------------------------------------------------------------------------------------

BookSession::LoanWrite BookSession::lend(const BookEdit &form, const QString &title,
                                         const QString &borrower, const QString &dateLent,
                                         const QString &condition)
{
    LoanWrite write;
    const Outcome<BookStore::LoanState> lent =
        m_editing.lendBook(title, borrower, dateLent, condition);
    if (!lent.ok()) {
        write.failure = lent.failure();
        return write;
    }
    write.state = lent.value();
    // The new loan's row is not among the rows shown: the book is read again.
    if (write.state == BookStore::LoanState::Done)
        write.form = formAfter(form, nullptr, write);
    return write;
}

BookSession::LoanWrite BookSession::returnBook(const BookEdit &form, const QString &title,
                                               const QString &condition)
{
    LoanWrite write;
    const Outcome<BookStore::LoanState> returned = m_editing.returnBook(
        title, LoanDate::write(LoanDate::today()), condition, &write.written);
    if (!returned.ok()) {
        write.failure = returned.failure();
        return write;
    }
    write.state = returned.value();
    if (write.state == BookStore::LoanState::Done)
        write.form = formAfter(form, &write.written, write);
    return write;
}

BookSession::LoanWrite BookSession::returnLoans(const BookEdit &form,
                                                const QVector<qlonglong> &loanIds,
                                                const QString &condition)
{
    LoanWrite write;
    const Outcome<int> returned = m_editing.returnLoans(
        loanIds, LoanDate::write(LoanDate::today()), condition, &write.written);
    if (!returned.ok()) {
        write.failure = returned.failure();
        return write;
    }
    write.returned = returned.value();
    write.form = formAfter(form, &write.written, write);
    return write;
}

// The form shows the book's loans as stored now, unless it holds an edit that could not be
// stored (which stays as typed) or a new entry. When the loan write was the only one since
// the form was read (the stamps say so), the form differs from the catalogue only in the
// rows written, and those of the book shown are all it needs.
BookSession::FormAfter BookSession::formAfter(const BookEdit &form,
                                              const UndoHistory::Rows *written,
                                              LoanWrite &write) const
{
    if (!hasStoredBook() || m_editing.changed(form))
        return FormAfter::Keep;
    if (!written)
        return FormAfter::Reload;
    const CatalogueChanges::Write &last = CatalogueChanges::instance()->lastWrite();
    if (!last.alone || last.before != m_formStamp || !last.after.isValid())
        return FormAfter::Reload;
    const DetailSchema &schema = DetailSchemas[LoansTable];
    QVector<DetailRow> mended;
    for (const UndoHistory::Row &row : *written) {
        if (!row.present)
            return FormAfter::Reload;
        if (row.record.value(QStringLiteral("id_m")).toLongLong() != bookId())
            continue;
        DetailRow stored{row.id, bookId(), {}};
        for (int field = 0; field < schema.fieldCount; ++field)
            stored.texts << row.record.value(QLatin1String(schema.fields[field].column)).toString();
        mended << stored;
    }
    write.mended = mended;
    write.mendedStamp = last.after;
    return FormAfter::Mend;
}

void BookSession::mendedShown(const LoanWrite &write)
{
    for (const DetailRow &row : write.mended)
        m_editing.rowReloaded(LoansTable, row);
    m_formStamp = write.mendedStamp;
}

// ---- Import and Undo --------------------------------------------------------------------------

void BookSession::imported(const QString &fileName, qint64 firstBookId,
                           const UndoHistory::Rows &added)
{
    m_history.record(StepName::import(fileName), firstBookId, UndoHistory::Rows(), added);
}

// ---- Filling from online services -------------------------------------------------------------

Outcome<BookStore::StoredState> BookSession::complete(qint64 id, const QMap<int, QString> &found,
                                                      const QStringList &authors,
                                                      BookStore::StepRows &rows)
{
    // First taken to be empty; a field another program filled meanwhile is left as it is.
    BookStore::Fill fill;
    fill.loaded = QVector<QString>(BookFieldCount).toList();
    fill.values = fill.loaded;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        if (it.key() < 0 || it.key() >= BookFieldCount || it.value().isEmpty())
            continue;
        fill.cells << it.key();
        fill.values[it.key()] = it.value();
    }
    fill.authors = authors;
    fill.authorsIfNone = true;
    for (;;) {
        BookStore::StepRows written;
        const Outcome<BookStore::GuardedWrite> filled = m_store.fillBook(id, fill, &written);
        if (!filled.ok())
            return filled.failure();
        if (filled.value().state != BookStore::StoredState::ChangedElsewhere) {
            rows.before += written.before;
            rows.after += written.after;
            return filled.value().state;
        }
        const QStringList &stored = filled.value().stored;
        QList<int> empty;
        for (int cell : qAsConst(fill.cells)) {
            if (stored.value(cell).trimmed().isEmpty()) {
                empty << cell;
                fill.loaded[cell] = stored.value(cell);
            }
        }
        fill.cells = empty;
    }
}

void BookSession::completed(int count, qint64 firstBookId, const BookStore::StepRows &rows)
{
    m_history.record(StepName::completed(count), firstBookId, rows.before, rows.after);
}

std::optional<QString> BookSession::dropUndoStep()
{
    if (!m_history.undoRefused())
        return std::nullopt;
    const QString name = m_history.undoName();
    m_history.dropUndoStep();
    return name;
}

bool BookSession::forget()
{
    m_editing.forget();
    m_formStamp = CatalogueStamp();
    const bool hadSteps = m_history.canUndo() || m_history.canRedo();
    m_history.clear();
    return hadSteps;
}
