#include "forms/mainwindow/quillmere.h"

#include "core/catalogue.h"

#include <algorithm>

QTableWidget *Quillmere::detailTable(int table) const
{
    switch (table) {
    case 0:
        return ui.tableWidget_Autorzy;
    case 1:
        return ui.tableWidget_Wydania;
    case 2:
        return ui.tableWidget_BIBLIO_WypoIN;
    }
    return nullptr;
}

namespace {

// The stored row a widget row was loaded from; rows that were not loaded have none.
QVariant storedRowId(const QTableWidget *widget, int row)
{
    const QTableWidgetItem *idItem = widget->item(row, 0);
    return idItem ? idItem->data(Qt::UserRole) : QVariant();
}

} // namespace

void Quillmere::AddDetailRow(int bookId, int table)
{
    const std::optional<CatalogueFailure> failure = store.addDetailRow(table, bookId);
    if (failure && !failure->unopened)
        showFailure(*failure);
}

// Writes back the rows the user changed since they were loaded; rows left as they were are
// not written, so a change another program made to them stays.
bool Quillmere::SaveDetailRows()
{
    QVector<DetailEdit> edits[DetailTableCount];
    for (int table = 0; table < DetailTableCount; ++table) {
        const QTableWidget *widget = detailTable(table);
        const QList<QStringList> rows = detailTexts(table);
        for (int row = 0; row < rows.size(); ++row) {
            const QVariant rowId = storedRowId(widget, row);
            if (!rowId.isValid() || loadedDetails[table].value(row) == rows[row])
                continue;
            edits[table] << DetailEdit{rowId.toLongLong(), rows[row]};
        }
    }
    const QVector<CatalogueFailure> failures = store.saveDetailRows(edits, recAkt);
    for (const CatalogueFailure &failure : failures)
        showFailure(failure);
    return storeTypedRows(recAkt, false) && failures.isEmpty();
}

// Rows shown that are not stored rows of the book become rows of it: every row for a book
// stored only now (`allRows`), else those that were typed in and never stored. Rows with no
// text in them (a blank row holds single spaces) store nothing.
bool Quillmere::storeTypedRows(int bookId, bool allRows)
{
    bool stored = true;
    for (int table = 0; table < DetailTableCount; ++table) {
        const QList<QStringList> rows = detailTexts(table);
        for (int row = 0; row < rows.size(); ++row) {
            if (!allRows && storedRowId(detailTable(table), row).isValid())
                continue;
            const QStringList &texts = rows[row];
            const bool typed = std::any_of(texts.begin(), texts.end(), [](const QString &text) {
                return !text.trimmed().isEmpty();
            });
            if (!typed)
                continue;
            const std::optional<CatalogueFailure> failure =
                store.addDetailRow(table, bookId, texts);
            if (failure) {
                showFailure(*failure);
                stored = false;
            }
        }
    }
    return stored;
}

QVariant Quillmere::selectedStoredRow(int table) const
{
    if (table < 0 || table >= DetailTableCount)
        return QVariant();
    const QTableWidget *widget = detailTable(table);
    const QList<QTableWidgetItem *> selected = widget->selectedItems();
    return selected.isEmpty() ? QVariant() : storedRowId(widget, selected.first()->row());
}

void Quillmere::DeleteDetailRow(int table)
{
    const QVariant rowId = selectedStoredRow(table);
    if (rowId.isValid())
        store.deleteDetailRow(table, rowId.toLongLong());
}

// Before a detail button works on the book's rows: in new-record mode the entry is stored
// as a new book; in browse mode book fields the user changed are stored (the button reloads
// the form). False when the button must not go on.
bool Quillmere::storeBeforeDetailButton()
{
    if (isNewRec)
        return leaveNewRecordMode(BlankEntry::Store);
    if (!formChanged())
        return true;
    switch (storeBook(false, false)) {
    case StoreResult::Stored:
        return true;
    case StoreResult::Replaced:
    case StoreResult::Failed:
        break;
    }
    return false;
}

void Quillmere::detailButton(int table, DetailAction action)
{
    const CatalogueConnection connection; // see CatalogueConnection: one opening per action
    // The row to delete is the one selected when the button was pressed.
    const QVariant selectedRow = selectedStoredRow(table);
    if (!storeBeforeDetailButton())
        return;
    if (action == DetailAction::New)
        AddDetailRow(recAkt, table);
    else if (action == DetailAction::Delete && selectedRow.isValid())
        store.deleteDetailRow(table, selectedRow.toLongLong());
    SaveDetailRows();
    // A book another program deleted is not reloaded: the form keeps what was typed.
    ReadRec();
}

void Quillmere::BTN_A_NEW_CLICKED()
{
    detailButton(0, DetailAction::New);
}

void Quillmere::BTN_A_SAVE_CLICKED()
{
    detailButton(0, DetailAction::Save);
}

void Quillmere::BTN_A_DEL_CLICKED()
{
    detailButton(0, DetailAction::Delete);
}

void Quillmere::BTN_W_NEW_CLICKED()
{
    detailButton(1, DetailAction::New);
}

void Quillmere::BTN_W_SAVE_CLICKED()
{
    detailButton(1, DetailAction::Save);
}

void Quillmere::BTN_W_DEL_CLICKED()
{
    detailButton(1, DetailAction::Delete);
}

void Quillmere::BTN_B_NEW_CLICKED()
{
    detailButton(2, DetailAction::New);
}

void Quillmere::BTN_B_SAVE_CLICKED()
{
    detailButton(2, DetailAction::Save);
}

void Quillmere::BTN_B_DEL_CLICKED()
{
    detailButton(2, DetailAction::Delete);
}
