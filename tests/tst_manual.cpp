// The user's manual: it names what the forms and menus show, in each language, both
// languages have the same sections, every link and picture is there, and Help → Help opens
// it in one window beside the catalogue, or says clearly that it is missing.

#include "forms/about/about.h"
#include "forms/catalogue/exportdialog.h"
#include "forms/catalogue/restoredialog.h"
#include "forms/help/helpwindow.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"
#include "forms/settings/settingsdialog.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

const QString ManualRoot = QStringLiteral(QUILLMERE_BUILD_DIR "/manual");

QString manualHtml(const QString &language)
{
    QFile file(ManualRoot + QLatin1Char('/') + language + QStringLiteral("/index.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString manualText(const QString &language)
{
    QTextDocument document;
    document.setHtml(manualHtml(language));
    return document.toPlainText().simplified();
}

QStringList matches(const QString &html, const QString &pattern)
{
    QStringList found;
    auto it = QRegularExpression(pattern).globalMatch(html);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// What a user reads on a menu entry or a button: without the mnemonic's ampersand and
// without a trailing ellipsis.
QString readable(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("&(?=[^&\\s])")));
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (text.endsWith(QChar(0x2026)))
        text.chop(1);
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text.simplified();
}

} // namespace

class ManualTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void formAndMenusAreInTheManual_data();
    void formAndMenusAreInTheManual();
    void buttonsAndDialogTitlesAreInTheManual_data();
    void buttonsAndDialogTitlesAreInTheManual();
    void languagesHaveTheSameSections();
    void linksAndPicturesResolve_data();
    void linksAndPicturesResolve();
    void helpOpensOneWindowBesideTheCatalogue_data();
    void helpOpensOneWindowBesideTheCatalogue();
    void missingManualIsSaidClearly();

private:
    void useLanguage(const QString &language);
    std::unique_ptr<QTranslator> m_translator;
};

void ManualTest::init()
{
    HelpWindow::setSearchRoots({ManualRoot});
}

void ManualTest::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<HelpWindow *>(widget))
            delete widget;
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    HelpWindow::setSearchRoots({});
}

// The program's own translation of the language, when the build has one.
void ManualTest::useLanguage(const QString &language)
{
    m_translator = std::make_unique<QTranslator>();
    if (m_translator->load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_") + language))
        QCoreApplication::installTranslator(m_translator.get());
}

void ManualTest::formAndMenusAreInTheManual_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("en");
    QTest::newRow("Polish") << QStringLiteral("pl");
}

void ManualTest::formAndMenusAreInTheManual()
{
    QFETCH(QString, language);
    useLanguage(language);
    ScratchDir dir;
    Fixture::createCatalogue();
    Quillmere window;

    QStringList names;
    for (const QLabel *label : window.findChildren<QLabel *>())
        names << readable(label->text());
    for (const QGroupBox *group : window.findChildren<QGroupBox *>())
        names << readable(group->title());
    const auto tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    for (int page = 0; page < tabs->count(); ++page)
        names << readable(tabs->tabText(page));
    for (const QAction *menu : window.menuBar()->actions()) {
        names << readable(menu->text());
        for (const QAction *entry : menu->menu()->actions())
            if (!entry->isSeparator())
                names << readable(entry->text());
    }
    // "Record 1 of 3" is read as one phrase under the moves.
    names.removeAll(QString());

    const QString text = manualText(language);
    QVERIFY(!text.isEmpty());
    QStringList missing;
    for (const QString &name : qAsConst(names))
        if (!text.contains(name))
            missing << name;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
}

// Every window's title, and the buttons, check boxes, captions and group titles it shows,
// are named in the manual as the program shows them.
void ManualTest::buttonsAndDialogTitlesAreInTheManual_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("window");
    for (const char *window : {"main window", "search", "print", "about", "settings", "restore", "export"}) {
        for (const char *language : {"en", "pl"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(window), QLatin1String(language))))
                << QString::fromLatin1(language) << QString::fromLatin1(window);
    }
}

void ManualTest::buttonsAndDialogTitlesAreInTheManual()
{
    QFETCH(QString, language);
    QFETCH(QString, window);
    useLanguage(language);
    ScratchDir dir;
    BoxRecorder boxes;
    Fixture::createCatalogue();
    const QMap<QString, std::function<QWidget *()>> makers = {
        {QStringLiteral("main window"), [] { return new Quillmere; }},
        {QStringLiteral("search"), [] { return new Wyszukaj(nullptr, Qt::WindowFlags()); }},
        {QStringLiteral("print"), [] { return new Drukuj(nullptr, Qt::WindowFlags(), 0); }},
        {QStringLiteral("about"), [] { return new About; }},
        {QStringLiteral("settings"), [] { return new SettingsDialog; }},
        {QStringLiteral("restore"), [&dir] { return new RestoreDialog(dir.path()); }},
        {QStringLiteral("export"), [] { return new ExportDialog; }},
    };
    std::unique_ptr<QWidget> form(makers.value(window)());

    QStringList names;
    if (window != QLatin1String("main window"))
        names << readable(form->windowTitle());
    for (const QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
        // The moves (|< < > >|) are arrows, not words; the toolkit's own parts have no name.
        QString text = readable(button->text());
        // "S Z U K A J" is the word spaced out.
        if (text.contains(QRegularExpression(QStringLiteral("^(\\w )+\\w$"))))
            text.remove(QLatin1Char(' '));
        if (button->objectName().isEmpty() || button->objectName().startsWith(QLatin1String("qt_")) ||
            !text.contains(QRegularExpression(QStringLiteral("\\w"))))
            continue;
        names << text;
    }
    for (const QGroupBox *group : form->findChildren<QGroupBox *>())
        names << readable(group->title());
    names.removeAll(QString());
    names.removeDuplicates();

    const QString text = manualText(language);
    QVERIFY(!text.isEmpty());
    QStringList missing;
    for (const QString &name : qAsConst(names))
        if (!text.contains(name))
            missing << name;
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(" | "))));
    QCOMPARE(boxes.titles(), QStringList());
}

void ManualTest::languagesHaveTheSameSections()
{
    const QString idPattern = QStringLiteral("<h[1-3][^>]*\\bid=\"([^\"]+)\"");
    const QStringList english = matches(manualHtml(QStringLiteral("en")), idPattern);
    QVERIFY(english.size() > 10);
    QCOMPARE(matches(manualHtml(QStringLiteral("pl")), idPattern), english);
}

void ManualTest::linksAndPicturesResolve_data()
{
    formAndMenusAreInTheManual_data();
}

void ManualTest::linksAndPicturesResolve()
{
    QFETCH(QString, language);
    const QString html = manualHtml(language);
    const QStringList ids = matches(html, QStringLiteral("\\bid=\"([^\"]+)\""));
    QStringList broken;
    for (const QString &target : matches(html, QStringLiteral("href=\"#([^\"]+)\"")))
        if (!ids.contains(target))
            broken << QLatin1Char('#') + target;
    const QDir folder(ManualRoot + QLatin1Char('/') + language);
    const QStringList pictures = matches(html, QStringLiteral("<img[^>]*\\bsrc=\"([^\"]+)\""));
    QVERIFY(!pictures.isEmpty());
    for (const QString &picture : pictures)
        if (!QFileInfo(folder.filePath(picture)).isFile() || QImage(folder.filePath(picture)).isNull())
            broken << picture;
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral(", "))));
}

void ManualTest::helpOpensOneWindowBesideTheCatalogue_data()
{
    formAndMenusAreInTheManual_data();
}

void ManualTest::helpOpensOneWindowBesideTheCatalogue()
{
    QFETCH(QString, language);
    useLanguage(language);
    ScratchDir dir;
    Fixture::createCatalogue();
    Quillmere window;
    window.show();
    QAction *help = window.findChild<QAction *>(QStringLiteral("actionPomoc"));
    QVERIFY(help);

    BoxRecorder boxes;
    help->trigger();
    QList<HelpWindow *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto helpWindow = qobject_cast<HelpWindow *>(widget))
            shown << helpWindow;
    QCOMPARE(shown.size(), 1);
    HelpWindow *first = shown.first();
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowModality(), Qt::NonModal);
    QVERIFY(!first->isModal());
    QCOMPARE(QFileInfo(first->shownFile()).dir().dirName(), language);
    QVERIFY(!first->findChild<QTextBrowser *>()->toPlainText().isEmpty());
    QVERIFY(window.isEnabled());

    first->showMinimized();
    help->trigger();
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qobject_cast<HelpWindow *>(widget))
            ++count;
    QCOMPARE(count, 1);
    QVERIFY(first->isVisible());
    QVERIFY(!first->isMinimized());
    QCOMPARE(boxes.boxes.size(), 0);
}

void ManualTest::missingManualIsSaidClearly()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const QString nowhere = dir.filePath(QStringLiteral("no-manual"));
    HelpWindow::setSearchRoots({nowhere});
    Quillmere window;
    BoxRecorder boxes;
    window.findChild<QAction *>(QStringLiteral("actionPomoc"))->trigger();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Help"));
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("The manual is not installed, so it cannot be shown. Reinstall "
                            "Quillmere to get it back.\nLooked in: ") + nowhere);
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<HelpWindow *>(widget));
}

QTEST_MAIN(ManualTest)
#include "tst_manual.moc"
