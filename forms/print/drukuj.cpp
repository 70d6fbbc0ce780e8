#include "forms/print/drukuj.h"

#include "forms/print/printdialogseam.h"
#include "core/cataloguefile.h"
#include "core/report.h"

#include <QFile>
#include <QPrinter>
#include <QTextDocument>
#include <QTextStream>

const char *const Drukuj::ReportFileName = "wydruk.html";

Drukuj::Drukuj(QWidget *parent, Qt::WindowFlags flags, int recId) : QDialog(parent, flags)
{
    ui.setupUi(this);
    this->recId = recId;
}

Drukuj::~Drukuj() = default;

void Drukuj::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui.retranslateUi(this);
    QDialog::changeEvent(event);
}

void Drukuj::BTN_PRINT_CLICKED()
{
    const QString fileName = QLatin1String(ReportFileName);
    // Every press starts from an empty file, also when it then writes nothing.
    if (QFile::exists(fileName))
        QFile::remove(fileName);

    ReportWriter::Scope scope;
    if (ui.radioButton_CUR->isChecked())
        scope = ReportWriter::CurrentBook;
    else if (ui.radioButton_ALL->isChecked())
        scope = ReportWriter::AllBooks;
    else
        return;

    ReportWriter::Sections sections;
    sections.authors = ui.checkBox_AUTHORS->isChecked();
    sections.editions = ui.checkBox_PUBS->isChecked();
    sections.borrows = ui.checkBox_BORROWS->isChecked();

    bool printable = true;
    {
        QFile file(fileName);
        // A file that cannot be created is not reported: the print step below then finds
        // nothing to read (or an old file it could not remove) and prints accordingly.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            // The report holds the catalogue's books: no more readable than the catalogue.
            CatalogueFile::giveCatalogueMode(file.handle());
            QTextStream out(&file);
            out.setCodec("UTF-8");
            ReportWriter writer(out, sections);
            printable = writer.write(scope, recId);
        } // the stream flushes before the file closes
    }
    if (printable)
        PrintReport();
}

void Drukuj::BTN_CANCEL_CLICKED()
{
    close();
}

void Drukuj::PrintReport()
{
    QFile file{QLatin1String(ReportFileName)};
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;

    QPrinter printer(QPrinter::ScreenResolution);
    if (!PrintDialogSeam::run(printer, this))
        return;
    // A long report costs far more to read and lay out than to write, so that is only done
    // once the user has chosen to print.
    QTextStream in(&file);
    in.setCodec("UTF-8");
    QTextDocument document;
    document.setHtml(in.readAll());
    document.print(&printer);
}
