#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"

#include <QApplication>
#include <QCloseEvent>

// File > Exit and closing the window store what the user changed, as a move would. When
// that fails the box has been shown and the window stays open; closing it again closes it
// even if storing fails once more, so the user is never kept in.
void Quillmere::closeEvent(QCloseEvent *event)
{
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn) {
            event->ignore();
            return;
        }
    }
    backUpOnClosing();
    QMainWindow::closeEvent(event);
    // The program's other windows (print, search, about) go with it, so the program ends;
    // each answers the boxes it has open as "no".
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *other : windows)
        if (other != this && !other->parentWidget() && other->isVisible())
            other->close();
}
