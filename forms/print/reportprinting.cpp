#include "forms/print/reportprinting.h"

#include "core/reportreader.h"
#include "forms/print/reportpages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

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

// The temporary name output to `fileName` is written under.
QString partName(const QString &fileName)
{
    const QFileInfo info(fileName);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QLatin1String(".part"));
}

} // namespace

ReportPrinting::Result ReportPrinting::print(const QString &fileName, QPrinter &printer,
                                             const Progress &progress)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    ReportReader reader(&file);
    if (!reader.readHead())
        return Unreadable;

    const QString output = printer.outputFileName();
    const QString part = output.isEmpty() ? QString() : partName(output);
    if (!part.isEmpty()) {
        QFile::remove(part);
        printer.setOutputFileName(part);
    }
    // Copies the printer does not make itself are printed here: each page again before
    // the next one, or (collated) the whole report again, read anew.
    const int copies = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    const bool collated = copies > 1 && printer.collateCopies();
    ReportPages pages(&printer);
    if (!collated)
        pages.setPageCopies(copies);
    bool complete = false;
    if (printer.pageOrder() == QPrinter::LastPageFirst) {
        // The last page is known only once every page is laid out: the pages are found
        // first, then printed from the last, each laid out again from where it starts.
        ReportPages counter(&printer, false);
        QVector<PageStart> starts;
        int books = 0;
        const auto told = [&](int done) { return !progress || progress(done); };
        counter.begin(reader.head());
        const int fromPage = qMax(1, printer.fromPage());
        if (findPageStarts(reader, counter, &starts, &books, told) && pages.begin(reader.head())) {
            const int toPage = printer.toPage() > 0 ? qMin(printer.toPage(), starts.size())
                                                    : starts.size();
            pages.keepFirstPageFree();
            complete = true;
            for (int copy = 0; complete && copy < (collated ? copies : 1); ++copy)
                complete = printBackwards(reader, pages, starts, fromPage, toPage, books, told);
            if (complete)
                pages.finish();
            else
                pages.abort();
        }
    } else if (pages.begin(reader.head())) {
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
            pages.finish();
        else
            pages.abort();
    }
    if (!part.isEmpty()) {
        printer.setOutputFileName(output);
        if (QFile::exists(part)) {
            if (complete) {
                QFile::remove(output);
                QFile::rename(part, output);
            } else {
                QFile::remove(part);
            }
        }
    }
    return complete ? Printed : Stopped;
}

int ReportPrinting::estimatePages(const QString &fileName, QPrinter &printer, int sampleBooks,
                                  int totalBooks)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    ReportReader reader(&file);
    if (!reader.readHead())
        return 0;
    ReportPages pages(&printer, false);
    pages.begin(reader.head());
    int sampled = 0;
    layOut(reader, pages, [&](int done) {
        sampled = done;
        return done < sampleBooks;
    });
    if (sampled == 0)
        return pages.pageCount();
    return qMax(1, int(qint64(pages.pageCount()) * totalBooks / sampled));
}
