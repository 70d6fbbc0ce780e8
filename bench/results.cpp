#include "results.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const char *const ReloadFloor = "point select of the book + the three detail selects";

} // namespace

const QVector<StepInfo> &allSteps()
{
    static const QVector<StepInfo> steps = {
        {"startup", "start-up: window ready", StepKind::StartUp,
         "list select stepped (4 columns) + first book reloaded"},
        {"first_from_middle", "First, from the middle", StepKind::SingleBook, ReloadFloor},
        {"prev_from_middle", "Previous, from the middle", StepKind::SingleBook, ReloadFloor},
        {"next_from_middle", "Next, from the middle", StepKind::SingleBook, ReloadFloor},
        {"last_from_middle", "Last, from the middle", StepKind::SingleBook, ReloadFloor},
        {"first_from_end", "First, from the end", StepKind::SingleBook, ReloadFloor},
        {"prev_from_end", "Previous, from the end", StepKind::SingleBook, ReloadFloor},
        {"next_from_end", "Next, from the end (wraps)", StepKind::SingleBook, ReloadFloor},
        {"last_from_end", "Last, from the end", StepKind::SingleBook, ReloadFloor},
        {"save", "Save an edited book", StepKind::SingleBook, "UPDATE of 18 fields + reload"},
        {"new_save", "New, then Save", StepKind::SingleBook, "INSERT of 18 fields + reload"},
        {"delete", "Delete a book in the middle", StepKind::SingleBook,
         "the four DELETEs + first book reloaded"},
        {"author_new", "Authors: New", StepKind::SingleBook, "detail INSERT + reload"},
        {"author_save", "Authors: Save", StepKind::SingleBook,
         "one UPDATE per detail row shown + reload"},
        {"edition_new", "Editions: New", StepKind::SingleBook, "detail INSERT + reload"},
        {"edition_save", "Editions: Save", StepKind::SingleBook,
         "one UPDATE per detail row shown + reload"},
        {"borrow_new", "Borrows: New", StepKind::SingleBook, "detail INSERT + reload"},
        {"borrow_save", "Borrows: Save", StepKind::SingleBook,
         "one UPDATE per detail row shown + reload"},
        {"list_click", "Books list: click a row", StepKind::SingleBook, ReloadFloor},
        {"scan_isbn", "Add by ISBN: Enter after 13 digits, to the list updated (100 codes)",
         StepKind::SingleBook, "ISBN look-up over every book + INSERT"},
        {"list_scroll_end", "Books list: scroll to the end", StepKind::Other, "none"},
        {"list_sort_title", "Books list: sort by title (header click)", StepKind::ListSort, "none"},
        {"list_sort_reverse", "Books list: second click, reversed", StepKind::ListReverse, "none"},
        {"filter_keystroke", "Filter box: one keystroke to the list shown", StepKind::FilterKeystroke, "none"},
        {"search_1pct", "Search: phrase in ~1% of titles", StepKind::SearchSome,
         "LIKE select stepped (5 columns)"},
        {"search_result_click", "Search: click a result", StepKind::SingleBook, ReloadFloor},
        {"search_all", "Search: \"%\" (every book)", StepKind::SearchAll,
         "LIKE select stepped (5 columns)"},
        {"search_title_folded", "Search: title phrase in capitals, ~1%", StepKind::SearchSome,
         "today's LIKE select (ASCII case only) stepped (5 columns)"},
        {"search_author", "Search: author in capitals, ~1%", StepKind::SearchSome,
         "LIKE on the authors (IN subquery), 5 columns stepped"},
        {"search_borrower", "Search: borrower in capitals, ~1%", StepKind::SearchSome,
         "LIKE on the loans (IN subquery), 5 columns stepped"},
        {"print_all", "Print \"All\", three sections", StepKind::PrintAll,
         "each of the four tables read once, every column"},
        {"print_current", "Print \"Current record\"", StepKind::SingleBook, ReloadFloor},
        {"print_pdf_all", "Print \"All\" to a PDF file, three sections", StepKind::PrintPdfAll,
         "none (peak memory in the notes)"},
        {"print_pdf_current", "Print \"Current record\" to a PDF file", StepKind::PrintPdfCurrent,
         "none"},
        {"undo_delete", "Edit: Undo of a Delete (book with authors, edition, loan)",
         StepKind::SingleBook, "none (the rows put back under their ids + reload)"},
        {"undo_import", "Edit: Undo of an import of N rows (CSV)", StepKind::UndoImport,
         "none (every row checked, then deleted)"},
        {"loans_open", "Catalogue: Loans (open loans: one book in 20)", StepKind::LoansOpen,
         "none"},
        {"loans_returned", "Loans: Returned on one loan", StepKind::SingleBook,
         "none (one UPDATE + the open loans read again)"},
        {"statistics_open", "Catalogue: Statistics, until every chart is drawn", StepKind::StatisticsOpen,
         "none (the figures counted in a thread, six charts drawn)"},
        {"backup", "Catalogue: Back up now", StepKind::Backup, "none (VACUUM INTO is the work)"},
        {"export", "Catalogue: Export (4 CSV files)", StepKind::Export, "none"},
        {"restore", "Catalogue: Restore the newest backup", StepKind::Restore,
         "none (check, backup of the current, copy, swap, reload)"},
        {"import_empty", "Import N rows (CSV) into an empty catalogue", StepKind::ImportEmpty,
         "none (peak memory above the start in the notes)"},
        {"import_full", "Import N rows (CSV) into these N books", StepKind::ImportFull,
         "none (every row checked for a duplicate)"},
        {"import_short_rows", "Import 50 N short bad rows: preview count, then import",
         StepKind::Other, "none (peak memory above the start in the notes; target <= 150 MB)"},
        {"import_short_rows_cli", "quillmere --import of the same 50 N short rows",
         StepKind::Other, "none (peak memory above the start in the notes; target <= 150 MB)"},
        {"export_xlsx", "Export the catalogue to a workbook (.xlsx)", StepKind::WorkbookExport,
         "none (peak memory above the start in the notes)"},
        {"import_xlsx", "Import that workbook into an empty catalogue", StepKind::WorkbookImport,
         "none (peak memory above the start in the notes)"},
    };
    return steps;
}

double medianOf(QVector<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double StepResult::median() const
{
    return medianOf(samples);
}

double StepResult::cpuMedian() const
{
    return medianOf(cpuSamples);
}

double StepResult::floorMedian() const
{
    return medianOf(floorSamples);
}

double targetMs(StepKind kind, int books)
{
    // Targets are set for 10,000 to 100,000 books and for a million; other sizes are only
    // shown.
    if (books >= 1000000) {
        switch (kind) {
        case StepKind::StartUp:
            return 1000;
        case StepKind::SingleBook:
            return 16;
        case StepKind::SearchAll:
            return 1500;
        case StepKind::StatisticsOpen:
            return 3000;
        default:
            return -1;
        }
    }
    const bool large = books >= 100000;
    if (books < 10000 || books > 100000)
        return -1;
    switch (kind) {
    case StepKind::StartUp:
        return large ? 150 : 60;
    case StepKind::SingleBook:
        return large ? 16 : 5; // one frame at 60 Hz
    case StepKind::SearchSome:
        return large ? 60 : 10;
    case StepKind::SearchAll:
        return large ? 150 : 40;
    case StepKind::PrintAll:
        return large ? 2000 : 200;
    case StepKind::PrintPdfAll:
        return large ? 150000 : 15000;
    case StepKind::PrintPdfCurrent:
        return 100;
    case StepKind::Backup:
    case StepKind::Export:
        return large ? 2000 : -1;
    case StepKind::Restore:
        return large ? 3000 : -1;
    case StepKind::ImportEmpty:
        return large ? 2000 : -1;
    case StepKind::ImportFull:
        return large ? 3000 : -1;
    case StepKind::LoansOpen:
        return large ? 150 : -1;
    case StepKind::WorkbookExport:
        return large ? 4000 : -1;
    case StepKind::WorkbookImport:
        return large ? 6000 : -1;
    case StepKind::ListSort:
        return large ? 300 : -1;
    case StepKind::ListReverse:
        return large ? 50 : -1;
    case StepKind::FilterKeystroke:
        return large ? 100 : -1;
    case StepKind::UndoImport:
        return large ? 3000 : -1;
    case StepKind::StatisticsOpen:
        return large ? 500 : 150;
    case StepKind::Other:
        break;
    }
    return -1;
}

double memoryTargetMb(int books)
{
    return books == 100000 ? 120 : books >= 1000000 ? 300 : -1;
}

bool ratioChecked(const StepResult &step, int books)
{
    return targetMs(step.kind, books) >= 0 && step.measured() &&
           step.floorMedian() > FloorRatioFromMs;
}

StepResult *SizeResult::step(const QString &key)
{
    for (StepResult &s : steps)
        if (s.key == key)
            return &s;
    return nullptr;
}

namespace {

QString ms(double value)
{
    if (value < 0)
        return QStringLiteral("-");
    if (value >= 1000)
        return QString::number(value, 'f', 0);
    if (value >= 10)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'f', 2);
}

QString verdict(double value, double target)
{
    if (target < 0 || value < 0)
        return QString();
    return value <= target ? QStringLiteral("met") : QStringLiteral("MISSED");
}

// The peak leaves out what steps that did not run would have used.
QString skippedRemark(const SizeResult &size)
{
    QStringList skipped;
    for (const StepResult &s : size.steps)
        if (s.status.startsWith(QLatin1String("skipped")))
            skipped << s.key;
    return skipped.isEmpty() ? QString()
                             : QStringLiteral(" (without the skipped %1)").arg(skipped.join(QStringLiteral(", ")));
}

} // namespace

void printLegend()
{
    std::printf("Floor: the same database work done directly with QtSql on a connection that\n"
                "stays open (prepared statements, forward-only), without any widget:\n");
    for (const StepInfo &info : allSteps())
        std::printf("  %-22s %s\n", info.key, info.floorText);
    std::printf("Ratio: median of the action / median of its floor (held to %.1fx where a step has a\n"
                "target and its floor is above %.0f ms). Times: milliseconds, median\n"
                "of the repetitions shown (cpu: CPU time of the process for the same span, less\n"
                "sensitive to other load on the machine); each action is timed from the click until the events it\n"
                "posted (repaints included) are processed. Peak MB: the process's peak resident\n"
                "memory while the step ran (the window and its books list included).\n\n",
                FloorRatioTarget, FloorRatioFromMs);
}

void printSize(const SizeResult &size)
{
    std::printf("=== %d books (generated in %.1f s, %.1f MB file, ids %d..%d with %d gaps) ===\n",
                size.books, size.catalogue.seconds, size.catalogue.fileBytes / 1048576.0,
                size.catalogue.firstId, size.catalogue.lastId, size.catalogue.gaps);
    std::printf("%-34s %4s %10s %8s %10s %8s %9s %8s  %s\n", "step", "reps", "median", "cpu", "floor",
                "ratio", "target", "peak MB", "");
    for (const StepResult &s : size.steps) {
        if (!s.status.isEmpty()) {
            std::printf("%-34s %4s %10s %8s %10s %8s %9s %8s  %s\n", qPrintable(s.label), "-", "-", "-",
                        qPrintable(ms(s.floorMedian())), "-", "", "", qPrintable(s.status));
            continue;
        }
        const double median = s.median();
        const double floor = s.floorMedian();
        const double target = targetMs(s.kind, size.books);
        const QString ratio = (floor > 0 && median >= 0)
                                  ? QString::number(median / floor, 'f', 1) + QLatin1Char('x')
                                  : QStringLiteral("-");
        QString remark = verdict(median, target);
        if (ratioChecked(s, size.books) && median > FloorRatioTarget * floor)
            remark += QStringLiteral(" ratio MISSED");
        if (s.checkFailures)
            remark += QStringLiteral(" [%1 check(s) failed]").arg(s.checkFailures);
        std::printf("%-34s %4d %10s %8s %10s %8s %9s %8.0f  %s\n", qPrintable(s.label), s.samples.size(),
                    qPrintable(ms(median)), qPrintable(ms(s.cpuMedian())), qPrintable(ms(floor)), qPrintable(ratio),
                    target < 0 ? "" : qPrintable(QStringLiteral("<=") + ms(target)), s.peakRssMb,
                    qPrintable(remark));
    }
    const double memTarget = memoryTargetMb(size.books);
    std::printf("%-34s %4s %10s %8s %10s %8s %9s %8s  %s\n", "peak resident memory (MB)", "",
                qPrintable(QString::number(size.peakRssMb, 'f', 1)), "", "", "",
                memTarget < 0 ? "" : qPrintable(QStringLiteral("<=") + QString::number(memTarget)), "",
                qPrintable(verdict(size.peakRssMb, memTarget) + skippedRemark(size)));
    std::printf("failure boxes: %d    load average before: %s  after: %s\n", size.failureBoxes,
                qPrintable(size.loadBefore), qPrintable(size.loadAfter));
    for (const StepResult &s : size.steps)
        for (const QString &note : s.notes)
            std::printf("  note %s: %s\n", qPrintable(s.key), qPrintable(note));
    std::printf("\n");
    std::fflush(stdout);
}

QString summaryLine(const RunResult &run)
{
    int checked = 0;
    int missed = 0;
    int notMeasured = 0;
    int checkFailures = 0;
    QStringList missedList;
    for (const SizeResult &size : run.sizes) {
        for (const StepResult &s : size.steps) {
            checkFailures += s.checkFailures;
            const double target = targetMs(s.kind, size.books);
            if (target < 0)
                continue;
            if (!s.measured()) {
                ++notMeasured;
                continue;
            }
            ++checked;
            if (s.median() > target) {
                ++missed;
                missedList << QStringLiteral("%1@%2").arg(s.key).arg(size.books);
            }
            if (ratioChecked(s, size.books)) {
                ++checked;
                if (s.median() > FloorRatioTarget * s.floorMedian()) {
                    ++missed;
                    missedList << QStringLiteral("%1@%2 ratio").arg(s.key).arg(size.books);
                }
            }
        }
        const double memTarget = memoryTargetMb(size.books);
        if (memTarget >= 0) {
            ++checked;
            if (size.peakRssMb > memTarget) {
                ++missed;
                missedList << QStringLiteral("memory@%1").arg(size.books);
            }
        }
    }
    QString line = QStringLiteral("Summary: %1 targets checked, %2 met, %3 missed")
                       .arg(checked)
                       .arg(checked - missed)
                       .arg(missed);
    if (!missedList.isEmpty())
        line += QStringLiteral(" (") + missedList.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (notMeasured)
        line += QStringLiteral("; %1 not measured").arg(notMeasured);
    line += QStringLiteral("; failure boxes: %1; failed checks: %2; peak RSS of the run: %3 MB")
                .arg(run.failureBoxes)
                .arg(checkFailures)
                .arg(run.wholeRunPeakRssMb, 0, 'f', 1);
    return line;
}

bool writeJson(const RunResult &run, const QString &path, QString &error)
{
    QJsonArray sizes;
    for (const SizeResult &size : run.sizes) {
        QJsonArray steps;
        for (const StepResult &s : size.steps) {
            QJsonObject step;
            step[QStringLiteral("key")] = s.key;
            step[QStringLiteral("label")] = s.label;
            if (!s.status.isEmpty())
                step[QStringLiteral("status")] = s.status;
            QJsonArray samples;
            for (double v : s.samples)
                samples.append(v);
            step[QStringLiteral("samples_ms")] = samples;
            QJsonArray cpu;
            for (double v : s.cpuSamples)
                cpu.append(v);
            step[QStringLiteral("cpu_samples_ms")] = cpu;
            if (!s.cpuSamples.isEmpty())
                step[QStringLiteral("cpu_median_ms")] = s.cpuMedian();
            if (!s.samples.isEmpty()) {
                step[QStringLiteral("median_ms")] = s.median();
                step[QStringLiteral("min_ms")] = *std::min_element(s.samples.begin(), s.samples.end());
                step[QStringLiteral("max_ms")] = *std::max_element(s.samples.begin(), s.samples.end());
            }
            if (!s.floorSamples.isEmpty()) {
                step[QStringLiteral("floor_ms")] = s.floorMedian();
                if (!s.samples.isEmpty() && s.floorMedian() > 0)
                    step[QStringLiteral("ratio")] = s.median() / s.floorMedian();
            }
            const double target = targetMs(s.kind, size.books);
            if (target >= 0) {
                step[QStringLiteral("target_ms")] = target;
                if (s.measured())
                    step[QStringLiteral("met")] = s.median() <= target;
                if (ratioChecked(s, size.books))
                    step[QStringLiteral("ratio_met")] = s.median() <= FloorRatioTarget * s.floorMedian();
            }
            step[QStringLiteral("check_failures")] = s.checkFailures;
            if (s.peakRssMb >= 0)
                step[QStringLiteral("peak_rss_mb")] = s.peakRssMb;
            if (!s.notes.isEmpty())
                step[QStringLiteral("notes")] = QJsonArray::fromStringList(s.notes);
            steps.append(step);
        }
        QJsonObject entry;
        entry[QStringLiteral("books")] = size.books;
        entry[QStringLiteral("generate_seconds")] = size.catalogue.seconds;
        entry[QStringLiteral("file_bytes")] = double(size.catalogue.fileBytes);
        entry[QStringLiteral("peak_rss_mb")] = size.peakRssMb;
        if (memoryTargetMb(size.books) >= 0)
            entry[QStringLiteral("peak_rss_target_mb")] = memoryTargetMb(size.books);
        entry[QStringLiteral("failure_boxes")] = size.failureBoxes;
        entry[QStringLiteral("load_before")] = size.loadBefore;
        entry[QStringLiteral("load_after")] = size.loadAfter;
        entry[QStringLiteral("steps")] = steps;
        sizes.append(entry);
    }
    QJsonObject root;
    root[QStringLiteral("when")] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    root[QStringLiteral("host")] = QSysInfo::machineHostName();
    root[QStringLiteral("kernel")] = QSysInfo::kernelVersion();
    root[QStringLiteral("qt")] = QString::fromLatin1(qVersion());
    root[QStringLiteral("platform")] = run.platform;
    root[QStringLiteral("peak_rss_mb")] = run.wholeRunPeakRssMb;
    root[QStringLiteral("failure_boxes")] = run.failureBoxes;
    root[QStringLiteral("summary")] = summaryLine(run);
    root[QStringLiteral("sizes")] = sizes;

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = file.errorString();
        return false;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    return true;
}
