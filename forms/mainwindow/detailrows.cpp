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

bool Quillmere::SaveDetailRows()
{
    QVector<DetailEdit> edits[DetailTableCount];
    for (int table = 0; table < DetailTableCount; ++table) {
        const QTableWidget *widget = detailTable(table);
        for (int row = 0; row < widget->rowCount(); ++row) {
            const QVariant rowId = storedRowId(widget, row);
            if (!rowId.isValid())
                continue;
            DetailEdit edit{rowId.toLongLong(), {}};
            for (int column = 2; column < 2 + DetailSchemas[table].fieldCount; ++column) {
                const QTableWidgetItem *cell = widget->item(row, column);
                edit.texts << (cell ? cell->text() : QString());
            }
            edits[table] << edit;
        }
    }
    const QVector<CatalogueFailure> failures = store.saveDetailRows(edits);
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

void Quillmere::DeleteDetailRow(int table)
{
    if (table < 0 || table >= DetailTableCount)
        return;
    const QTableWidget *widget = detailTable(table);
    const QList<QTableWidgetItem *> selected = widget->selectedItems();
    if (selected.isEmpty())
        return;
    const QVariant rowId = storedRowId(widget, selected.first()->row());
    if (rowId.isValid())
        store.deleteDetailRow(table, rowId.toLongLong());
}

// In new-record mode each button first stores the entry as a new book and then works on
// that book's rows.
void Quillmere::BTN_A_NEW_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    AddDetailRow(recAkt, 0);
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_A_SAVE_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_A_DEL_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    DeleteDetailRow(0);
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_W_NEW_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    AddDetailRow(recAkt, 1);
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_W_SAVE_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_W_DEL_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    DeleteDetailRow(1);
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_B_NEW_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    AddDetailRow(recAkt, 2);
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_B_SAVE_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    SaveDetailRows();
    ReadRec();
}

void Quillmere::BTN_B_DEL_CLICKED()
{
    if (!leaveNewRecordMode(BlankEntry::Store))
        return;
    DeleteDetailRow(2);
    SaveDetailRows();
    ReadRec();
}
