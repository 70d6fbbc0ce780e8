#include "forms/mainwindow/quillmere.h"

#include "core/model/bookfields.h"
#include "core/list/bookfilter.h"
#include "core/list/bookrowsmodel.h"
#include "core/list/listorder.h"
#include "core/settings/programsettings.h"
#include "forms/common/formlook.h"
#include "forms/common/statusnotes.h"
#include "forms/common/translators.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

#include <algorithm>

namespace {

// The list's columns as qmrmain names them: id, title, genre, publication date.
QStringList listColumns()
{
    return {QStringLiteral("id"), QLatin1String(BookFields[TitleField].column),
            QLatin1String(BookFields[GenreField].column),
            QLatin1String(BookFields[DatePubField].column)};
}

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
    booksModel = new BookRowsModel(listColumns(), this);
    booksModel->setCaptions(listCaptions());
    list->setModel(booksModel);
    connect(booksModel, &BookRowsModel::rowsNotRead, this,
            [this](bool busy) { StatusNotes::listKept(statusBar(), StatusNotes::ListRows, busy); });
    // Every row is one line high: the view never measures the rows it does not show.
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    const ProgramSettings settings;
    listSortColumn = settings.listSortColumn();
    listSortOrder = settings.listSortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder;
    QHeaderView *header = list->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    header->setSortIndicator(listSortColumn, listSortOrder);
    connect(header, &QHeaderView::sectionClicked, this, &Quillmere::sortBooksList);
    // Wide enough for the captions with the sort arrow.
    FormLook::widenHeaderSections(header);

    filterRunner = new BookFilterRunner(this);
    connect(filterRunner, &BookFilterRunner::found, this, &Quillmere::showFilteredBooks);
    connect(ui.lineEdit_Filter, &QLineEdit::textChanged, this, &Quillmere::filterBooksList);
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
    bool changed = true;
    QSet<qint64> written;
    const bool current = bookList.isCurrent();
    if (current) {
        written = bookList.takeUnshown();
        changed = !written.isEmpty();
    } else {
        std::optional<BookListCache::Listing> listing = BookListCache::read();
        if (!listing)
            return;
        // Another program holding the catalogue leaves the list as it was.
        if (listing->result == ListRead::Busy) {
            StatusNotes::listKept(statusBar(), StatusNotes::ListRefill, true);
            return;
        }
        // A statement that failed gives no rows, or the rows it read.
        bookList.reset(std::move(*listing));
    }
    // The program's own writes move only the books written in a sorted list.
    if (changed && current && listSortColumn != 0 && sortedBooks.update(written)) {
        listedIds = sortedBooks.ids(listSortOrder);
    } else if (changed || listedIds.size() != bookList.ids().size()) {
        const ListRead ordered = orderBooks();
        if (ordered == ListRead::Busy) {
            // The next fill reads every book again.
            bookList.invalidate();
            StatusNotes::listKept(statusBar(), StatusNotes::ListRefill, true);
            return;
        }
        if (ordered == ListRead::Failed)
            listedIds = bookList.ids();
    }
    showBooks(current ? &written : nullptr);
    // A filter on shows the books that match as the catalogue now stands.
    if (changed && !ui.lineEdit_Filter->text().isEmpty())
        filterRunner->request(ui.lineEdit_Filter->text());
    if (changed && barFilter && readBarBooks())
        showBooks();
}

// Puts every book in the order the user chose; when the books cannot be read, the order
// shown stays as it was.
ListRead Quillmere::orderBooks()
{
    if (listSortColumn == 0) {
        sortedBooks.clear();
        listedIds = bookList.ids();
        if (listSortOrder == Qt::DescendingOrder)
            std::reverse(listedIds.begin(), listedIds.end());
        return ListRead::Done;
    }
    const ListRead read = sortedBooks.read(listColumns().at(listSortColumn), ListOrder::collator(programLocale()));
    if (read == ListRead::Done)
        listedIds = sortedBooks.ids(listSortOrder);
    return read;
}

// Shows the ordered books, only those that match while a filter is on.
void Quillmere::showBooks(const QSet<qint64> *written)
{
    QTableView *list = ui.tableWidget_BooksList;
    const int topRow = list->rowAt(0);
    const qint64 topId = booksModel->idAt(topRow);
    QScrollBar *scroll = list->verticalScrollBar();
    const bool atEnd = topRow > 0 && scroll->value() == scroll->maximum();
    std::vector<qint64> shown;
    if (filteredIds) {
        shown.reserve(filteredIds->size());
        for (qint64 id : listedIds) {
            if (std::binary_search(filteredIds->begin(), filteredIds->end(), id))
                shown.push_back(id);
        }
    } else {
        shown = listedIds;
    }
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
    booksModel->setIds(std::move(shown));
    // The scroll bar learns the new length now, not at the next paint.
    list->doItemsLayout();
    if (topRow >= 0 && shownCount > 0) {
        // The book at the top, or the one that took its place in id order.
        int row = booksModel->rowOf(topId);
        if (row < 0 && listSortColumn == 0) {
            const std::vector<qint64> &ids = booksModel->ids();
            const auto at = listSortOrder == Qt::AscendingOrder
                                ? std::lower_bound(ids.begin(), ids.end(), topId)
                                : std::lower_bound(ids.begin(), ids.end(), topId, std::greater<int>());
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
    FormLook::widenHeaderSections(ui.tableWidget_BooksList->horizontalHeader());
    // Another language sorts by its own alphabet.
    if (sortedBooks.isValid() &&
        !sortedBooks.madeFor(listColumns().at(listSortColumn), ListOrder::collator(programLocale())) &&
        orderBooks() == ListRead::Done) {
        showBooks();
        highlightCurrentBook();
        return;
    }
    showFilterCount();
}

void Quillmere::showFilterCount()
{
    if (!filteredIds) {
        ui.label_FilterCount->hide();
        return;
    }
    const QLocale locale = programLocale();
    // The count picks the plural form; the numbers are written as the program's language does.
    QString text = tr("%1 of %2 books", nullptr, int(listedIds.size()))
                       .arg(locale.toString(booksModel->rowCount()), locale.toString(qulonglong(listedIds.size())));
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
    const int previousColumn = listSortColumn;
    const Qt::SortOrder previousOrder = listSortOrder;
    ListRead read = ListRead::Done;
    if (column == listSortColumn) {
        listSortOrder = listSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        // The empty texts stay last either way, and equal texts keep their id order.
        if (listSortColumn == 0)
            std::reverse(listedIds.begin(), listedIds.end());
        else if (sortedBooks.madeFor(listColumns().at(listSortColumn), ListOrder::collator(programLocale())))
            listedIds = sortedBooks.ids(listSortOrder);
        else
            read = orderBooks();
    } else {
        listSortColumn = column;
        listSortOrder = Qt::AscendingOrder;
        read = orderBooks();
    }
    if (read != ListRead::Done) {
        listSortColumn = previousColumn;
        listSortOrder = previousOrder;
        // The header turned its arrow at the click.
        header->setSortIndicator(listSortColumn, listSortOrder);
        StatusNotes::listKept(statusBar(), StatusNotes::ListSort, read == ListRead::Busy);
        return;
    }
    header->setSortIndicator(listSortColumn, listSortOrder);
    ProgramSettings settings;
    settings.setListSort(listSortColumn, listSortOrder == Qt::DescendingOrder);
    settings.save();
    showBooks();
    ui.tableWidget_BooksList->scrollToTop();
    highlightCurrentBook();
}

void Quillmere::filterBooksList(const QString &text)
{
    barFilter.reset();
    if (text.isEmpty()) {
        filterRunner->cancel();
        filteredIds.reset();
        showBooks();
        highlightCurrentBook();
        return;
    }
    filterRunner->request(text);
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
                    filterRunner->request(text);
            });
        return;
    }
    filteredIds = ids;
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
