#include "forms/common/startup.h"

#include "core/settings/programsettings.h"
#include "forms/common/formlook.h"
#include "forms/common/translators.h"

#include <QApplication>
#include <QIcon>

#ifndef QUILLMERE_APP_ID
#define QUILLMERE_APP_ID "quillmere"
#endif

// The icon lives in a static library; naming its resource keeps the linker from dropping it.
static void initIconResource()
{
    Q_INIT_RESOURCE(icons);
}

static QIcon builtInIcon()
{
    initIconResource();
    return QIcon(QStringLiteral(":/icons/quillmere.svg"));
}

QIcon Startup::programIcon()
{
    const QIcon window = QApplication::windowIcon();
    return window.isNull() ? builtInIcon() : window;
}

void Startup::prepareHighDpi()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void Startup::begin(QApplication &app)
{
    Q_UNUSED(app)
    // Docks and task switchers match the window to the menu entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLMERE_APP_ID));
    // The installed icon where the desktop's theme has it, else the one built in.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(QUILLMERE_APP_ID), builtInIcon()));
    applySettings(ProgramSettings());
}

void Startup::applySettings(const ProgramSettings &settings)
{
    Language::use(settings.language());
    // The windows retranslate themselves on the change event; the form font is fitted to
    // the new texts after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    FormLook::apply(*qApp, settings.formSize());
}
