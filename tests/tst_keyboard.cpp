// The whole program by keyboard: the focus order of every form, the menus' shortcuts and
// mnemonics in English and Polish, the keys of the detail tables, the books list and the
// search results following the arrow keys, Enter in the print options, and the focus
// after New.

#include "recordformtest.h"

#include "forms/about/about.h"
#include "forms/help/helpwindow.h"
#include "forms/common/rowfollower.h"
#include "forms/print/drukuj.h"
#include "forms/print/printdialogseam.h"
#include "forms/search/wyszukaj.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTranslator>

#include <memory>

using namespace RecordForm;

namespace {

// The Polish translation as start-up installs it for pl_PL, for as long as it lives.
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

std::unique_ptr<Polish> languageFor(const QString &language)
{
    return language == QLatin1String("pl") ? std::make_unique<Polish>() : nullptr;
}

void showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

// Walks the chain from its first widget with Tab to the end and round to the first
// again, then back with Shift+Tab; returns the names met on each way.
QStringList walk(QWidget *first, int steps, Qt::KeyboardModifiers modifiers)
{
    QStringList names{focusName()};
    Q_UNUSED(first)
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), modifiers ? Qt::Key_Backtab : Qt::Key_Tab,
                        modifiers);
        names << focusName();
    }
    return names;
}

QStringList reversed(QStringList names)
{
    std::reverse(names.begin(), names.end());
    return names;
}

// Keys go where the keyboard sends them: to the widget with the focus.
void press(const QKeySequence &keys)
{
    QTest::keySequence(QApplication::focusWidget(), keys);
}

QAction *action(QWidget &w, const char *name)
{
    auto *found = w.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// The mnemonic letter of a menu text ("E&xit": x), lower case; none for a text without.
QChar mnemonic(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i; // "&&" is a plain ampersand
    }
    return QChar();
}

QWidget *visibleTopLevel(const char *className)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->inherits(className))
            return widget;
    }
    return nullptr;
}

void closeDialogs()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if ((widget->inherits("QDialog") || widget->inherits("HelpWindow")) && widget->isVisible())
            widget->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Counts the writes of book rows in the catalogue file itself, whoever makes them.
void countBookWrites()
{
    Fixture::exec("CREATE TABLE book_writes (n INTEGER)");
    Fixture::exec("INSERT INTO book_writes VALUES (0)");
    Fixture::exec("CREATE TRIGGER count_updates AFTER UPDATE ON qmrmain "
                  "BEGIN UPDATE book_writes SET n = n + 1; END");
    Fixture::exec("CREATE TRIGGER count_inserts AFTER INSERT ON qmrmain "
                  "BEGIN UPDATE book_writes SET n = n + 1; END");
}

int bookWrites()
{
    return Fixture::value("SELECT n FROM book_writes").toInt();
}

class PrintRecorder
{
public:
    PrintRecorder()
    {
        PrintDialogSeam::setRunner([this](QPrinter &, QWidget *) {
            ++calls;
            return false;
        });
    }
    ~PrintRecorder() { PrintDialogSeam::setRunner(PrintDialogSeam::Runner()); }
    int calls = 0;
};

const QStringList TopFields{"lineEdit_Tytul",   "lineEdit_TytulOryg", "lineEdit_Gatunek",
                            "lineEdit_Count",   "lineEdit_DatePub",   "lineEdit_Publisher",
                            "lineEdit_PubLang", "lineEdit_ISBN",      "qt_tabwidget_tabbar"};
const QStringList BottomRow{"pushButton_FIRST", "pushButton_PREV", "pushButton_NEXT",
                            "pushButton_LAST",  "pushButton_NEW",  "pushButton_SAVE",
                            "pushButton_DEL",   "lineEdit_Filter",  "checkBox_ToComplete", "tableWidget_BooksList"};

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mainWindowFocusChain_data();
    void mainWindowFocusChain();
    void ctrlTabStillTurnsPages_data();
    void ctrlTabStillTurnsPages();
    void dialogFocusChain_data();
    void dialogFocusChain();
    void shortcutsInMenus_data();
    void shortcutsInMenus();
    void shortcutsAct_data();
    void shortcutsAct();
    void mnemonicsDoNotCollide_data();
    void mnemonicsDoNotCollide();
    void deleteShortcutIgnoredWhileTyping_data();
    void deleteShortcutIgnoredWhileTyping();
    void menuEntryFollowsNewButton();
    void detailTableKeys_data();
    void detailTableKeys();
    void ctrlSInCellSavesTheCell();
    void booksListFollowsKeys_data();
    void booksListFollowsKeys();
    void booksListKeysStoreNewEntry();
    void burstOpensLastRowWithOneWrite();
    void searchResultsFollowKeys();
    void enterInPrintOptionsPrints_data();
    void enterInPrintOptionsPrints();
    void focusInTitleAfterNew_data();
    void focusInTitleAfterNew();

private:
    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
};

void KeyboardTest::init()
{
    m_dir = std::make_unique<ScratchDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    Fixture::createCatalogue();
    HelpWindow::setSearchRoots({QStringLiteral(QUILLMERE_BUILD_DIR "/manual")});
}

void KeyboardTest::cleanup()
{
    closeDialogs();
    QCOMPARE(m_boxes->titles(), QStringList());
    m_boxes.reset();
    m_dir.reset();
}

void KeyboardTest::mainWindowFocusChain_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("Description") << 0
                                 << TopFields + QStringList{"textEdit_Opis", "tableWidget_Autorzy",
                                                            "pushButton_AUT_NOWY", "pushButton",
                                                            "pushButton_AUT_USUN", "tableWidget_Wydania",
                                                            "pushButton_WYD_NOWY", "pushButton_PUB_SAVE",
                                                            "pushButton_WYD_USUN"}
                                        + BottomRow;
    QTest::newRow("Info") << 1
                          << TopFields + QStringList{"lineEdit_WL_Imienazw", "lineEdit_WL_Adres",
                                                     "lineEdit_MZ_Nazwa", "lineEdit__MZ_Adres",
                                                     "lineEdit_MZ_WWW", "lineEdit_INFO_PageCount",
                                                     "lineEdit_INFO_Format", "lineEdit_INFO_Oprawa",
                                                     "lineEdit_INFO_Cena"}
                                 + BottomRow;
    QTest::newRow("Librarian") << 2
                               << TopFields + QStringList{"tableWidget_BIBLIO_WypoIN",
                                                          "pushButton_BIBLIO_Nowy", "pushButton_B_SAVE",
                                                          "pushButton_BIBLIO_USUN"}
                                      + BottomRow;
}

// Tab runs through the form as it reads and round again; Shift+Tab runs back. Text in the
// description and rows in the tables do not hold the focus.
void KeyboardTest::mainWindowFocusChain()
{
    QFETCH(int, page);
    QFETCH(QStringList, chain);
    const int id = Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addAuthor(id, {"Bolesław Prus"});
    Fixture::addEdition(id, {"1890"});
    Fixture::addBorrow(id, {"Ola"});
    Quillmere w;
    showActive(&w);
    w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(page);
    description(w)->setPlainText(QStringLiteral("Opis"));
    lineEdit(w, "lineEdit_Tytul")->setFocus();

    const QStringList forward = walk(nullptr, chain.size(), Qt::NoModifier);
    QCOMPARE(forward, chain + QStringList{chain.first()});
    const QStringList backward = walk(nullptr, chain.size(), Qt::ShiftModifier);
    QCOMPARE(backward, reversed(chain + QStringList{chain.first()}));
    // Tab typed nothing into the description.
    QCOMPARE(description(w)->toPlainText(), QStringLiteral("Opis"));
}

void KeyboardTest::ctrlTabStillTurnsPages_data()
{
    QTest::addColumn<QString>("widget");
    QTest::newRow("description") << "textEdit_Opis";
    QTest::newRow("authors table") << "tableWidget_Autorzy";
}

void KeyboardTest::ctrlTabStillTurnsPages()
{
    QFETCH(QString, widget);
    Quillmere w;
    showActive(&w);
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    w.findChild<QWidget *>(widget)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(description(w)->toPlainText(), QString());
}

void KeyboardTest::dialogFocusChain_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("search") << "search"
                            << QStringList{"lineEdit_SzFraza", "comboBox_SzPole",
                                           "pushButton_Search", "tableWidget_Wyniki"};
    // Preview and Print wait for a choice of books, so a fresh dialog skips them.
    QTest::newRow("print options")
        << "print"
        << QStringList{"radioButton_ALL",  "checkBox_BASIC", "checkBox_BORROWS",
                       "checkBox_AUTHORS", "checkBox_PUBS",  "pushButton_CANCEL"};
    QTest::newRow("about") << "about" << QStringList{"pushButton_OK"};
}

// Each dialog opens with the focus on its first widget and runs through its own widgets
// in reading order, and back. The two scope buttons are one stop, as radio buttons are:
// the arrow keys choose between them.
void KeyboardTest::dialogFocusChain()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, chain);
    std::unique_ptr<QDialog> shown;
    if (dialog == QLatin1String("search"))
        shown = std::make_unique<Wyszukaj>();
    else if (dialog == QLatin1String("print"))
        shown = std::make_unique<Drukuj>(nullptr, Qt::WindowFlags(), 0);
    else
        shown = std::make_unique<About>();
    showActive(shown.get());
    QCOMPARE(focusName(), chain.first());
    QCOMPARE(walk(nullptr, chain.size(), Qt::NoModifier), chain + QStringList{chain.first()});
    QCOMPARE(walk(nullptr, chain.size(), Qt::ShiftModifier),
             reversed(chain + QStringList{chain.first()}));
}

void KeyboardTest::shortcutsInMenus_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("menuName");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    struct Row
    {
        const char *action, *menu, *keys, *english, *polish;
    };
    const Row rows[] = {
        {"actionWyszukaj", "menuPlik", "Ctrl+F", "&Search", "&Wyszukaj"},
        {"actionDrukuj", "menuPlik", "Ctrl+P", "&Print", "&Drukuj"},
        {"actionKoniec", "menuPlik", "Ctrl+Q", "E&xit", "&Zakończ"},
        {"actionNowy", "menuRekord", "Ctrl+N", "&New", "&Nowy"},
        {"actionZapisz", "menuRekord", "Ctrl+S", "&Save", "&Zapisz"},
        {"actionUsun", "menuRekord", "Ctrl+Del", "&Delete", "&Usuń"},
        {"actionPierwszy", "menuRekord", "Alt+Home", "&First", "&Pierwszy"},
        {"actionPoprzedni", "menuRekord", "Alt+Left", "&Previous", "Pop&rzedni"},
        {"actionNastepny", "menuRekord", "Alt+Right", "Ne&xt", "Nas&tępny"},
        {"actionOstatni", "menuRekord", "Alt+End", "&Last", "&Ostatni"},
        {"actionAddByIsbn", "menuRekord", "Ctrl+I", "Add by &ISBN…", "Dodaj według &ISBN…"},
        {"actionPomoc", "menuPomoc", "F1", "&Help", "Pomo&c"}};
    for (const char *language : {"en", "pl"}) {
        for (const Row &row : rows)
            QTest::addRow("%s %s", language, row.action)
                << language << row.action << row.menu << row.keys
                << QString::fromUtf8(qstrcmp(language, "pl") == 0 ? row.polish : row.english);
    }
}

// Each shortcut is on its action, and the action is an entry of its menu, where the menu
// shows the keys beside the text.
void KeyboardTest::shortcutsInMenus()
{
    QFETCH(QString, language);
    QFETCH(QString, actionName);
    QFETCH(QString, menuName);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    const auto polish = languageFor(language);
    Quillmere w;
    QAction *entry = action(w, qPrintable(actionName));
    QCOMPARE(entry->text(), text);
    QCOMPARE(entry->shortcut(), QKeySequence::fromString(keys, QKeySequence::PortableText));
    auto *menu = w.findChild<QMenu *>(menuName);
    QVERIFY(menu);
    QVERIFY(menu->actions().contains(entry));
    QVERIFY(w.menuBar()->actions().contains(menu->menuAction()));
}

void KeyboardTest::shortcutsAct_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("focus"); // the widget that has the focus
    QTest::addColumn<QString>("outcome");
    QTest::newRow("Ctrl+N") << "Ctrl+N" << "lineEdit_ISBN" << "new";
    QTest::newRow("Ctrl+S") << "Ctrl+S" << "lineEdit_ISBN" << "saved";
    QTest::newRow("Ctrl+Del") << "Ctrl+Del" << "pushButton_NEXT" << "deleted";
    QTest::newRow("Ctrl+Del from the books list") << "Ctrl+Del" << "tableWidget_BooksList"
                                                  << "deleted";
    QTest::newRow("Alt+Home") << "Alt+Home" << "lineEdit_Tytul" << "book 1";
    QTest::newRow("Alt+Left") << "Alt+Left" << "lineEdit_Tytul" << "book 1";
    QTest::newRow("Alt+Right") << "Alt+Right" << "textEdit_Opis" << "book 3";
    QTest::newRow("Alt+End") << "Alt+End" << "lineEdit_Tytul" << "book 3";
    QTest::newRow("Ctrl+F") << "Ctrl+F" << "lineEdit_Tytul" << "Wyszukaj";
    QTest::newRow("Ctrl+P") << "Ctrl+P" << "lineEdit_Tytul" << "Drukuj";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q" << "lineEdit_Tytul" << "closed";
    QTest::newRow("F1") << "F1" << "lineEdit_Tytul" << "HelpWindow";
    QTest::newRow("Ctrl+I") << "Ctrl+I" << "lineEdit_Tytul" << "ScanWindow";
}

// Pressing the keys does what the button or menu entry does. The book shown is the
// second of three; its title has been edited.
void KeyboardTest::shortcutsAct()
{
    QFETCH(QString, keys);
    QFETCH(QString, focus);
    QFETCH(QString, outcome);
    for (const char *title : {"one", "two", "three"})
        Fixture::addBook(QLatin1String(title));
    Quillmere w;
    showActive(&w);
    click(w, "pushButton_NEXT");
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("two edited"));
    QSignalSpy help(action(w, "actionPomoc"), &QAction::triggered);
    w.findChild<QWidget *>(focus)->setFocus();

    press(QKeySequence::fromString(keys, QKeySequence::PortableText));

    if (outcome == QLatin1String("new")) {
        QVERIFY(w.isNewRecordMode());
        QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QString());
    } else if (outcome == QLatin1String("saved")) {
        QCOMPARE(Fixture::book(2).value("tytul"), QStringLiteral("two edited"));
    } else if (outcome == QLatin1String("deleted")) {
        QVERIFY(Fixture::book(2).isEmpty());
        QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 2);
    } else if (outcome.startsWith(QLatin1String("book "))) {
        QCOMPARE(w.currentRecordId(), outcome.mid(5).toInt());
        // A move stores the fields first.
        QCOMPARE(Fixture::book(2).value("tytul"), QStringLiteral("two edited"));
    } else if (outcome == QLatin1String("closed")) {
        QVERIFY(!w.isVisible());
    } else {
        QCOMPARE(help.count(), outcome == QLatin1String("HelpWindow") ? 1 : 0);
        QVERIFY2(visibleTopLevel(qPrintable(outcome)), qPrintable(outcome));
    }
}

void KeyboardTest::mnemonicsDoNotCollide_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("Polish") << "pl";
}

// Every menu and every entry has a mnemonic, and no two in one menu (the menu bar
// included) share a letter: whatever menus the window has.
void KeyboardTest::mnemonicsDoNotCollide()
{
    QFETCH(QString, language);
    const auto polish = languageFor(language);
    Quillmere w;
    QList<QPair<QString, QList<QAction *>>> menus{{"menu bar", w.menuBar()->actions()}};
    for (QAction *entry : w.menuBar()->actions()) {
        QVERIFY(entry->menu());
        menus.append({entry->menu()->objectName(), entry->menu()->actions()});
    }
    QVERIFY(menus.size() >= 4);
    for (const auto &menu : menus) {
        QMap<QChar, QString> taken;
        for (QAction *entry : menu.second) {
            if (entry->isSeparator())
                continue;
            const QChar letter = mnemonic(entry->text());
            QVERIFY2(!letter.isNull(), qPrintable(menu.first + ": " + entry->text()));
            QVERIFY2(!taken.contains(letter),
                     qPrintable(menu.first + ": " + entry->text() + " and " + taken.value(letter)));
            taken.insert(letter, entry->text());
        }
    }
}

void KeyboardTest::deleteShortcutIgnoredWhileTyping_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("title") << "lineEdit_Tytul";
    QTest::newRow("ISBN") << "lineEdit_ISBN";
    QTest::newRow("description") << "textEdit_Opis";
    QTest::newRow("shop address on Info") << "lineEdit__MZ_Adres";
}

// Ctrl+Delete in a field deletes the word after the cursor, never the book.
void KeyboardTest::deleteShortcutIgnoredWhileTyping()
{
    QFETCH(QString, field);
    Fixture::addBook(QStringLiteral("one"));
    Quillmere w;
    showActive(&w);
    if (field == QLatin1String("lineEdit__MZ_Adres"))
        w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
    QWidget *widget = w.findChild<QWidget *>(field);
    widget->setFocus();
    QTest::keyClicks(widget, QStringLiteral("ab cd"));
    QTest::keyClick(widget, Qt::Key_Home);

    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 1);
    QCOMPARE(w.currentRecordId(), 1);
    const QString text = qobject_cast<QTextEdit *>(widget) ? description(w)->toPlainText()
                                                          : lineEdit(w, field)->text();
    QVERIFY2(!text.startsWith(QLatin1String("ab")), qPrintable(text));
}

// Between New and Save the New entry is off, as the New button is.
void KeyboardTest::menuEntryFollowsNewButton()
{
    Fixture::addBook(QStringLiteral("one"));
    Quillmere w;
    QAction *entry = action(w, "actionNowy");
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QVERIFY(w.isNewRecordMode());
    QVERIFY(!entry->isEnabled());
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("two"));
    action(w, "actionZapisz")->trigger();
    QVERIFY(!w.isNewRecordMode());
    QVERIFY(entry->isEnabled());
    QCOMPARE(Fixture::book(2).value("tytul"), QStringLiteral("two"));
}

void KeyboardTest::detailTableKeys_data()
{
    QTest::addColumn<int>("detail");
    QTest::addColumn<int>("page");
    QTest::newRow("authors") << 0 << 0;
    QTest::newRow("editions") << 1 << 0;
    QTest::newRow("borrows") << 2 << 2;
}

// In a detail table Insert adds a row, Delete and Ctrl+Delete remove the selected row and
// never the book, Ctrl+S stores the rows; the focus stays in the table.
void KeyboardTest::detailTableKeys()
{
    QFETCH(int, detail);
    QFETCH(int, page);
    const DetailTableNames &names = DetailTables[detail];
    const int id = Fixture::addBook(QStringLiteral("one"));
    Quillmere w;
    showActive(&w);
    w.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(page);
    QTableWidget *widget = table(w, names.widget);
    const QString rowsSql = QStringLiteral("SELECT count(*) FROM %1 WHERE id_m = ?").arg(names.table);
    widget->setFocus();

    QTest::keyClick(widget, Qt::Key_Insert);
    QTest::keyClick(widget, Qt::Key_Insert);
    QCOMPARE(Fixture::value(rowsSql, {id}).toInt(), 2);
    QCOMPARE(widget->rowCount(), 2);
    QCOMPARE(focusName(), QString::fromLatin1(names.widget));
    // The new row's first text cell is current, ready for typing.
    QCOMPARE(widget->currentRow(), 1);
    QCOMPARE(widget->currentColumn(), 2);

    widget->item(0, 2)->setText(QStringLiteral("kept"));
    press(QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT %1 FROM %2 WHERE id_m = ? ORDER BY id")
                                .arg(names.textColumns.first(), names.table),
                            {id})
                 .toString(),
             QStringLiteral("kept"));

    // Saving kept the row the keyboard was in, selected.
    QCOMPARE(widget->currentRow(), 1);
    QCOMPARE(widget->selectedItems().first()->row(), 1);
    press(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    QCOMPARE(Fixture::value(rowsSql, {id}).toInt(), 1);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT %1 FROM %2 WHERE id_m = ?")
                                .arg(names.textColumns.first(), names.table),
                            {id})
                 .toString(),
             QStringLiteral("kept"));
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 1);
    QCOMPARE(widget->currentRow(), 0);
    QTest::keyClick(widget, Qt::Key_Delete);
    QCOMPARE(Fixture::value(rowsSql, {id}).toInt(), 0);
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 1);
    QCOMPARE(focusName(), QString::fromLatin1(names.widget));
}

// Ctrl+S while a cell is being edited stores what was typed into it.
void KeyboardTest::ctrlSInCellSavesTheCell()
{
    const int id = Fixture::addBook(QStringLiteral("one"));
    Fixture::addAuthor(id, {"Prus"});
    Quillmere w;
    showActive(&w);
    QTableWidget *authors = table(w, "tableWidget_Autorzy");
    authors->setFocus();
    authors->setCurrentCell(0, 2);
    QTest::keyClick(authors, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor != authors && authors->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" Boleslaw"));

    press(QKeySequence(Qt::CTRL | Qt::Key_S));

    QCOMPARE(Fixture::value("SELECT imie_nazw FROM qmra").toString(), QStringLiteral("Prus Boleslaw"));
    QCOMPARE(authors->item(0, 2)->text(), QStringLiteral("Prus Boleslaw"));
}

void KeyboardTest::booksListFollowsKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedId");
    // The list starts on the fourth book of 60 (ids 10, 20, ...).
    QTest::newRow("Down") << int(Qt::Key_Down) << 50;
    QTest::newRow("Up") << int(Qt::Key_Up) << 30;
    QTest::newRow("Home") << int(Qt::Key_Home) << 10;
    QTest::newRow("End") << int(Qt::Key_End) << 600;
    QTest::newRow("PgDown") << int(Qt::Key_PageDown) << 0;
    QTest::newRow("PgUp") << int(Qt::Key_PageUp) << 10;
}

// A key that moves the list's row opens that book, as a click does, once the edit of the
// book shown is stored.
void KeyboardTest::booksListFollowsKeys()
{
    QFETCH(int, key);
    QFETCH(int, expectedId);
    for (int n = 1; n <= 60; ++n)
        Fixture::addBook(QStringLiteral("book %1").arg(n * 10), n * 10);
    Quillmere w;
    showActive(&w);
    QTableView *list = booksList(w);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(3, 1)).center());
    QCOMPARE(w.currentRecordId(), 40);
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("forty edited"));
    list->setFocus();

    QTest::keyClick(list, Qt::Key(key));

    if (expectedId == 0) // a page further down: whatever row the page ends on
        expectedId = ListView::text(list, list->currentIndex().row(), 0).toInt();
    QTRY_COMPARE(w.currentRecordId(), expectedId);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("book %1").arg(expectedId));
    QCOMPARE(recNo(w), QString::number(expectedId / 10));
    QCOMPARE(Fixture::book(40).value("tytul"), QStringLiteral("forty edited"));
    QCOMPARE(focusName(), QStringLiteral("tableWidget_BooksList"));
}

// After New the entry typed is stored as a new book before the list's book opens.
void KeyboardTest::booksListKeysStoreNewEntry()
{
    Fixture::addBook(QStringLiteral("one"));
    Fixture::addBook(QStringLiteral("two"));
    Quillmere w;
    showActive(&w);
    press(QKeySequence(Qt::CTRL | Qt::Key_N));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("three"));
    QTableView *list = booksList(w);
    list->setFocus();
    ListView::setCurrentRow(list, 0);

    QTest::keyClick(list, Qt::Key_Down);

    QTRY_COMPARE(w.currentRecordId(), 2);
    QVERIFY(!w.isNewRecordMode());
    QCOMPARE(Fixture::book(3).value("tytul"), QStringLiteral("three"));
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("two"));
}

// Holding Down through the list writes and loads once, for the row the keys stop on.
void KeyboardTest::burstOpensLastRowWithOneWrite()
{
    for (int n = 1; n <= 300; ++n)
        Fixture::addBook(QStringLiteral("book %1").arg(n));
    countBookWrites();
    Quillmere w;
    showActive(&w);
    QTableView *list = booksList(w);
    list->setFocus();
    ListView::setCurrentRow(list, 0);
    QCOMPARE(w.currentRecordId(), 1);
    lineEdit(w, "lineEdit_Tytul")->setText(QStringLiteral("first edited"));
    QSignalSpy loads(w.findChild<QLineEdit *>(QStringLiteral("lineEdit__RecNo")),
                     &QLineEdit::textChanged);

    for (int n = 0; n < 200; ++n)
        QTest::keyClick(list, Qt::Key_Down);

    QCOMPARE(list->currentIndex().row(), 200);
    QTRY_VERIFY(!list->findChild<KeyboardRowFollower *>()->isSettling());
    QCOMPARE(w.currentRecordId(), 201);
    QCOMPARE(bookWrites(), 1);
    QCOMPARE(loads.count(), 1);
    QCOMPARE(Fixture::book(1).value("tytul"), QStringLiteral("first edited"));
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("book 201"));
}

// In the search results the arrow keys open the result they stop on, as a click does.
void KeyboardTest::searchResultsFollowKeys()
{
    for (const char *title : {"Lalka", "Faraon", "Emancypantki"})
        Fixture::addBook(QLatin1String(title));
    Quillmere w;
    showActive(&w);
    press(QKeySequence(Qt::CTRL | Qt::Key_F));
    auto *search = qobject_cast<Wyszukaj *>(visibleTopLevel("Wyszukaj"));
    QVERIFY(search);
    QVERIFY(QTest::qWaitForWindowActive(search));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("a"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    auto *results = search->findChild<QTableView *>(QStringLiteral("tableWidget_Wyniki"));
    QCOMPARE(ListView::rowCount(results), 3);
    results->setFocus();
    ListView::setCurrentRow(results, 0);
    QTest::keyClick(results, Qt::Key_Down);
    QTest::keyClick(results, Qt::Key_Down);
    QTRY_COMPARE(w.currentRecordId(), 3);
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("Emancypantki"));

    // Enter opens the result it is on, here the one the keys started from, and does not
    // search again.
    ListView::setCurrentRow(results, 0);
    QCOMPARE(w.currentRecordId(), 3);
    QTest::keyClick(results, Qt::Key_Return);
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(ListView::rowCount(results), 3);
    QCOMPARE(results->currentIndex().row(), 0);
}

void KeyboardTest::enterInPrintOptionsPrints_data()
{
    QTest::addColumn<QString>("keys"); // pressed before Enter, from the first widget
    QTest::addColumn<QString>("report"); // a text the report holds
    QTest::addColumn<QString>("absent"); // and one it does not
    QTest::newRow("All") << "Space" << "<h1>two" << "<h1>Autorzy";
    QTest::newRow("Current record") << "Right Space" << "<h1>one" << "<h1>two";
    QTest::newRow("All, then Current record") << "Space Right" << "<h1>one" << "<h1>two";
    QTest::newRow("on a ticked box") << "Space Tab Tab Tab Space" << "<h1>Autorzy" << "<h1>Wydawcy";
}

// Print is the default button: Enter prints whichever widget has the focus.
void KeyboardTest::enterInPrintOptionsPrints()
{
    QFETCH(QString, keys);
    QFETCH(QString, report);
    QFETCH(QString, absent);
    PrintRecorder printing;
    Fixture::addBook(QStringLiteral("one"));
    Fixture::addBook(QStringLiteral("two"));
    Quillmere w;
    showActive(&w);
    press(QKeySequence(Qt::CTRL | Qt::Key_P));
    auto *options = qobject_cast<Drukuj *>(visibleTopLevel("Drukuj"));
    QVERIFY(options);
    QVERIFY(QTest::qWaitForWindowActive(options));
    for (const QString &key : keys.split(QLatin1Char(' ')))
        press(QKeySequence::fromString(key, QKeySequence::PortableText));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(printing.calls, 1);
    QVERIFY(options->isVisible());
    QFile file(QStringLiteral("wydruk.html"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    QVERIFY(written.contains(report));
    QVERIFY(!written.contains(absent));
}

void KeyboardTest::focusInTitleAfterNew_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("New button") << false;
    QTest::newRow("Ctrl+N") << true;
}

void KeyboardTest::focusInTitleAfterNew()
{
    QFETCH(bool, byKeys);
    Fixture::addBook(QStringLiteral("one"));
    Quillmere w;
    showActive(&w);
    button(w, "pushButton_NEW")->setFocus();
    if (byKeys)
        press(QKeySequence(Qt::CTRL | Qt::Key_N));
    else
        QTest::keyClick(button(w, "pushButton_NEW"), Qt::Key_Space);
    QVERIFY(w.isNewRecordMode());
    QCOMPARE(focusName(), QStringLiteral("lineEdit_Tytul"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Nowa"));
    QCOMPARE(lineEdit(w, "lineEdit_Tytul")->text(), QStringLiteral("Nowa"));
}

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
