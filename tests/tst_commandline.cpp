// The program's commands: exit codes and messages, in the process and through the built
// program with no display at all.
#include "app/commandline.h"
#include "core/backupsettings.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTextStream>
#include <QtTest>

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
    void backupFollowsTheSettings();
    void theProgramRunsCommandsWithoutADisplay();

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
    QTest::newRow("unknown argument") << QStringList{"--backup", "--fast"} << 2 << "" << "Unknown argument --fast" << QStringList{};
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
    QTest::newRow("arguments it does not know") << QStringList{"-style", "fusion", "--bogus", "file"} << "";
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

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
