#ifndef QUILLMERE_PRINTDIALOGSEAM_H
#define QUILLMERE_PRINTDIALOGSEAM_H

#include <functional>

class QPrinter;
class QWidget;

// The one place where printing meets the system print dialog. The default runs a modal
// QPrintDialog for the printer as a child of `parent` and reports whether the user
// accepted it; tests put a runner of their own in its place so no real dialog opens.
namespace PrintDialogSeam {

using Runner = std::function<bool(QPrinter &printer, QWidget *parent)>;

bool run(QPrinter &printer, QWidget *parent);

// An empty runner restores the system print dialog.
void setRunner(Runner runner);

} // namespace PrintDialogSeam

#endif
