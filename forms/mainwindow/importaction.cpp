#include "forms/mainwindow/quillmere.h"

#include "core/bookimport.h"
#include "forms/import/importpreview.h"
#include "forms/import/importprogress.h"
#include "forms/import/importseams.h"

// Catalogue, Import...: a file, its preview, the import with its progress, the summary.
// The window then shows the first book imported and the refilled books list.
void Quillmere::ActionImport()
{
    const QString path = ImportSeams::chooseFile(this);
    if (path.isEmpty())
        return;
    const QString title = tr("QMR - Import");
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
    // An entry typed since New is stored first, as when another book is opened.
    if (!leaveNewRecordMode(BlankEntry::Drop))
        return;
    {
        ImportProgress progress(this, tr("Importing books…"));
        summary = BookImport::run(source, progress.callback());
    }
    if (summary.firstBookId > 0) {
        recAkt = summary.firstBookId;
        FillBooksList();
        if (!ReadRec())
            ShowRecPos();
    }
    ImportSeams::showSummary(this, title, summary.text());
}
