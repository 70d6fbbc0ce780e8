#include "forms/catalogue/exportdialog.h"

#include "core/csvformat.h"

#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QPushButton>

ExportDialog::ExportDialog(QWidget *parent) : QDialog(parent)
{
    ui.setupUi(this);
    ui.buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    ui.comboBox_Delimiter->addItem(tr("; (semicolon)"), QChar(QLatin1Char(';')));
    ui.comboBox_Delimiter->addItem(tr(", (comma)"), QChar(QLatin1Char(',')));
    ui.comboBox_Delimiter->addItem(tr("Tab"), QChar(QLatin1Char('\t')));
    ui.comboBox_Delimiter->setCurrentIndex(
        ui.comboBox_Delimiter->findData(CsvFormat::defaultDelimiter(QLocale())));
    ui.lineEdit_Folder->setText(QDir::current().absoluteFilePath(QStringLiteral("export")));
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
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Export to a spreadsheet (CSV)"), folder());
    if (!chosen.isEmpty())
        ui.lineEdit_Folder->setText(chosen);
}

void ExportDialog::folderChanged()
{
    ui.buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!folder().isEmpty());
}
