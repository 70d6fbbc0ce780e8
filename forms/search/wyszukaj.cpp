#include "forms/search/wyszukaj.h"

#include "forms/common/failurebox.h"
#include "forms/common/formlook.h"
#include "forms/common/rowfollower.h"
#include "forms/common/wholevaluetips.h"
#include "core/model/bookfields.h"
#include "core/list/booksearch.h"
#include "core/list/bookrowsmodel.h"

#include <QHeaderView>

namespace {

// Title, original title, genre and publication date of each book found.
QStringList resultColumns()
{
    QStringList columns;
    for (int field : {0, 1, 2, 4})
        columns << QLatin1String(BookFields[field].column);
    return columns;
}

} // namespace

Wyszukaj::Wyszukaj(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    ui.setupUi(this);
    // The chooser lists the search's fields; an entry's index is the field's.
    ui.comboBox_SzPole->clear();
    for (int field = 0; field < BookSearch::FieldCount; ++field)
        ui.comboBox_SzPole->addItem(BookSearch::fieldCaption(field));
    ui.comboBox_SzPole->setCurrentIndex(0);
    results = new BookRowsModel(resultColumns(), this);
    // A result's cells could always be typed over, for a note while searching.
    results->setTyping(true);
    ui.tableWidget_Wyniki->setModel(results);
    ui.tableWidget_Wyniki->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setCaptions();
    connect(ui.tableWidget_Wyniki, &QTableView::clicked, this,
            [this](const QModelIndex &index) { ITEM_CLICKED(index.row(), index.column()); });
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
        setCaptions();
    }
    QDialog::changeEvent(event);
}

void Wyszukaj::BTN_SEARCH_CLICKED()
{
    const int field = ui.comboBox_SzPole->currentIndex();
    BookSearch::IdOutcome found = BookSearch::findIds(field, ui.lineEdit_SzFraza->text());
    if (!found.ran)
        return;
    if (found.failure)
        FailureBox::show(this, found.failure->title, found.failure->text);

    const int rows = int(found.ids.size());
    results->setIds(std::move(found.ids));
    // A search that ran and found nothing says so; a failed one has said why in its box.
    ui.label_NoResults->setVisible(rows == 0 && !found.failure);
    if (!found.failure && searchedHook)
        searchedHook(rows);
}

void Wyszukaj::setCaptions()
{
    results->setCaptions({tr("Title"), tr("Orig. Title"), tr("Genre"), tr("Date Pub.")});
    FormLook::widenHeaderSections(ui.tableWidget_Wyniki->horizontalHeader());
}

QStringList Wyszukaj::resultIdList() const
{
    QStringList ids;
    for (qint64 id : results->ids())
        ids << QString::number(id);
    return ids;
}

void Wyszukaj::ITEM_CLICKED(int row, int column)
{
    Q_UNUSED(column)
    if (row < 0 || row >= results->rowCount())
        return;
    emit ustaw_rec(QString::number(results->idAt(row)));
}
