#include "forms/print/reportprinting.h"

#include "core/reportreader.h"
#include "forms/print/reportpages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace {

// A piece laid out at once: a few books, so a page or two, and the event loop turns often.
constexpr int PieceChars = 24 * 1024;
constexpr int PieceBooks = 16;

// Feeds the report's blocks to the pages a piece at a time; `books` is told the blocks
// done after each piece and says whether to go on. False when it stopped.
bool layOut(ReportReader &reader, ReportPages &pages, const std::function<bool(int)> &books)
{
    QString piece;
    QString block;
    int inPiece = 0;
    int done = 0;
    bool any = false;
    for (;;) {
        const bool more = reader.nextBlock(&block);
        if (more) {
            piece += block;
            ++inPiece;
            any = true;
        }
        if (inPiece > 0 && (!more || inPiece >= PieceBooks || piece.size() >= PieceChars)) {
            pages.add(reader.head() + piece + QStringLiteral("</body></html>"));
            done += inPiece;
            piece.clear();
            inPiece = 0;
            if (!books(done))
                return false;
        }
        if (!more)
            break;
    }
    if (!any)
        pages.add(reader.head() + reader.end()); // an empty report is one empty page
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
    ReportPages pages(&printer);
    bool complete = false;
    if (pages.begin()) {
        complete = layOut(reader, pages, [&](int printed) {
            // Pages past the chosen range are not needed.
            return !pages.pastRange() && (!progress || progress(printed));
        }) || pages.pastRange();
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
    pages.begin();
    int sampled = 0;
    layOut(reader, pages, [&](int done) {
        sampled = done;
        return done < sampleBooks;
    });
    if (sampled == 0)
        return pages.pageCount();
    return qMax(1, int(qint64(pages.pageCount()) * totalBooks / sampled));
}
