// The real program, started by tst_termination to be sent termination signals while it
// works. It runs the window exactly as quillmere does (runWindowProgram), with the import's
// file chooser, preview and summary box standing in for the user, and announces on
// standard output what it is doing:
//
//   termination_child import FILE   types a title into the book shown, then imports FILE
//                                   ("importing" once half the file went in, slowed a
//                                   little per step, so a signal lands in the middle;
//                                   "summary TEXT" at the end)

#include "app/windowprogram.h"
#include "forms/import/importseams.h"
#include "recordformtest.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace RecordForm;

namespace {

void announce(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The pause per progress step of the import: a few thousand rows then take seconds.
constexpr unsigned long StepPauseMs = 40;

const char *const TypedTitle = "typed before the signal";

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3 || std::strcmp(argv[1], "import") != 0)
        return 2;
    const QString file = QString::fromLocal8Bit(argv[2]);
    ImportSeams::setFileChooser([file](QWidget *) { return file; });
    ImportSeams::setPreviewRunner([](ImportPreview &) { return true; });
    ImportSeams::setSummaryBox([](QWidget *, const QString &, const QString &text) {
        announce(QStringLiteral("summary ") + text);
    });
    bool importing = false;
    ImportSeams::setProgressObserver([&importing](QProgressDialog &dialog, qint64 done, qint64 total) {
        // The preview's count of the rows comes first, with its own progress.
        if (!importing && done * 2 > total && dialog.labelText() == QStringLiteral("Importing books…")) {
            importing = true;
            announce(QStringLiteral("importing"));
        }
        QThread::msleep(StepPauseMs);
    });
    return runWindowProgram(argc, argv, [](Quillmere &window) {
        QTimer::singleShot(0, &window, [&window] {
            lineEdit(window, "lineEdit_Tytul")->setText(QLatin1String(TypedTitle));
            window.findChild<QAction *>(QStringLiteral("actionImport"))->trigger();
        });
    });
}
