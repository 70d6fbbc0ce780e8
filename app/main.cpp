#include "app/commandline.h"
#include "forms/common/formlook.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"

#include <QApplication>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine(arguments);
    QTextStream err(stderr);
    if (!commandLine.enterCatalogueFolder(err))
        return CommandLine::Failed;

    // A command needs no display, so it runs without the widget application.
    if (commandLine.hasCommand()) {
        QCoreApplication app(argc, argv);
        QTranslator toolkitTranslator;
        QTranslator appTranslator;
        installTranslators(app, toolkitTranslator, appTranslator, QLocale::system().name());
        QTextStream out(stdout);
        return commandLine.run(out, err);
    }

    QApplication app(argc, argv);
    QTranslator toolkitTranslator;
    QTranslator appTranslator;
    installTranslators(app, toolkitTranslator, appTranslator, QLocale::system().name());
    FormLook::apply(app);

    Quillmere window;
    window.show();
    return app.exec();
}
