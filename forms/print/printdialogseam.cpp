#include "forms/print/printdialogseam.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

PrintDialogSeam::Runner &currentRunner()
{
    static PrintDialogSeam::Runner runner;
    return runner;
}

PrintDialogSeam::PreviewRunner &currentPreviewRunner()
{
    static PrintDialogSeam::PreviewRunner runner;
    return runner;
}

PrintDialogSeam::ProgressObserver &currentObserver()
{
    static PrintDialogSeam::ProgressObserver observer;
    return observer;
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

void PrintDialogSeam::runPreview(QPrintPreviewDialog &preview)
{
    const PreviewRunner &runner = currentPreviewRunner();
    if (runner)
        runner(preview);
    else
        preview.exec();
}

void PrintDialogSeam::setPreviewRunner(PreviewRunner runner)
{
    currentPreviewRunner() = std::move(runner);
}

void PrintDialogSeam::observeProgress(QProgressDialog &dialog, int done, int total)
{
    if (const ProgressObserver &observer = currentObserver())
        observer(dialog, done, total);
}

void PrintDialogSeam::setProgressObserver(ProgressObserver observer)
{
    currentObserver() = std::move(observer);
}

bool PrintDialogSeam::observingProgress()
{
    return bool(currentObserver());
}
