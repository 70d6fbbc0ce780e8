// The four forms with the fonts of the desktops the program runs on, in English and in
// Polish: every text fits the rectangle the widget's style gives it, no widget covers the
// text of another, group-box titles and frames stay clear of the fields, and the form font
// moves and resizes nothing.

#include "formchecks.h"
#include "testsupport.h"

#include "forms/about/about.h"
#include "forms/common/formlook.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// Every named widget's place and size, to compare a form with and without the form font.
QMap<QString, QRect> geometries(QWidget *form)
{
    QMap<QString, QRect> result;
    for (QWidget *widget : form->findChildren<QWidget *>()) {
        // The main window's bars and the tab pages follow the font by the toolkit's layout.
        if (!isFormWidget(widget) || qobject_cast<QStackedWidget *>(widget->parentWidget()) ||
            qobject_cast<QTabBar *>(widget->parentWidget()) || widget->parentWidget() == form)
            continue;
        result.insert(widget->objectName(), widget->geometry());
    }
    return result;
}

struct Form
{
    const char *name;
    QSize size;
    std::function<QWidget *()> make;
};

QList<Form> forms()
{
    return {
        {"Quillmere", QSize(1037, 673), [] { return new Quillmere; }},
        {"Wyszukaj", QSize(487, 382), [] { return new Wyszukaj; }},
        {"Drukuj", QSize(410, 258), [] { return new Drukuj(nullptr, Qt::WindowFlags(), 0); }},
        {"About", QSize(488, 277), [] { return new About; }},
    };
}

} // namespace

class FormFitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void formsFitTheFont_data();
    void formsFitTheFont();
    void formFontRules_data();
    void formFontRules();
    void boldBottomButtonsStay();
    void fixedCaptionRoomsMatchTheForms();
    void positionAndCountShowWholeNumbers_data();
    void positionAndCountShowWholeNumbers();

private:
    void useDesktop(const QString &family, qreal points, const QString &style, bool polish);

    QFont m_defaultFont;
    QString m_defaultStyle;
    std::unique_ptr<QTranslator> m_toolkit;
    std::unique_ptr<QTranslator> m_application;
};

void FormFitTest::initTestCase()
{
    m_defaultFont = QApplication::font();
    m_defaultStyle = QApplication::style()->objectName();
}

void FormFitTest::cleanup()
{
    FormLook::setAvailableArea(QSize());
    if (m_application)
        QCoreApplication::removeTranslator(m_application.get());
    if (m_toolkit)
        QCoreApplication::removeTranslator(m_toolkit.get());
    m_application.reset();
    m_toolkit.reset();
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create(m_defaultStyle));
    QApplication::setFont(m_defaultFont);
}

// Stands in for a desktop: its font and style, and the Polish translators as start-up
// installs them for a Polish locale.
void FormFitTest::useDesktop(const QString &family, qreal points, const QString &style, bool polish)
{
    if (!style.isEmpty())
        QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setFont(QFont(family, qRound(points)));
    if (polish) {
        m_toolkit = std::make_unique<QTranslator>();
        QVERIFY(m_toolkit->load(QStringLiteral("qt_pl"),
                                QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(m_toolkit.get());
        m_application = std::make_unique<QTranslator>();
        QVERIFY(m_application->load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm")));
        QCoreApplication::installTranslator(m_application.get());
    }
    FormLook::apply(*qApp);
}

void FormFitTest::formsFitTheFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("polish");
    QTest::addColumn<bool>("installed");

    struct Desktop
    {
        const char *name;
        const char *family;
        int points;
        const char *style;
        bool installed;
    };
    // The last stands in for the VNC fallback: its default font and the Windows style.
    const Desktop desktops[] = {
        {"DejaVu Sans 9", "DejaVu Sans", 9, "", true},
        {"Noto Sans 10", "Noto Sans", 10, "", true},
        {"Cantarell 11", "Cantarell", 11, "", true},
        {"VNC: DejaVu LGC Sans 12, Windows style", "DejaVu LGC Sans", 12, "Windows", false},
    };
    for (const Desktop &desktop : desktops) {
        for (bool polish : {false, true}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(desktop.name),
                                                                  polish ? "Polish" : "English")))
                << desktop.family << desktop.points << desktop.style << polish << desktop.installed;
        }
    }
}

void FormFitTest::formsFitTheFont()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(QString, style);
    QFETCH(bool, polish);
    QFETCH(bool, installed);

    if (installed)
        QVERIFY2(QFontDatabase().families().contains(family),
                 qPrintable(family + QStringLiteral(" is not installed")));

    ScratchDir dir;
    BoxRecorder boxes;
    // The forms as drawn, before the desktop's font is fitted to them.
    QMap<QString, QMap<QString, QRect>> drawn;
    for (const Form &form : forms()) {
        std::unique_ptr<QWidget> widget(form.make());
        drawn.insert(QLatin1String(form.name), geometries(widget.get()));
    }

    useDesktop(family, points, style, polish);
    const QFont font = QApplication::font();
    QCOMPARE(QFontInfo(font).family(), QFontInfo(QFont(family)).family());
    QVERIFY2(QFontInfo(font).pixelSize() >= FormLook::FloorPixels, qPrintable(font.toString()));

    QStringList problems;
    for (const Form &form : forms()) {
        std::unique_ptr<QWidget> widget(form.make());
        if (polish && qstrcmp(form.name, "Drukuj") == 0)
            QCOMPARE(widget->findChild<QPushButton *>("pushButton_CANCEL")->text(),
                     QStringLiteral("Anuluj"));
        problems << shownFormProblems(widget.get());
        if (widget->size() != form.size)
            problems << QStringLiteral("%1 is %2x%3")
                            .arg(QLatin1String(form.name))
                            .arg(widget->width())
                            .arg(widget->height());
        const QMap<QString, QRect> now = geometries(widget.get());
        const QMap<QString, QRect> before = drawn.value(QLatin1String(form.name));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (now.value(it.key()) != it.value())
                problems << QStringLiteral("%1 moved from %2 to %3")
                                .arg(it.key(), rectText(it.value()), rectText(now.value(it.key())));
    }
    QCOMPARE(boxes.titles(), QStringList());
    for (const QString &problem : qAsConst(problems))
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(),
             qPrintable(font.toString() + QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
}

// The form font keeps the desktop's family, is never larger than the desktop's font, keeps
// a desktop font that already fits, and never goes below the floor.
void FormFitTest::formFontRules_data()
{
    QTest::addColumn<QFont>("platform");
    QTest::addColumn<int>("expectedPixels");

    auto pixels = [](const char *family, int size) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(size);
        return font;
    };
    QTest::newRow("DejaVu Sans 12 px shrinks to 9") << pixels("DejaVu Sans", 12) << 9;
    QTest::newRow("Noto Sans 13 px shrinks to 9") << pixels("Noto Sans", 13) << 9;
    QTest::newRow("Cantarell 15 px shrinks to 10") << pixels("Cantarell", 15) << 10;
    QTest::newRow("Cantarell 10 px stays") << pixels("Cantarell", 10) << 10;
    QTest::newRow("DejaVu Sans 9 px stays") << pixels("DejaVu Sans", 9) << 9;
    QTest::newRow("a smaller desktop font stays") << pixels("DejaVu Sans", 8) << 8;
    QTest::newRow("a huge font stops at the floor") << pixels("DejaVu Sans", 40) << 9;
}

void FormFitTest::formFontRules()
{
    QFETCH(QFont, platform);
    QFETCH(int, expectedPixels);

    const QFont font = FormLook::formFont(platform);
    QCOMPARE(font.family(), platform.family());
    QCOMPARE(QFontInfo(font).pixelSize(), expectedPixels);
    QCOMPARE(font.weight(), platform.weight());
}

// The form font reaches the bold buttons through their window; they stay bold.
void FormFitTest::boldBottomButtonsStay()
{
    ScratchDir dir;
    BoxRecorder boxes;
    useDesktop(QStringLiteral("Noto Sans"), 10, QString(), false);
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int formPixels = QFontInfo(FormLook::current().font).pixelSize();
    QVERIFY(formPixels < QFontInfo(QApplication::font()).pixelSize());
    for (const char *name :
         {"pushButton_FIRST", "pushButton_PREV", "pushButton_NEXT", "pushButton_LAST",
          "pushButton_NEW", "pushButton_SAVE", "pushButton_DEL"}) {
        const QFont font = window.findChild<QPushButton *>(name)->font();
        QVERIFY2(font.bold(), name);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Sans"));
        QCOMPARE(QFontInfo(font).pixelSize(), formPixels);
    }
    QVERIFY(!window.findChild<QPushButton *>("pushButton_AUT_NOWY")->font().bold());
}

// The rooms the fitting allows each fixed caption are those the built forms give it: the
// distance from the caption's left edge to the field beside it (its own width where none
// is), the narrowest where a caption appears twice.
void FormFitTest::fixedCaptionRoomsMatchTheForms()
{
    ScratchDir dir;
    BoxRecorder boxes;
    QMap<QString, std::shared_ptr<QWidget>> built;
    for (const Form &form : forms())
        built.insert(QLatin1String(form.name), std::shared_ptr<QWidget>(form.make()));
    for (const FormLook::FixedCaption &caption : FormLook::fixedCaptions()) {
        QWidget *form = built.value(QLatin1String(caption.context)).get();
        QVERIFY2(form, caption.context);
        int room = -1;
        bool ownWidth = false;
        for (QLabel *label : form->findChildren<QLabel *>()) {
            if (label->text() != QLatin1String(caption.text))
                continue;
            // The field: the nearest sibling to the right on the same line.
            int fieldLeft = -1;
            for (QWidget *sibling : label->parentWidget()->findChildren<QWidget *>(
                     QString(), Qt::FindDirectChildrenOnly)) {
                if (sibling == label || qobject_cast<QLabel *>(sibling) ||
                    sibling->x() <= label->x())
                    continue;
                const QRect g = sibling->geometry();
                if (g.bottom() < label->geometry().top() || g.top() > label->geometry().bottom())
                    continue;
                if (fieldLeft < 0 || g.x() < fieldLeft)
                    fieldLeft = g.x();
            }
            // With no field beside it, its own width.
            const int here = fieldLeft >= 0 ? fieldLeft - label->x() : label->width();
            if (room < 0 || here < room) {
                room = here;
                ownWidth = fieldLeft < 0;
            }
        }
        QVERIFY2(room >= 0, caption.text);
        QCOMPARE(caption.room, room);
        // Its own width scales as a span of pixels, a distance to a field as a distance.
        QCOMPARE(caption.ownWidth, ownWidth);
    }
}

// "Record 1 of 00000" at 100,000 books: the boxes hold seven digits whole, at the smallest
// and the largest form size, with each desktop's font, and the form keeps its geometry.
void FormFitTest::positionAndCountShowWholeNumbers_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("formSize");
    for (const auto &desktop : {qMakePair(QStringLiteral("DejaVu Sans"), 9),
                                qMakePair(QStringLiteral("Noto Sans"), 10),
                                qMakePair(QStringLiteral("Cantarell"), 11)}) {
        for (int size : {100, 200})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3 %").arg(desktop.first).arg(desktop.second).arg(size)))
                << desktop.first << desktop.second << size;
    }
}

void FormFitTest::positionAndCountShowWholeNumbers()
{
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(int, formSize);
    ScratchDir dir;
    BoxRecorder boxes;
    useDesktop(family, points, QString(), false);
    Quillmere window;
    // A screen large enough for every size: the size itself is what is checked here.
    FormLook::setAvailableArea(QSize(4000, 3000));
    const FormLook::Look look = FormLook::choose(formSize, QApplication::font(), FormLook::availableArea());
    QCOMPARE(look.factor, formSize / 100.0);
    FormLook::applyLook(&window, look);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(1037, 673) * look.factor);
    auto *position = window.findChild<QLineEdit *>("lineEdit__RecNo");
    auto *count = window.findChild<QLineEdit *>("lineEdit_RecCount");
    QVERIFY(position && count);
    // Side by side on their line, clear of the buttons under them.
    QVERIFY(position->geometry().right() < window.findChild<QLabel *>("label_5")->geometry().left());
    QVERIFY(window.findChild<QLabel *>("label_5")->x() < count->x());
    QVERIFY(count->geometry().bottom() < window.findChild<QWidget *>("pushButton_FIRST")->geometry().top());
    for (const QString &number : {QStringLiteral("100000"), QStringLiteral("1234567"), QStringLiteral("9999999")}) {
        for (QLineEdit *box : {position, count}) {
            box->setText(number);
            const int width = QFontMetrics(box->font()).horizontalAdvance(number);
            QVERIFY2(width <= lineEditContents(box).width() - 4, // the cursor's margin on each side
                     qPrintable(QStringLiteral("%1: %2 needs %3 px, has %4")
                                    .arg(box->objectName(), number).arg(width)
                                    .arg(lineEditContents(box).width())));
            QCOMPARE(box->cursorPosition(), number.size());
        }
    }
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(FormFitTest)
#include "tst_formfit.moc"
