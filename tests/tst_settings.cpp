// File, Settings: the dialog, what OK and Cancel do to the open windows and to the user's
// settings file, and the start-up that reads them; the fitted font kept to the fixed forms;
// long values shown from their start; the words a user reads (the corrected English, the
// failure boxes in both languages, the hidden row ids).

#include "listview.h"
#include "testsupport.h"

#include "core/guard/backup.h"
#include "core/settings/backupsettings.h"
#include "core/settings/programsettings.h"
#include "forms/catalogue/restoredialog.h"
#include "forms/common/failurebox.h"
#include "forms/common/formlook.h"
#include "forms/common/startup.h"
#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"
#include "forms/settings/settingsdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {

// Opens Settings the way a user does, through the main window's action, and returns the dialog the
// window then has as a child. The result is null when no dialog came up or it was not exposed in
// time, so callers check it with QVERIFY before using it.
SettingsDialog *openSettings(Quillmere &window)
{
    // A dialog closed before is gone first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // trigger() runs the connected slot at once, and the dialog is looked for on the next line.
    // This works only while the action opens Settings without waiting for it to be closed.
    window.findChild<QAction *>(QStringLiteral("actionUstawienia"))->trigger();
    // findChild takes the first match by type. A closed dialog still waiting for its deferred
    // delete would also match, and a test that opens Settings twice could get the old one; hence
    // the flush above.
    SettingsDialog *dialog = window.findChild<SettingsDialog *>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

// Finds a button by its standard role and not by its caption, so the same call works while the
// dialog is in English and after it has turned Polish.
QPushButton *dialogButton(SettingsDialog *dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(which);
}

// Looks up a child by type and object name and never returns null. A missing widget ends the whole
// test program through qFatal: QVERIFY leaves by a plain return, which a function returning a
// pointer cannot use.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function and each
// data row. Tests therefore start from a new scratch folder, no settings file, English texts and
// forms at 100 %, and may leave windows and language changed behind them. A slot ending in _data
// supplies the rows for the slot of the same name without that ending.
class SettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void settingsFileDefaultsAndDamage();
    void backupsSectionIsKeptWithTheRest();
    void polskiAppliesToTheOpenWindows();
    void cancelChangesNothing();
    void choiceSurvivesARestart();
    void fittedFontStaysOnTheFixedForms();
    void longValuesShowTheirStart_data();
    void longValuesShowTheirStart();
    void correctedEnglish_data();
    void correctedEnglish();
    void failureBoxesReadable_data();
    void failureBoxesReadable();
    void detailTablesHideTheRowIds();
    void restoreListFollowsTheProgramsLanguage_data();
    void restoreListFollowsTheProgramsLanguage();
    void sizeTheScreenCannotHoldIsSaid_data();
    void sizeTheScreenCannotHoldIsSaid();

private:
    QString configFile() const;

    // Lives as long as the test object, and its folder is removed with it. It is the configuration
    // folder until the first scratch folder is made.
    QTemporaryDir m_config;
    // Made anew in init() and dropped in cleanup(), so nothing written by one row is seen by the
    // next.
    std::unique_ptr<ScratchDir> m_dir;
};

// The backups' dates and sizes are written as the program's language writes them, whatever
// the system's locale.
void SettingsTest::restoreListFollowsTheProgramsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QLocale>("locale");
    // The country is named with the language because it decides the short date: Poland puts the
    // day first, the United States the month.
    QTest::newRow("Polski") << "pl" << QLocale(QLocale::Polish, QLocale::Poland);
    QTest::newRow("English") << "en" << QLocale(QLocale::English, QLocale::UnitedStates);
}

// Makes one real backup, then compares the dialog's first row with what QLocale itself writes for
// the row's language. The expected texts are computed from the listed entry, so the test depends
// neither on the clock nor on the size of the file.
void SettingsTest::restoreListFollowsTheProgramsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QLocale, locale);
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("One"));
    const CatalogueBackup::Result made = CatalogueBackup::backUp(m_dir->filePath(QStringLiteral("copies")),
                                                                 CatalogueBackup::Manual);
    QVERIFY2(made.ok, qPrintable(made.error));
    // value(0) gives a default entry on an empty list instead of failing here; the check on the
    // tree's first item comes before the texts are compared.
    const CatalogueBackup::Entry entry = CatalogueBackup::list(m_dir->filePath(QStringLiteral("copies"))).value(0);
    // The language is switched before the dialog is built, so its rows are filled under the
    // language being tested.
    Language::use(language);
    RestoreDialog dialog(m_dir->filePath(QStringLiteral("copies")));
    QTreeWidgetItem *item = child<QTreeWidget>(&dialog, "treeWidget_Backups")->topLevelItem(0);
    QVERIFY(item);
    QCOMPARE(item->text(0), locale.toString(entry.made, QLocale::ShortFormat));
    QCOMPARE(item->text(1), locale.formattedDataSize(entry.size));
    // A failed check returns before this line; init() sets English again in any case.
    Language::use(QStringLiteral("en"));
}

// A size the screen has no room for is kept, and the dialog says the main window scrolls.
void SettingsTest::sizeTheScreenCannotHoldIsSaid_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("area");   // the screen's free area
    QTest::addColumn<int>("sizeIndex"); // Automatic, 100, 125, ... 200
    QTest::addColumn<QString>("note");  // empty: none shown
    const QSize small(1366, 768);
    QTest::newRow("Automatic") << "en" << small << 0 << "";
    QTest::newRow("100 %") << "en" << small << 1 << "";
    QTest::newRow("125 %") << "en" << small << 2 << "Larger than the screen: the main window scrolls";
    QTest::newRow("200 %") << "en" << small << 5 << "Larger than the screen: the main window scrolls";
    QTest::newRow("200 %, Polish") << "pl" << small << 5 << "Większy niż ekran: okno główne będzie przewijane";
    // By plain scaling, 1920x1080 at 150 % leaves room for a form of 1280x720 at 100 %, and no
    // note is expected. 1366x768 at 125 % leaves only about 1092x614, and there the note is due.
    QTest::newRow("150 % on 1920x1080") << "en" << QSize(1920, 1080) << 3 << "";
    // Automatic has no smaller size to turn to here, so it must show the same note as a size
    // chosen by hand.
    QTest::newRow("Automatic when not even 100 % fits") << "en" << QSize(960, 540) << 0
                                                        << "Larger than the screen: the main window scrolls";
}

// Chooses a size in the dialog without pressing OK and checks the note that appears, then the
// width of the backup folder field, whose text changes with the language. reject() leaves the
// settings unsaved.
void SettingsTest::sizeTheScreenCannotHoldIsSaid()
{
    QFETCH(QString, language);
    QFETCH(QSize, area);
    QFETCH(int, sizeIndex);
    QFETCH(QString, note);
    // Set before the main window is built, so sizes are judged against the row's area and not
    // against the screen of the machine running the test.
    FormLook::setAvailableArea(area);
    // Stands before the first window so that boxes raised while it is built count too. The empty
    // list expected at the end means that no message box came up.
    BoxRecorder boxes;
    Fixture::createCatalogue();
    Language::use(language);
    // Delivers the language events still waiting from the switch, so none of them is left to reach
    // the window built next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettingsDialog *dialog = openSettings(window);
    QVERIFY(dialog);
    // Setting the index from code still emits the change signal, so the note follows without a
    // click. With no settings file the size is already Automatic, so in the index 0 rows nothing
    // changes and the note must be right from the moment the dialog opens.
    child<QComboBox>(dialog, "comboBox_FormSize")->setCurrentIndex(sizeIndex);
    auto *label = child<QLabel>(dialog, "label_FormSizeLimit");
    // isVisible() is true only when the parents are visible as well, so this check needs the
    // exposed dialog that openSettings() returns.
    QCOMPARE(label->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(label->text(), note);
    // The backup folder field shows what it says when empty whole.
    auto *folder = child<QLineEdit>(dialog, "lineEdit_Folder");
    // The text must fit in the field's width less 6 pixels: one that is 200 pixels long needs a
    // field of at least 206.
    QVERIFY2(folder->width() - 6 >= folder->fontMetrics().horizontalAdvance(folder->placeholderText()),
             qPrintable(folder->placeholderText()));
    dialog->reject();
    FormLook::setAvailableArea(QSize());
    QCOMPARE(boxes.titles(), QStringList());
}

void SettingsTest::initTestCase()
{
    // Before any QSettings exists: never the user's own configuration.
    QVERIFY(m_config.isValid());
    // Holds for the whole process. encodeName() turns the path into the bytes the file system
    // uses, and configFile() turns them back with decodeName().
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void SettingsTest::init()
{
    // The scratch folder brings a configuration folder of its own.
    m_dir = std::make_unique<ScratchDir>();
    // Must follow the making of the scratch folder, since configFile() reads the environment at
    // the time of the call; done earlier, it would look in the previous folder. When there is no
    // file, remove() just returns false.
    QFile::remove(configFile());
    for (const char *language : {"en", "pl"}) {
        const QString name = QStringLiteral("quillmere_%1.qm").arg(QLatin1String(language));
        // The bare target name puts the copy in the working directory. QFile::copy does not
        // overwrite, so this also checks that the test begins in a folder without translation
        // files.
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/") + name, name));
    }
    // Comes after the copies, so the English file is there to be loaded.
    Language::use(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Undoes a form size applied by an earlier test, such as 175 % or 200 %.
    FormLook::apply(*qApp, 100);
}

void SettingsTest::cleanup()
{
    // A test that failed returned before its own reset, and the false screen area would carry over
    // into the next one.
    FormLook::setAvailableArea(QSize());
    // Only windows that delete themselves on closing are closed here. Those built on a test's
    // stack are already destroyed when it returns.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->testAttribute(Qt::WA_DeleteOnClose))
            widget->close();
    // close() only schedules the deletion. It is carried out now, while the scratch folder still
    // exists, so no window outlives the files it works on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

// Worked out afresh on each call, because the scratch folder changes the variable after
// initTestCase() has set it.
QString SettingsTest::configFile() const
{
    return QFile::decodeName(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/quillmere/quillmere.conf");
}

// Goes through three states of the file: absent, written by the program, and overwritten with
// values it does not know. Each check builds a new ProgramSettings, so the answer comes from what
// was stored and not from an object that still remembers it.
void SettingsTest::settingsFileDefaultsAndDamage()
{
    QCOMPARE(ProgramSettings().formSize(), int(ProgramSettings::AutomaticFormSize));
    QCOMPARE(ProgramSettings().language(), QString());
    {
        ProgramSettings settings;
        settings.setFormSize(175);
        settings.setLanguage(QStringLiteral("pl"));
        QVERIFY(settings.save());
    }
    // Ties configFile() to the program's own path. If the two differed, the damage written below
    // would go to a file nobody reads and the last checks would prove nothing.
    QCOMPARE(ProgramSettings().fileName(), configFile());
    QCOMPARE(ProgramSettings().formSize(), 175);
    QCOMPARE(ProgramSettings().language(), QStringLiteral("pl"));
    // Values the program never writes read as the defaults.
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The language key stands above the first section and the size under [forms], where the
    // program looks for them. Both values are well formed but not among those offered, and each
    // must fall back by itself.
    file.write("language=klingon\n[forms]\nsize=333\n");
    file.close();
    QCOMPARE(ProgramSettings().formSize(), int(ProgramSettings::AutomaticFormSize));
    QCOMPARE(ProgramSettings().language(), QString());
}

// Polski with OK: the main window, an open search dialog and the toolkit's own buttons speak
// Polish at once, and the choice is kept.
void SettingsTest::polskiAppliesToTheOpenWindows()
{
    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction *>(QStringLiteral("actionWyszukaj"))->trigger();
    Wyszukaj *search = nullptr;
    // The search dialog is sought among the application's top-level windows, so it is found
    // whether or not the main window is its parent.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto found = qobject_cast<Wyszukaj *>(widget))
            search = found;
    QVERIFY(search);
    // The English translation reads it as a plain title.
    QCOMPARE(search->windowTitle(), QStringLiteral("Search"));
    QCOMPARE(child<QPushButton>(&window, "pushButton_SAVE")->text(), QStringLiteral("Save"));

    SettingsDialog *dialog = openSettings(window);
    QVERIFY(dialog);
    // This caption comes from Qt's own texts and not from the program's forms. Compared again
    // after the switch, it shows that the toolkit's translation changes too.
    QCOMPARE(dialogButton(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    child<QComboBox>(dialog, "comboBox_Language")->setCurrentIndex(2);
    QCOMPARE(child<QComboBox>(dialog, "comboBox_Language")->currentText(), QStringLiteral("Polski"));
    QTest::mouseClick(dialogButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    // Changing the translator posts events to the open windows. They take up the new texts when
    // these are delivered, so the comparisons below have to wait for this call.
    QCoreApplication::processEvents();

    QCOMPARE(child<QPushButton>(&window, "pushButton_SAVE")->text(), QStringLiteral("Zapisz"));
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("actionKoniec"))->text(),
             QStringLiteral("&Zakończ"));
    // Putting new captions on the tabs must not move the user to another tab.
    QCOMPARE(child<QWidget>(&window, "tabWidget")->property("currentIndex").toInt(), 0);
    QCOMPARE(search->windowTitle(), QStringLiteral("Wyszukaj"));
    QCOMPARE(child<QPushButton>(search, "pushButton_Search")->text(), QStringLiteral("S Z U K A J"));
    QCOMPARE(ProgramSettings().language(), QStringLiteral("pl"));

    // A second dialog, built after the switch, must show the kept choice as its current one and be
    // in Polish from the start.
    SettingsDialog *again = openSettings(window);
    QVERIFY(again);
    QCOMPARE(again->windowTitle(), QStringLiteral("Ustawienia"));
    QCOMPARE(child<QComboBox>(again, "comboBox_Language")->currentIndex(), 2);
    QCOMPARE(dialogButton(again, QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));
    QCOMPARE(boxes.titles(), QStringList());
}

// The Backups section sits in the same dialog: OK keeps it beside the form size, Cancel
// keeps neither.
void SettingsTest::backupsSectionIsKeptWithTheRest()
{
    BoxRecorder boxes;
    Quillmere window;
    SettingsDialog *dialog = openSettings(window);
    QVERIFY(dialog);
    QCOMPARE(child<QSpinBox>(dialog, "spinBox_Keep")->value(), BackupSettings::DefaultKeep);
    QVERIFY(child<QCheckBox>(dialog, "checkBox_Automatic")->isChecked());
    child<QSpinBox>(dialog, "spinBox_Keep")->setValue(4);
    child<QComboBox>(dialog, "comboBox_FormSize")->setCurrentIndex(3);
    QTest::mouseClick(dialogButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Stronger than comparing values: after Cancel there is no file at all, so neither the backup
    // section nor the form size was written. It holds because init() removed the file and nothing
    // before this point saves one.
    QVERIFY(!QFile::exists(configFile()));

    dialog = openSettings(window);
    QVERIFY(dialog);
    // The values are entered again because Cancel dropped them and this is a new dialog.
    child<QSpinBox>(dialog, "spinBox_Keep")->setValue(4);
    child<QCheckBox>(dialog, "checkBox_Automatic")->setChecked(false);
    child<QComboBox>(dialog, "comboBox_FormSize")->setCurrentIndex(3);
    // Read before OK is pressed, while the dialog is sure to be still there.
    const QString size = child<QComboBox>(dialog, "comboBox_FormSize")->currentText();
    QTest::mouseClick(dialogButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QCoreApplication::processEvents();
    QSettings file(BackupSettings::userSettingsFile(), QSettings::IniFormat);
    const BackupSettings kept = BackupSettings::load(file);
    QCOMPARE(kept.keep, 4);
    QVERIFY(!kept.automatic);
    // Index 3 is 150, so the stored number becomes "150 %", the text the list showed. arg()
    // replaces only %1 and leaves the lone per cent sign alone.
    QCOMPARE(QStringLiteral("%1 %").arg(ProgramSettings().formSize()), size);
    QCOMPARE(boxes.titles(), QStringList());
}

void SettingsTest::cancelChangesNothing()
{
    BoxRecorder boxes;
    {
        ProgramSettings settings;
        // Saved first so that there is a file to compare, and one whose value differs from both
        // the default and the 200 % chosen below.
        settings.setFormSize(125);
        QVERIFY(settings.save());
    }
    QFile file(configFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize size = window.size();
    SettingsDialog *dialog = openSettings(window);
    QVERIFY(dialog);
    QCOMPARE(child<QComboBox>(dialog, "comboBox_FormSize")->currentText(), QStringLiteral("125 %"));
    child<QComboBox>(dialog, "comboBox_Language")->setCurrentIndex(2);
    // Index 5 is 200 %. The window's size would give it away if the choice were applied while the
    // dialog is still open.
    child<QComboBox>(dialog, "comboBox_FormSize")->setCurrentIndex(5);
    QTest::mouseClick(dialogButton(dialog, QDialogButtonBox::Cancel), Qt::LeftButton);
    QCoreApplication::processEvents();

    QCOMPARE(child<QPushButton>(&window, "pushButton_SAVE")->text(), QStringLiteral("Save"));
    QCOMPARE(window.size(), size);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Comparing bytes also catches a file that was written again with the same values in another
    // form. Opening the file anew starts reading at its beginning.
    QCOMPARE(file.readAll(), before);
    QCOMPARE(boxes.titles(), QStringList());
}

// What Settings kept is what the next start-up applies.
void SettingsTest::choiceSurvivesARestart()
{
    BoxRecorder boxes;
    {
        // The inner block destroys the first window together with its dialog, so the second part
        // starts with no window left over from the first.
        Quillmere window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        SettingsDialog *dialog = openSettings(window);
        QVERIFY(dialog);
        child<QComboBox>(dialog, "comboBox_Language")->setCurrentIndex(2);
        // Index 1 is 100 %, an explicit choice, so it has to be stored and cannot be mistaken for
        // Automatic.
        child<QComboBox>(dialog, "comboBox_FormSize")->setCurrentIndex(1);
        QTest::mouseClick(dialogButton(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // A new start: the system's English, then the user's settings.
    Language::use(QStringLiteral("en"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Runs before the window is built, as at a real start, so the form takes its texts and size
    // from the settings.
    Startup::begin(*qApp);
    Quillmere window;
    QCOMPARE(child<QPushButton>(&window, "pushButton_SAVE")->text(), QStringLiteral("Zapisz"));
    QCOMPARE(ProgramSettings().formSize(), 100);
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(QUILLMERE_APP_ID));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(boxes.titles(), QStringList());
}

// Message boxes and the print dialog have layouts: they keep the desktop's font.
void SettingsTest::fittedFontStaysOnTheFixedForms()
{
    BoxRecorder boxes;
    const QFont desktop = QApplication::font();
    // A set size in points makes the comparisons below the same on machines with other desktop
    // fonts. apply() follows each setFont() so that the forms' look is worked out from the new
    // font.
    QApplication::setFont(QFont(QStringLiteral("Noto Sans"), 10));
    FormLook::apply(*qApp, 100);
    const int desktopPixels = QFontInfo(QApplication::font()).pixelSize();
    const int formPixels = QFontInfo(FormLook::current().font).pixelSize();
    // A condition for the rest of the test: if the two sizes were equal, the checks below could
    // not tell the forms' font from the desktop's.
    QVERIFY(formPixels < desktopPixels);
    {
        Quillmere window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(QFontInfo(child<QLabel>(&window, "label")->font()).pixelSize(), formPixels);

        // The box has the main window as its parent, since that is the case in which the form's
        // small font could reach it.
        QMessageBox box(QMessageBox::Information, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Ok, &window);
        box.ensurePolished();
        // pointSize() gives -1 for a font set in pixels, so 10 shows that the box has the
        // desktop's font itself and not one of a similar height. ensurePolished() settles the font
        // without showing the box.
        QCOMPARE(box.font().pointSize(), 10);
        QCOMPARE(box.button(QMessageBox::Ok)->font().pointSize(), 10);
        QVERIFY(QFontInfo(box.button(QMessageBox::Ok)->font()).pixelSize() >= desktopPixels);

        // As File, Print opens it, and as it opens the print dialog.
        Drukuj print(nullptr, Qt::WindowFlags(), 0);
        print.show();
        QVERIFY(QTest::qWaitForWindowExposed(&print));
        QCOMPARE(QFontInfo(child<QPushButton>(&print, "pushButton_PRINT")->font()).pixelSize(),
                 formPixels);
        // Declared before the dialog, which keeps a pointer to it, and so destroyed after it.
        QPrinter printer;
        QPrintDialog dialog(&printer, &print);
        dialog.ensurePolished();
        QCOMPARE(dialog.font().pointSize(), 10);
        QVERIFY(QFontInfo(dialog.font()).pixelSize() >= desktopPixels);

        SettingsDialog *settings = openSettings(window);
        QVERIFY(settings);
        QCOMPARE(child<QLabel>(settings, "label_Language")->font().pointSize(), 10);
    }
    // The desktop's font goes back only after the block has destroyed the windows, and the forms
    // are then fitted to it again for the tests that follow.
    QApplication::setFont(desktop);
    FormLook::apply(*qApp, 100);
    QCOMPARE(boxes.titles(), QStringList());
}

void SettingsTest::longValuesShowTheirStart_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("first load") << "load";
    QTest::newRow("Next") << "next";
    QTest::newRow("books list click") << "list";
}

// Collectors recognise a book by the start of its title.
void SettingsTest::longValuesShowTheirStart()
{
    QFETCH(QString, how);
    BoxRecorder boxes;
    Fixture::createCatalogue();
    const QString title = QStringLiteral(
        "Sto lat samotności. Wydanie jubileuszowe z ilustracjami autora i posłowiem tłumacza");
    Fixture::addBook({{QStringLiteral("tytul"), QStringLiteral("Krótki")},
                      {QStringLiteral("wydawnictwo"), QStringLiteral("Wydawnictwo Literackie")}});
    // The publisher is the title written twice, so one startsWith(title) check serves both fields.
    const int id = Fixture::addBook({{QStringLiteral("tytul"), title},
                                     {QStringLiteral("wydawnictwo"), title + title}});
    // The main window loads a book as it opens. With the short one deleted, the long one is the
    // first shown; in the other rows the fields change from a short value to a long one, by button
    // or by list.
    if (how == QLatin1String("load"))
        Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id <> ?"), {id});

    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (how == QLatin1String("next")) {
        QTest::mouseClick(child<QPushButton>(&window, "pushButton_NEXT"), Qt::LeftButton);
    } else if (how == QLatin1String("list")) {
        auto *list = child<QTableView>(&window, "tableWidget_BooksList");
        int row = 0;
        // Finds the row by its title, so the test does not depend on how the list is sorted. If
        // the title is missing, the loop stops at the row count and the next check fails.
        while (row < ListView::rowCount(list) && ListView::text(list, row, 1) != title)
            ++row;
        QVERIFY(row < ListView::rowCount(list));
        ListView::click(list, row, 1);
    }
    QCOMPARE(window.currentRecordId(), id);
    for (const char *name : {"lineEdit_Tytul", "lineEdit_Publisher"}) {
        auto *edit = child<QLineEdit>(&window, name);
        QVERIFY(edit->text().startsWith(title));
        // QLineEdit puts the cursor at the end when a text is set and scrolls to it, so a long
        // title would show its last words. Position 0 means the program moved it back.
        QCOMPARE(edit->cursorPosition(), 0);
        // Painted with its first letter at the left edge: the cursor there, not scrolled away.
        edit->grab();
        QVERIFY(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 6);
    }
    // Editing is unchanged: typing at the end still goes to the end.
    auto *edit = child<QLineEdit>(&window, "lineEdit_Tytul");
    edit->setFocus();
    // false moves the cursor without selecting. With true the whole title would be selected and
    // the typed character would replace it.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("!"));
    QCOMPARE(edit->text(), title + QLatin1Char('!'));
    QCOMPARE(boxes.titles(), QStringList());
}

// quillmere_en shows the source texts corrected.
void SettingsTest::correctedEnglish_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("widget");
    // A header column, a tab or a list entry, depending on the widget; -1 for labels and buttons,
    // which have a single text.
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::newRow("Synopsis label") << "Quillmere" << "label_6" << -1 << "Synopsis";
    QTest::newRow("owner's Address") << "Quillmere" << "label_12" << -1 << "Address";
    QTest::newRow("shop's Address") << "Quillmere" << "label_15" << -1 << "Address";
    QTest::newRow("Books list") << "Quillmere" << "label_17" << -1 << "Books list";
    QTest::newRow("list: Title") << "Quillmere" << "tableWidget_BooksList" << 1 << "Title";
    QTest::newRow("list: Genre") << "Quillmere" << "tableWidget_BooksList" << 2 << "Genre";
    QTest::newRow("list: Published") << "Quillmere" << "tableWidget_BooksList" << 3 << "Published";
    // Column 4 counts the two hidden id columns as well, so this is the third column a user sees.
    QTest::newRow("loans: Date returned")
        << "Quillmere" << "tableWidget_BIBLIO_WypoIN" << 4 << "Date returned";
    QTest::newRow("loans tab") << "Quillmere" << "tabWidget" << 2 << "Loans";
    QTest::newRow("search: Owner - Address") << "Wyszukaj" << "comboBox_SzPole" << 9 << "Owner - Address";
    QTest::newRow("search: Shop - Address") << "Wyszukaj" << "comboBox_SzPole" << 11 << "Shop - Address";
    QTest::newRow("print: Editions") << "Drukuj" << "checkBox_PUBS" << -1 << "Editions";
}

// Builds the form without showing it and reads the text through whichever kind of widget the name
// leads to.
void SettingsTest::correctedEnglish()
{
    QFETCH(QString, form);
    QFETCH(QString, widget);
    QFETCH(int, item);
    QFETCH(QString, text);

    BoxRecorder boxes;
    std::unique_ptr<QWidget> built;
    // Names other than the first two build the print form, so rows for a further form need a
    // branch of their own.
    if (form == QLatin1String("Quillmere"))
        built.reset(new Quillmere);
    else if (form == QLatin1String("Wyszukaj"))
        built.reset(new Wyszukaj);
    else
        built.reset(new Drukuj(nullptr, Qt::WindowFlags(), 0));
    QWidget *target = built->findChild<QWidget *>(widget);
    QVERIFY(target);
    // Stays empty for a kind of widget not handled below, and the comparison then fails, since no
    // row expects an empty text. The QTableView branch also takes QTableWidget, which derives from
    // it, and the button branch takes check boxes.
    QString shown;
    if (auto label = qobject_cast<QLabel *>(target))
        shown = label->text();
    else if (auto table = qobject_cast<QTableView *>(target))
        shown = table->model()->headerData(item, Qt::Horizontal).toString();
    else if (auto tabs = qobject_cast<QTabWidget *>(target))
        shown = tabs->tabText(item);
    else if (auto combo = qobject_cast<QComboBox *>(target))
        shown = combo->itemText(item);
    else if (auto button = qobject_cast<QAbstractButton *>(target))
        shown = button->text();
    QCOMPARE(shown, text);
}

void SettingsTest::failureBoxesReadable_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("explanationHas");
    QTest::addColumn<QString>("lastLine");

    // Used where a row gives no text of its own. It has a single line break and no blank line, so
    // it must come through as one part when the box's text is split.
    const QString locked = QStringLiteral("database is locked\nUnable to execute statement");
    struct Box
    {
        const char *title;
        const char *text;
        const char *en;
        // A few words the explanation must contain, compared without regard to case, so the rest
        // of the sentence can be reworded without touching the test.
        const char *enWords;
        const char *pl;
        const char *plWords;
        const char *enLast; // null: the text itself
        const char *plLast;
    };
    // Some titles appear twice, once with a text of the program's and once with the database's,
    // because the explanation depends on both. The space at the end of some titles belongs to the
    // title passed in.
    const Box boxes[] = {
        {"FAIL", "Fail conn not established", "Could not create the catalogue", "may write",
         "Nie można utworzyć katalogu", "prawo", "The file qmrmain.db could not be opened.",
         "Nie udało się otworzyć pliku qmrmain.db."},
        {"Fail", nullptr, "Could not set up the catalogue", "another program",
         "Nie można przygotować katalogu", "innym programie", nullptr, nullptr},
        {"FAIL read rec", "DB OPEN FAILED", "Could not show the book", "qmrmain.db",
         "Nie można wyświetlić książki", "qmrmain.db", "The file qmrmain.db could not be opened.",
         "Nie udało się otworzyć pliku qmrmain.db."},
        {"FAIL read rec qmrmain qry ", "query to qmrmain failed", "Could not show the book",
         "another program", "Nie można wyświetlić książki", "innym programie",
         "The catalogue did not answer the query for the book.",
         "Katalog nie odpowiedział na zapytanie o książkę."},
        {"FAIL read rec qmra qry ", "query to qmra failed", "Could not show the authors",
         "authors", "Nie można wyświetlić autorów", "autorów",
         "The catalogue did not answer the query for the authors.",
         "Katalog nie odpowiedział na zapytanie o autorów."},
        {"FAIL read rec qmrp qry ", "query to qmrp failed", "Could not show the editions",
         "editions", "Nie można wyświetlić wydań", "wydań",
         "The catalogue did not answer the query for the editions.",
         "Katalog nie odpowiedział na zapytanie o wydania."},
        {"FAIL read rec qmrb qry ", "query to qmrb failed", "Could not show the loans", "loans",
         "Nie można wyświetlić wypożyczeń", "wypożyczeń",
         "The catalogue did not answer the query for the loans.",
         "Katalog nie odpowiedział na zapytanie o wypożyczenia."},
        {"FAIL read start rec", "Fail cant open db", "Could not open the catalogue",
         "another program", "Nie można otworzyć katalogu", "innym programie",
         "The file qmrmain.db could not be opened.", "Nie udało się otworzyć pliku qmrmain.db."},
        {"FAIL read start rec", nullptr, "Could not open the catalogue", "damaged",
         "Nie można otworzyć katalogu", "uszkodzony", nullptr, nullptr},
        {"Fail REC qmrmain SAVE", nullptr, "Could not save the book", "press Save again",
         "Nie można zapisać książki", "naciśnij Zapisz", nullptr, nullptr},
        {"Fail Add new rec", "Cant open db", "Could not add the book", "try again",
         "Nie można dodać książki", "spróbuj ponownie", "The file qmrmain.db could not be opened.",
         "Nie udało się otworzyć pliku qmrmain.db."},
        {"Fail Add new rec", nullptr, "Could not add the book", "disk may be full",
         "Nie można dodać książki", "dysk", nullptr, nullptr},
        {"Fail new rec qmra", nullptr, "Could not add an author", "another program",
         "Nie można dodać autora", "innym programie", nullptr, nullptr},
        {"Fail new rec qmrp", nullptr, "Could not add an edition", "another program",
         "Nie można dodać wydania", "innym programie", nullptr, nullptr},
        {"Fail new rec qmrb", nullptr, "Could not add a loan", "another program",
         "Nie można dodać wypożyczenia", "innym programie", nullptr, nullptr},
        {"Fail qmra update", nullptr, "Could not save an author", "press Save again",
         "Nie można zapisać autora", "naciśnij Zapisz", nullptr, nullptr},
        {"Fail qmrp update", nullptr, "Could not save an edition", "press Save again",
         "Nie można zapisać wydania", "naciśnij Zapisz", nullptr, nullptr},
        {"Fail qmrb update", nullptr, "Could not save a loan", "press Save again",
         "Nie można zapisać wypożyczenia", "naciśnij Zapisz", nullptr, nullptr},
        {"Fail Search index 0", nullptr, "Could not search", "try again",
         "Nie można wyszukać", "spróbuj ponownie", nullptr, nullptr},
        {"Fail Search index 16", nullptr, "Could not search", "try again",
         "Nie można wyszukać", "spróbuj ponownie", nullptr, nullptr},
        {"Fail settings save", "/home/ewa/.config/quillmere/quillmere.conf",
         "Could not keep the settings", "configuration folder", "Nie można zachować ustawień",
         "folderze konfiguracji", nullptr, nullptr},
    };
    // Each entry gives an English and a Polish row. The row name holds title and text together,
    // since the title alone is not unique. For "Fail" without a text, the last line expected in
    // both languages is the database's message unchanged.
    for (const Box &box : boxes) {
        const QString text = box.text ? QString::fromUtf8(box.text) : locked;
        QTest::newRow(qPrintable(QStringLiteral("en: %1 / %2").arg(QLatin1String(box.title), text)))
            << "en" << box.title << text << QString::fromUtf8(box.en) << QString::fromUtf8(box.enWords)
            << (box.enLast ? QString::fromUtf8(box.enLast) : text);
        QTest::newRow(qPrintable(QStringLiteral("pl: %1 / %2").arg(QLatin1String(box.title), text)))
            << "pl" << box.title << text << QString::fromUtf8(box.pl) << QString::fromUtf8(box.plWords)
            << (box.plLast ? QString::fromUtf8(box.plLast) : text);
    }
}

// What could not be done, why and what to try, and the database's own words on a line of
// their own.
void SettingsTest::failureBoxesReadable()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, shownTitle);
    QFETCH(QString, explanationHas);
    QFETCH(QString, lastLine);

    Language::use(language);
    const FailureBox::Readable shown = FailureBox::readable(title, text);
    QCOMPARE(shown.title, shownTitle);
    const QStringList parts = shown.text.split(QStringLiteral("\n\n"));
    // There must be exactly one blank line, between explanation and detail. Checking the count
    // first also keeps at(1) below within the list.
    QCOMPARE(parts.size(), 2);
    QVERIFY2(parts.at(0).contains(explanationHas, Qt::CaseInsensitive), qPrintable(parts.at(0)));
    QVERIFY2(parts.at(0).endsWith(QLatin1Char('.')), qPrintable(parts.at(0)));
    QCOMPARE(parts.at(1), lastLine);

    // Without a translation the box stays as it always was.
    Language::use(QStringLiteral("de"));
    // init() copies no German file, and with the English one gone too, the second use("de") finds
    // no translation at all. Title and text must then come back unchanged. Only the copy in the
    // scratch folder is removed, and init() makes a new one for the next row.
    QFile::remove(QStringLiteral("quillmere_en.qm"));
    Language::use(QStringLiteral("de"));
    const FailureBox::Readable source = FailureBox::readable(title, text);
    QCOMPARE(source.title, title);
    QCOMPARE(source.text, text);
}

// The row ids stay in the tables, out of sight: the loans' five columns fit without scrolling.
void SettingsTest::detailTablesHideTheRowIds()
{
    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const DetailTableNames &names : DetailTables) {
        auto *table = child<QTableWidget>(&window, names.widget);
        // Two id columns come before the text columns: the loans' five make seven in all, of which
        // columns 0 and 1 are hidden and 2 to 6 shown.
        QCOMPARE(table->columnCount(), 2 + names.textColumns.size());
        QVERIFY(table->isColumnHidden(0));
        QVERIFY(table->isColumnHidden(1));
        for (int column = 2; column < table->columnCount(); ++column)
            QVERIFY(!table->isColumnHidden(column));
    }
    auto *loans = child<QTableWidget>(&window, "tableWidget_BIBLIO_WypoIN");
    // A maximum of 0 means there is nothing to scroll to. The window is shown first because the
    // range is settled only when the table has been laid out.
    QCOMPARE(loans->horizontalScrollBar()->maximum(), 0);
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots. The .moc file
// is included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(SettingsTest)
#include "tst_settings.moc"
