#include "forms/mainwindow/quillmere.h"

#include "core/import/bookimport.h"
#include "core/store/catalogue.h"
#include "forms/import/importpreview.h"
#include "forms/import/importprogress.h"
#include "forms/import/importseams.h"

#include <QFileInfo>

// Catalogue, Import...: a file, its preview, the import with its progress, the summary.
// The window then shows the first book imported and the refilled books list.
void Quillmere::ActionImport()
{
    const QString path = ImportSeams::chooseFile(this);
    if (path.isEmpty())
        return;
    const QString title = tr("QMR - Import");
    // The edit of the book shown is stored first, as when another book is opened: before
    // the file is read at all, so that no file, however it is made, can take the edit with it.
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    ImportSource source;
    QString error;
    if (!BookImport::inspect(path, source, error)) {
        ImportSeams::showSummary(this, title, error);
        return;
    }
    ImportSummary summary;
    {
        ImportPreview preview(source, this);
        if (!ImportSeams::runPreview(preview))
            return;
        source = preview.source();
    }
    // The whole import is one step of Undo: the rows it inserted.
    UndoHistory::Rows added;
    {
        ImportProgress progress(this, tr("Importing books…"));
        summary = BookImport::run(source, progress.callback(), &added);
    }
    if (summary.firstBookId > 0) {
        session.imported(QFileInfo(path).fileName(), summary.firstBookId, added);
        FillBooksList();
        if (!loadBook(summary.firstBookId))
            ShowRecPos();
    }
    ImportSeams::showSummary(this, title, summary.text());
}
