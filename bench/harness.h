#ifndef QUILLMERE_BENCH_HARNESS_H
#define QUILLMERE_BENCH_HARNESS_H

#include "results.h"

#include <QStringList>

class QAbstractButton;
class QTableWidget;
class QWidget;
class Quillmere;

struct BenchOptions
{
    QVector<int> sizes;
    int reps = 7;                 // repetitions of a cheap step
    QStringList only;             // step keys to run (empty: all)
    QStringList profile;          // step keys whose timed part callgrind collects
    QString jsonPath = QStringLiteral("bench-results.json");
    double stepLimitSeconds = 300; // a step whose extrapolated cost exceeds this is skipped
    double memoryLimitMb = 4096;   // ... and so is one whose extrapolated peak memory exceeds this
    bool noFloor = false;

    bool wants(const QString &key) const { return only.isEmpty() || only.contains(key); }
};

// Peak resident memory of the process since the last reset, in MB (VmHWM).
double highWaterMarkMb();
// Starts a new high-water mark (Linux: "5" written to /proc/self/clear_refs).
bool resetHighWaterMark();

// Key of the step being measured (empty between steps), for a message if the run dies; safe
// to read from a signal handler.
const char *currentStepName();

// Repetitions for a step at a size: fewer for the costly ones at large sizes.
int repetitionsFor(const QString &key, int books, const BenchOptions &options);

// Drives the real main window through its widgets in the current directory (which holds
// the generated catalogue) and fills the timings of every step into `size.steps`.
// `earlier` holds the results at the smaller sizes already run, used to skip a step whose
// cost extrapolated to this size is beyond the limit.
void runWindowSteps(SizeResult &size, const QVector<const SizeResult *> &earlier,
                    const BenchOptions &options);

#endif
