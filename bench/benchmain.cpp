// Quillmere's benchmark: for each catalogue size, generates a realistic catalogue, drives the
// real main window through its widgets as a user does, and compares each action with the
// bare database work it needs (the floor). Prints one table per size, a summary line, and
// writes every figure as JSON. It asserts no time; the targets are only reported.
//
//   quillmere_bench [N ...] [--reps N] [--json PATH] [--only KEY,...] [--profile KEY,...]
//                   [--step-limit SECONDS] [--no-floor] [--keep] [--list]

#include "forms/common/failurebox.h"
#include "catalogue_generator.h"
#include "floor.h"
#include "harness.h"
#include "importsteps.h"
#include "results.h"

#include "core/store/catalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>


#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

QString loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return QString();
    const QList<QByteArray> parts = load.readAll().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2]) : QString();
}

void usage()
{
    std::printf(
        "usage: quillmere_bench [N ...] [options]\n"
        "  N ...               catalogue sizes in books (default 1000 10000 100000)\n"
        "  --reps N            repetitions of a cheap step (default 7)\n"
        "  --json PATH         where to write the results (default bench-results.json)\n"
        "  --only KEY,...      run only these steps (start-up is then run untimed)\n"
        "  --profile KEY,...   toggle callgrind collection around these steps' timed part;\n"
        "                      run under valgrind --tool=callgrind --collect-atstart=no\n"
        "  --step-limit S      skip a step whose extrapolated cost per run exceeds S seconds,\n"
        "                      stop repeating once a step has used S seconds (default 300)\n"
        "  --memory-limit MB   skip a step whose peak memory extrapolated from the smaller\n"
        "                      sizes exceeds MB (default 4096); the process's address space\n"
        "                      is capped at twice MB so a runaway step cannot exhaust the\n"
        "                      machine (the run then stops, naming the step)\n"
        "  --no-floor          skip the floor measurements\n"
        "  --keep              keep the generated catalogues (paths are printed)\n"
        "  --list              list the step keys\n");
}

QStringList splitKeys(const char *text)
{
    return QString::fromLocal8Bit(text).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen screen (800x600) is smaller than the main window: the window is measured
    // whole, as on a screen that holds it, not inside the scroll area a small screen gets.
    if (qEnvironmentVariableIsEmpty("QUILLMERE_SCREEN_AREA"))
        qputenv("QUILLMERE_SCREEN_AREA", "1100x760");

    BenchOptions options;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        auto value = [&]() -> const char * {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.constData());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--reps")
            options.reps = qMax(1, atoi(value()));
        else if (arg == "--json")
            options.jsonPath = QString::fromLocal8Bit(value());
        else if (arg == "--only")
            options.only = splitKeys(value());
        else if (arg == "--profile")
            options.profile = splitKeys(value());
        else if (arg == "--step-limit")
            options.stepLimitSeconds = atof(value());
        else if (arg == "--memory-limit")
            options.memoryLimitMb = atof(value());
        else if (arg == "--no-floor")
            options.noFloor = true;
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--list") {
            for (const StepInfo &info : allSteps())
                std::printf("%-22s %s\n", info.key, info.label);
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else if (arg.toInt() > 0) {
            options.sizes.append(arg.toInt());
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.constData());
            usage();
            return 2;
        }
    }
    if (options.sizes.isEmpty())
        options.sizes = {1000, 10000, 100000};
    for (const QString &key : options.only + options.profile) {
        bool known = false;
        for (const StepInfo &info : allSteps())
            known = known || key == QLatin1String(info.key);
        if (!known) {
            std::fprintf(stderr, "unknown step %s (see --list)\n", qPrintable(key));
            return 2;
        }
    }
    options.jsonPath = QFileInfo(options.jsonPath).absoluteFilePath();

    // A step that needs far more memory than the limit stops the run instead of the machine.
    const rlim_t cap = rlim_t(options.memoryLimitMb * 2) * 1024 * 1024;
    struct rlimit limit = {cap, cap};
    setrlimit(RLIMIT_AS, &limit);
    std::set_terminate([] { std::abort(); });
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS})
        ::signal(signal, [](int number) {
            const char *step = currentStepName();
            const char *const parts[] = {"\nthe run stopped during step \"", step,
                                         "\" (an allocation failed under the address-space cap? "
                                         "see --memory-limit); the sizes finished before are in "
                                         "the JSON file\n"};
            for (const char *part : parts)
                if (::write(2, part, strlen(part)) < 0)
                    break;
            ::signal(number, SIG_DFL);
            ::raise(number);
        });

    QApplication app(argc, argv);
    RunResult run;
    run.platform = QGuiApplication::platformName();

    // Failure boxes would stop the run on a modal box; count them instead (there must be none).
    int boxes = 0;
    FailureBox::setHandler([&boxes](QWidget *, const QString &title, const QString &text) {
        ++boxes;
        std::fprintf(stderr, "failure box: \"%s\": %s\n", qPrintable(title), qPrintable(text));
    });

    std::printf("Quillmere benchmark: Qt %s, platform %s, %d core(s)\n", qVersion(),
                qPrintable(run.platform), QThread::idealThreadCount());
    printLegend();

    const QString originalDir = QDir::currentPath();
    for (int books : options.sizes) {
        QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("quillmere-bench-XXXXXX")));
        if (!dir.isValid()) {
            std::fprintf(stderr, "cannot create a temporary directory\n");
            return 1;
        }
        dir.setAutoRemove(!keep);
        SizeResult size;
        size.books = books;
        for (const StepInfo &info : allSteps()) {
            StepResult step;
            step.key = QLatin1String(info.key);
            step.label = QLatin1String(info.label);
            step.kind = info.kind;
            size.steps.append(step);
        }
        size.loadBefore = loadAverage();
        resetHighWaterMark();

        QString error;
        if (!generateCatalogue(dir.path(), books, size.catalogue, error)) {
            std::fprintf(stderr, "generating %d books failed: %s\n", books, qPrintable(error));
            return 1;
        }
        if (keep)
            std::printf("catalogue of %d books: %s/qmrmain.db\n", books, qPrintable(dir.path()));
        QDir::setCurrent(dir.path());
        const int boxesBefore = boxes;
        // The generated catalogue is one an older release wrote: the first open adds the
        // indexes it lacks, once.
        {
            QElapsedTimer firstOpen;
            firstOpen.start();
            AddIndexes();
            if (StepResult *startUp = size.step(QStringLiteral("startup")))
                startUp->notes << QStringLiteral("first open of the catalogue: its indexes made in %1 ms")
                                      .arg(firstOpen.elapsed());
        }

        QVector<const SizeResult *> earlier;
        for (const SizeResult &done : run.sizes)
            if (done.books < books)
                earlier.append(&done);
        size.peakRssMb = highWaterMarkMb(); // generating
        runWindowSteps(size, earlier, options);
        runImportSteps(size, options);
        runWorkbookSteps(size, options);
        for (const StepResult &step : size.steps)
            size.peakRssMb = qMax(size.peakRssMb, step.peakRssMb);
        run.wholeRunPeakRssMb = qMax(run.wholeRunPeakRssMb, size.peakRssMb);
        if (!options.noFloor)
            measureFloors(size, options);
        size.failureBoxes = boxes - boxesBefore;
        size.loadAfter = loadAverage();
        QDir::setCurrent(originalDir);

        printSize(size);
        run.sizes.append(size);
        run.failureBoxes = boxes;
        QString partialError;
        writeJson(run, options.jsonPath, partialError); // what is done survives a later crash
    }

    // Each size and step restarts the high-water mark, so the run's peak is the largest seen.
    run.wholeRunPeakRssMb = qMax(run.wholeRunPeakRssMb, highWaterMarkMb());
    run.failureBoxes = boxes;
    std::printf("failure boxes shown: %d\n", boxes);
    const QString summary = summaryLine(run);
    std::printf("%s\n", qPrintable(summary));
    QString error;
    if (writeJson(run, options.jsonPath, error))
        std::printf("results written to %s\n", qPrintable(options.jsonPath));
    else
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(options.jsonPath), qPrintable(error));
    FailureBox::setHandler({});
    return 0;
}
