#include "app/catalogueinstance.h"
#include "app/commandline.h"
#include "app/commandprogress.h"
#include "app/terminationrequests.h"
#include "core/backupsettings.h"
#include "core/cataloguefile.h"
#include "forms/common/startup.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTextStream>
#include <QTranslator>

namespace {

// What backups and restores killed mid-way left beside the catalogue and in the backup folder.
void removeLeftovers()
{
    QSettings settings(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    CatalogueFile::removeLeftovers(BackupSettings::load(settings).folderPath());
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine(arguments);
    QTextStream err(stderr);

    // A command needs no display, so it runs without the widget application; so does a
    // command line the program cannot read, and a catalogue folder that is not there. The
    // translators come first, so every message is in the user's language.
    if (commandLine.hasCommand() || !commandLine.catalogueFolderExists()) {
        QCoreApplication app(argc, argv);
        QTranslator toolkitTranslator;
        QTranslator appTranslator;
        installTranslators(app, toolkitTranslator, appTranslator, QLocale::system().name());
        QTextStream out(stdout);
        removeLeftovers();
        return commandLine.run(out, err, CommandProgress::stderrIsTerminal());
    }
    if (!commandLine.enterCatalogueFolder(err))
        return CommandLine::Failed;

    Startup::prepareHighDpi();
    QApplication app(argc, argv);
    // A shutdown, a closed terminal or Ctrl+C closes the window as the user would (the edit
    // is stored and the catalogue let go), and every box and other window with it; one that
    // comes while starting ends the start.
    TerminationRequests termination;
    QWidget *mainWindow = nullptr;
    QObject::connect(&termination, &TerminationRequests::requested, &app,
                     [&mainWindow] { TerminationRequests::closeWindows(mainWindow); });
    // One window per catalogue: a second start brings the open one forward and ends.
    CatalogueInstance instance;
    if (!instance.claim())
        return 0;
    // The translators, the user's settings and the form size, before any window is built.
    Startup::begin(app);

    removeLeftovers();

    Quillmere window;
    if (termination.wasRequested())
        return 0;
    mainWindow = &window;
    // A first start has made the catalogue's file by now.
    instance.holdMadeFile();
    instance.bringsForward(&window);
    window.show();
    return app.exec();
}
