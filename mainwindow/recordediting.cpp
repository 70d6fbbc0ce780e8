#include "mainwindow/quillmere.h"

#include "app/failurebox.h"
#include "mainwindow/bookfields.h"
#include "storage/catalogue.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

const char *const LastIdSql[] = {"select id from qmrmain", "select id from qmra",
                                 "select id from qmrp", "select id from qmrb"};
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
    int last = 0;
    while (query.next())
        last = query.value(0).toInt();
    return last;
}

// Returns false when the book could not be written; the reason has been shown unless the
// catalogue did not open and the caller did not ask for that to be reported.
bool Quillmere::SaveRec(bool reportClosedCatalogue)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen()) {
        if (reportClosedCatalogue)
            FailureBox::show(this, QStringLiteral("Fail REC qmrmain SAVE"), catalogue.errorText());
        return false;
    }
    QSqlQuery query(catalogue.database());
    query.prepare(QLatin1String(SaveRecSql));
    bindAll(query, formValues());
    query.addBindValue(recAkt);
    if (!query.exec()) {
        FailureBox::show(this, QStringLiteral("Fail REC qmrmain SAVE"), query.lastError().text());
        return false;
    }
    return true;
}

bool Quillmere::AddNewRec()
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen()) {
        FailureBox::show(this, QStringLiteral("Fail Add new rec"), QStringLiteral("Cant open db"));
        return false;
    }
    QSqlQuery query(catalogue.database());
    query.prepare(QLatin1String(AddNewRecSql));
    bindAll(query, formValues());
    if (!query.exec()) {
        FailureBox::show(this, QStringLiteral("Fail Add new rec"), query.lastError().text());
        return false;
    }
    return true;
}

// Returns true when the first remaining book was loaded (and so the position shown).
bool Quillmere::DeleteRec()
{
    {
        CatalogueConnection catalogue;
        if (catalogue.isOpen()) {
            const QString bookId = QString::number(recAkt);
            for (const char *sql : DeleteBookSql) {
                QSqlQuery query(catalogue.database());
                query.exec(QLatin1String(sql) + bookId + QLatin1Char('\''));
            }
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
}

// A failed write keeps the form exactly as typed (and new-record mode as it was), so the
// user can try again instead of losing the entry.
void Quillmere::BTN_SAVE_CLICKED()
{
    if (isNewRec) {
        if (!AddNewRec())
            return;
        isNewRec = false;
        ui.pushButton_NEW->setEnabled(true);
        recAkt = LastId(0);
    } else if (!SaveRec(true)) {
        return;
    }
    if (!ReadRec())
        ShowRecPos();
    FillBooksList();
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
    if (LastId(0) == 0)
        return;
    SaveRec();
    // DeleteRec ends with the position display when it loaded a book.
    if (!DeleteRec())
        ShowRecPos();
    FillBooksList();
}
