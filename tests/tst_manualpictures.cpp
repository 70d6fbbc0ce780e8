// The manual's pictures show the forms as a desktop shows them: the picture maker the build
// runs draws each form whole, and every caption in a picture is drawn as the form's own label
// draws it on that desktop, in the form's font, no wider and no narrower, in both languages.

#include "formchecks.h"
#include "testsupport.h"

#include "forms/about/about.h"
#include "forms/common/formlook.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"
#include "forms/settings/settingsdialog.h"
#include "manual/picturescreen.h"

#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include <functional>
#include <memory>

namespace {

// Where an image differs from its background (the colour most of `area` has): the text
// drawn there, relative to the area.
QRect inkBounds(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    QRect bounds;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int difference = qMax(qAbs(qRed(pixel) - qRed(background)),
                                        qMax(qAbs(qGreen(pixel) - qGreen(background)),
                                             qAbs(qBlue(pixel) - qBlue(background))));
            if (difference > 96)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds.translated(-area.topLeft());
}

struct Picture
{
    const char *name;
    int page; // the main window's tab page, -1 for the other forms
    std::function<QWidget *()> make;
};

QList<Picture> pictures()
{
    return {
        {"main-description", 0, [] { return new Quillmere; }},
        {"main-info", 1, [] { return new Quillmere; }},
        {"main-librarian", 2, [] { return new Quillmere; }},
        {"search", -1, [] { return new Wyszukaj; }},
        {"print", -1, [] { return new Drukuj(nullptr, Qt::WindowFlags(), 1); }},
        {"about", -1, [] { return new About; }},
        {"settings", -1, [] { return new SettingsDialog; }},
    };
}

} // namespace

class ManualPicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void captionsAsTheFormDrawsThem_data();
    void captionsAsTheFormDrawsThem();

private:
    void useLanguage(const QString &language);

    std::unique_ptr<ScratchDir> m_dir;
    QFont m_defaultFont;
    std::unique_ptr<QTranslator> m_toolkit;
    std::unique_ptr<QTranslator> m_application;
};

void ManualPicturesTest::initTestCase()
{
    m_dir = std::make_unique<ScratchDir>();
    m_defaultFont = QApplication::font();
    // Drawn as the build draws them.
    for (const char *language : {"en", "pl"}) {
        QProcess maker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("QUILLMERE_SCREEN_AREA"));
        maker.setProcessEnvironment(environment);
        maker.start(QStringLiteral(QUILLMERE_MANUAL_PICTURES),
                    {m_dir->filePath(QLatin1String(language)), QLatin1String(language),
                     QStringLiteral(QUILLMERE_BUILD_DIR)});
        QVERIFY(maker.waitForFinished(120000));
        QVERIFY2(maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0,
                 maker.readAllStandardError().constData());
    }
    Fixture::createCatalogue();
}

void ManualPicturesTest::cleanup()
{
    for (QTranslator *translator : {m_application.get(), m_toolkit.get()})
        if (translator)
            QCoreApplication::removeTranslator(translator);
    m_application.reset();
    m_toolkit.reset();
    FormLook::setAvailableArea(QSize());
    QApplication::setFont(m_defaultFont);
    FormLook::apply(*qApp, 100);
}

// The translators the picture maker installs for a language.
void ManualPicturesTest::useLanguage(const QString &language)
{
    m_toolkit = std::make_unique<QTranslator>();
    m_application = std::make_unique<QTranslator>();
    m_toolkit->load(QStringLiteral("qt_") + language, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    QVERIFY(m_application->load(QStringLiteral("quillmere_") + language, QStringLiteral(QUILLMERE_BUILD_DIR)));
    QCoreApplication::installTranslator(m_toolkit.get());
    QCoreApplication::installTranslator(m_application.get());
}

void ManualPicturesTest::captionsAsTheFormDrawsThem_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("picture");
    for (const char *language : {"en", "pl"}) {
        const QList<Picture> all = pictures();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(language), QLatin1String(all.at(i).name))))
                << QString::fromLatin1(language) << i;
    }
}

void ManualPicturesTest::captionsAsTheFormDrawsThem()
{
    QFETCH(QString, language);
    QFETCH(int, picture);
    const Picture wanted = pictures().at(picture);
    BoxRecorder boxes;
    useLanguage(language);
    PictureScreen::use(*qApp);

    const QImage image(m_dir->filePath(QStringLiteral("%1/%2.png").arg(language, QLatin1String(wanted.name))));
    QVERIFY(!image.isNull());
    std::unique_ptr<QWidget> form(wanted.make());
    if (wanted.page >= 0)
        form->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(wanted.page);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The whole form, at the size the desktop shows it.
    QCOMPARE(image.size(), form->size());
    // Every text of a fixed form whole on that desktop (the others are laid out).
    if (FormLook::isFixedForm(form.get())) {
        const QStringList problems = formProblems(form.get());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Each caption of the picture against the same text drawn alone by a label in the font
    // the form shows on the desktop.
    const QFont font = FormLook::isFixedForm(form.get()) ? FormLook::current().font : PictureScreen::desktopFont();
    QStringList different;
    int captions = 0;
    for (QLabel *label : form->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(form.get()) || label->text().isEmpty() || label->wordWrap() ||
            label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()) ||
            !isFormWidget(label))
            continue;
        QLabel alone(label->text());
        QFont own = font;
        const QVariant scale = label->property(FormLook::TextScaleProperty);
        if (scale.isValid())
            own.setPixelSize(qRound(QFontInfo(font).pixelSize() * scale.toReal()));
        alone.setFont(own);
        alone.setAlignment(label->alignment());
        alone.setIndent(label->indent());
        alone.setMargin(label->margin());
        alone.setPalette(label->palette());
        alone.setStyleSheet(label->styleSheet()); // a caption with a font of its own
        alone.setBuddy(label->buddy()); // its mnemonic drawn as a mnemonic
        alone.resize(label->size());
        const QImage drawn = alone.grab().toImage();
        const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                               alone.sizeHint(), label->rect())
                               .intersected(label->rect());
        const QRect inPicture(label->mapTo(form.get(), text.topLeft()), text.size());
        const QRect expected = inkBounds(drawn, text);
        const QRect seen = inkBounds(image, inPicture);
        ++captions;
        if (qAbs(expected.left() - seen.left()) > 1 || qAbs(expected.right() - seen.right()) > 1 ||
            qAbs(expected.height() - seen.height()) > 1)
            different << QStringLiteral("%1 \"%2\": drawn alone %3, in the picture %4")
                             .arg(label->objectName(), label->text(), rectText(expected), rectText(seen));
    }
    QVERIFY(captions > 0);
    QVERIFY2(different.isEmpty(), qPrintable(different.join(QLatin1Char('\n'))));
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(ManualPicturesTest)
#include "tst_manualpictures.moc"
