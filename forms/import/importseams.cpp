#include "forms/import/importseams.h"

#include "forms/import/importpreview.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

ImportSeams::FileChooser &fileChooser()
{
    static ImportSeams::FileChooser chooser;
    return chooser;
}

ImportSeams::PreviewRunner &previewRunner()
{
    static ImportSeams::PreviewRunner runner;
    return runner;
}

ImportSeams::SummaryBox &summaryBox()
{
    static ImportSeams::SummaryBox box;
    return box;
}

ImportSeams::ProgressObserver &progressObserver()
{
    static ImportSeams::ProgressObserver observer;
    return observer;
}

} // namespace

QString ImportSeams::chooseFile(QWidget *parent)
{
    if (fileChooser())
        return fileChooser()(parent);
    return QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("ImportSeams", "Import books from a spreadsheet"),
        QString(),
        QCoreApplication::translate("ImportSeams", "Spreadsheets (*.csv *.txt *.xlsx *.ods);;"
                                                   "CSV files (*.csv *.txt);;"
                                                   "Workbooks (*.xlsx *.ods);;All files (*)"));
}

void ImportSeams::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

bool ImportSeams::runPreview(ImportPreview &preview)
{
    if (previewRunner())
        return previewRunner()(preview);
    return preview.exec() == QDialog::Accepted;
}

void ImportSeams::setPreviewRunner(PreviewRunner runner)
{
    previewRunner() = std::move(runner);
}

void ImportSeams::showSummary(QWidget *parent, const QString &title, const QString &text)
{
    if (summaryBox()) {
        summaryBox()(parent, title, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void ImportSeams::setSummaryBox(SummaryBox box)
{
    summaryBox() = std::move(box);
}

void ImportSeams::observeProgress(QProgressDialog &dialog, qint64 done, qint64 total)
{
    if (progressObserver())
        progressObserver()(dialog, done, total);
}

void ImportSeams::setProgressObserver(ProgressObserver observer)
{
    progressObserver() = std::move(observer);
}
