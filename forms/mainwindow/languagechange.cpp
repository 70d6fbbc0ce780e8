#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"

#include "forms/common/cataloguetitle.h"
#include "forms/common/formlook.h"

// Settings switches the language of the open windows: the texts are set again in the new
// language (the title keeps its folder), and the table headers widened for them.
void Quillmere::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The form is set up again: what the user changed is stored first, as on any way
        // out, and nothing is lost should the rebuilt form show the book anew.
        {
            const CatalogueConnection action; // see CatalogueConnection: one opening per action
            leaveBook(RecordEditing::Way::Move, true);
        }
        ui.retranslateUi(this);
        collectionTab->retranslate();
        CatalogueTitle::addFolder(this);
        updateUndoActions();
        for (QTableWidget *table : {ui.tableWidget_Autorzy, ui.tableWidget_Wydania,
                                    ui.tableWidget_BIBLIO_WypoIN})
            FormLook::widenHeaderSections(table->horizontalHeader());
        retranslateBooksList();
    }
    QMainWindow::changeEvent(event);
}
