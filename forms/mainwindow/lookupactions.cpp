// Record, Look up by ISBN and Catalogue, Complete from the internet: the windows are
// forms/lookup; what they choose is written through the session.

#include "forms/mainwindow/quillmere.h"

#include "core/lookup/booklookup.h"
#include "core/lookup/lookupsettings.h"
#include "core/store/catalogue.h"
#include "forms/catalogue/noticebox.h"
#include "forms/common/statusnotes.h"
#include "forms/lookup/completiondialog.h"
#include "forms/lookup/lookupdialog.h"

// The book's edit is stored first, as on any way out, so the window compares the service's
// answer with the book as stored; nothing is written until Apply.
void Quillmere::ActionLookUp()
{
    const QString caption = tr("Look up by ISBN");
    if (!session.hasStoredBook()) {
        NoticeBox::show(this, caption,
                        tr("This book is not stored yet. Save it first: only a stored book "
                           "can be looked up and filled."));
        return;
    }
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    QStringList authors;
    for (const EditedRow &row : detailRows(AuthorsTable)) {
        const QString name = row.texts.value(0).trimmed();
        if (!name.isEmpty())
            authors << name;
    }
    auto *dialog = new LookupDialog(session.editing().loadedFields(), authors, lookupClient, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        fillFromLookup(dialog->service(), dialog->chosenFields(), dialog->chosenAuthors());
    });
    lookupWindow = dialog;
    dialog->open();
}

void Quillmere::fillFromLookup(const QString &service, const QMap<int, QString> &fields,
                               const QStringList &authors)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    const RecordEditing::Left left = session.fill(service, fields, authors);
    showLeft(left);
    if (left.stored)
        StatusNotes::show(statusBar(), tr("Filled from %1: \u201c%2\u201d")
                                           .arg(service, StatusNotes::shortTitle(ui.lineEdit_Tytul->text())));
}

void Quillmere::ActionComplete()
{
    const QString caption = tr("Complete from the internet");
    if (!LookupSettings::load().enabled) {
        NoticeBox::show(this, caption,
                        tr("%1. It can be turned on in File, Settings, Online lookup.")
                            .arg(BookLookup::offText()));
        return;
    }
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    auto *dialog = new CompletionDialog(session, lookupClient, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CompletionDialog::completed, this,
            [this](const BookCompletion::Summary &summary) {
                if (summary.found == 0)
                    return;
                const CatalogueConnection action;
                FillBooksList();
                // The book shown may be one of those completed.
                if (!isNewRec() && recAkt() != 0 && !ReadRec())
                    ShowRecPos();
            });
    if (const std::optional<CatalogueFailure> failure = dialog->start()) {
        delete dialog;
        showFailure(*failure);
        return;
    }
    lookupWindow = dialog;
    dialog->open();
}
