#include "forms/search/wyszukaj.h"

#include "forms/common/failurebox.h"
#include "forms/common/formlook.h"
#include "forms/common/rowfollower.h"
#include "forms/common/wholevaluetips.h"
#include "forms/mainwindow/tablefill.h"
#include "core/booksearch.h"

#include <QTableWidgetItem>

#include <memory>
#include <vector>

namespace {

constexpr int ResultColumnCount = 4;

} // namespace

Wyszukaj::Wyszukaj(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    ui.setupUi(this);
    // The chooser lists the search's fields; an entry's index is the field's.
    ui.comboBox_SzPole->clear();
    for (int field = 0; field < BookSearch::FieldCount; ++field)
        ui.comboBox_SzPole->addItem(BookSearch::fieldCaption(field));
    ui.comboBox_SzPole->setCurrentIndex(0);
    FormLook::widenHeaderSections(ui.tableWidget_Wyniki->horizontalHeader());
    connect(ui.tableWidget_Wyniki, SIGNAL(cellClicked(int,int)), this, SLOT(ITEM_CLICKED(int,int)));
    connect(ui.pushButton_Search, SIGNAL(clicked()), this, SLOT(BTN_SEARCH_CLICKED()));
    // A result reached by the keyboard opens as a click on it does.
    auto *follower = new KeyboardRowFollower(ui.tableWidget_Wyniki);
    connect(follower, &KeyboardRowFollower::rowChosen, this, [this](int row) {
        ITEM_CLICKED(row, 0);
    });
    WholeValueTips::install(this);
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
    const int field = ui.comboBox_SzPole->currentIndex();
    BookSearch::Outcome found = BookSearch::find(field, ui.lineEdit_SzFraza->text());
    if (!found.ran)
        return;
    if (found.failure)
        FailureBox::show(this, found.failure->title, found.failure->text);

    // The cells are made first so the table is filled in one pass with its row count set
    // once (a "%" search may list the whole catalogue). Titles rarely repeat; original
    // titles, genres and dates often do.
    const int rows = int(found.rows.size());
    QStringList ids;
    ids.reserve(rows);
    std::vector<std::unique_ptr<QTableWidgetItem>> cells;
    cells.reserve(std::size_t(rows) * ResultColumnCount);
    {
        SharedTexts shared[ResultColumnCount];
        for (BookSearch::Row &row : found.rows) {
            ids << row[0];
            cells.emplace_back(new TextItem(row[1]));
            for (int column = 1; column < ResultColumnCount; ++column)
                cells.emplace_back(new TextItem(shared[column](row[column + 1])));
            row = BookSearch::Row();
        }
    }

    QTableWidget *table = ui.tableWidget_Wyniki;
    table->setUpdatesEnabled(false);
    table->setRowCount(0);
    resultIds.clear();
    table->setRowCount(rows);
    {
        const TableFill fill(table);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < ResultColumnCount; ++column)
                table->setItem(row, column, cells[std::size_t(row) * ResultColumnCount + column].release());
        }
    }
    resultIds = std::move(ids);
    table->setUpdatesEnabled(true);
    // A search that ran and found nothing says so; a failed one has said why in its box.
    ui.label_NoResults->setVisible(rows == 0 && !found.failure);
    if (!found.failure && searchedHook)
        searchedHook(resultIds.size());
}

void Wyszukaj::ITEM_CLICKED(int row, int column)
{
    Q_UNUSED(column)
    if (row < 0 || row >= resultIds.size())
        return;
    emit ustaw_rec(resultIds.at(row));
}
