// The main window's title names the catalogue's folder, with the home folder written as ~,
// in English and after Settings switched the language.

#include "testsupport.h"

#include "forms/common/cataloguetitle.h"
#include "forms/mainwindow/quillmere.h"
#include "forms/settings/settingsdialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

// HOME for one test, restored when it goes.
class Home
{
public:
    // qgetenv runs in the initialiser list, before the body overwrites HOME, so m_previous holds
    // the value from outside the test. encodeName turns the path into the bytes the file system
    // uses.
    explicit Home(const QString &path) : m_previous(qgetenv("HOME")) { qputenv("HOME", QFile::encodeName(path)); }
    ~Home() { qputenv("HOME", m_previous); }

private:
    QByteArray m_previous;
};

} // namespace

class WindowTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void folderShown_data();
    void folderShown();
    void titleFollowsTheLanguage();
};

void WindowTitleTest::folderShown_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    // The scratch path is not known when the rows are built, so folderShown() puts it in place of
    // "@".
    QTest::addColumn<QString>("shown"); // "@" stands for the scratch folder

    QTest::newRow("home itself") << "home/ann" << "home/ann" << "~";
    QTest::newRow("in the home folder") << "home/ann" << "home/ann/books/sf" << "~/books/sf";
    // Cutting off the home text as given, slash included, would leave "~books".
    QTest::newRow("home given with a trailing slash") << "home/ann/" << "home/ann/books" << "~/books";
    // Comparing bare text would take "home/anna" for a folder inside "home/ann" and show
    // "~a/books"; the match has to end at a folder boundary.
    QTest::newRow("a folder whose name starts like home's")
        << "home/ann" << "home/anna/books" << "@/home/anna/books";
    QTest::newRow("outside the home folder") << "home/ann" << "srv/books" << "@/srv/books";
    // HOME names the link while the folder is given by its real path, so the two share no leading
    // text until the link is resolved.
    QTest::newRow("home through a link") << "homelink" << "home/ann/books/sf" << "~/books/sf";
}

void WindowTitleTest::folderShown()
{
    QFETCH(QString, home);
    QFETCH(QString, folder);
    QFETCH(QString, shown);
    ScratchDir dir;
    // These relative paths and the dir.filePath() ones below must meet in the same place, so the
    // scratch folder has to be the current one here.
    for (const char *path : {"home/ann/books/sf", "home/anna/books", "srv/books"})
        QVERIFY(QDir().mkpath(QLatin1String(path)));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("home/ann")), QStringLiteral("homelink")));
    // Declared after dir, so HOME is put back before dir is destroyed.
    Home scratchHome(dir.filePath(home));

    QCOMPARE(CatalogueTitle::folderShown(dir.filePath(folder)),
             shown.replace(QLatin1Char('@'), dir.path()));
}

// A window opened in ~/books says so, and still does once Settings made it Polish.
void WindowTitleTest::titleFollowsTheLanguage()
{
    ScratchDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("home/books")));
    Home scratchHome(dir.filePath(QStringLiteral("home")));
    // Must come before the copies and the window: the .qm files are copied to bare names, which
    // land in the current folder, home/books.
    QVERIFY(QDir::setCurrent(QStringLiteral("home/books")));
    for (const char *language : {"en", "pl"}) {
        const QString name = QStringLiteral("quillmere_%1.qm").arg(QLatin1String(language));
        QVERIFY(QFile::copy(QStringLiteral(QUILLMERE_BUILD_DIR "/") + name, name));
    }
    // Set up before the window, so that boxes raised while it is being built count in the last
    // check too.
    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Quillmere — ~/books"));

    window.findChild<QAction *>(QStringLiteral("actionUstawienia"))->trigger();
    // trigger() has returned with the dialog still there as a child of the window, so the test can
    // work it directly.
    auto *settings = window.findChild<SettingsDialog *>();
    QVERIFY(settings);
    auto *language = settings->findChild<QComboBox *>(QStringLiteral("comboBox_Language"));
    language->setCurrentIndex(language->findText(QStringLiteral("Polski")));
    QTest::mouseClick(settings->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                          ->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    // Lets events queued by the click on OK arrive before the texts are read.
    QCoreApplication::processEvents();

    // Polish sets its words apart with an en dash.
    QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("pushButton_SAVE"))->text(),
             QStringLiteral("Zapisz"));
    // The dash differs from the English title's, so this fails if only the buttons were translated
    // and the title was left as it was.
    QCOMPARE(window.windowTitle(), QStringLiteral("Quillmere – ~/books"));
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(WindowTitleTest)
#include "tst_windowtitle.moc"
