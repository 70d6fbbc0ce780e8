#include "core/settings/systemmessages.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QIODevice>

#include <clocale>
#include <cstring>

#ifdef __GLIBC__
#include <libintl.h>
#endif

void SystemMessages::useLanguage(const QString &localeName)
{
    // "pl_PL.UTF-8@euro" is looked up as pl_PL, then pl.
    const QString language = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    const QString base = language.section(QLatin1Char('_'), 0, 0);
    QByteArray languages = language.toLatin1();
    if (base != language)
        languages += ':' + base.toLatin1();
    qputenv("LANGUAGE", languages);
    // Setting the message locale again also makes glibc drop the messages it looked up.
    const char *chosen = std::setlocale(LC_MESSAGES, "");
    if (!chosen || std::strcmp(chosen, "C") == 0 || std::strcmp(chosen, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
#ifdef __GLIBC__
    // In UTF-8, as Qt reads them, whatever the character locale ("C" where the user's
    // locale was never generated, which would turn "ł" into "?").
    bind_textdomain_codeset("libc", "UTF-8");
#endif
}

QString SystemMessages::fileError(const QIODevice &device)
{
    // Qt gives its own English words for a few errors (no such file, permission denied,
    // too many open files, no space left) and translates them nowhere; its translation
    // has them. Any other text comes from the C library, in the language already.
    return QCoreApplication::translate("QIODevice", device.errorString().toUtf8().constData());
}
