// The program's commands: exit codes and messages, in the process and through the built
// program with no display at all.
#include "app/commandline.h"
#include "app/commandprogress.h"
#include "core/export/xlsxexport.h"
#include "core/settings/backupsettings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

struct Run
{
    int code;
    QString out;
    QString err;
};

Run runCommand(QStringList arguments)
{
    arguments.prepend(QStringLiteral("quillmere"));
    Run run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    const QString before = QDir::currentPath();
    run.code = CommandLine(arguments).run(out, err);
    QDir::setCurrent(before);
    return run;
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exitCodesAndMessages_data();
    void exitCodesAndMessages();
    void withoutACommandTheWindowStarts_data();
    void withoutACommandTheWindowStarts();
    void argumentsItDoesNotKnowStopIt_data();
    void argumentsItDoesNotKnowStopIt();
    void backupFollowsTheSettings();
    void backupWritesThroughALink_data();
    void backupWritesThroughALink();
    void theProgramRunsCommandsWithoutADisplay();
    void theProgramReadsItsCommandLineWithoutADisplay_data();
    void theProgramReadsItsCommandLineWithoutADisplay();
    void failuresFollowThePolishLocaleFromAnyFolder();
    void longCommandsShowProgressOnATerminal_data();
    void longCommandsShowProgressOnATerminal();
    void exportOntoAFullDisk_data();
    void exportOntoAFullDisk();
    void aWorkbookTooSmallForTheCatalogueIsRefused();

private:
    QTemporaryDir m_config;
};

void CommandLineTest::initTestCase()
{
    // The user's settings are never read or written.
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
}

void CommandLineTest::exitCodesAndMessages_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("out");  // a part of what is printed
    QTest::addColumn<QString>("err");  // a part of the one error line
    QTest::addColumn<QStringList>("made"); // files that must exist afterwards

    QTest::newRow("backup to a file") << QStringList{"--backup", "copy.db"} << 0
                                      << "Backed up the catalogue to " << "" << QStringList{"copy.db"};
    QTest::newRow("backup with =") << QStringList{"--backup=copy.db"} << 0 << "copy.db" << "" << QStringList{"copy.db"};
    QTest::newRow("backup into the folder") << QStringList{"--backup"} << 0 << "/backups/qmrmain-" << "" << QStringList{};
    QTest::newRow("backup of another folder") << QStringList{"--catalogue", "empty", "--backup", "x.db"} << 1
                                              << "" << "quillmere: There is no catalogue (qmrmain.db) in" << QStringList{};
    QTest::newRow("backup to a loop of links") << QStringList{"--backup", "loop.db"} << 1
                                               << "" << "/loop.db: " << QStringList{};
    QTest::newRow("missing catalogue folder") << QStringList{"--backup", "--catalogue", "nowhere"} << 1
                                              << "" << "There is no folder" << QStringList{};
    QTest::newRow("export") << QStringList{"--export", "out", "--delimiter", ","} << 0
                            << "Exported the catalogue to " << ""
                            << QStringList{"out/books.csv", "out/authors.csv", "out/editions.csv", "out/loans.csv"};
    QTest::newRow("export with a tab") << QStringList{"--export", "out", "--delimiter", "tab"} << 0 << "books.csv" << "" << QStringList{"out/books.csv"};
    QTest::newRow("export with a pipe") << QStringList{"--export", "out", "--delimiter", "|"} << 0 << "books.csv" << "" << QStringList{"out/books.csv"};
    QTest::newRow("import with a delimiter") << QStringList{"--import", "pipe.csv", "--delimiter", "|"} << 0 << "Books imported: 1." << "" << QStringList{};
    QTest::newRow("import with a problem row") << QStringList{"--import", "bad.csv"} << 4 << "Rows skipped for problems: 1." << "" << QStringList{};
    QTest::newRow("export to a workbook") << QStringList{"--export", "sheets/Books.XLSX"} << 0
                                          << "Exported the catalogue to " << "" << QStringList{"sheets/Books.XLSX"};
    QTest::newRow("export without a folder") << QStringList{"--export"} << 2 << "" << "--export needs DIR|FILE.xlsx." << QStringList{};
    QTest::newRow("a long delimiter") << QStringList{"--export", "out", "--delimiter", ";;"} << 2 << "" << "The delimiter must be one character" << QStringList{};
    QTest::newRow("a quote as delimiter") << QStringList{"--export", "out", "--delimiter", "\""} << 2 << "" << "The delimiter must be one character" << QStringList{};
    QTest::newRow("delimiter without export") << QStringList{"--backup", "--delimiter", ";"} << 2 << "" << "--delimiter goes only with --export or --import." << QStringList{};
    QTest::newRow("restore garbage") << QStringList{"--restore", "garbage.db"} << 1 << "" << "is not an SQLite database" << QStringList{};
    QTest::newRow("restore a backup") << QStringList{"--restore", "good.db"} << 0 << "Restored the catalogue from" << "" << QStringList{};
    QTest::newRow("restore without a file") << QStringList{"--restore"} << 2 << "" << "--restore needs FILE." << QStringList{};
    QTest::newRow("two commands") << QStringList{"--backup", "--export", "out"} << 2 << "" << "--backup and --export cannot be given together." << QStringList{};
    QTest::newRow("unknown argument") << QStringList{"--backup", "--fast"} << 2 << "" << "unknown option --fast (see --help)" << QStringList{};
    QTest::newRow("a stray word") << QStringList{"--backup", "copy.db", "more"} << 2 << "" << "unknown option more (see --help)" << QStringList{};
    QTest::newRow("unknown option, no command") << QStringList{"--bogus"} << 2 << "" << "unknown option --bogus (see --help)" << QStringList{};
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: quillmere" << "" << QStringList{};
    QTest::newRow("toolkit options with a command") << QStringList{"-platform", "offscreen", "--style=fusion", "--version"} << 0 << "Quillmere 1." << "" << QStringList{};
    QTest::newRow("import") << QStringList{"--import", "new.csv"} << 0 << "Books imported: 1." << "" << QStringList{};
    QTest::newRow("import an unknown layout") << QStringList{"--import", "garbage.db"} << 2 << ""
                                              << "No column of" << QStringList{};
    QTest::newRow("import a missing file") << QStringList{"--import", "none.csv"} << 1 << "" << "none.csv"
                                           << QStringList{};
    QTest::newRow("import without a file") << QStringList{"--import"} << 2 << "" << "--import needs FILE."
                                           << QStringList{};
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--restore FILE" << "" << QStringList{};
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Quillmere 1." << "" << QStringList{};
    QTest::newRow("version with a value") << QStringList{"--version=2"} << 2 << "" << "--version takes no value." << QStringList{};
}

void CommandLineTest::exitCodesAndMessages()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QStringList, made);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("One"));
    QDir().mkpath(QStringLiteral("empty"));
    QVERIFY(QFile::copy(QStringLiteral("qmrmain.db"), QStringLiteral("good.db")));
    QFile garbage(QStringLiteral("garbage.db"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a database at all, not at all");
    garbage.close();
    QFile books(QStringLiteral("new.csv"));
    QVERIFY(books.open(QIODevice::WriteOnly));
    books.write("Title,ISBN\r\nNowa,978-83-01-00000-1\r\n");
    books.close();
    QFile pipe(QStringLiteral("pipe.csv"));
    QVERIFY(pipe.open(QIODevice::WriteOnly));
    pipe.write("Title|ISBN\r\nWith, a comma|1\r\n");
    pipe.close();
    QFile bad(QStringLiteral("bad.csv"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("Title,ISBN\r\nGood,2\r\nBad\r\n");
    bad.close();
    QVERIFY(::symlink("loop.db", "loop.db") == 0);

    const Run run = runCommand(arguments);
    QCOMPARE(run.code, code);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    if (err.isEmpty()) {
        QCOMPARE(run.err, QString());
    } else {
        QVERIFY2(run.err.startsWith(QLatin1String("quillmere: ")) && run.err.contains(err), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(run.out, QString());
    }
    for (const QString &file : made)
        QVERIFY2(QFile::exists(dir.filePath(file)), qPrintable(file));
    QVERIFY(!QFile::exists(QStringLiteral("empty/qmrmain.db")));
    QVERIFY(QFileInfo(QStringLiteral("loop.db")).isSymLink());
    // The export's delimiter is the one asked for: a tab is not the letter t.
    const int delimiterAt = arguments.indexOf(QStringLiteral("--delimiter"));
    if (arguments.first() == QLatin1String("--export") && delimiterAt > 0 && code == 0) {
        QFile books(dir.filePath(QStringLiteral("out/books.csv")));
        QVERIFY(books.open(QIODevice::ReadOnly));
        const QString given = arguments.at(delimiterAt + 1);
        const QString delimiter = given == QLatin1String("tab") ? QStringLiteral("\t") : given;
        const QByteArray line = books.readLine();
        QVERIFY(line.startsWith("\xEF\xBB\xBF"));
        const QString first = QString::fromUtf8(line.mid(3));
        QVERIFY2(first.startsWith(QStringLiteral("Id%1Title%1Original title%1").arg(delimiter)),
                 qPrintable(first));
    }
}

void CommandLineTest::withoutACommandTheWindowStarts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("catalogue");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("the toolkit's own options")
        << QStringList{"-style", "fusion", "-platform", "offscreen", "--reverse", "-stylesheet=a.qss",
                       "-display", ":5", "-qwindowgeometry", "800x600"} << "";
    QTest::newRow("a catalogue folder") << QStringList{"--catalogue", "books"} << "books";
}

void CommandLineTest::withoutACommandTheWindowStarts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, catalogue);
    arguments.prepend(QStringLiteral("quillmere"));
    const CommandLine line(arguments);
    QVERIFY(!line.hasCommand());
    QCOMPARE(line.catalogueFolder(), catalogue.isEmpty() ? QString() : QDir::current().absoluteFilePath(catalogue));
}

// Without a command too: the window does not open on a mistyped option.
void CommandLineTest::argumentsItDoesNotKnowStopIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << "unknown option --bogus (see --help)";
    QTest::newRow("a stray word") << QStringList{"books.db"} << "unknown option books.db (see --help)";
    QTest::newRow("a toolkit option without its value") << QStringList{"-style"} << "unknown option -style (see --help)";
    QTest::newRow("after a toolkit option") << QStringList{"-platform", "xcb", "-x"} << "unknown option -x (see --help)";
}

void CommandLineTest::argumentsItDoesNotKnowStopIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    arguments.prepend(QStringLiteral("quillmere"));
    const CommandLine line(arguments);
    QVERIFY(line.hasCommand());
    QCOMPARE(line.error(), error);
}

void CommandLineTest::backupFollowsTheSettings()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    {
        QSettings settings(BackupSettings::userSettingsFile(), QSettings::IniFormat);
        BackupSettings chosen;
        chosen.folder = dir.filePath(QStringLiteral("elsewhere"));
        chosen.save(settings);
    }
    const Run run = runCommand({QStringLiteral("--backup")});
    QCOMPARE(run.code, 0);
    QVERIFY2(run.out.contains(dir.filePath(QStringLiteral("elsewhere/qmrmain-"))), qPrintable(run.out));
    QVERIFY(BackupSettings::userSettingsFile().startsWith(dir.configPath()));
}

void CommandLineTest::backupWritesThroughALink_data()
{
    QTest::addColumn<QString>("real");   // the file the link leads to
    QTest::addColumn<bool>("existing");  // it is there before the backup
    QTest::addColumn<bool>("chain");     // link.db leads to it through another link
    QTest::newRow("a file") << "real.db" << true << false;
    QTest::newRow("a file not there yet") << "real.db" << false << false;
    QTest::newRow("a file in another folder") << "elsewhere/real.db" << true << false;
    QTest::newRow("a file not there yet in another folder") << "elsewhere/real.db" << false << false;
    QTest::newRow("a link to a link") << "elsewhere/real.db" << true << true;
    QTest::newRow("a link to a link to nothing yet") << "elsewhere/real.db" << false << true;
}

// --backup link.db replaces the file the link leads to; the link stays as it was.
void CommandLineTest::backupWritesThroughALink()
{
    QFETCH(QString, real);
    QFETCH(bool, existing);
    QFETCH(bool, chain);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("One"));
    Fixture::addBook(QStringLiteral("Two"));
    QVERIFY(QDir().mkpath(QStringLiteral("elsewhere")));
    if (existing) {
        QFile old(real);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    // Relative links, as `ln -s` makes them.
    const QString first = chain ? QStringLiteral("elsewhere/middle.db") : real;
    QVERIFY(::symlink(QFile::encodeName(first).constData(), "link.db") == 0);
    if (chain)
        QVERIFY(::symlink("real.db", "elsewhere/middle.db") == 0);

    const Run run = runCommand({QStringLiteral("--backup"), QStringLiteral("link.db")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QCOMPARE(run.out.trimmed(), QStringLiteral("Backed up the catalogue to %1").arg(dir.filePath(real)));
    QCOMPARE(QFileInfo(QStringLiteral("link.db")).symLinkTarget(), dir.filePath(first));
    if (chain)
        QCOMPARE(QFileInfo(QStringLiteral("elsewhere/middle.db")).symLinkTarget(), dir.filePath(real));
    QVERIFY(!QFileInfo(real).isSymLink());
    int books = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(real);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM qmrmain")) && query.next());
        books = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    QCOMPARE(books, 2);
    QStringList left = QDir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    left << QDir(QStringLiteral("elsewhere")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QCOMPARE(left.filter(QStringLiteral(".part")), QStringList());
}

void CommandLineTest::theProgramRunsCommandsWithoutADisplay()
{
    ScratchDir dir;
    QDir().mkpath(QStringLiteral("books"));
    QDir::setCurrent(dir.filePath(QStringLiteral("books")));
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Solaris"));
    QDir::setCurrent(dir.path());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere"),
                  {QStringLiteral("--catalogue"), QStringLiteral("books"), QStringLiteral("--export"), QStringLiteral("out")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QString::fromUtf8(program.readAllStandardOutput()).startsWith(QLatin1String("Exported the catalogue to ")));
    QVERIFY(QFile::exists(QStringLiteral("out/books.csv")));

    program.start(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere"), {QStringLiteral("--restore"), QStringLiteral("nothing.db")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QVERIFY(program.readAllStandardError().startsWith("quillmere: The file "));
}

namespace {

// The built program with no display at all, in `folder`, with `environment` added.
QProcess *startWithoutADisplay(QProcess &program, const QString &folder, const QStringList &arguments,
                               const QMap<QString, QString> &environment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE", "LC_ALL",
                             "LC_MESSAGES", "LANG"})
        env.remove(QLatin1String(name));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    program.start(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere"), arguments);
    return &program;
}

} // namespace

void CommandLineTest::exportOntoAFullDisk_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("older");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    const QStringList csv{"authors.csv", "books.csv", "editions.csv", "loans.csv"};
    const QString english = QStringLiteral(
        "quillmere: The export failed: The disk is full. Make room on it and try again.\n");
    QTest::newRow("CSV files") << "out" << csv << "" << english;
    QTest::newRow("workbook") << "out/x.xlsx" << QStringList{"x.xlsx"} << "" << english;
    QTest::newRow("workbook, Polish")
        << "out/x.xlsx" << QStringList{"x.xlsx"} << "pl_PL.UTF-8"
        << QString::fromUtf8("quillmere: Eksport nie powiódł się: Dysk jest pełny. Zwolnij na nim "
                             "miejsce i spróbuj ponownie.\n");
}

// --export onto a full disk that holds an older export: the older files stay byte for
// byte, no part is left, and standard error holds the one line that says why (nothing of
// the spreadsheet library's own).
void CommandLineTest::exportOntoAFullDisk()
{
    QFETCH(QString, target);
    QFETCH(QStringList, older);
    QFETCH(QString, language);
    QFETCH(QString, message);
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int i = 0; i < 50; ++i)
        Fixture::addBook(QStringLiteral("Solaris %1").arg(i));
    SmallDisk disk(dir.filePath(QStringLiteral("out")), "2m");
    if (!disk.unusable().isEmpty())
        QSKIP(qPrintable(disk.unusable()));
    for (const QString &name : older) {
        QFile file(QStringLiteral("out/") + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the older " + name.toUtf8());
    }
    disk.fill();

    QProcess program;
    QMap<QString, QString> environment{{QStringLiteral("XDG_CONFIG_HOME"), m_config.path()}};
    if (!language.isEmpty())
        environment.insert(QStringLiteral("LANG"), language);
    startWithoutADisplay(program, dir.path(), {QStringLiteral("--export"), target}, environment);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), message);
    QCOMPARE(program.exitCode(), int(CommandLine::Failed));
    for (const QString &name : older) {
        QFile file(QStringLiteral("out/") + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "the older " + name.toUtf8());
    }
    QStringList left = older;
    left << QStringLiteral("filler");
    left.sort();
    QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
}

// Read before any display is looked for: Qt would abort (status 134) without one.
void CommandLineTest::theProgramReadsItsCommandLineWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("firstLine"); // of stdout for 0, of stderr otherwise
    QTest::newRow("--bogus") << QStringList{"--bogus"} << 2 << "quillmere: unknown option --bogus (see --help)";
    QTest::newRow("a stray argument") << QStringList{"notes.txt"} << 2 << "quillmere: unknown option notes.txt (see --help)";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Usage: quillmere [COMMAND] [--catalogue DIR]";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: quillmere [COMMAND] [--catalogue DIR]";
    QTest::newRow("-platform with a command") << QStringList{"-platform", "offscreen", "--version"} << 0 << "Quillmere 1.0";
    QTest::newRow("-style= with a command") << QStringList{"-style=fusion", "--version"} << 0 << "Quillmere 1.0";
    QTest::newRow("-display and an unknown option") << QStringList{"-display", ":99", "--fast"} << 2 << "quillmere: unknown option --fast (see --help)";
    QTest::newRow("a missing catalogue folder") << QStringList{"--catalogue", "nowhere"} << 1 << "quillmere: There is no folder ";
}

void CommandLineTest::theProgramReadsItsCommandLineWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, firstLine);
    ScratchDir dir;
    QProcess program;
    startWithoutADisplay(program, dir.path(), arguments, {{QStringLiteral("XDG_CONFIG_HOME"), m_config.path()}});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), code);
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    const QString shown = code == 0 ? out : err;
    QVERIFY2(shown.section(QLatin1Char('\n'), 0, 0).startsWith(firstLine), qPrintable(shown));
    if (code != 0)
        QCOMPARE(out, QString());
    QVERIFY(!QFile::exists(QStringLiteral("qmrmain.db")));
}

// The build tree's program started in another folder finds its translation beside itself,
// and reads it before it looks at the catalogue folder.
void CommandLineTest::failuresFollowThePolishLocaleFromAnyFolder()
{
    ScratchDir dir;
    QProcess program;
    startWithoutADisplay(program, dir.path(), {QStringLiteral("--backup"), QStringLiteral("--catalogue"),
                                               QStringLiteral("/nonexistent")},
                         {{QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8")},
                          {QStringLiteral("XDG_CONFIG_HOME"), m_config.path()}});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             QStringLiteral("quillmere: Nie ma folderu /nonexistent.\n"));

    startWithoutADisplay(program, dir.path(), {QStringLiteral("--bogus")},
                         {{QStringLiteral("LANG"), QStringLiteral("pl_PL.UTF-8")}});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             QStringLiteral("quillmere: nieznana opcja --bogus (zobacz --help)\n"));
    // The system's texts for a file error are Polish too, though only C.UTF-8 may exist:
    // those Qt words itself (translated by Qt's own translation) and those of the C library
    // (Debian's libc-l10n); English ones stay English.
    {
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char *lang;
        const char *file;
        const char *system;
    } cases[] = {{"pl_PL.UTF-8", "missing.csv", "Brak pliku lub katalogu"},
                 {"pl_PL.UTF-8", "plain/books.csv", "Nie jest katalogiem"},
                 {"en_US.UTF-8", "missing.csv", "No such file or directory"},
                 {"en_US.UTF-8", "plain/books.csv", "Not a directory"}};
    for (const auto &c : cases) {
        const QString file = dir.filePath(QLatin1String(c.file));
        startWithoutADisplay(program, dir.path(), {QStringLiteral("--import"), file},
                             {{QStringLiteral("LANG"), QLatin1String(c.lang)},
                              {QStringLiteral("XDG_CONFIG_HOME"), m_config.path()}});
        QVERIFY(program.waitForFinished(30000));
        const QString error = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(error.endsWith(QStringLiteral(" %1: %2\n").arg(file, QString::fromUtf8(c.system))),
                 qPrintable(error));
    }
}

namespace {

// The program with its output and error streams on a pseudo-terminal, as a shell gives it.
class OnATerminal : public QProcess
{
public:
    OnATerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_terminal = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        if (m_master >= 0)
            ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    }
    ~OnATerminal() override
    {
        waitForFinished(30000);
        closeTerminal();
        if (m_master >= 0)
            ::close(m_master);
    }
    bool ready() const { return m_terminal >= 0; }
    // Once the program runs only it holds the terminal, so its end ends the reading.
    void closeTerminal()
    {
        if (m_terminal >= 0)
            ::close(m_terminal);
        m_terminal = -1;
    }
    // What the program wrote to the terminal so far.
    QByteArray read()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            m_written.append(buffer, int(got));
        }
        return m_written;
    }

protected:
    void setupChildProcess() override
    {
        ::dup2(m_terminal, STDOUT_FILENO);
        ::dup2(m_terminal, STDERR_FILENO);
    }

private:
    int m_master = -1;
    int m_terminal = -1;
    QByteArray m_written;
};

} // namespace

// A long command tells a user at a terminal what it is doing; the quiet time, two seconds,
// is set to none so a small catalogue shows the line. A pipe or a file (cron) hears nothing.
void CommandLineTest::longCommandsShowProgressOnATerminal_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("progress"); // the first line on the terminal
    QTest::addColumn<QString>("done");     // the start of what goes to the standard output
    QTest::newRow("backup") << QStringList{"--backup", "copy.db"} << "en"
                            << "quillmere: Backing up the catalogue… 0 %" << "Backed up the catalogue to ";
    QTest::newRow("backup into the folder") << QStringList{"--backup"} << "en"
                                            << "quillmere: Backing up the catalogue… 0 %"
                                            << "Backed up the catalogue to ";
    QTest::newRow("export") << QStringList{"--export", "out"} << "en" << "quillmere: Exporting book 0 of 2"
                            << "Exported the catalogue to ";
    QTest::newRow("export to a workbook") << QStringList{"--export", "books.xlsx"} << "en"
                                          << "quillmere: Exporting book 0 of 2" << "Exported the catalogue to ";
    QTest::newRow("import") << QStringList{"--import", "new.csv"} << "en" << "quillmere: Importing books… 0 %"
                            << "Books imported: ";
    QTest::newRow("export, Polish") << QStringList{"--export", "out"} << "pl"
                                    << "quillmere: Eksportowanie książki 0 z 2" << "Wyeksportowano katalog do ";
    QTest::newRow("backup, Polish") << QStringList{"--backup", "copy.db"} << "pl"
                                    << "quillmere: Tworzenie kopii zapasowej katalogu… 0 %"
                                    << "Kopia zapasowa katalogu zapisana w ";
}

void CommandLineTest::longCommandsShowProgressOnATerminal()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(QString, progress);
    QFETCH(QString, done);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("One"));
    Fixture::addBook(QStringLiteral("Two"));
    QFile books(QStringLiteral("new.csv"));
    QVERIFY(books.open(QIODevice::WriteOnly));
    books.write("Title,ISBN\r\nNowa,978-83-01-00000-1\r\n");
    books.close();
    const QMap<QString, QString> environment{
        {QStringLiteral("XDG_CONFIG_HOME"), m_config.path()},
        {QStringLiteral("LANG"), language == QLatin1String("pl") ? QStringLiteral("pl_PL.UTF-8")
                                                                : QStringLiteral("C.UTF-8")},
        {QString::fromLatin1(CommandProgress::QuietVariable), QStringLiteral("0")}};

    OnATerminal terminal;
    QVERIFY(terminal.ready());
    startWithoutADisplay(terminal, dir.path(), arguments, environment);
    QVERIFY(terminal.waitForStarted());
    terminal.closeTerminal();
    QVERIFY(terminal.waitForFinished(30000));
    QCOMPARE(terminal.exitCode(), 0);
    const QString shown = QString::fromUtf8(terminal.read());
    // Written in place: back to the line's start and cleared, the line; cleared again before
    // the result, which so starts a line of its own.
    QVERIFY2(shown.startsWith(QStringLiteral("\r\033[K") + progress), qPrintable(shown));
    const int result = shown.indexOf(QStringLiteral("\r\033[K") + done);
    QVERIFY2(result > 0, qPrintable(shown));
    QVERIFY2(!shown.left(result).contains(QLatin1Char('\n')), qPrintable(shown));

    // The same again with the error stream on a pipe: nothing but the result.
    QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
    QFile::remove(dir.filePath(QStringLiteral("copy.db")));
    QFile::remove(dir.filePath(QStringLiteral("books.xlsx")));
    QProcess piped;
    startWithoutADisplay(piped, dir.path(), arguments, environment);
    QVERIFY(piped.waitForFinished(30000));
    QCOMPARE(piped.exitCode(), 0);
    QVERIFY(QString::fromUtf8(piped.readAllStandardOutput()).startsWith(done));
    QCOMPARE(piped.readAllStandardError(), QByteArray());
}

// --export FILE.xlsx of a catalogue with a table larger than a sheet fails at once, naming
// the table and its count, and writes nothing.
void CommandLineTest::aWorkbookTooSmallForTheCatalogueIsRefused()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const qint64 book = Fixture::addBook(QStringLiteral("One"));
    for (const char *name : {"Anna", "Jan", "Ewa"})
        Fixture::addAuthor(book, {QLatin1String(name)});
    XlsxExport::setSheetRows(3);
    const Run run = runCommand({QStringLiteral("--export"), QStringLiteral("out/books.xlsx")});
    XlsxExport::setSheetRows(0);
    QCOMPARE(run.code, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("quillmere: The catalogue does not fit in a workbook: the table "
                                     "Authors has 3 rows, and a sheet holds 2 below its header. "
                                     "Export it to CSV files, which have no such limit.\n"));
    QVERIFY(!QFile::exists(QStringLiteral("out")) ||
            QDir(QStringLiteral("out")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
