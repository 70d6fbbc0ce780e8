#ifndef QUILLMERE_PRINTDIALOGSEAM_H
#define QUILLMERE_PRINTDIALOGSEAM_H

#include <functional>

class QPrintPreviewDialog;
class QPrinter;
class QProgressDialog;
class QWidget;

// The one place where printing meets the system print dialog. The default runs a modal
// QPrintDialog for the printer as a child of `parent` and reports whether the user
// accepted it; tests put a runner of their own in its place so no real dialog opens.
namespace PrintDialogSeam {

using Runner = std::function<bool(QPrinter &printer, QWidget *parent)>;

bool run(QPrinter &printer, QWidget *parent);

// An empty runner restores the system print dialog.
void setRunner(Runner runner);

// Runs the print preview (modally, by default).
using PreviewRunner = std::function<void(QPrintPreviewDialog &preview)>;
void runPreview(QPrintPreviewDialog &preview);
void setPreviewRunner(PreviewRunner runner);

// Told of every step of writing and printing with the progress dialog (hidden until the
// work has taken about half a second), so a test can press its Cancel.
using ProgressObserver = std::function<void(QProgressDialog &dialog, int done, int total)>;
void observeProgress(QProgressDialog &dialog, int done, int total);
void setProgressObserver(ProgressObserver observer);
bool observingProgress();

} // namespace PrintDialogSeam

#endif
