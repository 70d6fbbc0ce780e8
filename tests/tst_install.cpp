// Installation: what "cmake --install" puts under a prefix (program, translations, launcher,
// menu entry, icon, metainfo), checked by Debian's validators, and the launcher opening the
// user's own catalogue in the data folder in the user's language.

#include "testsupport.h"

#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

const QString AppId = QStringLiteral(QUILLMERE_APP_ID);

struct Run
{
    int exitCode = -1;
    QString output;
};

Run runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.output = program + QStringLiteral(" did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The value of one key of the [Desktop Entry] group, localised keys as written ("Name[pl]").
QString desktopValue(const QString &text, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}

// Starts a program on an X server of its own in the folder given, opens File, Search with the
// keyboard and prints the title of the window that opened.
const char *const SearchTitleScript = R"sh(
program="$1"
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1920x1080x24 -dpi 96 3>x-display 2>x-server.log &
server=$!
for i in $(seq 1 200); do [ -s x-display ] && break; sleep 0.05; done
[ -s x-display ] || { echo "no X server: $(cat x-server.log)"; kill $server; exit 1; }
export DISPLAY=":$(cat x-display)"
"$program" & app=$!
trap 'kill $app 2>/dev/null; kill $server 2>/dev/null' EXIT
window() { for i in $(seq 1 150); do w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
           [ -n "$w" ] && { echo "$w"; return 0; }; sleep 0.1; done; return 1; }
main=$(window '^Quillmere ') || { echo "no main window"; exit 1; }
sleep 0.5
xdotool mousemove --window "$main" 12 8 click 1
sleep 0.3
xdotool key Down Return
opened=$(window '^(QMR - Search|Search|Wyszukaj)$') || { echo "no search dialog"; exit 1; }
echo "title: $(xdotool getwindowname "$opened")"
)sh";

} // namespace

class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesUnderThePrefix();
    void validatorsAcceptTheMenuEntryAndTheMetainfo();
    void menuEntryTexts();
    void launcherOpensTheUsersCatalogue_data();
    void launcherOpensTheUsersCatalogue();
    void launcherKeepsTheUsersOwnTranslation();
    void launcherThroughASymlinkAndAgain_data();
    void launcherThroughASymlinkAndAgain();
    void programStartedDirectlyWorksInTheCurrentDirectory();
    void programFindsItsInstalledTranslation();

private:
    // Starts a program from the installation in `workDir` with a home of its own and a
    // Polish locale, waits until it has made `catalogue`, checks that it is still up and
    // ends it.
    void startAndWaitForCatalogue(const QString &program, const QString &workDir,
                                  const QString &home, const QString &xdgDataHome,
                                  const QString &catalogue);

    QTemporaryDir m_root;
    QString m_prefix;
};

void InstallTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    // A blank in the prefix: every path the launcher handles has to survive it.
    m_prefix = m_root.filePath(QStringLiteral("install prefix"));
    const Run install = runTool(QStringLiteral(QUILLMERE_CMAKE_COMMAND),
                                {QStringLiteral("--install"), QStringLiteral(QUILLMERE_BUILD_DIR),
                                 QStringLiteral("--prefix"), m_prefix});
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void InstallTest::filesUnderThePrefix()
{
    const QStringList files{
        QStringLiteral("bin/quillmere"),
        QStringLiteral("bin/quillmere-launcher"),
        QStringLiteral("share/quillmere/translations/quillmere_pl.qm"),
        // The program looks for its manual beside itself, in ../share/quillmere/manual.
        QStringLiteral("share/quillmere/manual/en/index.html"),
        QStringLiteral("share/quillmere/manual/pl/index.html"),
        QStringLiteral("share/quillmere/manual/en/pictures/main-description.png"),
        QStringLiteral("share/quillmere/manual/pl/pictures/main-description.png"),
        QStringLiteral("share/applications/%1.desktop").arg(AppId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(AppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(AppId),
    };
    for (const QString &file : files) {
        const QFileInfo info(m_prefix + QLatin1Char('/') + file);
        QVERIFY2(info.isFile(), qPrintable(file));
        if (file.startsWith(QLatin1String("bin/")))
            QVERIFY2(info.isExecutable(), qPrintable(file));
    }
    // The id comes from the maker's web address, its domain reversed.
    QVERIFY2(AppId.endsWith(QLatin1String(".Quillmere")) && AppId.count(QLatin1Char('.')) >= 2,
             qPrintable(AppId));
    const QString icon = readText(m_prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/")
                                  + AppId + QStringLiteral(".svg"));
    QVERIFY(icon.contains(QLatin1String("<svg")));
    // The manual's folder holds its pages and pictures and nothing of the build.
    QStringList manualFiles;
    QDirIterator walk(m_prefix + QStringLiteral("/share/quillmere/manual"), QDir::Files,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString file = walk.next();
        if (!file.endsWith(QLatin1String(".html")) && !file.endsWith(QLatin1String(".png")))
            manualFiles << file;
    }
    QCOMPARE(manualFiles, QStringList());
}

void InstallTest::validatorsAcceptTheMenuEntryAndTheMetainfo()
{
    const QString desktop = m_prefix + QStringLiteral("/share/applications/") + AppId
                            + QStringLiteral(".desktop");
    const Run entry = runTool(QStringLiteral("desktop-file-validate"), {desktop});
    QVERIFY2(entry.exitCode == 0 && entry.output.trimmed().isEmpty(), qPrintable(entry.output));

    const QString metainfo = m_prefix + QStringLiteral("/share/metainfo/") + AppId
                             + QStringLiteral(".metainfo.xml");
    const Run info = runTool(QStringLiteral("appstreamcli"),
                             {QStringLiteral("validate"), QStringLiteral("--no-net"), metainfo});
    QVERIFY2(info.exitCode == 0, qPrintable(info.output));

    // The three files name each other by the one id.
    const QString xml = readText(metainfo);
    QVERIFY(xml.contains(QStringLiteral("<id>%1</id>").arg(AppId)));
    QVERIFY(xml.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(AppId)));
    QVERIFY(xml.contains(QLatin1String("<content_rating type=\"oars-1.1\"")));
    QCOMPARE(desktopValue(readText(desktop), QStringLiteral("Icon")), AppId);
}

void InstallTest::menuEntryTexts()
{
    const QString text = readText(m_prefix + QStringLiteral("/share/applications/") + AppId
                                  + QStringLiteral(".desktop"));
    QCOMPARE(desktopValue(text, QStringLiteral("Name")), QStringLiteral("Quillmere"));
    QCOMPARE(desktopValue(text, QStringLiteral("GenericName")), QStringLiteral("Book catalogue"));
    QCOMPARE(desktopValue(text, QStringLiteral("GenericName[pl]")), QStringLiteral("Katalog książek"));
    QCOMPARE(desktopValue(text, QStringLiteral("Categories")), QStringLiteral("Office;Database;"));
    for (const char *key : {"Name[pl]", "Comment", "Comment[pl]"})
        QVERIFY2(!desktopValue(text, QLatin1String(key)).isEmpty(), key);
    // The menu runs the launcher, named by where the build installs it.
    QVERIFY2(desktopValue(text, QStringLiteral("Exec")).endsWith(QLatin1String("/quillmere-launcher")),
             qPrintable(text));
}

void InstallTest::startAndWaitForCatalogue(const QString &program, const QString &workDir,
                                           const QString &home, const QString &xdgDataHome,
                                           const QString &catalogue)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    if (!xdgDataHome.isNull())
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdgDataHome);
    env.insert(QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, QStringList());
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // The window is up once the first start has made the catalogue.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(catalogue).size() > 0
                                 || process.state() == QProcess::NotRunning,
                             20000);
    QTest::qWait(300);
    const bool running = process.state() == QProcess::Running;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    QVERIFY2(running, qPrintable(QString::fromLocal8Bit(process.readAll())));
    QVERIFY2(QFileInfo(catalogue).size() > 0, qPrintable(catalogue));
}

// Where the launcher keeps the catalogue: the data folder, by XDG_DATA_HOME when that is an
// absolute path, else ~/.local/share; wherever it is started from.
void InstallTest::launcherOpensTheUsersCatalogue_data()
{
    QTest::addColumn<QString>("xdgDataHome"); // relative to the home; null: unset
    QTest::addColumn<QString>("dataFolder");  // relative to the home

    QTest::newRow("XDG_DATA_HOME unset") << QString() << ".local/share/quillmere";
    QTest::newRow("XDG_DATA_HOME empty") << "" << ".local/share/quillmere";
    QTest::newRow("XDG_DATA_HOME with blanks") << "/my data/dir" << "my data/dir/quillmere";
    QTest::newRow("XDG_DATA_HOME relative, ignored") << "rel" << ".local/share/quillmere";
}

void InstallTest::launcherOpensTheUsersCatalogue()
{
    QFETCH(QString, xdgDataHome);
    QFETCH(QString, dataFolder);

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString home = scratch.filePath(QStringLiteral("home of user"));
    const QString startDir = scratch.filePath(QStringLiteral("started here"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(startDir));
    QString xdg = xdgDataHome;
    if (xdg.startsWith(QLatin1Char('/')))
        xdg = home + xdg;
    const QString data = home + QLatin1Char('/') + dataFolder;
    // A link left by a translation that is no longer installed.
    QVERIFY(QDir().mkpath(data));
    QVERIFY(QFile::link(home + QStringLiteral("/gone/quillmere_de.qm"),
                        data + QStringLiteral("/quillmere_de.qm")));

    startAndWaitForCatalogue(m_prefix + QStringLiteral("/bin/quillmere-launcher"), startDir, home,
                             xdg, data + QStringLiteral("/qmrmain.db"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(QDir(startDir).isEmpty(), "nothing is made where the launcher was started");

    const QFileInfo link(data + QStringLiteral("/quillmere_pl.qm"));
    QVERIFY(link.isSymLink());
    QCOMPARE(link.canonicalFilePath(),
             QFileInfo(m_prefix + QStringLiteral("/share/quillmere/translations/quillmere_pl.qm"))
                 .canonicalFilePath());
    QVERIFY(!QFileInfo(data + QStringLiteral("/quillmere_de.qm")).isSymLink());

    // What the program shows started there: its translation is found in the data folder.
    ScratchDir restoreWorkingDir;
    QVERIFY(QDir::setCurrent(data));
    BoxRecorder boxes;
    QTranslator toolkit;
    QTranslator application;
    installTranslators(*qApp, toolkit, application, QStringLiteral("pl_PL"));
    Quillmere window;
    QCOMPARE(window.findChild<QPushButton *>("pushButton_SAVE")->text(), QStringLiteral("Zapisz"));
    QCOMPARE(boxes.titles(), QStringList());
}

void InstallTest::launcherKeepsTheUsersOwnTranslation()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString data = home.filePath(QStringLiteral(".local/share/quillmere"));
    QVERIFY(QDir().mkpath(data));
    QFile own(data + QStringLiteral("/quillmere_pl.qm"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();

    startAndWaitForCatalogue(m_prefix + QStringLiteral("/bin/quillmere-launcher"), home.path(),
                             home.path(), QString(), data + QStringLiteral("/qmrmain.db"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!QFileInfo(own.fileName()).isSymLink());
    QCOMPARE(readText(own.fileName()), QStringLiteral("mine"));
}

// A link to the launcher (a user's ~/bin/quillmere) finds the program beside the launcher;
// each start after the first, with the translations already linked, starts as well.
void InstallTest::launcherThroughASymlinkAndAgain_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<int>("starts");
    QTest::newRow("through a symlink") << true << 1;
    QTest::newRow("twice with the same home") << false << 2;
    QTest::newRow("twice through a symlink") << true << 2;
}

void InstallTest::launcherThroughASymlinkAndAgain()
{
    QFETCH(bool, throughLink);
    QFETCH(int, starts);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QString launcher = m_prefix + QStringLiteral("/bin/quillmere-launcher");
    if (throughLink) {
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("bin"))));
        QVERIFY(QFile::link(launcher, home.filePath(QStringLiteral("bin/quillmere"))));
        launcher = home.filePath(QStringLiteral("bin/quillmere"));
    }
    const QString data = home.filePath(QStringLiteral(".local/share/quillmere"));
    for (int start = 0; start < starts; ++start) {
        startAndWaitForCatalogue(launcher, home.path(), home.path(), QString(),
                                 data + QStringLiteral("/qmrmain.db"));
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(QFileInfo(data + QStringLiteral("/quillmere_pl.qm")).isSymLink());
}

void InstallTest::programStartedDirectlyWorksInTheCurrentDirectory()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString home = scratch.filePath(QStringLiteral("home"));
    const QString work = scratch.filePath(QStringLiteral("my books"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(work));

    startAndWaitForCatalogue(m_prefix + QStringLiteral("/bin/quillmere"), work, home, QString(),
                             work + QStringLiteral("/qmrmain.db"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!QFileInfo::exists(home + QStringLiteral("/.local/share/quillmere")),
             "the program alone does not touch the data folder");
}

// Started from a terminal in a folder of the user's, under a Polish locale, the installed
// program finds its translation where the installation put it.
void InstallTest::programFindsItsInstalledTranslation()
{
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "LANGUAGE", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("pl_PL.UTF-8"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(scratch.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QLatin1String(SearchTitleScript),
                                         QStringLiteral("observe"),
                                         m_prefix + QStringLiteral("/bin/quillmere")});
    QVERIFY(process.waitForFinished(120000));
    const QString output = QString::fromUtf8(process.readAll());
    QVERIFY2(output.contains(QStringLiteral("title: Wyszukaj\n")), qPrintable(output));
    QVERIFY(!QFileInfo::exists(scratch.filePath(QStringLiteral("quillmere_pl.qm"))));

    // The command line's failures too, read with the translation loaded first.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(m_prefix + QStringLiteral("/bin/quillmere"),
                  {QStringLiteral("--backup"), QStringLiteral("--catalogue"), QStringLiteral("/nonexistent")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             QStringLiteral("quillmere: Nie ma folderu /nonexistent.\n"));
}

QTEST_MAIN(InstallTest)
#include "tst_install.moc"
