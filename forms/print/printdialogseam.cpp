#include "forms/print/printdialogseam.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

PrintDialogSeam::Runner &currentRunner()
{
    static PrintDialogSeam::Runner runner;
    return runner;
}

bool runSystemDialog(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

bool PrintDialogSeam::run(QPrinter &printer, QWidget *parent)
{
    const Runner &runner = currentRunner();
    return runner ? runner(printer, parent) : runSystemDialog(printer, parent);
}

void PrintDialogSeam::setRunner(Runner runner)
{
    currentRunner() = std::move(runner);
}
