// What the user is told and shown: the status bar's notes after Save, a new book, Delete
// and a search, in English and Polish, and tool tips with the whole value of a line edit
// or a table cell too narrow for it.

#include "recordformtest.h"

#include "forms/common/statusnotes.h"
#include "forms/common/wholevaluetips.h"
#include "forms/search/wyszukaj.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QStatusBar>
#include <QToolTip>
#include <QTranslator>

#include <memory>

using namespace RecordForm;

namespace {

class Polish
{
public:
    Polish()
    {
        if (!m_translator.load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm")))
            qFatal("no quillmere_pl.qm in the build");
        QCoreApplication::installTranslator(&m_translator);
    }
    ~Polish() { QCoreApplication::removeTranslator(&m_translator); }

private:
    QTranslator m_translator;
};

QString note(const Quillmere &w)
{
    return w.statusBar()->currentMessage();
}

void search(Wyszukaj *dialog, const QString &phrase)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"))->setText(phrase);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Search")),
                      Qt::LeftButton);
}

// The tip the widget shows when the pointer rests at `pos`; empty when it shows none.
QString tipAt(QWidget *widget, const QPoint &pos)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("<a tip stays>");
    QHelpEvent event(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

class FeedbackTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void notes_data();
    void notes();
    void noNoteWhenSaveFails();
    void titleInNoteIsOneShortLine();
    void searchNotes_data();
    void searchNotes();
    void lineEditTips_data();
    void lineEditTips();
    void cellTips_data();
    void cellTips();

private:
    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void FeedbackTest::init()
{
    m_dir = std::make_unique<ScratchDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    Fixture::createCatalogue();
}

void FeedbackTest::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QDialog"))
            widget->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_boxes.reset();
    m_dir.reset();
}

void FeedbackTest::notes_data()
{
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Save") << false << "save" << "Saved: Lalka 2";
    QTest::newRow("New and Save") << false << "new" << "New book stored: Faraon";
    QTest::newRow("New and a move") << false << "new then next" << "New book stored: Faraon";
    QTest::newRow("Delete") << false << "delete" << "Deleted «Lalka 2». Undo: Ctrl+Z";
    QTest::newRow("Save, untitled") << false << "save untitled" << "Saved";
    QTest::newRow("Save, Polish") << true << "save" << "Zapisano: Lalka 2";
    QTest::newRow("New and Save, Polish") << true << "new" << "Zapisano nową książkę: Faraon";
    QTest::newRow("Delete, Polish") << true << "delete" << "Usunięto «Lalka 2». Cofnij: Ctrl+Z";
}

void FeedbackTest::notes()
{
    QFETCH(bool, polish);
    QFETCH(QString, action);
    QFETCH(QString, expected);
    std::unique_ptr<Polish> language(polish ? new Polish : nullptr);
    Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addBook(QStringLiteral("Emancypantki"));
    Quillmere w;
    QCOMPARE(note(w), QString());
    if (action.startsWith(QLatin1String("save"))) {
        lineEdit(w, "lineEdit_Tytul")->setText(action.endsWith(QLatin1String("untitled"))
                                                   ? QString() : QStringLiteral("Lalka 2"));
        click(w, "pushButton_SAVE");
    } else if (action.startsWith(QLatin1String("new"))) {
        click(w, "pushButton_NEW");
        lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("Faraon"));
        click(w, action.endsWith(QLatin1String("next")) ? "pushButton_NEXT" : "pushButton_SAVE");
    } else {
        lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("Lalka 2"));
        click(w, "pushButton_DEL");
        QVERIFY(Fixture::book(1).isEmpty());
    }
    QCOMPARE(note(w), expected);
    QCOMPARE(m_boxes->titles(), QStringList());
}

// A save that fails keeps its box and says nothing on the status bar.
void FeedbackTest::noNoteWhenSaveFails()
{
    Fixture::addBook(QStringLiteral("Lalka"));
    Quillmere w;
    Fixture::exec("DROP TABLE qmrmain");
    click(w, "pushButton_SAVE");
    QCOMPARE(m_boxes->titles(), QStringList({"Fail REC qmrmain SAVE"}));
    QCOMPARE(note(w), QString());
}

void FeedbackTest::titleInNoteIsOneShortLine()
{
    QCOMPARE(StatusNotes::shortTitle(QStringLiteral("  Pan\nTadeusz\r\n ")), QStringLiteral("Pan Tadeusz"));
    const QString longTitle = QString(59, QLatin1Char('a')) + QString::fromUtf8("😀") + QStringLiteral("tail");
    const QString shortened = StatusNotes::shortTitle(longTitle);
    QCOMPARE(shortened, QString(59, QLatin1Char('a')) + QChar(0x2026));
}

void FeedbackTest::searchNotes_data()
{
    QTest::addColumn<bool>("polish");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two found") << false << "a" << "Books found: 2";
    QTest::newRow("one found") << false << "Lalka" << "Books found: 1";
    QTest::newRow("nothing found") << false << "zzz" << "Nothing found";
    QTest::newRow("two found, Polish") << true << "a" << "Znaleziono 2 książki";
    QTest::newRow("one found, Polish") << true << "Lalka" << "Znaleziono 1 książkę";
    QTest::newRow("nothing found, Polish") << true << "zzz" << "Nic nie znaleziono";
}

void FeedbackTest::searchNotes()
{
    QFETCH(bool, polish);
    QFETCH(QString, phrase);
    QFETCH(QString, expected);
    std::unique_ptr<Polish> language(polish ? new Polish : nullptr);
    Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addBook(QStringLiteral("Faraon"));
    Fixture::addBook(QStringLiteral("Ogniem i mieczem"));
    Quillmere w;
    Wyszukaj *dialog = openSearch(w);
    QVERIFY(dialog);
    search(dialog, phrase);
    QCOMPARE(note(w), expected);
}

void FeedbackTest::lineEditTips_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("tip");
    const QString longValue = QStringLiteral("W pustyni i w puszczy, czyli bardzo długi tytuł <b>książki</b> "
                                             "o Stasiu i Nel, który się nie mieści");
    QTest::newRow("short title") << "lineEdit_Tytul" << "Lalka" << false;
    QTest::newRow("long title") << "lineEdit_Tytul" << longValue << true;
    QTest::newRow("long amount") << "lineEdit_Count" << "12345678901234567890" << true;
    QTest::newRow("empty ISBN") << "lineEdit_ISBN" << "" << false;
}

// The tip holds the whole value, markup characters as typed.
void FeedbackTest::lineEditTips()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, tip);
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLineEdit *edit = lineEdit(w, field);
    edit->setText(value);
    edit->setCursorPosition(0);
    const QString shown = tipAt(edit, edit->rect().center());
    QCOMPARE(shown.isEmpty(), !tip);
    if (tip) {
        QCOMPARE(shown, WholeValueTips::tipText(value));
        QVERIFY(shown.contains(value.toHtmlEscaped()));
    }
}

void FeedbackTest::cellTips_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("tip");
    QTest::newRow("short") << "Prus" << false;
    QTest::newRow("wide") << "Aleksander Głowacki, znany jako Bolesław Prus, pisarz i publicysta" << true;
    QTest::newRow("two lines") << "Prus\nGłowacki" << true;
}

void FeedbackTest::cellTips()
{
    QFETCH(QString, value);
    QFETCH(bool, tip);
    const int id = Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addAuthor(id, {value});
    Quillmere w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    const QRect cell = authors->visualItemRect(authors->item(0, 2));
    QCOMPARE(authors->item(0, 2)->text(), value);
    const QString shown = tipAt(authors->viewport(), cell.center());
    QCOMPARE(shown.isEmpty(), !tip);
    if (tip)
        QCOMPARE(shown, WholeValueTips::tipText(value));
    // A cell beside it that fits needs none.
    QCOMPARE(tipAt(authors->viewport(), authors->visualItemRect(authors->item(0, 3)).center()),
             QString());
}

QTEST_MAIN(FeedbackTest)
#include "tst_feedback.moc"
