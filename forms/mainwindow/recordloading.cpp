#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"
#include "core/model/bookfields.h"
#include "forms/common/failurebox.h"

void Quillmere::showFailure(const CatalogueFailure &failure)
{
    FailureBox::show(this, failure.title, failure.text);
}

// Loads the book shown and its detail rows into the form and ends with the position
// display. Returns false when it stopped before refreshing the position.
bool Quillmere::ReadRec()
{
    return loadBook(recAkt());
}

bool Quillmere::loadBook(qint64 id)
{
    {
        const BookSession::Read read = session.read(id);
        const Outcome<BookStore::Record> &record = read.record;
        if (!record.ok()) {
            showFailure(record.failure());
            return false;
        }
        // A book that is gone (another program deleted it) is not opened: the list and the
        // count show what the catalogue holds now, and the form stays as it was.
        if (!record.value().book.stored) {
            FillBooksList();
            ShowRecPos();
            return false;
        }
        setFormValues(record.value().book.values);
        collectionTab->setValues(record.value().collection);
        collectionTab->setAvailable(record.value().collectionRead);
        collectionTab->refreshCompletions();
        // A table that could not be read keeps the rows it showed.
        for (int table = 0; table < DetailTableCount; ++table) {
            const BookStore::Record::Details &details = record.value().details[table];
            if (details.failure)
                showFailure(*details.failure);
            else
                showDetailRows(table, details.rows);
        }
        // A stored book now stands in the form: an entry typed since New has gone its way.
        session.shown(read, formEdit());
        ui.pushButton_NEW->setEnabled(true);
    }
    if (listFollowsShownBook)
        selectShownBook();
    ShowRecPos();
    return true;
}

// The rows of a detail table as the user sees them: each with the id of the stored row it
// was loaded from, and the texts of its text cells.
QVector<EditedRow> Quillmere::detailRows(int table) const
{
    const QTableWidget *widget = detailTable(table);
    QVector<EditedRow> rows;
    for (int row = 0; row < widget->rowCount(); ++row) {
        EditedRow edited;
        const QTableWidgetItem *idItem = widget->item(row, 0);
        edited.id = idItem ? idItem->data(Qt::UserRole).toLongLong() : 0;
        for (int column = 2; column < 2 + DetailSchemas[table].fieldCount; ++column) {
            const QTableWidgetItem *cell = widget->item(row, column);
            edited.texts << (cell ? cell->text() : QString());
        }
        rows << edited;
    }
    return rows;
}

BookEdit Quillmere::formEdit() const
{
    BookEdit edit;
    edit.fields = formValues();
    for (int table = 0; table < DetailTableCount; ++table)
        edit.rows[table] = detailRows(table);
    edit.collection = collectionTab->values();
    return edit;
}

// Each loaded row keeps the id of its stored row in the data of its first cell, so a
// later write-back or delete reaches that row whatever the visible "ID" cell says.
void Quillmere::showDetailRows(int table, const QVector<DetailRow> &rows)
{
    QTableWidget *widget = detailTable(table);
    widget->setRowCount(0);
    for (const DetailRow &stored : rows) {
        const int row = widget->rowCount();
        widget->insertRow(row);
        auto *idItem = new QTableWidgetItem(QString::number(stored.id));
        idItem->setData(Qt::UserRole, stored.id);
        widget->setItem(row, 0, idItem);
        widget->setItem(row, 1, new QTableWidgetItem(QString::number(stored.bookId)));
        for (int text = 0; text < stored.texts.size(); ++text)
            widget->setItem(row, text + 2, new QTableWidgetItem(stored.texts[text]));
    }
}

void Quillmere::ShowRecPos()
{
    // While the books read for the list are still exact, the position and the count come
    // from them instead of from a walk over every id.
    BookListCache &listed = booksList.cache();
    if (listed.isCurrent()) {
        const int index = listed.indexOf(recAkt());
        if (index >= 0)
            ui.lineEdit__RecNo->setText(QString::number(index + 1));
        ui.lineEdit_RecCount->setText(QString::number(listed.count()));
        return;
    }
    const std::optional<BookStore::Position> position = session.store().position(recAkt());
    if (!position)
        return;
    if (!position->counted) {
        ui.lineEdit__RecNo->setText(QStringLiteral("0"));
        ui.lineEdit_RecCount->setText(QStringLiteral("0"));
        return;
    }
    if (position->rank > 0)
        ui.lineEdit__RecNo->setText(QString::number(position->rank));
    ui.lineEdit_RecCount->setText(QString::number(position->count));
}

// Returns true when it loaded a book (and so refreshed the position display). A catalogue
// with no book opens a new entry, so what the user types first becomes its first book.
bool Quillmere::ReadStartRec()
{
    const Outcome<std::optional<qint64>> first = session.firstBookId();
    if (!first.ok()) {
        showFailure(first.failure());
        return false;
    }
    if (!first.value()) {
        startNewEntry();
        return false;
    }
    return loadBook(*first.value());
}

// The books list and the search results open a book through here; what the user changed
// in the form (an entry typed since New as a new book) is stored first.
void Quillmere::SetRecAkt(QString id)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    bool ok = false;
    qint64 bookId = id.toLongLong(&ok, 10);
    if (!ok)
        bookId = 0;
    if (!leaveBook(RecordEditing::Way::Move).goOn)
        return;
    // loadBook already ends with the position display when it gets that far.
    if (!loadBook(bookId))
        ShowRecPos();
}
