#include "forms/catalogue/exportdialog.h"

#include "core/formats/csvformat.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>

namespace {
const char DefaultFolder[] = "export";
const char DefaultWorkbook[] = "export/catalogue.xlsx";
} // namespace

ExportDialog::ExportDialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    ui.buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    ui.comboBox_Delimiter->addItem(tr("; (semicolon)"), QChar(QLatin1Char(';')));
    ui.comboBox_Delimiter->addItem(tr(", (comma)"), QChar(QLatin1Char(',')));
    ui.comboBox_Delimiter->addItem(tr("Tab"), QChar(QLatin1Char('\t')));
    ui.comboBox_Delimiter->setCurrentIndex(
        ui.comboBox_Delimiter->findData(CsvFormat::defaultDelimiter(QLocale())));
    ui.lineEdit_Folder->setText(QDir::current().absoluteFilePath(QLatin1String(DefaultFolder)));
    const QSignalBlocker blocker(ui.comboBox_Format);
    ui.comboBox_Format->addItem(tr("CSV files (a folder of four files)"), Csv);
    ui.comboBox_Format->addItem(tr("Excel workbook (.xlsx)"), Workbook);
}

ExportDialog::Format ExportDialog::format() const
{
    return Format(ui.comboBox_Format->currentData().toInt());
}

QString ExportDialog::folder() const
{
    return ui.lineEdit_Folder->text().trimmed();
}

QChar ExportDialog::delimiter() const
{
    return ui.comboBox_Delimiter->currentData().toChar();
}

void ExportDialog::chooseFolder()
{
    QString chosen;
    if (format() == Workbook)
        chosen = QFileDialog::getSaveFileName(this, tr("Export to a spreadsheet"), folder(),
                                              tr("Excel workbook (*.xlsx)"));
    else
        chosen = QFileDialog::getExistingDirectory(this, tr("Export to a spreadsheet"), folder());
    if (chosen.isEmpty())
        return;
    if (format() == Workbook && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1String(".xlsx");
    ui.lineEdit_Folder->setText(chosen);
}

void ExportDialog::folderChanged()
{
    ui.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!folder().isEmpty());
}

void ExportDialog::formatChanged()
{
    const bool workbook = format() == Workbook;
    ui.label_Files->setText(
        workbook ? tr("The catalogue is written as one workbook with the sheets Books, Authors, "
                      "Editions and Loans; every value is a text cell, exactly as stored.")
                 : tr("The catalogue is written as books.csv, authors.csv, editions.csv and "
                      "loans.csv into the folder."));
    ui.label_Folder->setText(workbook ? tr("File:") : tr("Folder:"));
    ui.label_Delimiter->setEnabled(!workbook);
    ui.comboBox_Delimiter->setEnabled(!workbook);
    // The other format's default place follows the choice; a place the user typed stays.
    const QString current = QDir::cleanPath(folder());
    const QString oldDefault = QDir::current().absoluteFilePath(
        QLatin1String(workbook ? DefaultFolder : DefaultWorkbook));
    if (current == oldDefault)
        ui.lineEdit_Folder->setText(QDir::current().absoluteFilePath(
            QLatin1String(workbook ? DefaultWorkbook : DefaultFolder)));
    else if (workbook && !current.isEmpty() && !current.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        ui.lineEdit_Folder->setText(current + QLatin1String("/catalogue.xlsx"));
    else if (!workbook && current.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        ui.lineEdit_Folder->setText(QFileInfo(current).absolutePath());
}
