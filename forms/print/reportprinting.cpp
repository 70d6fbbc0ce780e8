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
    if (pages.begin(reader.head())) {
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
