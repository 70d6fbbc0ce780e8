#include "forms/mainwindow/quillmere.h"

#include "core/list/bookfilter.h"
#include "core/list/bookrowsmodel.h"
#include "core/settings/programsettings.h"
#include "forms/common/formlook.h"
#include "forms/common/statusnotes.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/listcolumns.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace {

// The captions the list had as a form's table, so their translations stay.
QStringList listCaptions()
{
    return {QCoreApplication::translate("Quillmere", "ID"),
            QCoreApplication::translate("Quillmere", "Tytuł"),
            QCoreApplication::translate("Quillmere", "Gatunek"),
            QCoreApplication::translate("Quillmere", "Premiera")};
}

// The program's language, whose alphabet and number format the list follows.
QLocale programLocale()
{
    return QLocale(Language::localeName(ProgramSettings().language()));
}

// Esc in the filter box clears it, and the whole list comes back.
class EscapeClears : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            auto *edit = static_cast<QLineEdit *>(watched);
            if (!edit->text().isEmpty()) {
                edit->clear();
                return true;
            }
        }
        return false;
    }
};

// "To complete" narrows the list to the books with an ISBN and no title.
BookFilter::Rule filterRule(const Ui::Quillmere &ui)
{
    return ui.checkBox_ToComplete->isChecked() ? BookFilter::Rule::ToComplete : BookFilter::Rule::Any;
}

bool filterOn(const Ui::Quillmere &ui)
{
    return !ui.lineEdit_Filter->text().isEmpty() || ui.checkBox_ToComplete->isChecked();
}

// Puts the row at the top of the view.
void scrollToRow(QTableView *list, int row)
{
    if (row < 0)
        return;
    const bool perItem = list->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
    list->verticalScrollBar()->setValue(perItem ? row
                                                : list->verticalHeader()->sectionPosition(row));
}

} // namespace

void Quillmere::setUpBooksList()
{
    QTableView *list = ui.tableWidget_BooksList;
    booksModel = new BookRowsModel(BooksList::columns(), this);
    booksModel->setCaptions(listCaptions());
    list->setModel(booksModel);
    connect(booksModel, &BookRowsModel::rowsNotRead, this,
            [this](bool busy) { StatusNotes::listKept(statusBar(), StatusNotes::ListRows, busy); });
    // Every row is one line high (the view never measures the rows it does not show), and
    // the columns fit the list's width.
    ListColumns::install(list);
    // The list, with its filter above it and its count below, takes the room of a window
    // larger than the form.
    ui.lineEdit_Filter->setProperty(FormLook::GrowProperty, int(Qt::RightEdge));
    ui.checkBox_ToComplete->setProperty(FormLook::GrowProperty, int(Qt::LeftEdge | Qt::RightEdge));
    list->setProperty(FormLook::GrowProperty, int(Qt::RightEdge | Qt::BottomEdge));
    ui.label_FilterCount->setProperty(FormLook::GrowProperty,
                                      int(Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge));
    FormLook::growWithWindow(this);

    const ProgramSettings settings;
    booksList.setSort(settings.listSortColumn(),
                      settings.listSortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    booksList.setLocale(programLocale());
    QHeaderView *header = list->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    header->setSortIndicator(booksList.sortColumn(), booksList.sortOrder());
    connect(header, &QHeaderView::sectionClicked, this, &Quillmere::sortBooksList);

    filterRunner = new BookFilterRunner(this);
    connect(filterRunner, &BookFilterRunner::found, this, &Quillmere::showFilteredBooks);
    connect(ui.lineEdit_Filter, &QLineEdit::textChanged, this, &Quillmere::filterBooksList);
    connect(ui.checkBox_ToComplete, &QCheckBox::toggled, this,
            [this] { filterBooksList(ui.lineEdit_Filter->text()); });
    ui.lineEdit_Filter->installEventFilter(new EscapeClears(ui.lineEdit_Filter));
    auto *focusFilter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(focusFilter, &QShortcut::activated, this, [this] {
        ui.lineEdit_Filter->setFocus(Qt::ShortcutFocusReason);
        ui.lineEdit_Filter->selectAll();
    });
    ui.label_FilterCount->hide();
}

// The list keeps its place: the book at the top of the view stays there (or, when it is
// gone, the one that followed it), so the rows the user scrolled to do not move.
void Quillmere::FillBooksList()
{
    const BooksList::Refill refill = booksList.refresh();
    if (refill.result == ListRead::Busy) {
        StatusNotes::listKept(statusBar(), StatusNotes::ListRefill, true);
        return;
    }
    if (refill.result != ListRead::Done)
        return;
    if (refill.reset)
        showBooks(refill.written ? &*refill.written : nullptr);
    else
        moveBooks(refill.edits, refill.written ? *refill.written : QSet<qint64>());
    // A filter on shows the books that match as the catalogue now stands.
    if (refill.changed && filterOn(ui))
        filterRunner->request(ui.lineEdit_Filter->text(), filterRule(ui));
    if (refill.changed && barFilter && readBarBooks())
        showBooks();
}

// The books written join, leave or move one row at a time: the view keeps every other
// row and its place, and only the texts of the rows that moved are read again.
void Quillmere::moveBooks(const std::vector<BooksList::Edit> &edits, const QSet<qint64> &written)
{
    QTableView *list = ui.tableWidget_BooksList;
    int topRow = list->rowAt(0);
    const qint64 topId = booksModel->idAt(topRow);
    bool topMoved = false;
    QScrollBar *scroll = list->verticalScrollBar();
    const bool atEnd = topRow > 0 && scroll->value() == scroll->maximum();
    for (const BooksList::Edit &edit : edits) {
        if (edit.kind == BooksList::Edit::Remove) {
            booksModel->removeId(edit.row);
            if (edit.row < topRow)
                --topRow;
        } else {
            booksModel->insertId(edit.row, edit.id);
            if (edit.row <= topRow)
                ++topRow;
            topMoved = topMoved || edit.id == topId;
        }
    }
    // The book at the top went to another row: the view goes with it.
    if (topMoved)
        topRow = booksModel->rowOf(topId);
    // The rows that moved are read anew anyway; the others written may show new texts.
    QSet<qint64> stayed = written;
    for (const BooksList::Edit &edit : edits)
        stayed.remove(edit.id);
    booksModel->forgetTexts(stayed);
    // As a list filled again, it has no row chosen until the current book is shown.
    list->selectionModel()->clear();
    const int shownCount = booksModel->rowCount();
    if (!edits.empty() && topRow >= 0 && shownCount > 0) {
        list->doItemsLayout();
        scrollToRow(list, std::min(topRow, shownCount - 1));
        // A view that showed the end of the list still does.
        if (atEnd)
            list->scrollToBottom();
    }
    readShownRows();
    showFilterCount();
}

// Shows the ordered books, only those that match while a filter is on.
void Quillmere::showBooks(const QSet<qint64> *written)
{
    QTableView *list = ui.tableWidget_BooksList;
    const int topRow = list->rowAt(0);
    const qint64 topId = booksModel->idAt(topRow);
    QScrollBar *scroll = list->verticalScrollBar();
    const bool atEnd = topRow > 0 && scroll->value() == scroll->maximum();
    const std::vector<qint64> &shown = booksList.shown();
    const int shownCount = int(shown.size());
    if (shown == booksModel->ids()) {
        // The same books in the same places: only texts that may have changed are read
        // again, and the view keeps its rows and its place.
        if (written)
            booksModel->forgetTexts(*written);
        else
            booksModel->forgetTexts();
        // As a list filled again, it has no row chosen until the current book is shown.
        list->selectionModel()->clear();
        readShownRows();
        showFilterCount();
        return;
    }
    booksModel->setIds(shown);
    // The scroll bar learns the new length now, not at the next paint.
    list->doItemsLayout();
    if (topRow >= 0 && shownCount > 0) {
        // The book at the top, or the one that took its place in id order.
        int row = booksModel->rowOf(topId);
        if (row < 0 && booksList.sortColumn() == 0) {
            const std::vector<qint64> &ids = booksModel->ids();
            const auto at = booksList.sortOrder() == Qt::AscendingOrder
                                ? std::lower_bound(ids.begin(), ids.end(), topId)
                                : std::lower_bound(ids.begin(), ids.end(), topId, std::greater<qint64>());
            row = int(at - ids.begin());
        }
        scrollToRow(list, std::min(std::max(row, 0), shownCount - 1));
        // A view that showed the end of the list still does.
        if (atEnd)
            list->scrollToBottom();
    }
    readShownRows();
    showFilterCount();
}

// The rows in sight are read at once: the list shows the catalogue as it was filled, as it
// always has, until a stored edit, Save or Delete fills it again.
void Quillmere::readShownRows()
{
    QTableView *list = ui.tableWidget_BooksList;
    const int first = std::max(list->rowAt(0), 0);
    booksModel->readRows(first, first + std::max(list->viewport()->height() / 16, 40));
}

void Quillmere::retranslateBooksList()
{
    booksModel->setCaptions(listCaptions());
    // Another language sorts by its own alphabet.
    if (booksList.setLocale(programLocale())) {
        showBooks();
        highlightCurrentBook();
        return;
    }
    showFilterCount();
}

void Quillmere::showFilterCount()
{
    if (!booksList.isFiltered()) {
        ui.label_FilterCount->hide();
        return;
    }
    const QLocale locale = programLocale();
    // The count picks the plural form; the numbers are written as the program's language does.
    QString text = tr("%1 of %2 books", nullptr, int(booksList.bookCount()))
                       .arg(locale.toString(booksModel->rowCount()),
                            locale.toString(qulonglong(booksList.bookCount())));
    // A chart's bar says which books it shows, and how to see them all again.
    if (barFilter)
        text = tr("%1 (Esc: all books)").arg(barFilter->description + QStringLiteral(": ") + text);
    ui.label_FilterCount->setText(text);
    ui.label_FilterCount->setToolTip(text);
    ui.label_FilterCount->show();
}

// A header click sorts by its column; a second click on it reverses the order. When the
// books cannot be read, the list and its header stay as they were, and the status line
// says why.
void Quillmere::sortBooksList(int column)
{
    QHeaderView *header = ui.tableWidget_BooksList->horizontalHeader();
    const ListRead read = booksList.sortBy(column);
    // The header turned its arrow at the click.
    header->setSortIndicator(booksList.sortColumn(), booksList.sortOrder());
    if (read != ListRead::Done) {
        StatusNotes::listKept(statusBar(), StatusNotes::ListSort, read == ListRead::Busy);
        return;
    }
    ProgramSettings settings;
    settings.setListSort(booksList.sortColumn(), booksList.sortOrder() == Qt::DescendingOrder);
    settings.save();
    showBooks();
    ui.tableWidget_BooksList->scrollToTop();
    highlightCurrentBook();
}

void Quillmere::filterBooksList(const QString &text)
{
    barFilter.reset();
    if (!filterOn(ui)) {
        filterRunner->cancel();
        booksList.setFilter(std::nullopt);
        showBooks();
        highlightCurrentBook();
        return;
    }
    filterRunner->request(text, filterRule(ui));
}

// A filter that could not run leaves the list as it was; while another program holds the
// catalogue it is tried again until it runs or the text changes.
void Quillmere::showFilteredBooks(const QString &text, const std::vector<qint64> &ids, bool ok, bool busy)
{
    if (text != ui.lineEdit_Filter->text())
        return;
    if (!ok) {
        StatusNotes::listKept(statusBar(), StatusNotes::ListFilter, busy);
        if (busy)
            QTimer::singleShot(BookRowsModel::RetryMs, filterRunner, [this, text] {
                if (text == ui.lineEdit_Filter->text() && !filterRunner->isBusy())
                    filterRunner->request(text, filterRule(ui));
            });
        return;
    }
    booksList.setFilter(ids);
    showBooks();
    ui.tableWidget_BooksList->scrollToTop();
}

// Selects the current book's row and brings it into sight.
void Quillmere::highlightCurrentBook()
{
    QTableView *list = ui.tableWidget_BooksList;
    const int row = booksModel->rowOf(recAkt());
    if (row < 0)
        return;
    const QModelIndex index = booksModel->index(row, 0);
    list->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Highlights the book shown, where the list now has it, and makes it the row the arrow keys
// move from, without scrolling: the view keeps its place. An entry typed since New, or a
// book the list does not show, has no row.
void Quillmere::selectShownBook()
{
    QTableView *list = ui.tableWidget_BooksList;
    const int row = isNewRec() ? -1 : booksModel->rowOf(recAkt());
    if (row < 0) {
        list->selectionModel()->clear();
        return;
    }
    const bool autoScroll = list->hasAutoScroll();
    list->setAutoScroll(false);
    list->selectionModel()->setCurrentIndex(
        booksModel->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->setAutoScroll(autoScroll);
}

void Quillmere::BooksListClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    SetRecAkt(QString::number(booksModel->idAt(index.row())));
}
