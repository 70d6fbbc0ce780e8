#include "forms/print/reportprinting.h"

#include "core/guard/cataloguefile.h"
#include "core/files/outputfile.h"
#include "core/report/reportreader.h"
#include "forms/print/reportpages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <memory>

namespace {

// How often the caller hears of the books done.
constexpr int ProgressBooks = 16;

// Feeds the report's blocks to the pages one at a time; `books` is told the blocks done
// every few books and at the end, and says whether to go on. False when it stopped.
bool layOut(ReportReader &reader, ReportPages &pages, const std::function<bool(int)> &books)
{
    QString block;
    int done = 0;
    while (reader.nextBlock(&block)) {
        pages.add(ReportBlock::parse(block));
        ++done;
        if (done % ProgressBooks == 0 && !books(done))
            return false;
    }
    // The last few books are told too (an empty report is one empty page).
    return (done > 0 && done % ProgressBooks == 0) || books(done);
}

// Where each page of the report starts: the block it starts in (the offset in the file) and
// where that block starts on the pages.
struct PageStart
{
    qint64 offset;
    ReportPages::Place place;
};

// Lays the report out without printing and notes where each page starts; false when stopped.
bool findPageStarts(ReportReader &reader, ReportPages &counter, QVector<PageStart> *starts,
                    int *books, const std::function<bool(int)> &progress)
{
    starts->append({reader.offset(), counter.place()});
    QString block;
    int done = 0;
    for (;;) {
        const PageStart start{reader.offset(), counter.place()};
        if (!reader.nextBlock(&block))
            break;
        const int before = counter.pageCount();
        counter.add(ReportBlock::parse(block));
        for (int page = before + 1; page <= counter.pageCount(); ++page)
            starts->append(start);
        ++done;
        if (done % ProgressBooks == 0 && !progress(done))
            return false;
    }
    *books = done;
    return true;
}

// Prints the pages of the printer's range, last first, each laid out again from the start
// of the block it starts in; false when stopped.
bool printBackwards(ReportReader &reader, ReportPages &pages,
                    const QVector<PageStart> &starts, int from, int to, int books,
                    const std::function<bool(int)> &progress)
{
    QString block;
    for (int page = to; page >= from; --page) {
        const PageStart &start = starts[page - 1];
        if (!reader.resumeAt(start.offset))
            return false;
        pages.resumeAt(start.place, page);
        while (!pages.pastRange() && reader.nextBlock(&block))
            pages.add(ReportBlock::parse(block));
        pages.closePage();
        const int done = int(qint64(books) * (to - page + 1) / qMax(1, to - from + 1));
        if (!progress(done))
            return false;
    }
    return true;
}

// Whether a PDF the printer wrote is whole: it ends with its trailer, and the cross-reference
// table the trailer points at stands where it says (a write lost on the way shifts it).
// The engine itself does not report a write the disk refused.
bool wholePdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 32)
        return false;
    const qint64 tailSize = qMin<qint64>(file.size(), 1024);
    if (!file.seek(file.size() - tailSize))
        return false;
    const QByteArray tail = file.read(tailSize);
    const QByteArray end("%%EOF");
    if (tail.trimmed().right(end.size()) != end)
        return false;
    const int startxref = tail.lastIndexOf("startxref");
    if (startxref < 0)
        return false;
    bool number = false;
    const qint64 xref =
        tail.mid(startxref + 9, tail.lastIndexOf(end) - startxref - 9).trimmed().toLongLong(&number);
    if (!number || xref <= 0 || xref >= file.size() || !file.seek(xref))
        return false;
    return file.read(4) == "xref";
}

} // namespace

ReportPrinting::Result ReportPrinting::print(const QString &fileName, QPrinter &printer,
                                             const Progress &progress, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    ReportReader reader(&file);
    if (!reader.readHead())
        return Unreadable;

    const QString output = printer.outputFileName();
    std::unique_ptr<OutputFile> part;
    const auto failed = [&](const QString &why) {
        if (error)
            *error = why;
        return Failed;
    };
    if (!output.isEmpty()) {
        // The printout holds the catalogue's books: no more readable than the catalogue.
        part.reset(new OutputFile(output, CatalogueFile::mode()));
        if (!part->create())
            return failed(part->error());
        printer.setOutputFileName(part->temporaryPath());
    }
    // Copies the printer does not make itself are printed here: each page again before
    // the next one, or (collated) the whole report again, read anew.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    const bool collated = copies > 1 && printer.collateCopies();
    ReportPages pages(&printer);
    if (!collated)
        pages.setPageCopies(copies);
    // Every page went to the printer, unstopped; the printer took the job's start and end.
    bool complete = false;
    bool started = true;
    bool ended = true;
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        // The last page is known only once every page is laid out: the pages are found
        // first, then printed from the last, each laid out again from where it starts.
        ReportPages counter(&printer, false);
        QVector<PageStart> starts;
        int books = 0;
        const auto told = [&](int done) { return !progress || progress(done); };
        counter.begin(reader.head());
        const int fromPage = qMax(1, printer.fromPage());
        const bool found = findPageStarts(reader, counter, &starts, &books, told);
        started = !found || pages.begin(reader.head());
        if (found && started) {
            const int toPage = printer.toPage() > 0 ? qMin(printer.toPage(), starts.size())
                                                    : starts.size();
            pages.keepFirstPageFree();
            complete = true;
            for (int copy = 0; complete && copy < (collated ? copies : 1); ++copy)
                complete = printBackwards(reader, pages, starts, fromPage, toPage, books, told);
            if (complete)
                ended = pages.finish();
            else
                pages.abort();
        }
    } else if ((started = pages.begin(reader.head()))) {
        const auto printCopy = [&](ReportReader &copy) {
            return layOut(copy, pages, [&](int printed) {
                // Pages past the chosen range are not needed.
                return !pages.pastRange() && (!progress || progress(printed));
            }) || pages.pastRange();
        };
        complete = printCopy(reader);
        for (int copy = 1; collated && complete && copy < copies; ++copy) {
            QFile again(fileName);
            ReportReader rereader(&again);
            complete = again.open(QIODevice::ReadOnly) && rereader.readHead();
            if (complete) {
                pages.startOver();
                complete = printCopy(rereader);
            }
        }
        if (complete)
            ended = pages.finish();
        else
            pages.abort();
    }
    const bool refused = !started || !ended || printer.printerState() == QPrinter::Error;
    if (part)
        printer.setOutputFileName(output);
    if (!complete && !refused) {
        if (part)
            part->discard();
        return Stopped;
    }
    if (!part)
        return refused ? failed(QCoreApplication::translate("Drukuj", "the printer refused the job")) : Printed;
    // The engine does not tell of a write the disk refused: the file is checked instead.
    if (refused || (printer.outputFormat() == QPrinter::PdfFormat && !wholePdf(part->temporaryPath())))
        part->fail(0, QString());
    if (!part->commit())
        return failed(part->error());
    return Printed;
}

int ReportPrinting::estimatePages(const QString &sample, QPrinter &printer, int totalBooks)
{
    QByteArray bytes = sample.toUtf8();
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    ReportReader reader(&buffer);
    if (!reader.readHead())
        return 0;
    ReportPages pages(&printer, false);
    pages.begin(reader.head());
    int sampled = 0;
    layOut(reader, pages, [&](int done) {
        sampled = done;
        return true;
    });
    if (sampled == 0)
        return pages.pageCount();
    // The sample's last page counts by the part of it filled, so a small sample says as much.
    return qMax(1, qRound(pages.pagesFilled() * totalBooks / sampled));
}
