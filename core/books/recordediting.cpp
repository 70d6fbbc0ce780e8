#include "core/books/recordediting.h"

#include "core/books/stepname.h"

#include <QCoreApplication>
#include <QVariant>

#include <algorithm>

namespace {

bool hasText(const QStringList &texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](const QString &text) { return !text.trimmed().isEmpty(); });
}

QList<QStringList> rowTexts(const QVector<EditedRow> &rows)
{
    QList<QStringList> texts;
    for (const EditedRow &row : rows)
        texts << row.texts;
    return texts;
}

// The indexes of the values that differ; a list shorter than the other counts as empty
// values past its end.
QList<int> differing(const QStringList &before, const QStringList &after)
{
    QList<int> cells;
    const int count = std::max(before.size(), after.size());
    for (int i = 0; i < count; ++i) {
        if (before.value(i) != after.value(i))
            cells << i;
    }
    return cells;
}

// Of the cells the user changed, those another program changed too, to another value than
// the user's, in field order: `expected` is what the write took as stored, `stored` what it
// found. `table` is a detail table, or -1 for the book's fields.
RecordEditing::Clashes clashesOf(int table, QList<int> cells, const QStringList &expected,
                                 const QStringList &mine, const QStringList &stored)
{
    std::sort(cells.begin(), cells.end());
    const int fieldCount = table < 0 ? BookFieldCount : DetailSchemas[table].fieldCount;
    RecordEditing::Clashes clashes;
    for (int cell : qAsConst(cells)) {
        const QString now = stored.value(cell);
        if (now == expected.value(cell) || now == mine.value(cell))
            continue;
        if (table < 0 && cell >= fieldCount) {
            // A collection field, named and shown as the form shows it.
            const int field = cell - fieldCount;
            const QString caption = field < CollectionFieldCount ? collectionFieldCaption(field)
                                                                 : QString();
            clashes << RecordEditing::Clash{cell, caption, collectionValueText(field, mine.value(cell)),
                                            collectionValueText(field, now)};
            continue;
        }
        const QString caption = cell >= fieldCount ? QString()
                                : table < 0        ? bookFieldCaption(cell)
                                                   : detailFieldCaption(table, cell);
        clashes << RecordEditing::Clash{cell, caption, mine.value(cell), now};
    }
    return clashes;
}

// The list padded (or cut) to `count` values.
QStringList sized(QStringList values, int count)
{
    while (values.size() < count)
        values << QString();
    return values.mid(0, count);
}

// How a book or a row is named in a question: as loaded, or as typed when it had no text.
QString nameOf(const QString &loaded, const QString &typed)
{
    return loaded.trimmed().isEmpty() ? typed : loaded;
}

} // namespace

// ---- The book shown ---------------------------------------------------------------------------

void RecordEditing::loaded(const BookStore::Record &record, const BookEdit &shown)
{
    m_bookId = record.book.id;
    m_newEntry = false;
    m_loadedFields = sized(record.book.values, BookFieldCount) + sized(record.collection, CollectionFieldCount);
    m_shownFields = sized(shown.fields, BookFieldCount)
                    + sized(shown.collection.isEmpty() ? record.collection : shown.collection,
                            CollectionFieldCount);
    for (int table = 0; table < DetailTableCount; ++table) {
        m_shownRows[table] = shown.rows[table];
        // A table that could not be read keeps the rows it showed: they stand as loaded.
        if (record.details[table].failure) {
            m_loadedRows[table].clear();
            for (const EditedRow &row : shown.rows[table])
                m_loadedRows[table] << DetailRow{row.id, m_bookId, row.texts};
        } else {
            m_loadedRows[table] = record.details[table].rows;
        }
    }
}

void RecordEditing::startNewEntry()
{
    m_newEntry = true;
}

void RecordEditing::forget()
{
    m_newEntry = false;
    m_failedBefore = false;
}

void RecordEditing::rowReloaded(int table, const DetailRow &row)
{
    for (DetailRow &stored : m_loadedRows[table]) {
        if (stored.id == row.id)
            stored = row;
    }
    for (EditedRow &shown : m_shownRows[table]) {
        if (shown.id == row.id)
            shown.texts = row.texts;
    }
}

bool RecordEditing::changed(const BookEdit &edit) const
{
    return !changedFields(edit).isEmpty() || rowsChanged(edit);
}

bool RecordEditing::isBlank(const BookEdit &edit)
{
    for (const QString &value : edit.fields + edit.collection) {
        if (!value.isEmpty())
            return false;
    }
    for (const QVector<EditedRow> &rows : edit.rows) {
        for (const EditedRow &row : rows) {
            for (const QString &text : row.texts) {
                if (!text.isEmpty())
                    return false;
            }
        }
    }
    return true;
}

QStringList RecordEditing::allFields(const BookEdit &edit) const
{
    if (edit.collection.isEmpty())
        return sized(edit.fields, BookFieldCount) + m_shownFields.mid(BookFieldCount);
    return sized(edit.fields, BookFieldCount) + sized(edit.collection, CollectionFieldCount);
}

QList<int> RecordEditing::changedFields(const BookEdit &edit) const
{
    return differing(m_shownFields, allFields(edit));
}

bool RecordEditing::rowsChanged(const BookEdit &edit) const
{
    for (int table = 0; table < DetailTableCount; ++table) {
        if (rowTexts(edit.rows[table]) != rowTexts(m_shownRows[table]))
            return true;
    }
    return false;
}

const EditedRow *RecordEditing::shownRow(int table, qlonglong id) const
{
    for (const EditedRow &row : m_shownRows[table]) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

const DetailRow *RecordEditing::loadedRow(int table, qlonglong id) const
{
    for (const DetailRow &row : m_loadedRows[table]) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

int RecordEditing::ask(Question question, int table, const QString &name,
                       const Clashes &clashes) const
{
    return m_ask ? m_ask(question, table, name, clashes) : KeepMine;
}

void RecordEditing::report(const CatalogueFailure &failure) const
{
    if (m_report)
        m_report(failure);
}

// ---- Leaving the book -------------------------------------------------------------------------

RecordEditing::Left RecordEditing::leave(const BookEdit &edit, Way way, bool reportUnopened)
{
    Left left;
    // Whatever one way out stores is one step.
    if (m_history)
        m_history->beginGroup();
    struct GroupEnd
    {
        UndoHistory *history;
        ~GroupEnd()
        {
            if (history)
                history->endGroup();
        }
    } groupEnd{m_history};
    Stored stored = Stored::Yes;
    if (way == Way::Delete) {
        // The book goes with what was typed into it (or, in a new entry, nothing is stored):
        // writing the form first could only write over another program's change.
        return left;
    }
    if (m_newEntry) {
        // A blank entry is left to a way out that opens a book, which ends the mode once it
        // loaded; Save and the detail buttons build the book from it.
        if (way == Way::Move && isBlank(edit))
            return left;
        stored = storeEntry(edit);
        if (stored == Stored::Yes) {
            left.written = true;
            left.newBook = true;
            left.listChanged = true;
            left.then = Then::Reload;
        }
    } else if (m_bookId != 0 && (way == Way::Save || changed(edit))) {
        stored = storeBook(edit, way == Way::Save, reportUnopened, left);
    }
    left.stored = stored == Stored::Yes;
    left.replaced = stored == Stored::Replaced;
    if (way == Way::Move) {
        const bool done = stored != Stored::Failed;
        left.goOn = done || m_failedBefore;
        m_failedBefore = !done && !m_failedBefore;
    } else {
        left.goOn = stored == Stored::Yes;
    }
    return left;
}

RecordEditing::Stored RecordEditing::storeEntry(const BookEdit &edit)
{
    if (!insertBook(edit))
        return Stored::Failed;
    m_newEntry = false;
    return Stored::Yes;
}

// The fields the user changed, then the rows. `saving` is Save: a book that is gone is then
// stored as a new one even when nothing was changed.
RecordEditing::Stored RecordEditing::storeBook(const BookEdit &edit, bool saving,
                                               bool reportUnopened, Left &left)
{
    QList<int> cells = changedFields(edit);
    const bool anyChange = !cells.isEmpty() || rowsChanged(edit);
    const QString title = nameOf(m_loadedFields.value(TitleField), edit.fields.value(TitleField));
    QStringList expected = m_loadedFields;
    const QStringList values = allFields(edit);
    for (;;) {
        const Outcome<BookStore::GuardedWrite> written = saveFields(expected, values, cells);
        if (!written.ok()) {
            if (!written.failure().unopened || reportUnopened)
                report(written.failure());
            return Stored::Failed;
        }
        if (written.value().state == BookStore::StoredState::AsLoaded)
            break;
        if (written.value().state == BookStore::StoredState::Gone) {
            if (anyChange && ask(Question::BookGone, -1, title) == TakeStored) {
                left.listChanged = true;
                left.then = Then::ShowFirst;
                return Stored::Replaced;
            }
            if (!anyChange && !saving)
                return Stored::Yes;
            // What the form shows, rows and all, becomes a new book.
            BookEdit anew = edit;
            anew.collection = values.mid(BookFieldCount);
            if (!insertBook(anew))
                return Stored::Failed;
            left.written = true;
            left.newBook = true;
            left.listChanged = true;
            left.then = Then::Reload;
            return Stored::Yes;
        }
        // Fields the user changed were changed elsewhere too. Those changed to something
        // else are the question, and the answer is for them alone: the stored value taken
        // is no longer written, the user's kept is written over it.
        const QStringList &stored = written.value().stored;
        const Clashes clashes = clashesOf(-1, cells, expected, values, stored);
        if (!clashes.isEmpty()
            && ask(Question::BookChanged, -1, title, clashes) == TakeStored) {
            for (const Clash &clash : clashes)
                cells.removeAll(clash.field);
            left.then = Then::Reload;
        }
        // The rest is written over the values stored now, as long as they stay so.
        expected = stored;
    }
    for (int cell : cells)
        expected[cell] = values.value(cell);
    if (!cells.isEmpty())
        left.written = true;
    m_loadedFields = expected;
    m_shownFields = values;
    bool rowsStored = true;
    for (int table = 0; table < DetailTableCount; ++table) {
        for (const EditedRow &row : edit.rows[table]) {
            if (row.id != 0) {
                rowsStored = storeRow(table, row, left) && rowsStored;
                continue;
            }
            // A row shown but never stored becomes a row of the book.
            if (!hasText(row.texts))
                continue;
            left.then = Then::Reload;
            if (const std::optional<CatalogueFailure> failure = insertRow(table, row.texts)) {
                report(*failure);
                rowsStored = false;
            } else {
                left.written = true;
            }
        }
    }
    return rowsStored ? Stored::Yes : Stored::Failed;
}

// The cells of one stored row that the user changed; the rest of the row stays as stored.
bool RecordEditing::storeRow(int table, const EditedRow &row, Left &left)
{
    const EditedRow *shown = shownRow(table, row.id);
    if (!shown || shown->texts == row.texts)
        return true;
    QList<int> cells = differing(shown->texts, row.texts);
    const DetailRow *loaded = loadedRow(table, row.id);
    QStringList expected = loaded ? loaded->texts : shown->texts;
    const QString name = nameOf(expected.value(0), row.texts.value(0));
    for (;;) {
        const Outcome<BookStore::GuardedWrite> written =
            saveRowCells(table, row.id, expected, row.texts, cells);
        if (!written.ok()) {
            if (written.failure().unopened)
                return false;
            report(written.failure());
            return false;
        }
        switch (written.value().state) {
        case BookStore::StoredState::AsLoaded:
            // Every cell in question may have been settled for the stored text.
            if (!cells.isEmpty())
                left.written = true;
            for (int cell : cells)
                expected[cell] = row.texts.value(cell);
            for (DetailRow &stored : m_loadedRows[table]) {
                if (stored.id == row.id)
                    stored.texts = expected;
            }
            for (EditedRow &was : m_shownRows[table]) {
                if (was.id == row.id)
                    was.texts = row.texts;
            }
            return true;
        case BookStore::StoredState::Gone:
            // Either way the form is to show the rows as stored now.
            left.then = Then::Reload;
            if (ask(Question::RowGone, table, name) == TakeStored)
                return true;
            if (const std::optional<CatalogueFailure> failure = insertRow(table, row.texts)) {
                report(*failure);
                return false;
            }
            left.written = true;
            return true;
        case BookStore::StoredState::ChangedElsewhere: {
            // As for the book's fields: the answer settles the cells in question only.
            const QStringList &stored = written.value().stored;
            const Clashes clashes = clashesOf(table, cells, expected, row.texts, stored);
            if (!clashes.isEmpty()
                && ask(Question::RowChanged, table, name, clashes) == TakeStored) {
                for (const Clash &clash : clashes)
                    cells.removeAll(clash.field);
                left.then = Then::Reload;
            }
            expected = stored;
            break;
        }
        }
    }
}

// ---- The writes -------------------------------------------------------------------------------

// The rows a write read under its lock, as a step of the book; nothing when no step is kept.
BookStore::StepRows *RecordEditing::stepRows(BookStore::StepRows &rows) const
{
    return m_history ? &rows : nullptr;
}

// Named by the book's title as the write left it; `typed` stands in when it cannot be read.
void RecordEditing::recordStep(StepName::Kind kind, qint64 bookId, const BookStore::StepRows &rows,
                               const QString &typed) const
{
    if (!m_history)
        return;
    const QString title = StepName::storedTitle(bookId, rows.before, rows.after, typed);
    m_history->record(StepName::of(kind, title), bookId, rows.before, rows.after);
}

// A step whose name the caller made ("Added by ISBN …").
void RecordEditing::recordNamedStep(const QString &name, qint64 bookId,
                                    const BookStore::StepRows &rows) const
{
    if (m_history)
        m_history->record(name, bookId, rows.before, rows.after);
}

Outcome<BookStore::GuardedWrite> RecordEditing::saveFields(const QStringList &loaded,
                                                          const QStringList &values,
                                                          const QList<int> &cells)
{
    BookStore::StepRows rows;
    Outcome<BookStore::GuardedWrite> written =
        m_store.updateBookCells(m_bookId, loaded, values, cells, stepRows(rows));
    if (written.ok() && written.value().state == BookStore::StoredState::AsLoaded)
        recordStep(StepName::Kind::Save, m_bookId, rows, values.value(TitleField));
    return written;
}

Outcome<BookStore::GuardedWrite> RecordEditing::saveRowCells(int table, qlonglong rowId,
                                                            const QStringList &loaded,
                                                            const QStringList &texts,
                                                            const QList<int> &cells)
{
    BookStore::StepRows rows;
    Outcome<BookStore::GuardedWrite> written =
        m_store.updateDetailCells(table, rowId, loaded, texts, cells, stepRows(rows));
    if (written.ok() && written.value().state == BookStore::StoredState::AsLoaded)
        recordStep(StepName::Kind::Save, m_bookId, rows, m_loadedFields.value(TitleField));
    return written;
}

std::optional<CatalogueFailure> RecordEditing::insertRow(int table, const QStringList &texts)
{
    BookStore::StepRows rows;
    std::optional<CatalogueFailure> failure =
        m_store.addDetailRow(table, m_bookId, texts, stepRows(rows));
    if (!failure)
        recordStep(StepName::Kind::NewRow, m_bookId, rows, m_loadedFields.value(TitleField));
    return failure;
}

void RecordEditing::deleteRow(int table, qlonglong rowId)
{
    BookStore::StepRows rows;
    m_store.deleteDetailRow(table, rowId, stepRows(rows));
    recordStep(StepName::Kind::DeleteRow, m_bookId, rows, m_loadedFields.value(TitleField));
}

bool RecordEditing::insertBook(const BookEdit &edit)
{
    const Outcome<qint64> added = storeNewBook(edit);
    if (!added.ok()) {
        report(added.failure());
        return false;
    }
    m_bookId = added.value();
    return true;
}

Outcome<qint64> RecordEditing::storeNewBook(const BookEdit &edit, const QString &stepName)
{
    BookStore::StepRows rows;
    const Outcome<qint64> added = m_store.insertBook(edit.fields, stepRows(rows), edit.collection);
    if (!added.ok())
        return added;
    const qint64 bookId = added.value();
    // The book and its rows are one step.
    if (m_history)
        m_history->beginGroup();
    const QString name =
        stepName.isEmpty()
            ? StepName::of(StepName::Kind::New,
                           StepName::storedTitle(bookId, rows.before, rows.after,
                                                 edit.fields.value(TitleField)))
            : stepName;
    recordNamedStep(name, bookId, rows);
    for (int table = 0; table < DetailTableCount; ++table) {
        for (const EditedRow &row : edit.rows[table]) {
            if (!hasText(row.texts))
                continue;
            BookStore::StepRows rowRows;
            if (const std::optional<CatalogueFailure> failure =
                    m_store.addDetailRow(table, bookId, row.texts, stepRows(rowRows)))
                report(*failure);
            else
                recordNamedStep(name, bookId, rowRows);
        }
    }
    if (m_history)
        m_history->endGroup();
    return bookId;
}

Outcome<RecordEditing::CopyAdded> RecordEditing::addCopy(qint64 bookId, const QString &stepName)
{
    // The Amount is read, then written while it is stored as read: another program's
    // change in between is read again, so no copy it counted is lost.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const Outcome<BookStore::Record> read = m_store.readRecord(bookId);
        if (!read.ok())
            return read.failure();
        CopyAdded copy;
        if (!read.value().book.stored) {
            copy.gone = true;
            return copy;
        }
        const QStringList loaded = read.value().book.values;
        copy.amount = loaded.value(AmountField);
        bool number = true;
        const qlonglong copies = copy.amount.trimmed().isEmpty() ? 1 : copy.amount.trimmed().toLongLong(&number);
        if (!number || copies < 0)
            return copy;
        QStringList values = loaded;
        values[AmountField] = QString::number(copies + 1);
        BookStore::StepRows rows;
        const Outcome<BookStore::GuardedWrite> written =
            m_store.updateBookCells(bookId, loaded, values, {AmountField}, stepRows(rows));
        if (!written.ok())
            return written.failure();
        if (written.value().state == BookStore::StoredState::Gone) {
            copy.gone = true;
            return copy;
        }
        if (written.value().state == BookStore::StoredState::ChangedElsewhere)
            continue;
        recordNamedStep(stepName, bookId, rows);
        copy.written = true;
        copy.amount = values[AmountField];
        return copy;
    }
    return CatalogueFailure{QCoreApplication::translate("RecordEditing", "Add a copy"),
                            QCoreApplication::translate("RecordEditing",
                                                        "Another program keeps changing this "
                                                        "book's Amount. Nothing was changed.")};
}

RecordEditing::Left RecordEditing::fill(const QString &service, const QMap<int, QString> &found,
                                        const QStringList &authors)
{
    Left left;
    QList<int> cells = found.keys();
    QStringList values = m_loadedFields;
    while (values.size() < BookFieldCount)
        values << QString();
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        values[it.key()] = it.value();
    const QString title = nameOf(m_loadedFields.value(TitleField), values.value(TitleField));
    QStringList expected = m_loadedFields;
    for (;;) {
        BookStore::StepRows rows;
        const Outcome<BookStore::GuardedWrite> written =
            m_store.fillBook(m_bookId, {expected, values, cells, authors, false}, stepRows(rows));
        if (!written.ok()) {
            report(written.failure());
            left.goOn = false;
            left.stored = false;
            return left;
        }
        switch (written.value().state) {
        case BookStore::StoredState::AsLoaded:
            if (m_history) {
                const QString stored = StepName::storedTitle(m_bookId, rows.before, rows.after,
                                                             values.value(TitleField));
                m_history->record(StepName::filled(service, stored), m_bookId, rows.before,
                                  rows.after);
            }
            for (int cell : qAsConst(cells))
                expected[cell] = values.at(cell);
            m_loadedFields = expected;
            left.stored = true;
            left.written = !cells.isEmpty() || !authors.isEmpty();
            left.then = Then::Reload;
            return left;
        case BookStore::StoredState::Gone:
            report(CatalogueFailure{
                QCoreApplication::translate("RecordEditing", "The book was not filled"),
                QCoreApplication::translate("BookStore", "Book %1 is not in the catalogue.")
                    .arg(m_bookId)});
            left.goOn = false;
            left.listChanged = true;
            left.then = Then::ShowFirst;
            return left;
        case BookStore::StoredState::ChangedElsewhere: {
            const QStringList &stored = written.value().stored;
            const Clashes clashes = clashesOf(-1, cells, expected, values, stored);
            if (!clashes.isEmpty()
                && ask(Question::BookChanged, -1, title, clashes) == TakeStored) {
                for (const Clash &clash : clashes)
                    cells.removeAll(clash.field);
            }
            expected = stored;
            break;
        }
        }
    }
}

void RecordEditing::deleteBook()
{
    BookStore::StepRows rows;
    m_store.deleteBook(m_bookId, stepRows(rows));
    recordStep(StepName::Kind::Delete, m_bookId, rows, m_loadedFields.value(TitleField));
}

Outcome<BookStore::LoanState> RecordEditing::lendBook(const QString &title,
                                                      const QString &borrower,
                                                      const QString &dateLent,
                                                      const QString &condition)
{
    BookStore::LoanRows rows;
    Outcome<BookStore::LoanState> lent =
        m_store.lendBook(m_bookId, borrower, dateLent, condition, m_history ? &rows : nullptr);
    if (lent.ok() && lent.value() == BookStore::LoanState::Done)
        recordStep(StepName::Kind::Lend, m_bookId, rows, title);
    return lent;
}

Outcome<BookStore::LoanState> RecordEditing::returnBook(const QString &title,
                                                        const QString &dateReturned,
                                                        const QString &condition,
                                                        UndoHistory::Rows *written)
{
    BookStore::LoanRows rows;
    Outcome<BookStore::LoanState> returned = m_store.returnBook(
        m_bookId, dateReturned, condition, m_history || written ? &rows : nullptr);
    if (returned.ok() && returned.value() == BookStore::LoanState::Done && written)
        *written = rows.after;
    if (returned.ok() && returned.value() == BookStore::LoanState::Done)
        recordStep(StepName::Kind::Returned, m_bookId, rows, title);
    return returned;
}

Outcome<int> RecordEditing::returnLoans(const QVector<qlonglong> &loanIds,
                                        const QString &dateReturned, const QString &condition,
                                        UndoHistory::Rows *written)
{
    BookStore::LoanRows rows;
    Outcome<int> returned = m_store.returnLoans(loanIds, dateReturned, condition, &rows);
    if (!returned.ok() || returned.value() == 0)
        return returned;
    if (written)
        *written = rows.after;
    // Named by the book when the loans are of one, else by their number; the step shows
    // the first book.
    QVector<qlonglong> books;
    for (const UndoHistory::Row &row : qAsConst(rows.after)) {
        const qlonglong book = row.record.value(QStringLiteral("id_m")).toLongLong();
        if (!books.contains(book))
            books << book;
    }
    const qint64 bookId = books.isEmpty() ? 0 : books.first();
    if (books.size() == 1)
        recordStep(StepName::Kind::Returned, bookId, rows, QString());
    else if (m_history)
        m_history->record(StepName::returnedLoans(rows.after.size()), bookId, rows.before,
                          rows.after);
    return returned;
}
