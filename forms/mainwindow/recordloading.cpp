#include "forms/mainwindow/quillmere.h"

#include "forms/common/failurebox.h"
#include "forms/mainwindow/detailtables.h"
#include "core/bookfields.h"
#include "core/catalogue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

const char *const ReadBookSql =
    "SELECT id, tytul, tytul_oryg, gatunek, ilosc, rok_wyd, wydawnictwo, jezyk_wydania, opis, "
    "WL_ImieNazw, WL_Adres, MZ_Nazwa, MZ_Adres, MZ_WWW, INFO_IloscStr, INFO_Format,  INFO_Oprawa, "
    "INFO_Ocena, ISBN FROM qmrmain WHERE id = '";
// The number of books, and the 1-based rank of recAkt in ascending id order when it is one
// of them: the same figures as a walk over every id, counted by SQLite on the primary key.
const char *const PositionSql = "SELECT (SELECT count(*) FROM qmrmain), "
                                "(SELECT count(*) FROM qmrmain WHERE id <= :id), "
                                "EXISTS (SELECT 1 FROM qmrmain WHERE id = :id)";
const char *const StartRecSql = "SELECT * FROM qmrmain";

} // namespace

// Loads book recAkt and its detail rows into the form and ends with the position
// display. Returns false when it stopped before refreshing the position.
bool Quillmere::ReadRec()
{
    {
        CatalogueConnection catalogue;
        if (!catalogue.isOpen()) {
            FailureBox::show(this, QStringLiteral("FAIL read rec"), QStringLiteral("DB OPEN FAILED"));
            return false;
        }
        QSqlDatabase db = catalogue.database();
        const QString bookId = QString::number(recAkt);
        {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.exec(QLatin1String(ReadBookSql) + bookId + QLatin1Char('\''))) {
                FailureBox::show(this, QStringLiteral("FAIL read rec qmrmain qry "),
                                 QStringLiteral("query to qmrmain failed"));
                return false;
            }
            QStringList values;
            if (query.next()) {
                const QSqlRecord record = query.record();
                for (const BookField &field : BookFields)
                    values << query.value(record.indexOf(QLatin1String(field.column))).toString();
            }
            setFormValues(values);
        }
        for (int table = 0; table < DetailTableCount; ++table)
            readDetailTable(db, table, bookId);
    }
    ShowRecPos();
    return true;
}

// Each loaded row keeps the id of its stored row in the data of its first cell, so a
// later write-back or delete reaches that row whatever the visible "ID" cell says.
void Quillmere::readDetailTable(QSqlDatabase &db, int table, const QString &bookId)
{
    const DetailTable &info = detailTableInfo(table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(info.selectSql) + bookId + QLatin1Char('\''))) {
        FailureBox::show(this, QLatin1String(info.readFailTitle), QLatin1String(info.readFailText));
        return;
    }
    const QSqlRecord record = query.record();
    int positions[7];
    for (int column = 0; column < info.columnCount; ++column)
        positions[column] = record.indexOf(QLatin1String(info.columns[column]));

    QTableWidget *widget = detailTable(table);
    widget->setRowCount(0);
    while (query.next()) {
        const int row = widget->rowCount();
        widget->insertRow(row);
        for (int column = 0; column < info.columnCount; ++column) {
            const QVariant value = query.value(positions[column]);
            auto *item = new QTableWidgetItem(column < 2 ? QString::number(value.toLongLong())
                                                         : value.toString());
            if (column == 0)
                item->setData(Qt::UserRole, value.toLongLong());
            widget->setItem(row, column, item);
        }
    }
}

void Quillmere::ShowRecPos()
{
    // While the books read for the list are still exact, the position and the count come
    // from them instead of from a walk over every id.
    if (bookList.isCurrent()) {
        const int index = bookList.indexOf(recAkt);
        if (index >= 0)
            ui.lineEdit__RecNo->setText(QString::number(index + 1));
        ui.lineEdit_RecCount->setText(QString::number(bookList.rows().size()));
        return;
    }
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    bool counted = query.prepare(QLatin1String(PositionSql));
    if (counted) {
        query.bindValue(QStringLiteral(":id"), recAkt);
        counted = query.exec() && query.next();
    }
    if (!counted) {
        ui.lineEdit__RecNo->setText(QStringLiteral("0"));
        ui.lineEdit_RecCount->setText(QStringLiteral("0"));
        return;
    }
    if (query.value(2).toBool())
        ui.lineEdit__RecNo->setText(QString::number(query.value(1).toLongLong()));
    ui.lineEdit_RecCount->setText(QString::number(query.value(0).toLongLong()));
}

// Returns true when it loaded a book (and so refreshed the position display).
bool Quillmere::ReadStartRec()
{
    {
        CatalogueConnection catalogue;
        if (!catalogue.isOpen()) {
            FailureBox::show(this, QStringLiteral("FAIL read start rec"),
                             QStringLiteral("Fail cant open db"));
            return false;
        }
        QSqlQuery query(catalogue.database());
        query.setForwardOnly(true);
        if (!query.exec(QLatin1String(StartRecSql))) {
            FailureBox::show(this, QStringLiteral("FAIL read start rec"), query.lastError().text());
            return false;
        }
        if (!query.next())
            return false;
        recAkt = query.value(QStringLiteral("id")).toInt();
    }
    return ReadRec();
}

// The books list and the search results open a book through here; an entry typed since
// New is stored first.
void Quillmere::SetRecAkt(QString id)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    if (!leaveNewRecordMode(BlankEntry::Drop))
        return;
    bool ok = false;
    recAkt = id.toInt(&ok, 10);
    if (!ok)
        recAkt = 0;
    // ReadRec already ends with the position display when it gets that far.
    if (!ReadRec())
        ShowRecPos();
}
