#include "forms/print/drukuj.h"
#include "core/settings/systemmessages.h"

#include "core/guard/cataloguefile.h"
#include "core/files/outputfile.h"
#include "core/report/report.h"
#include "forms/common/failurebox.h"
#include "forms/common/questionbox.h"
#include "forms/print/printdialogseam.h"
#include "forms/print/printprogress.h"
#include "forms/print/reportprinting.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextStream>

#include <cerrno>

const char *const Drukuj::ReportFileName = "wydruk.html";
const int Drukuj::PreviewBooks = 500;

namespace {

// The books, spread over the catalogue, that are laid out to tell how many pages a report
// too long to preview would take.
constexpr int SampleBooks = 200;

// Keeps a flag set for the length of a job.
class BusyScope
{
public:
    explicit BusyScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~BusyScope() { m_flag = false; }

private:
    bool &m_flag;
};

} // namespace

Drukuj::Drukuj(QWidget *parent, Qt::WindowFlags flags, qint64 recId) : QDialog(parent, flags)
{
    ui.setupUi(this);
    this->recId = recId;
    choiceChanged();
}

Drukuj::~Drukuj() = default;

void Drukuj::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        ui.retranslateUi(this);
    QDialog::changeEvent(event);
}

void Drukuj::closeEvent(QCloseEvent *event)
{
    if (busy) {
        stopRequested = true;
        // The job still runs in this object: it goes once the job has stopped.
        if (testAttribute(Qt::WA_DeleteOnClose)) {
            setAttribute(Qt::WA_DeleteOnClose, false);
            deleteWhenDone = true;
        }
        // A question the job waits on is answered as "no".
        const QList<QMessageBox *> boxes = findChildren<QMessageBox *>();
        for (QMessageBox *box : boxes)
            if (box->isVisible())
                box->reject();
    }
    QDialog::closeEvent(event);
}

void Drukuj::jobDone()
{
    if (deleteWhenDone)
        deleteLater();
}

void Drukuj::choiceChanged()
{
    const bool chosen = ui.radioButton_CUR->isChecked() || ui.radioButton_ALL->isChecked();
    ui.pushButton_PRINT->setEnabled(chosen);
    ui.pushButton_PREVIEW->setEnabled(chosen);
    ui.label_CHOOSE->setVisible(!chosen);
}

ReportWriter::Sections Drukuj::chosenSections() const
{
    ReportWriter::Sections sections;
    sections.authors = ui.checkBox_AUTHORS->isChecked();
    sections.editions = ui.checkBox_PUBS->isChecked();
    sections.borrows = ui.checkBox_BORROWS->isChecked();
    return sections;
}

bool Drukuj::writeReport()
{
    const QString fileName = QLatin1String(ReportFileName);
    books = 0;

    ReportWriter::Scope scope;
    if (ui.radioButton_CUR->isChecked())
        scope = ReportWriter::CurrentBook;
    else if (ui.radioButton_ALL->isChecked())
        scope = ReportWriter::AllBooks;
    else
        return false;

    const ReportWriter::Sections sections = chosenSections();

    // Written beside the last report and put in its place only once whole: a report cut by
    // a full disk is never printed, and a stopped or failed one leaves the last one as it
    // was. It holds the catalogue's books: no more readable than the catalogue.
    OutputFile report(fileName, CatalogueFile::mode());
    QFile *file = report.create() ? report.device() : nullptr;
    if (!file) {
        FailureBox::show(this, tr("Print failed"),
                         tr("The report %1 could not be written: %2")
                             .arg(fileName, report.error()));
        return false;
    }
    bool printable = true;
    bool stopped = false;
    {
        QTextStream out(file);
        out.setCodec("UTF-8");
        ReportWriter writer(out, sections);
        PrintProgress progress(this, &stopRequested);
        const QString text = tr("Writing the report: book %1 of %2");
        const auto refused = [&] {
            if (out.status() == QTextStream::Ok && file->error() == QFileDevice::NoError)
                return false;
            report.fail(errno, SystemMessages::fileError(*file));
            return true;
        };
        writer.setProgress([&](int written, int total) {
            // A write the disk refused ends the report there.
            return !refused() && progress.step(text, written, total);
        });
        printable = writer.write(scope, recId);
        stopped = writer.wasStopped() && !report.failed();
        books = writer.booksWritten();
        out.flush();
        refused();
    }
    if (stopped) {
        report.discard();
        return false;
    }
    if (!report.commit()) {
        FailureBox::show(this, tr("Print failed"),
                         tr("The report %1 could not be written: %2")
                             .arg(fileName, report.error()));
        return false;
    }
    return printable;
}

void Drukuj::BTN_PRINT_CLICKED()
{
    if (busy)
        return;
    stopRequested = false;
    {
        BusyScope scope(busy);
        if (writeReport() && !stopRequested)
            PrintReport();
    }
    jobDone();
}

void Drukuj::BTN_CANCEL_CLICKED()
{
    close();
}

bool Drukuj::printOn(QPrinter &printer, const QString &text)
{
    PrintProgress progress(this, &stopRequested);
    const int total = books;
    QString error;
    const ReportPrinting::Result result = ReportPrinting::print(
        QLatin1String(ReportFileName), printer,
        [&](int printed) { return progress.step(text, printed, qMax(total, printed)); }, &error);
    if (result == ReportPrinting::Failed) {
        const QString output = printer.outputFileName();
        FailureBox::show(this, tr("Print failed"),
                         output.isEmpty()
                             ? tr("The report could not be printed: %1").arg(error)
                             : tr("The printout %1 could not be written: %2")
                                   .arg(QDir::toNativeSeparators(QFileInfo(output).absoluteFilePath()),
                                        error));
    }
    return result == ReportPrinting::Printed;
}

void Drukuj::PrintReport()
{
    {
        QFile file{QLatin1String(ReportFileName)};
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return;
    }
    QPrinter printer(QPrinter::ScreenResolution);
    if (!PrintDialogSeam::run(printer, this) || stopRequested)
        return;
    printOn(printer, tr("Printing book %1 of %2"));
}

void Drukuj::offerPrinting(int books)
{
    QString sample;
    {
        QTextStream out(&sample);
        ReportWriter writer(out, chosenSections());
        writer.writeSample(SampleBooks);
    }
    QPrinter printer(QPrinter::ScreenResolution);
    const int pages = ReportPrinting::estimatePages(sample, printer, books);
    // Only this dialog waits for the answer: the main window can still be closed.
    const int answer = QuestionBox::ask(
        this, tr("QMR - Preview"),
        tr("The report of %1 books takes about %Ln pages, too many to preview. Print it instead?",
           nullptr, pages)
            .arg(QLocale().toString(books)),
        {tr("Print"), tr("Do not print")}, Qt::WindowModal);
    if (answer == 0 && !stopRequested && writeReport() && !stopRequested)
        PrintReport();
}

void Drukuj::BTN_PREVIEW_CLICKED()
{
    if (busy)
        return;
    stopRequested = false;
    {
        BusyScope scope(busy);
        // Every page of a preview is kept until it closes: a long report is offered for
        // printing instead, before any of it is written.
        const int total = ui.radioButton_ALL->isChecked()
                              ? ReportWriter::bookCount(ReportWriter::AllBooks, recId)
                              : 0;
        if (total > PreviewBooks) {
            offerPrinting(total);
        } else if (writeReport() && !stopRequested) {
            QPrinter printer(QPrinter::ScreenResolution);
            QPrintPreviewDialog preview(&printer, this);
            preview.setWindowTitle(tr("QMR - Preview"));
            const QString text = tr("Printing book %1 of %2");
            connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                    [this, &text](QPrinter *target) { printOn(*target, text); });
            PrintDialogSeam::runPreview(preview);
        }
    }
    jobDone();
}
