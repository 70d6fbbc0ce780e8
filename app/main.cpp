#include "forms/common/formlook.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTranslator toolkitTranslator;
    QTranslator appTranslator;
    installTranslators(app, toolkitTranslator, appTranslator, QLocale::system().name());
    FormLook::apply(app);

    Quillmere window;
    window.show();
    return app.exec();
}
