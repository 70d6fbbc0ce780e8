#include "forms/mainwindow/quillmere.h"

#include "forms/common/failurebox.h"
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

// Writes the book fields over book recAkt, or stores them as a new book when another
// program deleted it meanwhile (recAkt then names the new book). Detail cells the user
// changed go with it.
bool Quillmere::storeBook(bool reportClosedCatalogue)
{
    const int before = recAkt;
    const Outcome<int> saved = store.saveBook(recAkt, formValues());
    if (!saved.ok()) {
        if (!saved.failure().unopened || reportClosedCatalogue)
            showFailure(saved.failure());
        return false;
    }
    recAkt = saved.value();
    if (recAkt != before) {
        // The book's rows went with it: the rows shown become rows of the new book.
        storeTypedRows(recAkt, true);
        return true;
    }
    return !detailsChanged() || SaveDetailRows();
}

// On the way out of a book (a move, a click, Exit): only what the user changed is written.
// False when it could not be stored; the reason has been shown.
bool Quillmere::storeEdit(bool reportClosedCatalogue)
{
    if (isNewRec)
        return leaveNewRecordMode(BlankEntry::Drop);
    if (formChanged()) {
        if (!storeBook(reportClosedCatalogue))
            return false;
        rememberLoaded();
        return true;
    }
    if (detailsChanged() && !SaveDetailRows())
        return false;
    rememberLoaded();
    return true;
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
    if (!storeBook(true))
        return;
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
