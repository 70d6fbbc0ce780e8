#include "forms/common/translators.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void installTranslators(QCoreApplication &app, QTranslator &toolkit, QTranslator &application,
                        const QString &localeName)
{
    toolkit.load(QLatin1String("qt_") + localeName,
                 QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    app.installTranslator(&toolkit);
    application.load(QLatin1String("quillmere_") + localeName, QString());
    app.installTranslator(&application);
}
