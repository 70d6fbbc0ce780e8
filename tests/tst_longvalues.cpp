// Values of any stored length (another program or an import can store megabytes without a
// blank): the window opens and moves past them, each field shows its value within its frame,
// the whole opens on demand, and Save writes the value back unchanged.

#include "forms/common/longvalues.h"
#include "recordformtest.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

using namespace RecordForm;

class LongValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void windowOpensAndMovesPastLongValues();
    void aLongValueOpensWhole();
    void startsAreCutBetweenCharacters_data();
    void startsAreCutBetweenCharacters();
};

namespace {

QString longWord(int characters, QChar letter)
{
    return QString(characters, letter);
}

} // namespace

void LongValuesTest::windowOpensAndMovesPastLongValues()
{
    ScratchDir dir;
    BoxRecorder boxes;
    const QString description = longWord(5 * 1024 * 1024, QLatin1Char('d'));
    const QString title = longWord(1024 * 1024, QLatin1Char('t'));
    Fixture::createCatalogue();
    // The first book is the one the window opens on.
    Fixture::addBook({{QStringLiteral("tytul"), QStringLiteral("Long description")},
                      {QStringLiteral("opis"), description}}, 1);
    Fixture::addBook({{QStringLiteral("tytul"), title}, {QStringLiteral("opis"), QStringLiteral("short")}}, 2);
    Fixture::addBook(QStringLiteral("Short"), 3);

    QElapsedTimer timer;
    timer.start();
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    qInfo("opened on the 5 MB description in %lld ms", timer.restart());
    QTextEdit *text = RecordForm::description(window);
    QCOMPARE(lineEdit(window, "lineEdit_Tytul")->text(), QStringLiteral("Long description"));
    QCOMPARE(text->toPlainText().size(), LongValues::ShownTextCharacters);
    QVERIFY(description.startsWith(text->toPlainText()));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toolTip(), LongValues::note(description.size()));
    QCOMPARE(text->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Save with another field changed: the description is stored as it was.
    lineEdit(window, "lineEdit_Gatunek")->setText(QStringLiteral("Poezja"));
    click(window, "pushButton_SAVE");
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(Fixture::book(1).value("gatunek"), QStringLiteral("Poezja"));
    QVERIFY(Fixture::book(1).value("opis") == description);

    timer.restart();
    click(window, "pushButton_NEXT");
    QCOMPARE(recNo(window), QStringLiteral("2"));
    qInfo("moved to the 1 MB title in %lld ms", timer.restart());
    QLineEdit *titleEdit = lineEdit(window, "lineEdit_Tytul");
    QCOMPARE(titleEdit->text().size(), LongValues::ShownLineCharacters);
    QVERIFY(title.startsWith(titleEdit->text()));
    QVERIFY(titleEdit->isReadOnly());
    QCOMPARE(titleEdit->toolTip(), LongValues::note(title.size()));
    QVERIFY(!text->isReadOnly());
    QCOMPARE(text->toPlainText(), QStringLiteral("short"));
    lineEdit(window, "lineEdit_Gatunek")->setText(QStringLiteral("Proza"));
    click(window, "pushButton_SAVE");
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(Fixture::book(2).value("gatunek"), QStringLiteral("Proza"));
    QVERIFY(Fixture::book(2).value("tytul") == title);

    // A book of ordinary values: every field can be typed in again.
    click(window, "pushButton_NEXT");
    QCOMPARE(recNo(window), QStringLiteral("3"));
    qInfo("moved past it in %lld ms", timer.restart());
    QCOMPARE(titleEdit->text(), QStringLiteral("Short"));
    QVERIFY(!titleEdit->isReadOnly());
    QCOMPARE(titleEdit->toolTip(), QString());

    // Back on the long title, a new entry clears it and takes what is typed.
    click(window, "pushButton_PREV");
    QVERIFY(titleEdit->isReadOnly());
    click(window, "pushButton_NEW");
    QCOMPARE(titleEdit->text(), QString());
    QVERIFY(!titleEdit->isReadOnly());
    QCOMPARE(boxes.titles(), QStringList());
}

void LongValuesTest::aLongValueOpensWhole()
{
    ScratchDir dir;
    BoxRecorder boxes;
    const QString title = longWord(LongValues::LineCharacters + 10, QLatin1Char('w')) + QStringLiteral("END");
    Fixture::createCatalogue();
    Fixture::addBook(title, 1);
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit *titleEdit = lineEdit(window, "lineEdit_Tytul");
    QVERIFY(!titleEdit->text().endsWith(QLatin1String("END")));
    QTest::mouseDClick(titleEdit, Qt::LeftButton);
    auto *dialog = window.findChild<QDialog *>(QStringLiteral("wholeValueDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Whole value"));
    auto *whole = dialog->findChild<QPlainTextEdit *>(QStringLiteral("wholeValue"));
    QCOMPARE(whole->toPlainText(), title);
    QVERIFY(whole->isReadOnly());
    QCOMPARE(whole->wordWrapMode(), QTextOption::WrapAnywhere);
    dialog->close();
    QCOMPARE(Fixture::book(1).value("tytul"), title);
}

void LongValuesTest::startsAreCutBetweenCharacters_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("start");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x9A"); // two UTF-16 units
    QTest::newRow("short stays whole") << QStringLiteral("abc") << 5 << QStringLiteral("abc");
    QTest::newRow("cut") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
    QTest::newRow("not inside a pair") << (QStringLiteral("abc") + emoji) << 4 << QStringLiteral("abc");
    QTest::newRow("after a pair") << (QStringLiteral("ab") + emoji + QStringLiteral("z")) << 4
                                  << (QStringLiteral("ab") + emoji);
}

void LongValuesTest::startsAreCutBetweenCharacters()
{
    QFETCH(QString, value);
    QFETCH(int, most);
    QFETCH(QString, start);
    QCOMPARE(LongValues::start(value, most), start);
}

QTEST_MAIN(LongValuesTest)
#include "tst_longvalues.moc"
