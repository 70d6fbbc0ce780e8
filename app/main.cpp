#include "app/catalogueinstance.h"
#include "app/commandline.h"
#include "app/terminationrequests.h"
#include "forms/common/startup.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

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
        return commandLine.run(out, err);
    }
    if (!commandLine.enterCatalogueFolder(err))
        return CommandLine::Failed;

    Startup::prepareHighDpi();
    QApplication app(argc, argv);
    // A shutdown, a closed terminal or Ctrl+C closes the window as the user would (the edit
    // is stored and the catalogue let go); one that comes while starting waits for it.
    TerminationRequests termination;
    // One window per catalogue: a second start brings the open one forward and ends.
    CatalogueInstance instance;
    if (!instance.claim())
        return 0;
    // The translators, the user's settings and the form size, before any window is built.
    Startup::begin(app);

    Quillmere window;
    instance.bringsForward(&window);
    QObject::connect(&termination, &TerminationRequests::requested, &window, &QWidget::close);
    window.show();
    return app.exec();
}
