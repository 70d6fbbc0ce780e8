// Catalogue, Statistics: the window of charts, and the books list narrowed to a bar's books.
#include "forms/mainwindow/quillmere.h"

#include "core/list/bookfilter.h"
#include "core/stats/cataloguestatistics.h"
#include "forms/common/statusnotes.h"
#include "forms/stats/statisticswindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QStatusBar>

#include <algorithm>

namespace {

class EscapeClearsBar : public QObject
{
public:
    explicit EscapeClearsBar(Quillmere *window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape
            || static_cast<QKeyEvent *>(event)->modifiers() != Qt::NoModifier || !m_window->hasBarFilter())
            return false;
        m_window->clearBarFilter();
        return true;
    }

private:
    Quillmere *m_window;
};

} // namespace

void Quillmere::ActionStatistics()
{
    if (!statisticsWindow) {
        statisticsWindow = new StatisticsWindow(this);
        connect(statisticsWindow, &StatisticsWindow::booksChosen, this,
                [this](CatalogueStatistics::Chart chart, const QString &key, const QString &description) {
                    showBarBooks(chart, key, description);
                });
        // Esc takes the bar's filter off, in the list, in the filter box and anywhere else
        // in the main window (the list would keep the key from a shortcut).
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &Quillmere::clearBarFilter);
        auto *listEscape = new EscapeClearsBar(this);
        ui.tableWidget_BooksList->installEventFilter(listEscape);
        ui.lineEdit_Filter->installEventFilter(listEscape);
    } else {
        statisticsWindow->refreshIfChanged();
    }
    statisticsWindow->show();
    statisticsWindow->raise();
    statisticsWindow->activateWindow();
}

bool Quillmere::readBarBooks()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QVector<qint64>> ids =
        CatalogueStatistics::bookIds(CatalogueStatistics::Chart(barFilter->chart), barFilter->key);
    QApplication::restoreOverrideCursor();
    if (!ids)
        return false;
    std::vector<qint64> matching(ids->begin(), ids->end());
    std::sort(matching.begin(), matching.end());
    booksList.setFilter(std::move(matching));
    return true;
}

void Quillmere::showBarBooks(int chart, const QString &key, const QString &description)
{
    const std::optional<BarFilter> before = barFilter;
    barFilter = BarFilter{chart, key, description};
    if (!readBarBooks()) {
        barFilter = before;
        StatusNotes::listKept(statusBar(), StatusNotes::ListFilter, false);
        return;
    }
    // The typed filter gives way to the bar's.
    filterRunner->cancel();
    {
        const QSignalBlocker quiet(ui.lineEdit_Filter);
        ui.lineEdit_Filter->clear();
    }
    showBooks();
    ui.tableWidget_BooksList->scrollToTop();
    highlightCurrentBook();
    activateWindow();
    raise();
    ui.tableWidget_BooksList->setFocus();
}

void Quillmere::clearBarFilter()
{
    if (!barFilter)
        return;
    barFilter.reset();
    booksList.setFilter(std::nullopt);
    showBooks();
    highlightCurrentBook();
}
