#include "app/commandline.h"
#include "app/commandprogress.h"
#include "app/windowprogram.h"
#include "forms/common/translators.h"

#include <QCoreApplication>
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
        removeCopyLeftovers();
        return commandLine.run(out, err, CommandProgress::stderrIsTerminal());
    }
    if (!commandLine.enterCatalogueFolder(err))
        return CommandLine::Failed;
    return runWindowProgram(argc, argv);
}
