#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"

#include "forms/common/failurebox.h"
#include "forms/common/statusnotes.h"

void Quillmere::ActionUndo()
{
    undoOrRedo(true);
}

void Quillmere::ActionRedo()
{
    undoOrRedo(false);
}

// The step Undo refused leaves the history; the catalogue is not touched.
void Quillmere::ActionDropUndoStep()
{
    const std::optional<QString> name = session.dropUndoStep();
    if (!name)
        return;
    StatusNotes::done(statusBar(), tr("Undo step dropped: %1").arg(*name));
    updateUndoActions();
}

// What the form holds is stored first, as on any way out: a typed edit is then the step
// that Undo takes back. The book of the step is shown afterwards, as now stored.
void Quillmere::undoOrRedo(bool undo)
{
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn) {
            updateUndoActions();
            return;
        }
    }
    const CatalogueConnection action;
    const UndoHistory::Outcome outcome = undo ? session.undo() : session.redo();
    const QString title = undo ? tr("Undo") : tr("Redo");
    switch (outcome.result) {
    case UndoHistory::Result::Nothing:
        break;
    case UndoHistory::Result::Refused:
        if (undo) {
            // The step stays, should the other program put the rows back; Edit offers to
            // drop it, so that it does not block the steps before it.
            FailureBox::show(this, title,
                             tr("%1 cannot be undone: another program has changed the book "
                                "since. Nothing was changed.")
                                     .arg(outcome.name)
                                 + QLatin1Char('\n')
                                 + tr("To undo the steps before it, choose Edit → Drop undo "
                                      "step."));
        } else {
            FailureBox::show(this, title,
                             tr("%1 cannot be redone: another program has changed the book "
                                "since. Nothing was changed.")
                                 .arg(outcome.name));
        }
        break;
    case UndoHistory::Result::Failed:
        FailureBox::show(this, title, outcome.error);
        break;
    case UndoHistory::Result::Done:
        // The book of the step when it is there, else the first book.
        if (!loadBook(outcome.bookId) && !ReadStartRec())
            ShowRecPos();
        FillBooksList();
        StatusNotes::done(statusBar(), undo ? tr("Undone: %1").arg(outcome.name)
                                            : tr("Redone: %1").arg(outcome.name));
        break;
    }
    updateUndoActions();
}

void Quillmere::updateUndoActions()
{
    const UndoHistory &history = session.history();
    ui.actionUndo->setEnabled(history.canUndo());
    ui.actionRedo->setEnabled(history.canRedo());
    ui.actionUndo->setText(history.canUndo() ? tr("&Undo %1").arg(history.undoName())
                                             : tr("&Undo"));
    ui.actionRedo->setText(history.canRedo() ? tr("&Redo %1").arg(history.redoName())
                                             : tr("&Redo"));
    const bool refused = history.undoRefused();
    ui.actionDropUndoStep->setVisible(refused);
    ui.actionDropUndoStep->setEnabled(refused);
    ui.actionDropUndoStep->setText(refused ? tr("&Drop undo step: %1").arg(history.undoName())
                                           : tr("&Drop undo step"));
}
