// The main window's form as the user meets it: every widget at its place with its text,
// the menus, the read-only and non-editable widgets, the window's size limits, and the
// menu entries that close the window or do nothing.

#include "listview.h"
#include "testsupport.h"

#include "forms/mainwindow/quillmere.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

struct FormWidget
{
    const char *name;
    const char *type;
    const char *parent;
    QRect geometry;
    const char *text; // label or button text, group box title, table headers joined by ';'
};

// Every widget of the form below the central widget but the four tab pages, in order of
// creation within each parent.
const FormWidget FormWidgets[] = {
    {"label", "QLabel", "centralwidget", {6, 6, 46, 13}, "Title"},
    {"lineEdit_Tytul", "QLineEdit", "centralwidget", {90, 6, 307, 16}, ""},
    {"label_2", "QLabel", "centralwidget", {6, 24, 85, 16}, "Orig. title"},
    {"lineEdit_TytulOryg", "QLineEdit", "centralwidget", {90, 24, 307, 16}, ""},
    {"label_3", "QLabel", "centralwidget", {6, 42, 46, 13}, "Genre"},
    {"lineEdit_Gatunek", "QLineEdit", "centralwidget", {90, 42, 259, 16}, ""},
    {"label_8", "QLabel", "centralwidget", {6, 60, 46, 13}, "Amount"},
    {"lineEdit_Count", "QLineEdit", "centralwidget", {90, 60, 79, 16}, ""},
    {"label_10", "QLabel", "centralwidget", {450, 6, 73, 16}, "Date Pub."},
    {"lineEdit_DatePub", "QLineEdit", "centralwidget", {524, 6, 77, 16}, ""},
    {"label_20", "QLabel", "centralwidget", {450, 24, 73, 16}, "Publisher"},
    {"lineEdit_Publisher", "QLineEdit", "centralwidget", {524, 24, 209, 16}, ""},
    {"label_21", "QLabel", "centralwidget", {450, 42, 79, 16}, "Pub. Lang."},
    {"lineEdit_PubLang", "QLineEdit", "centralwidget", {524, 42, 209, 16}, ""},
    {"tabWidget", "QTabWidget", "centralwidget", {6, 84, 751, 489}, "Description;Info;Librarian;Collection"},
    {"label_4", "QLabel", "centralwidget", {8, 580, 43, 16}, "Record"},
    {"lineEdit__RecNo", "QLineEdit", "centralwidget", {44, 576, 64, 16}, ""},
    {"label_5", "QLabel", "centralwidget", {114, 580, 16, 16}, "of"},
    {"lineEdit_RecCount", "QLineEdit", "centralwidget", {126, 576, 64, 16}, ""},
    {"pushButton_FIRST", "QPushButton", "centralwidget", {0, 596, 55, 31}, "|<"},
    {"pushButton_PREV", "QPushButton", "centralwidget", {56, 596, 43, 31}, "<"},
    {"pushButton_NEXT", "QPushButton", "centralwidget", {100, 596, 43, 31}, ">"},
    {"pushButton_LAST", "QPushButton", "centralwidget", {144, 596, 55, 31}, ">|"},
    {"pushButton_NEW", "QPushButton", "centralwidget", {236, 596, 75, 31}, "New"},
    {"pushButton_SAVE", "QPushButton", "centralwidget", {320, 596, 75, 31}, "Save"},
    {"pushButton_DEL", "QPushButton", "centralwidget", {664, 596, 79, 31}, "Delete"},
    {"lineEdit_ISBN", "QLineEdit", "centralwidget", {524, 60, 209, 16}, ""},
    {"label_13", "QLabel", "centralwidget", {452, 60, 46, 13}, "ISBN"},
    {"label_17", "QLabel", "centralwidget", {761, 2, 69, 16}, "Lista książek"},
    {"checkBox_ToComplete", "QCheckBox", "centralwidget", {880, 1, 150, 20}, "To complete"},
    {"lineEdit_Filter", "QLineEdit", "centralwidget", {761, 22, 269, 22}, ""},
    {"tableWidget_BooksList", "QTableView", "centralwidget", {761, 46, 269, 507},
     "ID;Tytuł;Gatunek;Premiera"},
    {"label_FilterCount", "QLabel", "centralwidget", {761, 555, 269, 16}, ""},

    {"textEdit_Opis", "QTextEdit", "TAB_OPIS", {7, 24, 733, 115}, ""},
    {"label_6", "QLabel", "TAB_OPIS", {6, 6, 49, 16}, "Decription"},
    {"tableWidget_Autorzy", "QTableWidget", "TAB_OPIS", {6, 156, 733, 121},
     "ID;IDM;Name & Lastname;Nationality;Interests;Chapters"},
    {"label_7", "QLabel", "TAB_OPIS", {6, 144, 46, 13}, "Authors"},
    {"pushButton_AUT_USUN", "QPushButton", "TAB_OPIS", {664, 276, 75, 23}, "Delete"},
    {"pushButton_AUT_NOWY", "QPushButton", "TAB_OPIS", {8, 276, 75, 23}, "New"},
    {"label_9", "QLabel", "TAB_OPIS", {8, 304, 46, 13}, "Editions"},
    {"tableWidget_Wydania", "QTableWidget", "TAB_OPIS", {6, 318, 733, 117},
     "ID;IDM;Date Pub.;Publisher;Pub. Lang.;Edition No.;Edition Country"},
    {"pushButton_WYD_NOWY", "QPushButton", "TAB_OPIS", {8, 436, 75, 23}, "New"},
    {"pushButton_WYD_USUN", "QPushButton", "TAB_OPIS", {664, 436, 75, 23}, "Delete"},
    {"pushButton", "QPushButton", "TAB_OPIS", {88, 276, 75, 23}, "Save"},
    {"pushButton_PUB_SAVE", "QPushButton", "TAB_OPIS", {84, 436, 75, 23}, "Save"},

    {"groupBox", "QGroupBox", "TAB_INFO", {6, 6, 733, 67}, "Owner Data"},
    {"label_11", "QLabel", "groupBox", {12, 18, 91, 16}, "Name & Lastname"},
    {"lineEdit_WL_Imienazw", "QLineEdit", "groupBox", {102, 18, 253, 16}, ""},
    {"label_12", "QLabel", "groupBox", {360, 18, 46, 13}, "Adress"},
    {"lineEdit_WL_Adres", "QLineEdit", "groupBox", {396, 18, 319, 16}, ""},
    {"groupBox_2", "QGroupBox", "TAB_INFO", {6, 84, 379, 79}, "Shop Data"},
    {"label_14", "QLabel", "groupBox_2", {12, 18, 46, 13}, "Name"},
    {"lineEdit_MZ_Nazwa", "QLineEdit", "groupBox_2", {60, 18, 307, 16}, ""},
    {"label_15", "QLabel", "groupBox_2", {12, 36, 37, 16}, "Adress"},
    {"lineEdit__MZ_Adres", "QLineEdit", "groupBox_2", {60, 36, 307, 16}, ""},
    {"label_16", "QLabel", "groupBox_2", {12, 54, 46, 13}, "WWW"},
    {"lineEdit_MZ_WWW", "QLineEdit", "groupBox_2", {60, 54, 307, 16}, ""},
    {"groupBox_3", "QGroupBox", "TAB_INFO", {396, 84, 343, 97}, "Additional Info"},
    {"label_22", "QLabel", "groupBox_3", {12, 72, 46, 16}, "Price"},
    {"label_25", "QLabel", "groupBox_3", {12, 18, 61, 16}, "Pages count"},
    {"label_26", "QLabel", "groupBox_3", {12, 36, 46, 13}, "Format"},
    {"label_27", "QLabel", "groupBox_3", {12, 54, 46, 13}, "Binding"},
    {"lineEdit_INFO_PageCount", "QLineEdit", "groupBox_3", {114, 18, 55, 16}, ""},
    {"lineEdit_INFO_Format", "QLineEdit", "groupBox_3", {114, 36, 55, 16}, ""},
    {"lineEdit_INFO_Oprawa", "QLineEdit", "groupBox_3", {114, 54, 113, 16}, ""},
    {"lineEdit_INFO_Cena", "QLineEdit", "groupBox_3", {114, 72, 55, 16}, ""},

    {"label_29", "QLabel", "TAB_BIBLIO", {6, 6, 79, 16}, "Borrows"},
    {"tableWidget_BIBLIO_WypoIN", "QTableWidget", "TAB_BIBLIO", {6, 24, 733, 357},
     "ID;IDM;Person;Date borrowed;Date of return;Condition before borrowing;Condition after return"},
    {"pushButton_BIBLIO_Nowy", "QPushButton", "TAB_BIBLIO", {4, 380, 75, 23}, "New"},
    {"pushButton_BIBLIO_USUN", "QPushButton", "TAB_BIBLIO", {664, 380, 75, 23}, "Delete"},
    {"pushButton_B_SAVE", "QPushButton", "TAB_BIBLIO", {92, 380, 75, 23}, "Save"},
    // The Collection page; its right half is kept for the cover.
    {"label_Seria", "QLabel", "TAB_KOLEKCJA", {6, 6, 79, 16}, "Series"},
    {"lineEdit_Seria", "QLineEdit", "TAB_KOLEKCJA", {90, 6, 259, 16}, ""},
    {"label_Tom", "QLabel", "TAB_KOLEKCJA", {6, 24, 79, 16}, "Volume"},
    {"lineEdit_Tom", "QLineEdit", "TAB_KOLEKCJA", {90, 24, 79, 16}, ""},
    {"label_Polka", "QLabel", "TAB_KOLEKCJA", {6, 42, 79, 16}, "Shelf"},
    {"lineEdit_Polka", "QLineEdit", "TAB_KOLEKCJA", {90, 42, 259, 16}, ""},
    {"label_Status", "QLabel", "TAB_KOLEKCJA", {6, 64, 79, 16}, "Status"},
    {"comboBox_Status", "QComboBox", "TAB_KOLEKCJA", {90, 62, 161, 20}, "Not read;Reading;Read;Abandoned"},
    {"label_Ocena", "QLabel", "TAB_KOLEKCJA", {6, 88, 79, 16}, "Rating"},
    {"ratingStars_Ocena", "RatingStars", "TAB_KOLEKCJA", {90, 86, 101, 20}, ""},
    {"checkBox_Chciane", "QCheckBox", "TAB_KOLEKCJA", {90, 110, 259, 17}, "Wanted (not owned yet)"},
    {"label_Dodano", "QLabel", "TAB_KOLEKCJA", {6, 132, 79, 16}, "Date added"},
    {"lineEdit_Dodano", "QLineEdit", "TAB_KOLEKCJA", {90, 132, 79, 16}, ""},
};

QString shownText(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return button->text();
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return box->text();
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *edit = qobject_cast<QTextEdit *>(widget))
        return edit->toPlainText();
    if (auto *box = qobject_cast<QGroupBox *>(widget))
        return box->title();
    if (auto *box = qobject_cast<QCheckBox *>(widget))
        return box->text();
    QStringList parts;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            parts << tabs->tabText(i);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            parts << combo->itemText(i);
    } else if (auto *table = qobject_cast<QTableWidget *>(widget)) {
        for (int i = 0; i < table->columnCount(); ++i)
            parts << (table->horizontalHeaderItem(i) ? table->horizontalHeaderItem(i)->text()
                                                     : QStringLiteral("<no header item>"));
    } else if (auto *view = qobject_cast<QTableView *>(widget)) {
        for (int i = 0; i < view->model()->columnCount(); ++i)
            parts << view->model()->headerData(i, Qt::Horizontal).toString();
    }
    return parts.join(QLatin1Char(';'));
}

QStringList widgetChildNames(QWidget *parent)
{
    QStringList names;
    for (QObject *child : parent->children()) {
        if (child->isWidgetType())
            names << child->objectName();
    }
    return names;
}

QStringList actionNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (QAction *action : actions)
        names << (action->menu() ? action->menu()->objectName() : action->objectName());
    return names;
}

QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *action : actions)
        texts << action->text();
    return texts;
}

// Closes any modal window that appears and remembers it: a question on the way out, or
// a box from a menu entry that should do nothing, would otherwise block the test.
class ModalWatch
{
public:
    ModalWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                seen << QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(' ')
                            + modal->windowTitle();
                modal->close();
            }
        });
        m_timer.start();
    }
    QStringList seen;

private:
    QTimer m_timer;
};

QStringList visibleTopLevels()
{
    QStringList names;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            names << QString::fromLatin1(widget->metaObject()->className());
    }
    return names;
}

} // namespace

class MainWindowFormTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void widget_data();
    void widget();
    void widgetsInOrderOfCreation();
    void window();
    void menus();
    void positionFieldsAreReadOnly();
    void booksListIsNotEditable();
    void detailTablesAndDescription();
    void bottomButtons();
    void slotsInDeclarationOrder();
    void exitClosesWithoutAsking();

private:
    void reopenWindow();
    template <typename T> T *child(const char *name)
    {
        T *found = m_window->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("no %s named %s", T::staticMetaObject.className(), name);
        return found;
    }

    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<Quillmere> m_window;
};

void MainWindowFormTest::init()
{
    m_dir = std::make_unique<ScratchDir>();
    m_boxes = std::make_unique<BoxRecorder>();
    m_window = std::make_unique<Quillmere>();
}

void MainWindowFormTest::cleanup()
{
    m_window.reset();
    QVERIFY2(m_boxes->boxes.isEmpty(), qPrintable(m_boxes->titles().join(QLatin1String(", "))));
    m_boxes.reset();
    m_dir.reset();
}

void MainWindowFormTest::reopenWindow()
{
    m_window.reset();
    m_window = std::make_unique<Quillmere>();
}

void MainWindowFormTest::widget_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    for (const FormWidget &row : FormWidgets) {
        QTest::newRow(row.name) << QString::fromLatin1(row.type) << QString::fromLatin1(row.parent)
                                << row.geometry << QString::fromUtf8(row.text);
    }
}

void MainWindowFormTest::widget()
{
    QFETCH(QString, type);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    const QString name = QString::fromLatin1(QTest::currentDataTag());
    const QList<QWidget *> found = m_window->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *widget = found.first();
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), type);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(shownText(widget), text);
    // A catalogue with no book opens in new-record mode, where New is off.
    QCOMPARE(widget->isEnabled(), name != QLatin1String("pushButton_NEW") || !m_window->isNewRecordMode());
}

// Widgets in order of creation; nothing else lives in these parents.
void MainWindowFormTest::widgetsInOrderOfCreation()
{
    QMap<QString, QStringList> expected;
    for (const FormWidget &row : FormWidgets)
        expected[QLatin1String(row.parent)] << QLatin1String(row.name);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(widgetChildNames(child<QWidget>(qPrintable(it.key()))), it.value());

    auto *tabs = child<QTabWidget>("tabWidget");
    QStringList pages;
    for (int i = 0; i < tabs->count(); ++i)
        pages << QString::fromLatin1(tabs->widget(i)->metaObject()->className()) + QLatin1Char(' ')
                     + tabs->widget(i)->objectName();
    QCOMPARE(pages, QStringList({"QWidget TAB_OPIS", "QWidget TAB_INFO", "QWidget TAB_BIBLIO",
                                  "QWidget TAB_KOLEKCJA"}));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("TAB_OPIS"));
    QCOMPARE(tabs->locale(), QLocale(QLocale::English, QLocale::UnitedStates));

    QCOMPARE(m_window->centralWidget(), child<QWidget>("centralwidget"));
}

void MainWindowFormTest::window()
{
    QCOMPARE(m_window->objectName(), QStringLiteral("Quillmere"));
    // The form's title, then the catalogue's folder (the scratch folder is not in the home
    // folder, so it shows whole).
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Quillmere — ") + QDir::currentPath());
    QCOMPARE(m_window->size(), QSize(1037, 673));
    QCOMPARE(m_window->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(m_window->minimumSize(), QSize(0, 0));
    QCOMPARE(m_window->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(m_window->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(m_window->contextMenuPolicy(), Qt::DefaultContextMenu);
    QVERIFY(!m_window->isAnimated());
    QCOMPARE(m_window->statusBar()->objectName(), QStringLiteral("statusbar"));
    QVERIFY(!m_window->statusBar()->isSizeGripEnabled());
    QCOMPARE(m_window->statusBar()->currentMessage(), QString());

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(m_window->size(), QSize(1037, 673));

    // A larger window gives its room to the books list; the form's widgets keep their places.
    m_window->resize(1600, 1000);
    QCOMPARE(m_window->size(), QSize(1600, 1000));
    QCOMPARE(child<QWidget>("tableWidget_BooksList")->geometry(), QRect(761, 46, 269 + 563, 507 + 327));
    QCOMPARE(child<QWidget>("pushButton_DEL")->geometry(), QRect(664, 596, 79, 31));
    QCOMPARE(child<QWidget>("tabWidget")->geometry(), QRect(6, 84, 751, 489));
    m_window->resize(500, 300);
    QCOMPARE(m_window->size(), QSize(500, 300));
    QCOMPARE(child<QWidget>("tableWidget_BooksList")->geometry(), QRect(761, 46, 269, 507));
    QCOMPARE(child<QWidget>("pushButton_DEL")->geometry(), QRect(664, 596, 79, 31));
}

void MainWindowFormTest::menus()
{
    QMenuBar *bar = m_window->menuBar();
    QCOMPARE(bar->objectName(), QStringLiteral("menubar"));
    QCOMPARE(actionNames(bar->actions()),
             QStringList({"menuPlik", "menuEdit", "menuRekord", "menuKatalog", "menuPomoc"}));
    QCOMPARE(actionTexts(bar->actions()),
             QStringList({"&File", "&Edit", "&Record", "&Catalogue", "&Help"}));
    // Undo and Redo have nothing to act on before a write; dropping a step is offered only
    // once Undo refused one.
    auto *edit = child<QMenu>("menuEdit");
    QCOMPARE(actionNames(edit->actions()),
             QStringList({"actionUndo", "actionRedo", "actionDropUndoStep"}));
    QCOMPARE(actionTexts(edit->actions()), QStringList({"&Undo", "&Redo", "&Drop undo step"}));
    for (QAction *entry : edit->actions())
        QVERIFY(!entry->isEnabled());
    QVERIFY(!child<QAction>("actionDropUndoStep")->isVisible());

    auto *file = child<QMenu>("menuPlik");
    auto *record = child<QMenu>("menuRekord");
    auto *help = child<QMenu>("menuPomoc");
    QCOMPARE(file->parent(), bar);
    QCOMPARE(record->parent(), bar);
    QCOMPARE(help->parent(), bar);
    QCOMPARE(actionNames(file->actions()),
             QStringList({"actionWyszukaj", "actionUstawienia", "actionDrukuj", "actionKoniec"}));
    QCOMPARE(actionTexts(file->actions()), QStringList({"&Search", "Se&ttings", "&Print", "E&xit"}));
    QCOMPARE(actionTexts(record->actions()),
             QStringList({"&New", "Add by &ISBN…", "&Save", "&Delete", "", "&First", "&Previous", "Ne&xt", "&Last", "",
                          "L&end…", "&Returned", "", "Look &up by ISBN…"}));
    QCOMPARE(actionNames(help->actions()), QStringList({"actionPomoc", "actionO_programie"}));
    QCOMPARE(actionTexts(help->actions()), QStringList({"&Help", "&About"}));

    auto *catalogue = child<QMenu>("menuKatalog");
    QCOMPARE(catalogue->parent(), bar);
    QCOMPARE(actionNames(catalogue->actions()), QStringList({"actionBackup", "actionRestore", "actionExport", "actionImport", "",
                                                                   "actionLoans", "actionStatistics", "", "actionComplete"}));

    // The actions belong to the window, in order of creation, plain text only; their
    // shortcuts are the keyboard tests' concern.
    const QList<QAction *> actions = m_window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(actionNames(actions),
             QStringList({"actionWyszukaj", "actionUstawienia", "actionKoniec", "actionO_programie",
                          "actionPomoc", "actionDrukuj", "actionNowy", "actionZapisz", "actionUsun",
                          "actionPierwszy", "actionPoprzedni", "actionNastepny", "actionOstatni",
                          "actionUndo", "actionRedo", "actionDropUndoStep", "actionBackup", "actionRestore", "actionExport", "actionImport",
                          "actionLoans", "actionStatistics", "actionLend", "actionReturned", "actionLookUp",
                          "actionComplete", "actionAddByIsbn"}));
    for (QAction *action : actions) {
        QVERIFY(!action->isSeparator());
        const bool undo = action->objectName() == QLatin1String("actionUndo")
                          || action->objectName() == QLatin1String("actionRedo")
                          || action->objectName() == QLatin1String("actionDropUndoStep");
        QCOMPARE(action->isEnabled(), !undo && (action->objectName() != QLatin1String("actionNowy")
                                                || !m_window->isNewRecordMode()));
        QVERIFY(action->icon().isNull());
        QCOMPARE(action->statusTip(), QString());
        QCOMPARE(action->toolTip(), QString(action->text()).remove(QLatin1Char('&')));
    }
}

void MainWindowFormTest::positionFieldsAreReadOnly()
{
    auto *number = child<QLineEdit>("lineEdit__RecNo");
    auto *count = child<QLineEdit>("lineEdit_RecCount");
    for (QLineEdit *field : {number, count}) {
        QVERIFY(field->isReadOnly());
        QVERIFY(!field->acceptDrops());
        QCOMPARE(field->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(field->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
    QCOMPARE(number->contextMenuPolicy(), Qt::NoContextMenu);
    QCOMPARE(count->contextMenuPolicy(), Qt::DefaultContextMenu);

    // Typed keys go nowhere.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    for (QLineEdit *field : {number, count}) {
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("42"));
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
    }
}

void MainWindowFormTest::booksListIsNotEditable()
{
    auto *list = child<QTableView>("tableWidget_BooksList");
    QCOMPARE(list->model()->columnCount(), 4);
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QVERIFY(!list->isSortingEnabled());
    QVERIFY(!list->isCornerButtonEnabled());
    QVERIFY(!list->showDropIndicator());
    QVERIFY(!list->dragDropOverwriteMode());
    QVERIFY(list->alternatingRowColors());
    // The ids are the rows' numbers.
    QVERIFY(list->verticalHeader()->isHidden());

    // As the user meets it: a click selects one whole row, a double click or a key opens
    // no editor; a click on a header sorts by its column.
    Fixture::addBook({{"tytul", "Wesele"}, {"gatunek", "dramat"}});
    Fixture::addBook({{"tytul", "Chłopi"}, {"gatunek", "powieść"}});
    reopenWindow();
    list = child<QTableView>("tableWidget_BooksList");
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QCOMPARE(ListView::rowCount(list), 2);
    // The columns fill the list; the id and title captions show whole in the font of the run
    // (the others may be cut where the list is narrow, their whole texts in tips).
    int columnsWidth = 0;
    for (int column = 0; column < list->model()->columnCount(); ++column)
        columnsWidth += list->columnWidth(column);
    QCOMPARE(columnsWidth, list->viewport()->width());
    for (int column : {0, 1})
        QVERIFY(list->columnWidth(column) >= list->horizontalHeader()->sectionSizeHint(column));
    auto cellCentre = [list](int row, int column) {
        return list->visualRect(list->model()->index(row, column)).center();
    };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(1, 2));
    QCOMPARE(ListView::selectedRows(list), QList<int>{1});
    QCOMPARE(list->selectionModel()->selectedIndexes().size(), 4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCentre(0, 1));
    QCOMPARE(ListView::selectedRows(list), QList<int>{0});
    QCOMPARE(list->selectionModel()->selectedIndexes().size(), 4);

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(0, 1));
    QTest::keyClick(list, Qt::Key_F2);
    QTest::keyClicks(list, QStringLiteral("x"));
    QVERIFY(!list->findChild<QLineEdit *>());
    QCOMPARE(ListView::text(list, 0, 1), QStringLiteral("Wesele"));

    QHeaderView *header = list->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    QCOMPARE(ListView::text(list, 0, 1), QStringLiteral("Chłopi"));
    QCOMPARE(ListView::text(list, 1, 1), QStringLiteral("Wesele"));
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

void MainWindowFormTest::detailTablesAndDescription()
{
    const QTableWidget plain;
    auto *authors = child<QTableWidget>("tableWidget_Autorzy");
    auto *editions = child<QTableWidget>("tableWidget_Wydania");
    auto *borrows = child<QTableWidget>("tableWidget_BIBLIO_WypoIN");

    QCOMPARE(authors->editTriggers(), plain.editTriggers());
    QCOMPARE(editions->editTriggers(), plain.editTriggers());
    QCOMPARE(borrows->editTriggers(), QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    for (QTableWidget *table : {authors, editions, borrows}) {
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(table->selectionMode(), plain.selectionMode());
        QCOMPARE(table->rowCount(), 0);
        QVERIFY(!table->verticalHeader()->isHidden());
    }
    QVERIFY(authors->isCornerButtonEnabled());
    QCOMPARE(authors->horizontalHeader()->defaultSectionSize(), 100);
    QCOMPARE(editions->horizontalHeader()->defaultSectionSize(), 100);
    // Drawn 150 wide, the five text columns narrowed to fit side by side beside the row
    // numbers and a scroll bar.
    QVERIFY(borrows->horizontalHeader()->defaultSectionSize() <= 150);
    QVERIFY(borrows->horizontalHeader()->defaultSectionSize() * 5 <= borrows->width() - 18);
    QCOMPARE(editions->minimumSize(), QSize(733, 0));
    QVERIFY(!editions->showDropIndicator());
    QVERIFY(editions->dragDropOverwriteMode());
    QVERIFY(!borrows->showDropIndicator());
    QVERIFY(!borrows->dragDropOverwriteMode());
    QVERIFY(borrows->alternatingRowColors());
    QCOMPARE(borrows->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(borrows->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);

    auto *description = child<QTextEdit>("textEdit_Opis");
    QCOMPARE(description->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!description->isUndoRedoEnabled());
    QVERIFY(!description->acceptRichText());
}

void MainWindowFormTest::bottomButtons()
{
    const QStringList bold{"pushButton_FIRST", "pushButton_PREV", "pushButton_NEXT", "pushButton_LAST",
                           "pushButton_NEW",   "pushButton_SAVE", "pushButton_DEL"};
    for (QPushButton *button : m_window->findChildren<QPushButton *>()) {
        const bool expected = bold.contains(button->objectName());
        QCOMPARE(button->font().bold(), expected);
        if (expected) {
            QCOMPARE(button->font().weight(), 75);
            QCOMPARE(button->font().pointSizeF(), QFont().pointSizeF());
            QCOMPARE(button->font().family(), QFont().family());
        }
    }
    auto *first = child<QPushButton>("pushButton_FIRST");
    QVERIFY(!first->autoDefault());
    QVERIFY(!first->isDefault());
    QVERIFY(!first->isFlat());
    QCOMPARE(child<QPushButton>("pushButton_DEL")->styleSheet(), QString());
}

void MainWindowFormTest::slotsInDeclarationOrder()
{
    const QStringList expected{
        "BTN_FIRST_CLICKED()",  "BTN_PREV_CLICKED()",   "BTN_NEXT_CLICKED()",  "BTN_LAST_CLICKED()",
        "BTN_NEW_CLICKED()",    "BTN_SAVE_CLICKED()",   "BTN_DEL_CLICKED()",   "BTN_A_NEW_CLICKED()",
        "BTN_A_DEL_CLICKED()",  "BTN_A_SAVE_CLICKED()", "BTN_W_NEW_CLICKED()", "BTN_W_DEL_CLICKED()",
        "BTN_W_SAVE_CLICKED()", "BTN_B_NEW_CLICKED()",  "BTN_B_DEL_CLICKED()", "BTN_B_SAVE_CLICKED()",
        "ActionKoniec()",       "ActionSettings()",     "ActionExport()",      "ActionSearch()",
        "ActionPrint()",        "ActionHelp()",         "ActionAbout()",       "SetRecAkt(QString)",
        "BooksListClicked(QModelIndex)", "ActionBackup()", "ActionRestore()", "ActionImport()",
        "ActionLoans()",        "ActionLend()",         "ActionReturned()",     "ActionStatistics()",   "ActionUndo()",
        "ActionRedo()",         "ActionDropUndoStep()", "ActionAddByIsbn()",    "ActionLookUp()",
        "ActionComplete()"};
    const QMetaObject *meta = m_window->metaObject();
    QCOMPARE(QString::fromLatin1(meta->className()), QStringLiteral("Quillmere"));
    QCOMPARE(meta->superClass(), &QMainWindow::staticMetaObject);
    QStringList declared;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        QCOMPARE(method.methodType(), QMetaMethod::Slot);
        declared << QString::fromLatin1(method.methodSignature());
    }
    QCOMPARE(declared, expected);
}

// File, Exit closes the window at once: no question, and the edit in the form is not saved.
void MainWindowFormTest::exitClosesWithoutAsking()
{
    const int id = Fixture::addBook(QStringLiteral("Lalka"));
    reopenWindow();
    QCOMPARE(m_window->currentRecordId(), id);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    child<QLineEdit>("lineEdit_Tytul")->setText(QStringLiteral("Emancypantki"));

    // Run from the event loop as a menu choice is: closing the last window ends the loop
    // with exit code 0 (the guard ends it with 99 should the window stay open).
    ModalWatch modals;
    QTimer::singleShot(0, child<QAction>("actionKoniec"), &QAction::trigger);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(60000);
    const int exitCode = QApplication::exec();
    guard.stop();

    QCOMPARE(exitCode, 0);
    QVERIFY(!m_window->isVisible());
    QCOMPARE(modals.seen, QStringList());
    QCOMPARE(visibleTopLevels(), QStringList());
    // Leaving the program stores the edit, as leaving the book would.
    QCOMPARE(Fixture::book(id).value(QStringLiteral("tytul")), QStringLiteral("Emancypantki"));
}

QTEST_MAIN(MainWindowFormTest)
#include "tst_mainwindowform.moc"
