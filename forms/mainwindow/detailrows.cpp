#include "forms/mainwindow/quillmere.h"

#include "forms/common/failurebox.h"
#include "forms/mainwindow/detailtables.h"
#include "core/catalogue.h"

#include <QSqlError>
#include <QSqlQuery>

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
    if (table < 0 || table >= DetailTableCount)
        return;
    BookListCache::CatalogueWrite catalogue(bookList);
    if (!catalogue.isOpen())
        return;
    const DetailTable &info = detailTableInfo(table);
    QSqlQuery query(catalogue.database());
    if (!query.exec(QLatin1String(info.insertSql) + QString::number(bookId) +
                    QLatin1String(info.insertTail)))
        FailureBox::show(this, QLatin1String(info.newFailTitle), query.lastError().text());
}

void Quillmere::SaveDetailRows()
{
    BookListCache::CatalogueWrite catalogue(bookList);
    if (!catalogue.isOpen())
        return;
    for (int table = 0; table < DetailTableCount; ++table) {
        const DetailTable &info = detailTableInfo(table);
        const QTableWidget *widget = detailTable(table);
        for (int row = 0; row < widget->rowCount(); ++row) {
            const QVariant rowId = storedRowId(widget, row);
            if (!rowId.isValid())
                continue;
            QSqlQuery query(catalogue.database());
            // A statement that cannot even be prepared (its table is gone) is reported
            // with the database's own text, not as a binding mismatch.
            bool written = query.prepare(QLatin1String(info.updateSql));
            if (written) {
                for (int column = 2; column < info.columnCount; ++column) {
                    const QTableWidgetItem *cell = widget->item(row, column);
                    const QString text = cell ? cell->text() : QString();
                    // QString() would bind NULL: an emptied cell stores an empty string.
                    query.addBindValue(text.isNull() ? QStringLiteral("") : text);
                }
                query.addBindValue(rowId);
                written = query.exec();
            }
            if (!written)
                FailureBox::show(this, QLatin1String(info.updateFailTitle),
                                 query.lastError().text());
        }
    }
}

void Quillmere::DeleteDetailRow(int table)
{
    if (table < 0 || table >= DetailTableCount)
        return;
    BookListCache::CatalogueWrite catalogue(bookList);
    if (!catalogue.isOpen())
        return;
    const QTableWidget *widget = detailTable(table);
    const QList<QTableWidgetItem *> selected = widget->selectedItems();
    if (selected.isEmpty())
        return;
    const QVariant rowId = storedRowId(widget, selected.first()->row());
    if (!rowId.isValid())
        return;
    QSqlQuery query(catalogue.database());
    query.prepare(QLatin1String(detailTableInfo(table).deleteSql));
    query.addBindValue(rowId);
    query.exec();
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
