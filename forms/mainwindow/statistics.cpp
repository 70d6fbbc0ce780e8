// Catalogue, Statistics: the window of charts, and the books list narrowed to a bar's books.
#include "forms/mainwindow/quillmere.h"

#include "forms/stats/statisticswindow.h"

void Quillmere::ActionStatistics()
{
    if (!statisticsWindow) {
        statisticsWindow = new StatisticsWindow(this);
    } else {
        statisticsWindow->refreshIfChanged();
    }
    statisticsWindow->show();
    statisticsWindow->raise();
    statisticsWindow->activateWindow();
}
