#include "app/windowprogram.h"

#include "app/catalogueinstance.h"
#include "app/terminationrequests.h"
#include "core/settings/backupsettings.h"
#include "core/guard/cataloguefile.h"
#include "forms/common/startup.h"
#include "forms/mainwindow/quillmere.h"

#include <QApplication>
#include <QSettings>

void removeCopyLeftovers()
{
    QSettings settings(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    CatalogueFile::removeLeftovers(BackupSettings::load(settings).folderPath());
}

int runWindowProgram(int &argc, char **argv, const std::function<void(Quillmere &window)> &shown)
{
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

    removeCopyLeftovers();

    Quillmere window;
    if (termination.wasRequested())
        return 0;
    mainWindow = &window;
    // A first start has made the catalogue's file by now.
    instance.holdMadeFile();
    instance.bringsForward(&window);
    window.show();
    if (shown)
        shown(window);
    return app.exec();
}
