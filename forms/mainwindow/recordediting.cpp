#include "forms/mainwindow/quillmere.h"

#include "forms/common/failurebox.h"
#include "forms/common/questionbox.h"
#include "forms/common/statusnotes.h"
#include "core/catalogue.h"

int Quillmere::LastId(int table)
{
    return store.lastId(table);
}

// Returns false when the book could not be written; the reason has been shown unless the
// catalogue did not open and the caller did not ask for that to be reported.
bool Quillmere::SaveRec(bool reportClosedCatalogue)
{
    const std::optional<CatalogueFailure> failure = store.updateBook(recAkt, formValues());
    if (!failure)
        return true;
    if (!failure->unopened || reportClosedCatalogue)
        showFailure(*failure);
    return false;
}

// Stores the form as a new book, which becomes the current one.
bool Quillmere::AddNewRec()
{
    const Outcome<int> added = store.insertBook(formValues());
    if (!added.ok()) {
        showFailure(added.failure());
        return false;
    }
    recAkt = added.value();
    return true;
}

namespace {

// The answers of the two questions, in the order of their buttons.
enum ChangedAnswer { KeepMine, TakeStored };
enum GoneAnswer { KeepAsNew, DropEdit };

} // namespace

// Stores what the user changed in book recAkt: the book fields when they changed, then the
// detail cells. The fields are written only over the book as it was loaded; a book another
// program changed or deleted meanwhile is written only as the user answers. `saving` is
// the Save button: a book that is gone is then stored as a new one without a question when
// nothing in the form was changed.
Quillmere::StoreResult Quillmere::storeBook(bool reportClosedCatalogue, bool saving)
{
    const QStringList values = formValues();
    const bool fieldsChanged = values != loadedValues;
    const bool changed = fieldsChanged || detailsChanged();
    const Outcome<BookStore::GuardedWrite> written =
        store.updateBookIfAsLoaded(recAkt, loadedStored, fieldsChanged ? values : loadedStored);
    if (!written.ok()) {
        if (!written.failure().unopened || reportClosedCatalogue)
            showFailure(written.failure());
        return StoreResult::Failed;
    }
    switch (written.value().state) {
    case BookStore::StoredState::AsLoaded:
        break;
    case BookStore::StoredState::ChangedElsewhere:
        // Only the fields could be written over: rows are written one by one, as changed.
        if (!fieldsChanged)
            break;
        if (askAboutChangedBook() == TakeStored)
            return loadBook(recAkt) ? StoreResult::Replaced : StoreResult::Failed;
        if (const std::optional<CatalogueFailure> failure = store.updateBook(recAkt, values)) {
            showFailure(*failure);
            return StoreResult::Failed;
        }
        break;
    case BookStore::StoredState::Gone:
        if (changed && askAboutGoneBook() == DropEdit) {
            FillBooksList();
            if (!ReadStartRec())
                ShowRecPos();
            return StoreResult::Replaced;
        }
        if (!changed && !saving)
            return StoreResult::Stored;
        return storeAsNewBook() ? StoreResult::Stored : StoreResult::Failed;
    }
    if (fieldsChanged) {
        loadedStored = values;
        loadedValues = values;
    }
    if (detailsChanged() && !SaveDetailRows())
        return StoreResult::Failed;
    rememberLoaded();
    return StoreResult::Stored;
}

// The book was deleted by another program: what the form shows, rows and all, becomes a
// new book, which recAkt then names.
bool Quillmere::storeAsNewBook()
{
    if (!AddNewRec())
        return false;
    storeTypedRows(recAkt, true);
    FillBooksList();
    loadedStored = formValues();
    rememberLoaded();
    return true;
}

int Quillmere::askAboutChangedBook()
{
    return QuestionBox::ask(
        this, tr("Book changed elsewhere"),
        tr("Another program changed \u201c%1\u201d in the catalogue after you opened it here.\n\n"
           "Keep your version, or take the one stored now?")
            .arg(editedTitle()),
        {tr("Keep my version"), tr("Take the stored one")});
}

int Quillmere::askAboutGoneBook()
{
    return QuestionBox::ask(
        this, tr("Book deleted elsewhere"),
        tr("Another program deleted \u201c%1\u201d from the catalogue after you opened it here.\n\n"
           "Keep your version as a new book, or drop your changes?")
            .arg(editedTitle()),
        {tr("Keep it as a new book"), tr("Drop my changes")});
}

// The book's title as loaded, or as typed when it had none.
QString Quillmere::editedTitle() const
{
    const QString loaded = loadedStored.value(0);
    return loaded.isEmpty() ? ui.lineEdit_Tytul->text() : loaded;
}

// On the way out of a book (a move, a click, Exit): only what the user changed is written.
// False when it could not be stored: the reason has been shown, and the action must stop
// so the edit stays in the form. The next way out tries again and, should that fail too,
// goes on without it, so that a catalogue that takes no writes never keeps the user in.
bool Quillmere::storeEdit(bool reportClosedCatalogue)
{
    bool stored = true;
    if (isNewRec)
        stored = leaveNewRecordMode(BlankEntry::Drop);
    else if (formChanged() || detailsChanged())
        stored = storeBook(reportClosedCatalogue, false) != StoreResult::Failed;
    const bool goOn = stored || storeFailedBefore;
    storeFailedBefore = !stored && !storeFailedBefore;
    return goOn;
}

// Returns true when the first remaining book was loaded (and so the position shown).
bool Quillmere::DeleteRec()
{
    store.deleteBook(recAkt);
    return ReadStartRec();
}

void Quillmere::BTN_NEW_CLICKED()
{
    startNewEntry();
    ui.lineEdit_Tytul->setFocus();
}

// A blank form with empty detail tables: no row of the book shown before stays behind.
void Quillmere::startNewEntry()
{
    isNewRec = true;
    setFormValues(QStringList());
    for (int table = 0; table < DetailTableCount; ++table)
        detailTable(table)->setRowCount(0);
    ui.pushButton_NEW->setEnabled(false);
}

// A failed write keeps the form exactly as typed (and new-record mode as it was), so the
// user can try again instead of losing the entry.
void Quillmere::BTN_SAVE_CLICKED()
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    if (isNewRec) {
        leaveNewRecordMode(BlankEntry::Store);
        return;
    }
    const int before = recAkt;
    const StoreResult result = storeBook(true, true);
    if (result == StoreResult::Failed)
        return;
    if (result == StoreResult::Replaced) {
        FillBooksList();
        return;
    }
    if (!ReadRec())
        ShowRecPos();
    FillBooksList();
    if (recAkt != before)
        StatusNotes::newBookStored(statusBar(), ui.lineEdit_Tytul->text());
    else
        StatusNotes::saved(statusBar(), ui.lineEdit_Tytul->text());
}

// Save, and every action that would put a stored book in place of the entry typed since
// New (a move, a click in the books list or on a search result) or that writes detail rows,
// comes here first. The entry is stored as a new book, which becomes the current one and
// is shown as stored, and the action goes on from it. An entry with nothing typed in it is
// only dropped, unless `blank` asks for it to be stored (a detail button builds that book).
// Returns false when the entry could not be stored: the reason has been shown, the form
// keeps the entry, the mode stays on, and the action must not go on.
bool Quillmere::leaveNewRecordMode(BlankEntry blank)
{
    if (!isNewRec)
        return true;
    // A blank entry is left to the action, which loads a book and so ends the mode only
    // when that load succeeds.
    if (blank == BlankEntry::Drop && newEntryIsBlank())
        return true;
    if (!AddNewRec())
        return false;
    storeTypedRows(recAkt, true);
    isNewRec = false;
    ui.pushButton_NEW->setEnabled(true);
    if (!ReadRec())
        ShowRecPos();
    FillBooksList();
    StatusNotes::newBookStored(statusBar(), ui.lineEdit_Tytul->text());
    return true;
}

// True when every book field is empty and no detail cell holds text.
bool Quillmere::newEntryIsBlank() const
{
    for (const QString &value : formValues()) {
        if (!value.isEmpty())
            return false;
    }
    for (int table = 0; table < DetailTableCount; ++table) {
        const QTableWidget *widget = detailTable(table);
        for (int row = 0; row < widget->rowCount(); ++row) {
            for (int column = 0; column < widget->columnCount(); ++column) {
                const QTableWidgetItem *cell = widget->item(row, column);
                if (cell && !cell->text().isEmpty())
                    return false;
            }
        }
    }
    return true;
}

// In new-record mode Delete drops the unsaved entry and goes back to the book shown
// before New; nothing stored is deleted. When that book cannot be read, the entry and the
// mode stay.
void Quillmere::BTN_DEL_CLICKED()
{
    if (isNewRec) {
        // With no book to go back to, the entry stays.
        if (recAkt == 0)
            return;
        if (!ReadRec())
            ShowRecPos();
        return;
    }
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    if (LastId(0) == 0)
        return;
    SaveRec();
    const int deletedId = recAkt;
    const QString deletedTitle = ui.lineEdit_Tytul->text();
    // DeleteRec ends with the position display when it loaded a book.
    if (!DeleteRec())
        ShowRecPos();
    FillBooksList();
    if (bookList.isCurrent() && bookList.indexOf(deletedId) < 0)
        StatusNotes::deleted(statusBar(), deletedTitle);
}
