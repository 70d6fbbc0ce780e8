#include "importsteps.h"

#include "app/importcommand.h"
#include "core/model/bookfields.h"
#include "core/import/bookimport.h"
#include "core/store/catalogue.h"
#include "core/formats/csvformat.h"
#include "core/export/xlsxexport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QTextStream>

#include <functional>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Resident memory now, in MB.
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

bool writeRows(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QChar comma = QLatin1Char(',');
    const int fields[] = {TitleField,       1,  GenreField, DatePubField, 5,
                          DescriptionField, 13, 15,         IsbnField};
    QStringList header;
    for (int f : fields)
        header << bookFieldCaption(f);
    header << QStringLiteral("Authors");
    file.write("\xEF\xBB\xBF" + header.join(comma).toUtf8() + "\r\n");
    const QString description = QStringLiteral("Opowieść o zażółconej gęśli, \"cytat\", przecinki, "
                                               "i średniki; druga linia\nthird line. ")
                                    .repeated(6);
    QByteArray block;
    for (int i = 0; i < rows; ++i) {
        const QStringList values{
            QStringLiteral("Imported title %1 of the benchmark, volume %2").arg(i).arg(i % 7),
            QStringLiteral("Original %1").arg(i),
            QStringLiteral("Genre %1").arg(i % 40),
            QString::number(1900 + i % 120),
            QStringLiteral("Wydawnictwo %1").arg(i % 300),
            description,
            QString::number(100 + i % 900),
            QStringLiteral("Paperback"),
            QStringLiteral("979-%1").arg(1000000000 + i),
            QStringLiteral("Author %1; Co-author %2").arg(i % 5000).arg(i)};
        QStringList cells;
        for (const QString &value : values)
            cells << CsvFormat::field(value, comma);
        block += cells.join(comma).toUtf8() + "\r\n";
        if (block.size() > 1 << 20) {
            file.write(block);
            block.clear();
        }
    }
    file.write(block);
    return file.flush();
}

// Times work on the inspected file as one sample of the step, with its CPU time and peak
// memory; false (the step marked n/a) when the file cannot be inspected. `before`: the
// resident memory at the start.
bool timedImport(StepResult &step, const QString &file, double &before,
                 const std::function<void(const ImportSource &)> &work)
{
    ImportSource source;
    QString error;
    if (!BookImport::inspect(file, source, error)) {
        step.status = QStringLiteral("n/a: ") + error;
        return false;
    }
    before = residentMb();
    resetHighWaterMark();
    QElapsedTimer timer;
    const double cpuBefore = cpuMs();
    timer.start();
    work(source);
    step.samples.append(timer.nsecsElapsed() / 1e6);
    step.cpuSamples.append(cpuMs() - cpuBefore);
    step.peakRssMb = highWaterMarkMb();
    return true;
}

void measure(StepResult &step, const QString &file)
{
    double before = 0;
    ImportSummary summary;
    if (!timedImport(step, file, before, [&](const ImportSource &source) { summary = BookImport::run(source); }))
        return;
    step.notes << QStringLiteral(
                      "%1 imported, %2 duplicates, %3 problems; peak memory %4 MB above the "
                      "start (target <= 150)")
                      .arg(summary.imported)
                      .arg(summary.duplicates.size())
                      .arg(summary.problems.size())
                      .arg(step.peakRssMb - before, 0, 'f', 1);
    if (!summary.succeeded())
        ++step.checkFailures;
}

// Rows of one short value under a two-column header: each is a row with too few fields, the
// file that once took gigabytes for its list of problems.
bool writeShortRows(const QString &path, qint64 rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("Title,ISBN\n");
    const QByteArray block = QByteArray("a\n").repeated(1 << 19);
    for (qint64 written = 0; written < rows; written += 1 << 19)
        file.write(rows - written >= (1 << 19) ? block : block.left(int(rows - written) * 2));
    return file.flush();
}

// What the window does with such a file: the preview's count, then the import.
void measureShortRows(StepResult &step, const QString &file)
{
    double before = 0;
    ImportSummary counted;
    ImportSummary summary;
    QString text;
    if (!timedImport(step, file, before, [&](const ImportSource &source) {
            counted = BookImport::count(source);
            summary = BookImport::run(source);
            text = summary.text(-1);
        }))
        return;
    step.notes << QStringLiteral("counted %1 problems, imported %2 with %3 problems (%4 named); "
                                 "peak memory %5 MB above the start (target <= 150)")
                      .arg(counted.problemCount)
                      .arg(summary.imported)
                      .arg(summary.problemCount)
                      .arg(summary.problems.size())
                      .arg(step.peakRssMb - before, 0, 'f', 1);
    if (!summary.succeeded() || text.isEmpty())
        ++step.checkFailures;
}

// The same file through --import, in a child process of its own so that its peak memory is
// its own: the child reports its growth above its start through a pipe.
void measureShortRowsCommand(StepResult &step, const QString &file)
{
    int channel[2];
    if (pipe(channel) != 0) {
        step.status = QStringLiteral("n/a: no pipe");
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        ::close(channel[0]);
        const double before = residentMb();
        resetHighWaterMark();
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const int code = ImportCommand::run(file, QDir::currentPath(), outStream, errStream);
        outStream.flush();
        const double grown = highWaterMarkMb() - before;
        const QByteArray report = QByteArray::number(grown, 'f', 1) + ' ' +
                                  QByteArray::number(code) + ' ' +
                                  QByteArray::number(out.size());
        (void)!::write(channel[1], report.constData(), size_t(report.size()));
        _exit(0);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, int(got));
    ::close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    step.samples.append(timer.nsecsElapsed() / 1e6);
    const QList<QByteArray> parts = report.split(' ');
    if (parts.size() != 3) {
        step.status = QStringLiteral("n/a: the child reported nothing");
        return;
    }
    step.notes << QStringLiteral("exit %1, %2 characters of summary; peak memory %3 MB above the "
                                 "start (target <= 150)")
                      .arg(QString::fromLatin1(parts[1]), QString::fromLatin1(parts[2]),
                           QString::fromLatin1(parts[0]));
    if (parts[1].toInt() != ImportCommand::PartlyImported)
        ++step.checkFailures;
}

} // namespace

bool writeImportRows(const QString &path, int rows)
{
    return writeRows(path, rows);
}

void runImportSteps(SizeResult &size, const BenchOptions &options)
{
    StepResult *empty = size.step(QStringLiteral("import_empty"));
    StepResult *full = size.step(QStringLiteral("import_full"));
    if (!options.wants(QStringLiteral("import_empty")) &&
        !options.wants(QStringLiteral("import_full")) &&
        !options.wants(QStringLiteral("import_short_rows")) &&
        !options.wants(QStringLiteral("import_short_rows_cli")))
        return;
    const QString catalogueDir = QDir::currentPath();
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("quillmere-bench-import-XXXXXX")));
    const QString rows = work.filePath(QStringLiteral("rows.csv"));
    if (!work.isValid() || !writeRows(rows, size.books)) {
        empty->status = full->status = QStringLiteral("n/a: cannot write the rows");
        return;
    }
    if (options.wants(QStringLiteral("import_empty"))) {
        QDir(work.path()).mkdir(QStringLiteral("empty"));
        QDir::setCurrent(work.filePath(QStringLiteral("empty")));
        CreateDatabase();
        measure(*empty, rows);
    } else {
        empty->status = QStringLiteral("skipped: not asked for");
    }
    if (options.wants(QStringLiteral("import_full"))) {
        QDir(work.path()).mkdir(QStringLiteral("full"));
        QFile::copy(QDir(catalogueDir).filePath(QLatin1String(CatalogueConnection::FileName)),
                    work.filePath(QStringLiteral("full/qmrmain.db")));
        QDir::setCurrent(work.filePath(QStringLiteral("full")));
        measure(*full, rows);
    } else {
        full->status = QStringLiteral("skipped: not asked for");
    }
    // 50 short rows per book: 5,000,000 at 100,000 books.
    StepResult *shortRows = size.step(QStringLiteral("import_short_rows"));
    StepResult *shortRowsCommand = size.step(QStringLiteral("import_short_rows_cli"));
    const bool window = options.wants(QStringLiteral("import_short_rows"));
    const bool command = options.wants(QStringLiteral("import_short_rows_cli"));
    const QString shortFile = work.filePath(QStringLiteral("short.csv"));
    if ((window || command) && writeShortRows(shortFile, qint64(size.books) * 50)) {
        QDir(work.path()).mkdir(QStringLiteral("short"));
        QDir::setCurrent(work.filePath(QStringLiteral("short")));
        CreateDatabase();
        if (window)
            measureShortRows(*shortRows, shortFile);
        if (command)
            measureShortRowsCommand(*shortRowsCommand, shortFile);
    }
    if (!window)
        shortRows->status = QStringLiteral("skipped: not asked for");
    if (!command)
        shortRowsCommand->status = QStringLiteral("skipped: not asked for");
    QDir::setCurrent(catalogueDir);
}

void runWorkbookSteps(SizeResult &size, const BenchOptions &options)
{
    StepResult *exported = size.step(QStringLiteral("export_xlsx"));
    StepResult *imported = size.step(QStringLiteral("import_xlsx"));
    const bool wantsImport = options.wants(QStringLiteral("import_xlsx"));
    if (!options.wants(QStringLiteral("export_xlsx")) && !wantsImport)
        return;
    const QString catalogueDir = QDir::currentPath();
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("quillmere-bench-xlsx-XXXXXX")));
    const QString file = work.filePath(QStringLiteral("catalogue.xlsx"));
    // The import needs the file: the export runs for it, timed or not.
    const double before = residentMb();
    resetHighWaterMark();
    QElapsedTimer timer;
    const double cpuBefore = cpuMs();
    timer.start();
    const XlsxExport::Result result = XlsxExport::exportCatalogue(file);
    if (options.wants(QStringLiteral("export_xlsx"))) {
        exported->samples.append(timer.nsecsElapsed() / 1e6);
        exported->cpuSamples.append(cpuMs() - cpuBefore);
        exported->peakRssMb = highWaterMarkMb();
        exported->notes << QStringLiteral("%1 MB written; peak memory %2 MB above the start (target <= 300)")
                               .arg(QFileInfo(file).size() / 1048576.0, 0, 'f', 1)
                               .arg(exported->peakRssMb - before, 0, 'f', 1);
        if (!result.ok)
            ++exported->checkFailures;
    } else {
        exported->status = QStringLiteral("skipped: not asked for");
    }
    if (!result.ok) {
        imported->status = QStringLiteral("n/a: ") + result.error;
        return;
    }
    if (wantsImport) {
        QDir(work.path()).mkdir(QStringLiteral("empty"));
        QDir::setCurrent(work.filePath(QStringLiteral("empty")));
        CreateDatabase();
        measure(*imported, file);
        imported->notes.last().replace(QLatin1String("(target <= 150)"), QLatin1String("(target <= 300)"));
    } else {
        imported->status = QStringLiteral("skipped: not asked for");
    }
    QDir::setCurrent(catalogueDir);
}
