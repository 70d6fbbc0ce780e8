#include "forms/search/wyszukaj.h"

#include "forms/common/failurebox.h"
#include "forms/common/formlook.h"
#include "core/bookfields.h"
#include "forms/mainwindow/tablefill.h"
#include "core/catalogue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidgetItem>

#include <memory>
#include <vector>

namespace {

// The chooser's entries follow the book columns of qmrmain in order, all but the last
// (ISBN is not searchable). Only these names ever reach the statement; the phrase is
// always bound.
constexpr int SearchColumnCount = BookFieldCount - 1;

const char *const SearchSql = "SELECT id, tytul, tytul_oryg, gatunek, rok_wyd FROM qmrmain WHERE ";
const char *const LikeClause = " LIKE ?";

constexpr int ResultColumnCount = 4;

} // namespace

Wyszukaj::Wyszukaj(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    ui.setupUi(this);
    FormLook::widenHeaderSections(ui.tableWidget_Wyniki->horizontalHeader());
    connect(ui.tableWidget_Wyniki, SIGNAL(cellClicked(int,int)), this, SLOT(ITEM_CLICKED(int,int)));
    connect(ui.pushButton_Search, SIGNAL(clicked()), this, SLOT(BTN_SEARCH_CLICKED()));
}

void Wyszukaj::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        FormLook::widenHeaderSections(ui.tableWidget_Wyniki->horizontalHeader());
    }
    QDialog::changeEvent(event);
}

void Wyszukaj::BTN_SEARCH_CLICKED()
{
    const QString phrase = ui.lineEdit_SzFraza->text();
    if (phrase.isEmpty())
        return;

    // Rows come back in id order; their cells are made first so the table is filled in
    // one pass with its row count set once (a "%" search may list the whole catalogue).
    QStringList ids;
    std::vector<std::unique_ptr<QTableWidgetItem>> cells;
    {
        CatalogueConnection catalogue;
        if (!catalogue.isOpen())
            return;
        const int index = ui.comboBox_SzPole->currentIndex();
        if (index < 0 || index >= SearchColumnCount)
            return;

        QSqlQuery query(catalogue.database());
        query.setForwardOnly(true);
        bool ok = query.prepare(QLatin1String(SearchSql) + QLatin1String(BookFields[index].column)
                                + QLatin1String(LikeClause));
        if (ok) {
            query.addBindValue(QStringLiteral("%") + phrase + QStringLiteral("%"));
            ok = query.exec();
        }
        if (!ok) {
            FailureBox::show(this, QStringLiteral("Fail Search index ") + QString::number(index),
                             query.lastError().text());
        } else {
            // Titles rarely repeat; original titles, genres and dates often do.
            SharedTexts shared[ResultColumnCount];
            while (query.next()) {
                ids << query.value(0).toString();
                cells.emplace_back(new TextItem(query.value(1).toString()));
                for (int column = 2; column <= ResultColumnCount; ++column)
                    cells.emplace_back(new TextItem(shared[column - 1](query.value(column).toString())));
            }
        }
    }

    QTableWidget *table = ui.tableWidget_Wyniki;
    table->setUpdatesEnabled(false);
    table->setRowCount(0);
    resultIds.clear();
    table->setRowCount(ids.size());
    {
        const TableFill fill(table);
        for (int row = 0; row < ids.size(); ++row) {
            for (int column = 0; column < ResultColumnCount; ++column)
                table->setItem(row, column, cells[row * ResultColumnCount + column].release());
        }
    }
    resultIds = std::move(ids);
    table->setUpdatesEnabled(true);
}

void Wyszukaj::ITEM_CLICKED(int row, int column)
{
    Q_UNUSED(column)
    if (row < 0 || row >= resultIds.size())
        return;
    emit ustaw_rec(resultIds.at(row));
}
