// The About box: its form and texts, and opening it from the main window.

#include "testsupport.h"

#include "forms/about/about.h"
#include "forms/common/formlook.h"
#include "core/settings/maker.h"
#include "forms/mainwindow/quillmere.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

QList<About *> aboutBoxes()
{
    QList<About *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<About *>(widget))
            boxes << box;
    }
    return boxes;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void form_data();
    void form();
    void dialog();
    void webAddressIsPlainText();
    void textsGoThroughTranslator();
    void okCloses();
    void twoBoxesFromMainWindow();
    void nameGrowsWithTheForm_data();
    void nameGrowsWithTheForm();

private:
    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void TestAbout::init()
{
    m_dir.reset(new ScratchDir);
    m_boxes.reset(new BoxRecorder);
}

void TestAbout::cleanup()
{
    for (About *box : aboutBoxes())
        delete box;
    const QStringList titles = m_boxes->titles();
    m_boxes.reset();
    m_dir.reset();
    QCOMPARE(titles, QStringList());
}

void TestAbout::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    QTest::newRow("label") << "label"
                           << "QLabel" << QRect(160, 12, 225, 33) << "Quillmere";
    QTest::newRow("label_2") << "label_2"
                             << "QLabel" << QRect(160, 52, 217, 16) << Maker::copyrightLine();
    QTest::newRow("label_4") << "label_4"
                             << "QLabel" << QRect(160, 72, 94, 16) << Maker::webAddress();
    QTest::newRow("label_3")
        << "label_3"
        << "QLabel" << QRect(160, 88, 285, 45)
        << "This program uses Qt 5 Library licensed under terms of GNU LGPL 2.1 License";
    // The manual says About shows the version.
    QTest::newRow("label_version") << "label_version"
                                   << "QLabel" << QRect(160, 136, 285, 16) << "Version 1.0";
    QTest::newRow("pushButton_OK") << "pushButton_OK"
                                   << "QPushButton" << QRect(236, 224, 75, 23) << "OK";
}

void TestAbout::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    About box;
    QWidget *widget = box.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->metaObject()->className(), qPrintable(className));
    QCOMPARE(widget->parentWidget(), &box);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->property("text").toString(), text);
    QVERIFY(!text.isEmpty());
}

void TestAbout::dialog()
{
    About box;
    QCOMPARE(box.objectName(), QStringLiteral("About"));
    QCOMPARE(box.metaObject()->className(), "About");
    QCOMPARE(box.windowTitle(), QStringLiteral("QMR - About"));
    QCOMPARE(box.size(), QSize(488, 277));
    QVERIFY(!box.layout());
    QCOMPARE(box.findChildren<QWidget *>().size(), 7);

    // The program's icon fills the left of the box, beside the texts, at any size.
    auto *icon = box.findChild<QLabel *>("label_Icon");
    QVERIFY(icon);
    QCOMPARE(icon->geometry(), QRect(20, 16, 120, 120));
    QVERIFY(icon->geometry().right() < box.findChild<QLabel *>("label")->x());
    const QPixmap drawn = icon->pixmap(Qt::ReturnByValue);
    QVERIFY(!drawn.isNull());
    QVERIFY(drawn.width() >= 2 * icon->width());
    QVERIFY(icon->hasScaledContents());

    auto *name = box.findChild<QLabel *>("label");
    QCOMPARE(name->styleSheet(), QStringLiteral("color: rgb(255, 170, 0);"));
    // The style sheet colours the name orange.
    box.ensurePolished();
    name->ensurePolished();
    QCOMPARE(name->palette().color(QPalette::WindowText), QColor(255, 170, 0));

    QVERIFY(box.findChild<QLabel *>("label_3")->wordWrap());
    for (const char *label : {"label", "label_2", "label_4", "label_version"})
        QVERIFY2(!box.findChild<QLabel *>(label)->wordWrap(), label);
}

void TestAbout::webAddressIsPlainText()
{
    About box;
    auto *address = box.findChild<QLabel *>("label_4");
    QCOMPARE(address->textFormat(), Qt::PlainText);
    QVERIFY(!address->openExternalLinks());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy activated(address, &QLabel::linkActivated);
    QTest::mouseClick(address, Qt::LeftButton, Qt::NoModifier, QPoint(10, address->height() / 2));
    QCOMPARE(activated.count(), 0);
}

void TestAbout::textsGoThroughTranslator()
{
    MarkingTranslator translator("About", QStringLiteral("[A]"));
    MarkingTranslator otherContext("Drukuj", QStringLiteral("[D]"));
    QApplication::installTranslator(&otherContext);
    QApplication::installTranslator(&translator);
    {
        About box;
        QCOMPARE(box.windowTitle(), QStringLiteral("[A]QMR - About"));
        QCOMPARE(box.findChild<QLabel *>("label")->text(), QStringLiteral("[A]Quillmere"));
        QCOMPARE(box.findChild<QLabel *>("label_2")->text(), "[A]" + Maker::copyrightLine());
        QCOMPARE(box.findChild<QLabel *>("label_4")->text(), "[A]" + Maker::webAddress());
        QCOMPARE(box.findChild<QLabel *>("label_3")->text(),
                 QStringLiteral("[A]This program uses Qt 5 Library licensed under terms of GNU "
                                "LGPL 2.1 License"));
        QCOMPARE(box.findChild<QLabel *>("label_version")->text(), QStringLiteral("[A]Version 1.0"));
        QCOMPARE(box.findChild<QPushButton *>("pushButton_OK")->text(), QStringLiteral("[A]OK"));
    }
    QApplication::removeTranslator(&translator);
    QApplication::removeTranslator(&otherContext);
}

void TestAbout::okCloses()
{
    About box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(!box.isModal());
    QTest::mouseClick(box.findChild<QPushButton *>("pushButton_OK"), Qt::LeftButton);
    QVERIFY(!box.isVisible());
}

void TestAbout::twoBoxesFromMainWindow()
{
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Pan Tadeusz"), 1);
    Fixture::addBook(QStringLiteral("Lalka"), 2);
    Quillmere window;
    window.show();
    QAction *about = window.findChild<QAction *>("actionO_programie");
    about->trigger();
    about->trigger();

    const QList<About *> boxes = aboutBoxes();
    QCOMPARE(boxes.size(), 2);
    for (About *box : boxes) {
        QVERIFY(box->isVisible());
        QVERIFY(!box->parent());
        QVERIFY(!box->isModal());
    }
    QVERIFY(!QApplication::activeModalWidget());

    // The main window still takes input while the boxes are open.
    QTest::mouseClick(window.findChild<QPushButton *>("pushButton_NEXT"), Qt::LeftButton);
    QCOMPARE(window.currentRecordId(), 2);

    // Each closes on its own, and a closed box is destroyed.
    QPointer<About> first = boxes[0];
    QPointer<About> second = boxes[1];
    QTest::mouseClick(first->findChild<QPushButton *>("pushButton_OK"), Qt::LeftButton);
    QTRY_VERIFY(first.isNull());
    QVERIFY(!second.isNull());
    QVERIFY(second->isVisible());
}

// The name twice as large as the other texts, as drawn and at every form size.
void TestAbout::nameGrowsWithTheForm_data()
{
    QTest::addColumn<int>("formSize"); // 0: as drawn, without the form size
    QTest::newRow("as drawn") << 0;
    QTest::newRow("100 %") << 100;
    QTest::newRow("200 %") << 200;
}

void TestAbout::nameGrowsWithTheForm()
{
    QFETCH(int, formSize);
    About box;
    if (formSize) {
        FormLook::setAvailableArea(QSize(4000, 3000));
        FormLook::applyLook(&box, FormLook::choose(formSize, QApplication::font(), FormLook::availableArea()));
        FormLook::setAvailableArea(QSize());
    }
    const int text = QFontInfo(box.findChild<QLabel *>("label_2")->font()).pixelSize();
    if (formSize)
        QCOMPARE(text, QFontInfo(FormLook::choose(formSize, QApplication::font(), QSize(4000, 3000)).font).pixelSize());
    QCOMPARE(QFontInfo(box.findChild<QLabel *>("label")->font()).pixelSize(), 2 * text);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
