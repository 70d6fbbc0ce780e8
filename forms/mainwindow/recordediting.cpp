#include "forms/mainwindow/quillmere.h"

#include "forms/common/failurebox.h"
#include "forms/common/statusnotes.h"
#include "forms/mainwindow/detailtables.h"
#include "core/bookfields.h"
#include "core/catalogue.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The highest id of each table, which is the id of its last row in table order; the
// primary key's b-tree finds it without stepping through every row.
const char *const LastIdSql[] = {"SELECT max(id) FROM qmrmain", "SELECT max(id) FROM qmra",
                                 "SELECT max(id) FROM qmrp", "SELECT max(id) FROM qmrb"};
const char *const SaveRecSql =
    "UPDATE qmrmain SET tytul = ?, tytul_oryg = ?, gatunek = ?, ilosc = ?, rok_wyd = ?, "
    "wydawnictwo = ?, jezyk_wydania = ?, opis = ?, WL_ImieNazw = ?, WL_Adres = ?, MZ_Nazwa = ?, "
    "MZ_Adres = ?, MZ_WWW = ?, INFO_IloscStr = ?, INFO_Format = ?, INFO_Oprawa = ?, "
    "INFO_Ocena = ?, ISBN = ? WHERE id = ?";
const char *const AddNewRecSql =
    "INSERT INTO qmrmain (tytul, tytul_oryg, gatunek, ilosc, rok_wyd, wydawnictwo, "
    "jezyk_wydania, opis, WL_ImieNazw, WL_Adres, MZ_Nazwa, MZ_Adres, MZ_WWW, INFO_IloscStr, "
    "INFO_Format, INFO_Oprawa, INFO_Ocena, ISBN) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *const DeleteBookSql[] = {"delete from qmrmain where id = '",
                                     "delete from qmra where id_m = '",
                                     "delete from qmrp where id_m = '",
                                     "delete from qmrb where id_m = '"};

void bindAll(QSqlQuery &query, const QStringList &values)
{
    // QString() would bind NULL: an empty field is stored as an empty string.
    for (const QString &value : values)
        query.addBindValue(value.isNull() ? QStringLiteral("") : value);
}

} // namespace

int Quillmere::LastId(int table)
{
    if (table < 0 || table > 3)
        return 0;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return 0;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(LastIdSql[table])))
        return 0;
    // An empty table gives NULL, which reads as 0.
    return query.next() ? query.value(0).toInt() : 0;
}

// Returns false when the book could not be written; the reason has been shown unless the
// catalogue did not open and the caller did not ask for that to be reported.
bool Quillmere::SaveRec(bool reportClosedCatalogue)
{
    BookListCache::CatalogueWrite catalogue(bookList, recAkt);
    if (!catalogue.isOpen()) {
        if (reportClosedCatalogue)
            FailureBox::show(this, QStringLiteral("Fail REC qmrmain SAVE"), catalogue.errorText());
        return false;
    }
    QSqlQuery query(catalogue.database());
    // A statement that cannot even be prepared (table gone, file locked or not a
    // database) is reported with the database's own text, not as a binding mismatch.
    bool written = query.prepare(QLatin1String(SaveRecSql));
    if (written) {
        bindAll(query, formValues());
        query.addBindValue(recAkt);
        written = query.exec();
    }
    if (!written) {
        FailureBox::show(this, QStringLiteral("Fail REC qmrmain SAVE"), query.lastError().text());
        return false;
    }
    return true;
}

bool Quillmere::AddNewRec()
{
    BookListCache::CatalogueWrite catalogue(bookList);
    if (!catalogue.isOpen()) {
        FailureBox::show(this, QStringLiteral("Fail Add new rec"), QStringLiteral("Cant open db"));
        return false;
    }
    QSqlQuery query(catalogue.database());
    bool written = query.prepare(QLatin1String(AddNewRecSql));
    if (written) {
        bindAll(query, formValues());
        written = query.exec();
    }
    if (!written) {
        FailureBox::show(this, QStringLiteral("Fail Add new rec"), query.lastError().text());
        return false;
    }
    catalogue.setBookId(query.lastInsertId().toInt());
    return true;
}

// Returns true when the first remaining book was loaded (and so the position shown).
bool Quillmere::DeleteRec()
{
    {
        BookListCache::CatalogueWrite catalogue(bookList, recAkt);
        if (catalogue.isOpen()) {
            // The four deletes stand or fall together, so that a crash between them never
            // leaves the detail rows of a book that is gone. One that fails still does
            // not stop the others.
            QSqlDatabase db = catalogue.database();
            const bool together = db.transaction();
            const QString bookId = QString::number(recAkt);
            for (const char *sql : DeleteBookSql) {
                QSqlQuery query(db);
                query.exec(QLatin1String(sql) + bookId + QLatin1Char('\''));
            }
            if (together && !db.commit())
                db.rollback();
        }
    }
    return ReadStartRec();
}

void Quillmere::BTN_NEW_CLICKED()
{
    isNewRec = true;
    setFormValues(QStringList());
    ui.tableWidget_Autorzy->clearContents();
    ui.tableWidget_BIBLIO_WypoIN->clearContents();
    ui.tableWidget_Wydania->clearContents();
    ui.pushButton_NEW->setEnabled(false);
    ui.lineEdit_Tytul->setFocus();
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
    if (!SaveRec(true))
        return;
    if (!ReadRec())
        ShowRecPos();
    FillBooksList();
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
    const bool store = blank == BlankEntry::Store || !newEntryIsBlank();
    if (store && !AddNewRec())
        return false;
    isNewRec = false;
    ui.pushButton_NEW->setEnabled(true);
    if (!store)
        return true;
    recAkt = LastId(0);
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
// before New; nothing stored is deleted.
void Quillmere::BTN_DEL_CLICKED()
{
    if (isNewRec) {
        isNewRec = false;
        ui.pushButton_NEW->setEnabled(true);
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
