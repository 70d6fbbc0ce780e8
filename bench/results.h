#ifndef QUILLMERE_BENCH_RESULTS_H
#define QUILLMERE_BENCH_RESULTS_H

#include "catalogue_generator.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What a step is held to.
enum class StepKind {
    StartUp,     // window ready
    SingleBook,  // one book read or written
    SearchSome,  // a search that lists about 1% of the books
    SearchAll,   // a search that lists every book
    PrintAll,    // the report of every book
    PrintPdfAll, // the report of every book written, then printed to a PDF file
    PrintPdfCurrent, // the report of one book printed to a PDF file
    Backup,      // Catalogue, Back up now
    Export,      // Catalogue, Export: the four spreadsheet files
    Restore,     // Catalogue, Restore: check, copy of the current catalogue, swap, reload
    ImportEmpty, // as many rows as the catalogue has books, imported into an empty one
    ImportFull,  // the same rows into the catalogue, each checked for a duplicate
    LoansOpen,   // Catalogue, Loans: the window with every open loan
    WorkbookExport, // the catalogue as one .xlsx workbook
    WorkbookImport, // that workbook imported into an empty catalogue
    ListSort,    // a header click that sorts the books list by a text column
    ListReverse, // a second click on that header
    FilterKeystroke, // one keystroke in the filter box to the list shown
    UndoImport,  // Undo of an import of as many rows as the catalogue has books
    StatisticsOpen, // Catalogue, Statistics: the window until every chart is drawn
    Other        // measured and shown, no target
};

struct StepInfo
{
    const char *key;
    const char *label;
    StepKind kind;
    const char *floorText; // what the floor does, for the legend
};

// Every step in the order the harness runs them.
const QVector<StepInfo> &allSteps();

struct StepResult
{
    QString key;
    QString label;
    StepKind kind = StepKind::Other;
    QVector<double> samples;      // milliseconds, one per repetition
    QVector<double> cpuSamples;   // CPU milliseconds of the process, one per repetition
    QVector<double> floorSamples; // milliseconds
    QString status;               // empty when measured, else why not ("n/a: ...", "skipped: ...")
    QStringList notes;            // what was checked, anything odd
    int checkFailures = 0;        // the screen did not show what the action should produce
    double peakRssMb = -1;        // peak resident memory of the process while the step ran

    double median() const;
    double floorMedian() const;
    double cpuMedian() const;
    bool measured() const { return status.isEmpty() && !samples.isEmpty(); }
};

// Target in milliseconds for a step at a catalogue size; negative when there is none.
double targetMs(StepKind kind, int books);
// Where a step has a target, its median may also be at most this many times its floor's,
// once the floor is above floorRatioFromMs (below it, fixed costs of a window dominate).
constexpr double FloorRatioTarget = 1.5;
constexpr double FloorRatioFromMs = 5;
// True when the step's ratio to its floor is held to FloorRatioTarget at this size.
bool ratioChecked(const StepResult &step, int books);
// Peak resident memory target in megabytes at a size; negative when there is none.
double memoryTargetMb(int books);

struct SizeResult
{
    int books = 0;
    GeneratedCatalogue catalogue;
    QVector<StepResult> steps;
    double peakRssMb = 0;  // high-water mark while this size ran
    int failureBoxes = 0;
    QString loadBefore;    // /proc/loadavg before and after the size, other work skews figures
    QString loadAfter;

    StepResult *step(const QString &key);
};

struct RunResult
{
    QVector<SizeResult> sizes;
    double wholeRunPeakRssMb = 0;
    int failureBoxes = 0;
    QString tempRoot;
    QString platform;
};

void printSize(const SizeResult &size);
void printLegend();
QString summaryLine(const RunResult &run);
bool writeJson(const RunResult &run, const QString &path, QString &error);

double medianOf(QVector<double> values);

#endif
