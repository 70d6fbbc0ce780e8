// The Collection page of the main window, driven as a user does: keys and clicks into
// series, volume, shelf, status, the rating's stars and the wanted box, Save, then the
// rows in the file; Undo takes the Save back; another program's change to the same field
// asks; series and shelf complete from the values already used; the page in Polish.

#include "recordformtest.h"

#include "core/model/loandate.h"
#include "forms/common/ratingstars.h"
#include "forms/common/translators.h"

#include <QCheckBox>
#include <QCompleter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTranslator>

#include <memory>

using namespace RecordForm;

namespace {

const QDate Today(2026, 12, 18);

// The book's row of collection fields as "seria|tom|polka|status|ocena|chciane|dodano", or
// "none".
QString stored(qint64 id)
{
    const QList<QVariantList> rows = Fixture::rows(
        QStringLiteral("SELECT seria, tom, polka, status, ocena, chciane, dodano FROM qmrk WHERE id = ?"),
        {id});
    if (rows.isEmpty())
        return QStringLiteral("none");
    QStringList cells;
    for (const QVariant &value : rows.first())
        cells << (value.isNull() ? QStringLiteral("NULL") : value.toString());
    return cells.join(QLatin1Char('|'));
}

template <typename T> T *child(const QWidget &w, const char *name)
{
    auto *found = w.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QAction *action(const QWidget &w, const char *name)
{
    return child<QAction>(w, name);
}

// What the page shows, in the order of the fields.
QString shown(const Quillmere &w)
{
    return QStringList{child<QLineEdit>(w, "lineEdit_Seria")->text(),
                       child<QLineEdit>(w, "lineEdit_Tom")->text(),
                       child<QLineEdit>(w, "lineEdit_Polka")->text(),
                       child<QComboBox>(w, "comboBox_Status")->currentText(),
                       QString::number(child<RatingStars>(w, "ratingStars_Ocena")->value()),
                       child<QCheckBox>(w, "checkBox_Chciane")->isChecked() ? "wanted" : "owned",
                       child<QLineEdit>(w, "lineEdit_Dodano")->text()}
        .join(QLatin1Char('|'));
}

// Types the text key by key; letters beyond ASCII come as a key with that text, as an
// input method gives them.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

void openPage(Quillmere &w)
{
    auto *tabs = child<QTabWidget>(w, "tabWidget");
    tabs->setCurrentWidget(child<QWidget>(w, "TAB_KOLEKCJA"));
}

QStringList completions(const Quillmere &w, const char *edit)
{
    QCompleter *completer = child<QLineEdit>(w, edit)->completer();
    if (!completer)
        return {QStringLiteral("<no completer>")};
    QStringList texts;
    for (int row = 0; row < completer->model()->rowCount(); ++row)
        texts << completer->model()->index(row, 0).data().toString();
    return texts;
}

} // namespace

class TestCollectionTab : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoanDate::setToday(Today); }
    void cleanup() { LoanDate::setToday(QDate()); }

    void starsFromKeysAndClicks_data();
    void starsFromKeysAndClicks();
    void starsShowTheRating_data();
    void starsShowTheRating();
    void pageIsSavedAndUndone();
    void newBookShowsItsDateAdded();
    void otherProgramsChangeToTheSameFieldAsks_data();
    void otherProgramsChangeToTheSameFieldAsks();
    void seriesAndShelfComplete();
    void pageInPolish();
};

void TestCollectionTab::starsFromKeysAndClicks_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("input"); // keys by name, "click N" clicks the Nth star
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("edits"); // how many times the user changed it

    QTest::newRow("digit") << 0 << "4" << 4 << 1;
    QTest::newRow("digit zero clears") << 3 << "0" << 0 << 1;
    QTest::newRow("digits above five do nothing") << 2 << "7 9" << 2 << 0;
    QTest::newRow("right and left") << 0 << "Right Right Right Left" << 2 << 4;
    QTest::newRow("up and down") << 1 << "Up Down Down" << 0 << 3;
    QTest::newRow("no more than five") << 4 << "Right Right Right" << 5 << 1;
    QTest::newRow("no less than none") << 1 << "Left Left" << 0 << 1;
    QTest::newRow("home and end") << 3 << "End Home" << 0 << 2;
    QTest::newRow("space goes round") << 4 << "Space Space Space" << 1 << 3;
    QTest::newRow("click a star") << 0 << "click 3" << 3 << 1;
    QTest::newRow("click the star it is at clears") << 3 << "click 3" << 0 << 1;
    QTest::newRow("click the first") << 5 << "click 1" << 1 << 1;
}

void TestCollectionTab::starsFromKeysAndClicks()
{
    QFETCH(int, start);
    QFETCH(QString, input);
    QFETCH(int, value);
    QFETCH(int, edits);
    RatingStars stars;
    stars.resize(stars.sizeHint());
    stars.setValue(start);
    stars.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stars));
    QSignalSpy edited(&stars, &RatingStars::edited);
    const QStringList steps = input.split(QLatin1Char(' '));
    for (int i = 0; i < steps.size(); ++i) {
        const QString &step = steps[i];
        if (step == QLatin1String("click")) {
            const int star = steps.value(++i).toInt();
            const qreal width = (stars.width() - 4) / qreal(RatingStars::Highest);
            QTest::mouseClick(&stars, Qt::LeftButton, {},
                              QPoint(int(2 + (star - 0.5) * width), stars.height() / 2));
        } else if (step.size() == 1 && step[0].isDigit()) {
            QTest::keyClick(&stars, Qt::Key(Qt::Key_0 + step.toInt()));
        } else {
            const QMap<QString, Qt::Key> keys{{"Right", Qt::Key_Right}, {"Left", Qt::Key_Left},
                                              {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
                                              {"Home", Qt::Key_Home},   {"End", Qt::Key_End},
                                              {"Space", Qt::Key_Space}};
            QVERIFY2(keys.contains(step), qPrintable(step));
            QTest::keyClick(&stars, keys.value(step));
        }
    }
    QCOMPARE(stars.value(), value);
    QCOMPARE(edited.count(), edits);
}

void TestCollectionTab::starsShowTheRating_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("none") << 0;
    QTest::newRow("two") << 2;
    QTest::newRow("five") << 5;
}

// The stars up to the rating are filled, the rest show only their outline.
void TestCollectionTab::starsShowTheRating()
{
    QFETCH(int, value);
    RatingStars stars;
    stars.resize(stars.sizeHint());
    stars.setValue(value);
    const QImage image = stars.grab().toImage();
    const QColor filled = stars.palette().color(QPalette::Highlight);
    const QColor empty = stars.palette().color(QPalette::Window);
    const qreal step = (stars.width() - 4) / qreal(RatingStars::Highest);
    QString shownStars;
    for (int star = 0; star < RatingStars::Highest; ++star) {
        const QPoint centre(int(2 + (star + 0.5) * step), stars.height() / 2 + 1);
        const QColor pixel = image.pixelColor(centre);
        shownStars += pixel == filled ? QLatin1Char('*') : pixel == empty ? QLatin1Char('.') : QLatin1Char('?');
    }
    QCOMPARE(shownStars, QString(value, QLatin1Char('*')) + QString(5 - value, QLatin1Char('.')));
}

void TestCollectionTab::pageIsSavedAndUndone()
{
    ScratchDir dir;
    BoxRecorder boxes;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Krew elfów"), 1);
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, dodano) VALUES (1, '2025-05-06')"));
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    openPage(w);
    QCOMPARE(shown(w), QStringLiteral("|||Not read|0|owned|2025-05-06"));
    QVERIFY(child<QLineEdit>(w, "lineEdit_Dodano")->isReadOnly());

    typeText(child<QLineEdit>(w, "lineEdit_Seria"), QString::fromUtf8("Wiedźmin"));
    QTest::keyClicks(child<QLineEdit>(w, "lineEdit_Tom"), QStringLiteral("0.5"));
    typeText(child<QLineEdit>(w, "lineEdit_Polka"), QString::fromUtf8("Regał B03"));
    auto *status = child<QComboBox>(w, "comboBox_Status");
    status->setFocus();
    QTest::keyClick(status, Qt::Key_Down);
    QTest::keyClick(status, Qt::Key_Down);
    auto *stars = child<RatingStars>(w, "ratingStars_Ocena");
    stars->setFocus();
    QTest::keyClick(stars, Qt::Key_4);
    auto *wanted = child<QCheckBox>(w, "checkBox_Chciane");
    wanted->setFocus();
    QTest::keyClick(wanted, Qt::Key_Space);
    QCOMPARE(shown(w), QString::fromUtf8("Wiedźmin|0.5|Regał B03|Read|4|wanted|2025-05-06"));

    click(w, QStringLiteral("pushButton_SAVE"));
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(stored(1), QString::fromUtf8("Wiedźmin|0.5|Regał B03|2|4|1|2025-05-06"));
    // The title was not touched.
    QCOMPARE(Fixture::book(1).value(QStringLiteral("tytul")), QString::fromUtf8("Krew elfów"));

    // One step, which takes every field back.
    QCOMPARE(action(w, "actionUndo")->text(), QString::fromUtf8("&Undo Save «Krew elfów»"));
    action(w, "actionUndo")->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(stored(1), QStringLiteral("NULL|NULL|NULL|NULL|NULL|NULL|2025-05-06"));
    QCOMPARE(shown(w), QStringLiteral("|||Not read|0|owned|2025-05-06"));
    action(w, "actionRedo")->trigger();
    QCOMPARE(stored(1), QString::fromUtf8("Wiedźmin|0.5|Regał B03|2|4|1|2025-05-06"));
    QCOMPARE(shown(w), QString::fromUtf8("Wiedźmin|0.5|Regał B03|Read|4|wanted|2025-05-06"));
}

void TestCollectionTab::newBookShowsItsDateAdded()
{
    ScratchDir dir;
    BoxRecorder boxes;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("first"), 1);
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, seria, ocena) VALUES (1, 'Cykl', 2)"));
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    openPage(w);
    click(w, QStringLiteral("pushButton_NEW"));
    // The new entry's page is blank.
    QCOMPARE(shown(w), QStringLiteral("|||Not read|0|owned|"));
    QTest::keyClicks(lineEdit(w, QStringLiteral("lineEdit_Tytul")), QStringLiteral("second"));
    QTest::keyClicks(child<QLineEdit>(w, "lineEdit_Tom"), QStringLiteral("2"));
    click(w, QStringLiteral("pushButton_SAVE"));
    QCOMPARE(boxes.titles(), QStringList());
    const qint64 id = Fixture::value(QStringLiteral("SELECT id FROM qmrmain WHERE tytul = 'second'")).toLongLong();
    QCOMPARE(stored(id), QStringLiteral("NULL|2|NULL|NULL|NULL|NULL|2026-12-18"));
    QCOMPARE(shown(w), QStringLiteral("|2||Not read|0|owned|2026-12-18"));
    QCOMPARE(stored(1), QStringLiteral("Cykl|NULL|NULL|NULL|2|NULL|NULL"));
}

void TestCollectionTab::otherProgramsChangeToTheSameFieldAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("keep mine") << 0 << "Cykl|NULL|B2|2|NULL|NULL|NULL" << "Cykl||B2|Read|0|owned|";
    QTest::newRow("take theirs") << 1 << "Cykl|NULL|B2|3|NULL|NULL|NULL" << "Cykl||B2|Abandoned|0|owned|";
}

// The user sets the status and the shelf; another program meanwhile set the status to
// something else (asked about) and the series (kept without a question).
void TestCollectionTab::otherProgramsChangeToTheSameFieldAsks()
{
    QFETCH(int, answer);
    QFETCH(QString, after);
    QFETCH(QString, shownAfter);
    ScratchDir dir;
    BoxRecorder boxes;
    QuestionRecorder questions;
    questions.answers = {answer};
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("T"), 1);
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, status) VALUES (1, 1)"));
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    openPage(w);
    auto *status = child<QComboBox>(w, "comboBox_Status");
    status->setFocus();
    QTest::keyClick(status, Qt::Key_Down);
    QTest::keyClicks(child<QLineEdit>(w, "lineEdit_Polka"), QStringLiteral("B2"));
    Fixture::exec(QStringLiteral("UPDATE qmrk SET status = 3, seria = 'Cykl' WHERE id = 1"));

    click(w, QStringLiteral("pushButton_SAVE"));
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(questions.questions.size(), 1);
    const RecordedQuestion &q = questions.questions.first();
    QCOMPARE(q.title, QStringLiteral("Book changed elsewhere"));
    QCOMPARE(q.text, QString::fromUtf8(
                         "Another program changed “T” in the catalogue after you opened it here.\n\n"
                         "Reading status: yours «Read», stored «Abandoned»\n\n"
                         "Keep your version, or take the one stored now? Anything else you changed "
                         "is stored either way."));
    QCOMPARE(q.answers, (QStringList{"Keep my version", "Take the stored one"}));
    QCOMPARE(stored(1), after);
    QCOMPARE(shown(w), shownAfter);
}

// Each spelling once, as most books have it, whatever the letter case; read again once the
// catalogue changed.
void TestCollectionTab::seriesAndShelfComplete()
{
    ScratchDir dir;
    BoxRecorder boxes;
    Fixture::createCatalogue();
    for (qint64 id = 1; id <= 5; ++id)
        Fixture::addBook(QStringLiteral("book %1").arg(id), id);
    Fixture::exec(QString::fromUtf8(
        "INSERT INTO qmrk (id, seria, polka) VALUES (1, 'Wiedźmin', 'regał b03'), "
        "(2, 'wiedźmin', 'Regał B03'), (3, 'Wiedźmin', 'Regał B03'), (4, 'Diuna', ' '), "
        "(5, NULL, 'A1')"));
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    openPage(w);
    QCOMPARE(completions(w, "lineEdit_Seria"), (QStringList{"Diuna", QString::fromUtf8("Wiedźmin")}));
    QCOMPARE(completions(w, "lineEdit_Polka"), (QStringList{"A1", QString::fromUtf8("Regał B03")}));
    QCOMPARE(child<QLineEdit>(w, "lineEdit_Seria")->completer()->caseSensitivity(), Qt::CaseInsensitive);

    // Typing offers them; the list is not read again per key.
    auto *series = child<QLineEdit>(w, "lineEdit_Seria");
    series->setFocus();
    QCOMPARE(series->text(), QString::fromUtf8("Wiedźmin"));
    series->selectAll();
    QTest::keyClicks(series, QStringLiteral("wie"));
    QCOMPARE(series->completer()->completionPrefix(), QStringLiteral("wie"));
    QStringList offered;
    for (int row = 0; row < series->completer()->completionCount(); ++row) {
        series->completer()->setCurrentRow(row);
        offered << series->completer()->currentCompletion();
    }
    QCOMPARE(offered, QStringList{QString::fromUtf8("Wiedźmin")});
    series->selectAll();
    QTest::keyClicks(series, QStringLiteral("Hobbit"));
    click(w, QStringLiteral("pushButton_SAVE"));
    click(w, QStringLiteral("pushButton_NEXT"));
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(completions(w, "lineEdit_Seria"),
             (QStringList{"Diuna", "Hobbit", QString::fromUtf8("Wiedźmin")}));
}

void TestCollectionTab::pageInPolish()
{
    ScratchDir dir;
    BoxRecorder boxes;
    QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm"),
                        QStringLiteral("quillmere_pl.qm")));
    QTranslator toolkit;
    QTranslator application;
    installTranslators(*qApp, toolkit, application, QStringLiteral("pl_PL"));
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("T"), 1);
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, status, ocena, chciane) VALUES (1, 3, 5, 1)"));
    {
        Quillmere w;
        w.show();
        auto *tabs = child<QTabWidget>(w, "tabWidget");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles.last(), QStringLiteral("Kolekcja"));
        QCOMPARE(tabs->count(), 4);
        QStringList labels;
        for (const char *name : {"label_Seria", "label_Tom", "label_Polka", "label_Status",
                                 "label_Ocena", "label_Dodano"})
            labels << child<QLabel>(w, name)->text();
        QCOMPARE(labels, (QStringList{"Seria", "Tom", QString::fromUtf8("Półka"), "Stan", "Ocena",
                                      "Dodano"}));
        QCOMPARE(child<QCheckBox>(w, "checkBox_Chciane")->text(),
                 QString::fromUtf8("Chciana (jeszcze jej nie mam)"));
        auto *status = child<QComboBox>(w, "comboBox_Status");
        QStringList statuses;
        for (int i = 0; i < status->count(); ++i)
            statuses << status->itemText(i);
        QCOMPARE(statuses, (QStringList{"Nieprzeczytana", "W trakcie czytania", "Przeczytana",
                                        "Porzucona"}));
        QCOMPARE(status->currentText(), QStringLiteral("Porzucona"));
        QCOMPARE(child<RatingStars>(w, "ratingStars_Ocena")->accessibleDescription(),
                 QStringLiteral("5 z 5 gwiazdek"));
        QCOMPARE(boxes.titles(), QStringList());
    }
    QCoreApplication::removeTranslator(&application);
    QCoreApplication::removeTranslator(&toolkit);
}

QTEST_MAIN(TestCollectionTab)
#include "tst_collectiontab.moc"
