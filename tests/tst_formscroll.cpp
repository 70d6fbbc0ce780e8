// A main window larger than the screen's free area shows its form in a scroll area: the
// window keeps within the screen, every button can be scrolled into sight and clicked there,
// and the form is whole again at a size the screen holds. The offscreen screen's size is
// fixed, so the screen's free area is stood in for.

#include "testsupport.h"

#include "forms/common/formlook.h"
#include "forms/common/formscroll.h"
#include "forms/common/startup.h"
#include "core/settings/programsettings.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/search/wyszukaj.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cmath>
#include <memory>

class FormScrollTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formLargerThanTheScreenScrolls_data();
    void formLargerThanTheScreenScrolls();
    void aSizeThatFitsMakesTheFormWholeAgain();
    void tabScrollsToTheFieldItMovesTo();
    void aDialogTakesTheLargestSizeTheScreenHolds();
    void textGrowsWithTheForm_data();
    void textGrowsWithTheForm();

private:
    QTemporaryDir m_config;
    std::unique_ptr<ScratchDir> m_dir;
    QFont m_desktopFont;
};

void FormScrollTest::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_desktopFont = QApplication::font();
}

void FormScrollTest::init()
{
    m_dir = std::make_unique<ScratchDir>();
    for (const char *language : {"en", "pl"}) {
        const QString name = QStringLiteral("quillmere_%1.qm").arg(QLatin1String(language));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/") + name, name));
    }
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("One"));
    Fixture::addBook(QStringLiteral("Two"));
}

void FormScrollTest::cleanup()
{
    FormLook::setAvailableArea(QSize());
    Language::use(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QApplication::setFont(m_desktopFont);
    FormLook::apply(*qApp, 100);
    m_dir.reset();
}

void FormScrollTest::formLargerThanTheScreenScrolls_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("200 % on 1366x768") << QSize(1366, 768) << 200 << "en" << true;
    QTest::newRow("200 % on 1366x768, Polish") << QSize(1366, 768) << 200 << "pl" << true;
    QTest::newRow("125 % on 1366x768") << QSize(1366, 768) << 125 << "en" << true;
    QTest::newRow("100 % on 1366x768") << QSize(1366, 768) << 100 << "en" << false;
    QTest::newRow("150 % on 1920x1080") << QSize(1920, 1080) << 150 << "en" << false;
    // QT_SCALE_FACTOR=2 on a 1920x1080 screen leaves 960x540 for the window.
    QTest::newRow("100 % on 960x540") << QSize(960, 540) << 100 << "en" << true;
}

void FormScrollTest::formLargerThanTheScreenScrolls()
{
    QFETCH(QSize, area);
    QFETCH(int, size);
    QFETCH(QString, language);
    QFETCH(bool, scrolls);
    BoxRecorder boxes;
    Language::use(language);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    FormLook::setAvailableArea(area);
    FormLook::apply(*qApp, size);
    QCOMPARE(FormLook::current().factor, size / 100.0);

    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize whole(qRound(FormLook::MainWindowWidth * size / 100.0),
                      qRound(FormLook::MainWindowHeight * size / 100.0));
    QScrollArea *scroll = FormScroll::scrollArea(&window);
    QCOMPARE(scroll != nullptr, scrolls);
    QCOMPARE(window.findChild<QScrollArea *>(QStringLiteral("scrollArea_Form")) != nullptr, scrolls);
    if (!scrolls) {
        QCOMPARE(window.size(), whole);
        QCOMPARE(boxes.titles(), QStringList());
        return;
    }
    // The window, its frame included, fits the screen's free area.
    QVERIFY(window.width() + FormLook::FrameAllowanceWidth <= area.width());
    QVERIFY(window.height() + FormLook::FrameAllowanceHeight <= area.height());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);

    // Every button of every page: scrolled into sight, it is the widget at its place in the
    // window, and a click there reaches it.
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    int buttonsSeen = 0;
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            if (!button->isVisibleTo(&window) || button->objectName().isEmpty())
                continue;
            scroll->ensureWidgetVisible(button, 0, 0);
            QCoreApplication::processEvents();
            const QRect inViewport(button->mapTo(scroll->viewport(), QPoint()), button->size());
            QVERIFY2(scroll->viewport()->rect().contains(inViewport), qPrintable(button->objectName()));
            const QPoint centre = button->mapTo(&window, button->rect().center());
            QCOMPARE(window.childAt(centre), button);
            ++buttonsSeen;
        }
    }
    QVERIFY(buttonsSeen >= 16);

    // A click on Next where the window shows it moves to the next book.
    tabs->setCurrentIndex(0);
    auto *next = window.findChild<QPushButton *>(QStringLiteral("pushButton_NEXT"));
    QVERIFY(next);
    scroll->ensureWidgetVisible(next, 0, 0);
    const int before = window.currentRecordId();
    const QPoint centre = next->mapTo(&window, next->rect().center());
    QWidget *there = window.childAt(centre);
    QCOMPARE(there, next);
    QTest::mouseClick(there, Qt::LeftButton, Qt::NoModifier, there->mapFrom(&window, centre));
    QVERIFY(window.currentRecordId() != before);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->text(), QStringLiteral("Two"));
    QCOMPARE(boxes.titles(), QStringList());
}

// Back at 100 % on a screen that holds it the form is the window's own again, every widget
// where it was drawn.
void FormScrollTest::aSizeThatFitsMakesTheFormWholeAgain()
{
    BoxRecorder boxes;
    FormLook::setAvailableArea(QSize(1366, 768));
    FormLook::apply(*qApp, 100);
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *form = window.centralWidget();
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"));
    const QRect drawn = title->geometry();
    const QSize drawnWindow = window.size();

    FormLook::apply(*qApp, 200);
    QVERIFY(FormScroll::scrollArea(&window));
    QCOMPARE(FormScroll::scrollArea(&window)->widget(), form);
    QCOMPARE(title->geometry().topLeft(), drawn.topLeft() * 2);
    // The window's fields are the same objects.
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul")), title);

    FormLook::apply(*qApp, 100);
    QVERIFY(!FormScroll::scrollArea(&window));
    QCOMPARE(window.centralWidget(), form);
    QCOMPARE(title->geometry(), drawn);
    QCOMPARE(window.size(), drawnWindow);
    QVERIFY(window.findChildren<QScrollArea *>(QStringLiteral("scrollArea_Form")).isEmpty());
    QCOMPARE(boxes.titles(), QStringList());
}

// Tab through the scrolled form: each field it moves to comes into sight.
void FormScrollTest::tabScrollsToTheFieldItMovesTo()
{
    BoxRecorder boxes;
    FormLook::setAvailableArea(QSize(1366, 768));
    FormLook::apply(*qApp, 200);
    Quillmere window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QScrollArea *scroll = FormScroll::scrollArea(&window);
    QVERIFY(scroll);
    window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->setFocus();
    QSet<QWidget *> reached;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (!scroll->widget()->isAncestorOf(focus))
            continue;
        const QRect inViewport(focus->mapTo(scroll->viewport(), QPoint()), focus->size());
        QVERIFY2(scroll->viewport()->rect().intersects(inViewport), qPrintable(focus->objectName()));
        reached << focus;
    }
    QVERIFY(reached.size() > 10);
    QVERIFY(scroll->verticalScrollBar()->value() > 0 || scroll->horizontalScrollBar()->value() > 0);
    QCOMPARE(boxes.titles(), QStringList());
}

// The search window has no scroll area: at 200 % on 1366x768 (974x764 and its frame) it
// takes the largest size that fits, its texts fitted again.
void FormScrollTest::aDialogTakesTheLargestSizeTheScreenHolds()
{
    BoxRecorder boxes;
    const QSize area(1366, 768);
    FormLook::setAvailableArea(area);
    FormLook::apply(*qApp, 200);
    Wyszukaj search;
    search.show();
    QVERIFY(QTest::qWaitForWindowExposed(&search));
    QVERIFY(search.width() + FormLook::FrameAllowanceWidth <= area.width());
    QVERIFY(search.height() + FormLook::FrameAllowanceHeight <= area.height());
    QCOMPARE(search.size(), QSize(487, 382) * FormLook::largestFactor(area, QSize(487, 382)));
    QVERIFY(search.width() > 487 * 1.5);
    QCOMPARE(boxes.titles(), QStringList());
}

// A user picks a larger size to read larger text: every text of the form grows with its
// boxes, whether the size was kept from the last run, chosen while the window is open, or
// the window scrolls. A desktop's 12-pixel DejaVu Sans gives the forms 9 px at 100 % and
// twice that at 200 %; Noto Sans stops a pixel short there, as its 18-pixel line (26 px)
// is taller than the labels' 25.
void FormScrollTest::textGrowsWithTheForm_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("how"); // start: kept from the last run; open: chosen while open
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("scrolls");
    const QSize small(1366, 768);
    const QSize large(2560, 1600);
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    QTest::newRow("100 %") << dejaVu << small << 100 << "start" << 9 << false;
    QTest::newRow("200 % at start, scrolled") << dejaVu << small << 200 << "start" << 18 << true;
    QTest::newRow("200 % at start, whole") << dejaVu << large << 200 << "start" << 18 << false;
    QTest::newRow("200 % chosen while open, scrolled") << dejaVu << small << 200 << "open" << 18 << true;
    QTest::newRow("150 % chosen while open, whole") << dejaVu << large << 150 << "open" << 13 << false;
    QTest::newRow("125 % at start, scrolled") << dejaVu << small << 125 << "start" << 11 << true;
    QTest::newRow("Noto Sans, 200 % at start, scrolled") << "Noto Sans" << small << 200 << "start" << 17 << true;
}

void FormScrollTest::textGrowsWithTheForm()
{
    QFETCH(QString, family);
    QFETCH(QSize, area);
    QFETCH(int, size);
    QFETCH(QString, how);
    QFETCH(int, pixels);
    QFETCH(bool, scrolls);
    BoxRecorder boxes;
    QFont desktop(family);
    desktop.setPixelSize(12);
    QApplication::setFont(desktop);
    FormLook::setAvailableArea(area);
    {
        ProgramSettings settings;
        settings.setLanguage(QStringLiteral("en"));
        settings.setFormSize(how == QLatin1String("start") ? size : 100);
        QVERIFY(settings.save());
    }
    // As the program starts: the kept settings before the window is built.
    Startup::applySettings(ProgramSettings());
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (how == QLatin1String("open")) {
        ProgramSettings settings;
        settings.setFormSize(size);
        QVERIFY(settings.save());
        Startup::applySettings(settings);
        QCoreApplication::processEvents();
    }
    QCOMPARE(FormLook::current().factor, size / 100.0);
    QCOMPARE(QFontInfo(FormLook::current().font).pixelSize(), pixels);
    QCOMPARE(FormScroll::scrollArea(&window) != nullptr, scrolls);

    auto *title = window.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Title"));
    QCOMPARE(QFontInfo(title->font()).pixelSize(), pixels);
    // Every text the form shows: labels, fields, buttons, tabs, tables and their headers.
    QStringList wrong;
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QCoreApplication::processEvents();
        QList<QWidget *> texts;
        for (QWidget *widget : window.findChildren<QWidget *>())
            if (widget->isVisible() && !widget->isWindow() &&
                (qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                 qobject_cast<QAbstractButton *>(widget) || qobject_cast<QTabBar *>(widget) ||
                 qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QMenuBar *>(widget)))
                texts << widget;
        for (QWidget *widget : qAsConst(texts))
            if (QFontInfo(widget->font()).pixelSize() != pixels)
                wrong << QStringLiteral("%1 %2: %3 px")
                             .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
                             .arg(QFontInfo(widget->font()).pixelSize());
    }
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(FormScrollTest)
#include "tst_formscroll.moc"
