#include "forms/common/translators.h"

#include "core/settings/systemmessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#ifndef QUILLMERE_BIN_TO_TRANSLATIONS
#define QUILLMERE_BIN_TO_TRANSLATIONS "../share/quillmere/translations"
#endif

QString installedTranslationsPath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(QUILLMERE_BIN_TO_TRANSLATIONS));
}

bool loadApplicationTranslation(QTranslator &application, const QString &localeName)
{
    const QString name = QLatin1String("quillmere_") + localeName;
    // Beside the program (the build tree), where the installation puts them, and only then
    // the working directory, so the texts follow the locale wherever the program starts.
    const QString folders[] = {QCoreApplication::applicationDirPath(), installedTranslationsPath(),
                               QDir::currentPath()};
    for (const QString &folder : folders)
        if (application.load(name, folder))
            return true;
    if (localeName.startsWith(QLatin1String("en")))
        return false;
    return loadApplicationTranslation(application, QStringLiteral("en"));
}

void installTranslators(QCoreApplication &app, QTranslator &toolkit, QTranslator &application,
                        const QString &localeName)
{
    toolkit.load(QLatin1String("qt_") + localeName,
                 QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    app.installTranslator(&toolkit);
    loadApplicationTranslation(application, localeName);
    app.installTranslator(&application);
    SystemMessages::useLanguage(localeName);
}

QString Language::localeName(const QString &code)
{
    return code.isEmpty() ? QLocale::system().name() : code;
}

void Language::use(const QString &code)
{
    static QPointer<QTranslator> toolkit;
    static QPointer<QTranslator> application;
    delete application;
    delete toolkit;
    // Owned by the application object, so they go with it.
    toolkit = new QTranslator(QCoreApplication::instance());
    application = new QTranslator(QCoreApplication::instance());
    const QString locale = localeName(code);
    // Dates, sizes and numbers follow the program's language too, not only its texts.
    QLocale::setDefault(QLocale(locale));
    installTranslators(*QCoreApplication::instance(), *toolkit, *application, locale);
}
