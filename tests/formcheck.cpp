// Checks the four fixed forms as the program shows them on the display it runs on, for
// tst_formscale:
//
//   formcheck FONTS LANGUAGES SIZES
//
// FONTS is a comma list of FAMILY:POINTS, LANGUAGES of codes (en, pl), SIZES of percents
// (0 for Automatic). It starts as the program does (high-DPI scaling, then the translators
// from the working directory) and, for each combination, stands the font in for the
// desktop's, sizes the forms as start-up does, shows each one and prints:
//
//   ROW font=F lang=L size=S factor=X pixels=N desktop=N capped=0|1 dpr=R drawn=0|1 cap=X scrolls=0|1
//
// (capped: Automatic stopped at the largest factor the screen allows, cap, short of the
// desktop's font; drawn: every form exactly as built without FormLook; scrolls: the main
// window shows its form in a scroll area)
//   PROBLEM <text>            (one per problem found on that row)

#include "formchecks.h"

#include "core/settings/programsettings.h"
#include "forms/about/about.h"
#include "forms/common/formlook.h"
#include "forms/common/formscroll.h"
#include "forms/common/startup.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QFontInfo>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Form
{
    const char *name;
    std::function<QWidget *()> make;
};

const Form Forms[] = {
    {"Quillmere", [] { return new Quillmere; }},
    {"Wyszukaj", [] { return new Wyszukaj; }},
    {"Drukuj", [] { return new Drukuj(nullptr, Qt::WindowFlags(), 0); }},
    {"About", [] { return new About; }},
};

// Each widget the form places itself, by name, with its geometry.
QMap<QString, QRect> placed(QWidget *form)
{
    QMap<QString, QRect> result;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!isFormWidget(widget) || widget->isWindow() || widget->parentWidget() == form ||
            qobject_cast<QStackedWidget *>(widget->parentWidget()) ||
            qobject_cast<QTabBar *>(widget->parentWidget()))
            continue;
        result.insert(widget->objectName(), widget->geometry());
    }
    return result;
}

// Every text of a form in the form's font: the main window's is the chosen look's, a dialog's
// may be fitted again for a smaller screen. A caption with a style sheet of its own keeps
// its own.
QStringList fontProblems(QWidget *form, const FormLook::Look &look)
{
    QStringList problems;
    const int expected = QFontInfo(form->font()).pixelSize();
    if (qobject_cast<QMainWindow *>(form) && expected != QFontInfo(look.font).pixelSize())
        problems << QStringLiteral("%1 shows %2 px, the form size chose %3 px")
                        .arg(describe(form)).arg(expected).arg(QFontInfo(look.font).pixelSize());
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        if (!isFormWidget(widget) || widget->isWindow() || !widget->styleSheet().isEmpty() ||
            !(qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget) ||
              qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractItemView *>(widget)))
            continue;
        const int pixels = QFontInfo(widget->font()).pixelSize();
        if (pixels != expected)
            problems << QStringLiteral("%1 shows %2 px, its form %3 px").arg(describe(widget)).arg(pixels).arg(expected);
    }
    return problems;
}

QStringList checkRow(int size, QString *summary)
{
    const QFont desktop = QApplication::font();
    FormLook::apply(*qApp, size);
    const FormLook::Look look = FormLook::current();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    const int desktopPixels = QFontInfo(desktop).pixelSize();
    const bool capped = look.factor == FormLook::largestFactor(available.size()) &&
                        !FormLook::fits(QFont(desktop), look.factor);

    QStringList problems;
    bool drawn = true;
    bool scrolls = false;
    for (const Form &form : Forms) {
        std::unique_ptr<QWidget> asDrawn(form.make());
        std::unique_ptr<QWidget> widget(form.make());
        problems << shownFormProblems(widget.get());
        problems << fontProblems(widget.get(), look);
        if (auto window = qobject_cast<QMainWindow *>(widget.get()))
            scrolls = FormScroll::scrollArea(window) != nullptr;
        const QSize frame = widget->frameGeometry().size();
        if (frame.width() > available.width() || frame.height() > available.height())
            problems << QStringLiteral("%1 is %2x%3, the screen has %4x%5")
                            .arg(QLatin1String(form.name))
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(available.width())
                            .arg(available.height());
        if (widget->size() != asDrawn->size() || placed(widget.get()) != placed(asDrawn.get()))
            drawn = false;
        // The Editions' buttons inside their page.
        if (auto tabs = widget->findChild<QTabWidget *>()) {
            QWidget *page = tabs->widget(0);
            for (QPushButton *button : page->findChildren<QPushButton *>())
                if (!page->rect().contains(button->geometry()))
                    problems << QStringLiteral("%1 %2 lies outside its page %3")
                                    .arg(button->objectName(), rectText(button->geometry()),
                                         rectText(page->rect()));
        }
    }
    *summary = QStringLiteral("factor=%1 pixels=%2 desktop=%3 capped=%4 dpr=%5 drawn=%6 cap=%7 scrolls=%8")
                   .arg(look.factor)
                   .arg(QFontInfo(look.font).pixelSize())
                   .arg(desktopPixels)
                   .arg(capped ? 1 : 0)
                   .arg(screen->devicePixelRatio())
                   .arg(drawn ? 1 : 0)
                   .arg(FormLook::largestFactor(available.size()))
                   .arg(scrolls ? 1 : 0);
    problems.removeDuplicates();
    return problems;
}

} // namespace

int main(int argc, char *argv[])
{
    Startup::prepareHighDpi();
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: formcheck FONTS LANGUAGES SIZES\n");
        return 2;
    }
    const QStringList fonts = QString::fromLocal8Bit(argv[1]).split(QLatin1Char(','));
    const QStringList languages = QString::fromLocal8Bit(argv[2]).split(QLatin1Char(','));
    const QStringList sizes = QString::fromLocal8Bit(argv[3]).split(QLatin1Char(','));
    for (const QString &font : fonts) {
        const QString family = font.section(QLatin1Char(':'), 0, 0);
        QApplication::setFont(QFont(family, font.section(QLatin1Char(':'), 1).toInt()));
        for (const QString &language : languages) {
            Language::use(language);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
            for (const QString &size : sizes) {
                QString summary;
                const QStringList problems = checkRow(size.toInt(), &summary);
                std::printf("ROW font=%s lang=%s size=%s %s\n", qPrintable(font),
                            qPrintable(language), qPrintable(size), qPrintable(summary));
                for (const QString &problem : problems)
                    std::printf("PROBLEM %s\n", qPrintable(problem));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
