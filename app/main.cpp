#include "forms/common/startup.h"
#include "forms/mainwindow/quillmere.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Startup::prepareHighDpi();
    QApplication app(argc, argv);
    // The translators, the user's settings and the form size, before any window is built.
    Startup::begin(app);

    Quillmere window;
    window.show();
    return app.exec();
}
