#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"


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

QVariant Quillmere::selectedStoredRow(int table) const
{
    if (table < 0 || table >= DetailTableCount)
        return QVariant();
    const QTableWidget *widget = detailTable(table);
    const QList<QTableWidgetItem *> selected = widget->selectedItems();
    return selected.isEmpty() ? QVariant() : storedRowId(widget, selected.first()->row());
}

// A detail button stores what the user changed first, as any way out of the book does (an
// entry typed since New becomes the book the rows belong to), then adds or deletes its row
// and shows the book as stored.
void Quillmere::detailButton(int table, DetailAction action)
{
    const CatalogueConnection connection; // see CatalogueConnection: one opening per action
    // The row to delete is the one selected when the button was pressed.
    const QVariant selectedRow = selectedStoredRow(table);
    if (!leaveBook(RecordEditing::Way::Detail, true).goOn)
        return;
    if (action == DetailAction::New) {
        if (const std::optional<CatalogueFailure> failure = session.addRow(table))
            showFailure(*failure);
    } else if (action == DetailAction::Delete && selectedRow.isValid()) {
        session.deleteRow(table, selectedRow.toLongLong());
    }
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
