// Start-up: the catalogue file and its schema, what a start does with an existing, empty,
// broken or unreachable file, and the translators chosen by the locale name.

#include "listview.h"
#include "testsupport.h"

#include "forms/common/translators.h"
#include "forms/mainwindow/quillmere.h"
#include "core/store/catalogue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// The schema a first start creates: each column as "name declared-type", the key marked.
QMap<QString, QStringList> expectedSchema()
{
    const QString text = QStringLiteral(" varchar (1024)");
    QStringList books{QStringLiteral("id integer primary key")};
    for (const QString &name : Fixture::bookColumns())
        books << name + (name == QLatin1String("ISBN") ? QStringLiteral(" varchar(1024)") : text);
    auto detail = [&](const QStringList &names) {
        QStringList columns{QStringLiteral("id integer primary key"), QStringLiteral("id_m integer")};
        for (const QString &name : names)
            columns << name + text;
        return columns;
    };
    return {{"qmrmain", books},
            {"qmra", detail({"imie_nazw", "narod", "spec", "rozdz"})},
            {"qmrp", detail({"data_wyd", "wyd", "jezyk", "numer_wyd", "kraj_wyd"})},
            {"qmrb", detail({"osoba", "data_wyp", "data_odd", "stan_wyp", "stan_odd"})}};
}

QStringList userTables()
{
    QStringList names;
    const auto rows = Fixture::rows(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const QVariantList &row : rows)
        names << row.value(0).toString();
    return names;
}

// PRAGMA table_info in the form of expectedSchema(); a NOT NULL or a default shows too.
QStringList tableColumns(const QString &table)
{
    QStringList columns;
    const auto rows = Fixture::rows(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    for (const QVariantList &row : rows) {
        QString column = row.value(1).toString() + QLatin1Char(' ') + row.value(2).toString().toLower();
        if (row.value(3).toInt() != 0)
            column += QLatin1String(" not null");
        if (!row.value(4).isNull())
            column += QLatin1String(" default ") + row.value(4).toString();
        if (row.value(5).toInt() != 0)
            column += QLatin1String(" primary key");
        columns << column;
    }
    return columns;
}

// The detail tables that have an index whose only column is id_m.
QStringList detailTablesIndexedOnBookId()
{
    QStringList tables;
    for (const DetailTableNames &detail : DetailTables) {
        const QString table = QLatin1String(detail.table);
        bool indexed = false;
        if (!userTables().contains(table))
            continue;
        for (const QVariantList &index : Fixture::rows(QStringLiteral("PRAGMA index_list(%1)").arg(table))) {
            const auto columns = Fixture::rows(QStringLiteral("PRAGMA index_info('%1')").arg(index.value(1).toString()));
            indexed = indexed || (columns.size() == 1 && columns[0].value(2).toString() == QLatin1String("id_m"));
        }
        if (indexed)
            tables << table;
    }
    return tables;
}

// A catalogue as the program made it before it gave the detail tables their indexes.
void dropIndexes()
{
    for (const QVariantList &row : Fixture::rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")))
        Fixture::exec(QStringLiteral("DROP INDEX \"%1\"").arg(row.value(0).toString()));
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool defaultConnectionOpen()
{
    return QSqlDatabase::contains(QLatin1String(QSqlDatabase::defaultConnection))
           && QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
}

// Remembers every text the program asks to have translated, and translates none.
class RecordingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(n)
        asked.append({QString::fromUtf8(context), QString::fromUtf8(sourceText),
                      QString::fromUtf8(disambiguation)});
        return QString();
    }
    bool isEmpty() const override { return false; }
    mutable QList<QStringList> asked;
};

QString boxesText(const QList<RecordedBox> &boxes)
{
    QStringList lines;
    for (const RecordedBox &box : boxes)
        lines << box.title + QLatin1String(" / ") + box.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartCreatesTheCatalogue();
    void laterStartCreatesNothing();
    void eachWorkingDirectoryHasItsOwnCatalogue();
    void unusableCatalogueFile_data();
    void unusableCatalogueFile();
    void olderCatalogueGetsItsIndexes();
    void indexesNeverGetInTheWay_data();
    void indexesNeverGetInTheWay();
    void failedTableCreationGoesOn_data();
    void failedTableCreationGoesOn();
    void translatorLookup_data();
    void translatorLookup();
    void everyWindowTextHasAPolishTranslation();
};

void StartupTest::firstStartCreatesTheCatalogue()
{
    ScratchDir dir;
    BoxRecorder boxes;
    QVERIFY(!DatabaseFileExists());

    Quillmere window;

    QCOMPARE(boxesText(boxes.boxes), QString());
    QVERIFY(DatabaseFileExists());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("qmrmain.db"))).isFile());
    QVERIFY2(!defaultConnectionOpen(), "start-up left the catalogue open");

    const auto schema = expectedSchema();
    QCOMPARE(userTables(), QStringList({"qmra", "qmrb", "qmrk", "qmrmain", "qmrp"}));
    for (auto it = schema.cbegin(); it != schema.cend(); ++it)
        QCOMPARE(tableColumns(it.key()), it.value());
    // Besides the tables, only the detail tables' indexes on id_m and the books' index.
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type <> 'table'")).toInt(), 4);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE name = 'qmrmain_lookup'")).toString(),
             QStringLiteral("qmrmain"));
    QCOMPARE(detailTablesIndexedOnBookId(), QStringList({"qmra", "qmrp", "qmrb"}));
    for (const QString &table : schema.keys())
        QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0);

    // Ids are never given out twice, even after the highest row is gone.
    for (const QString &table : schema.keys()) {
        const QString column = schema.value(table).at(1).section(QLatin1Char(' '), 0, 0);
        Fixture::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('x')").arg(table, column));
        Fixture::exec(QStringLiteral("DELETE FROM %1").arg(table));
        Fixture::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES ('y')").arg(table, column));
        QCOMPARE(Fixture::value(QStringLiteral("SELECT id FROM %1").arg(table)).toInt(), 2);
    }

    // The window opens on an empty catalogue.
    QCOMPARE(window.currentRecordId(), 0);
    QVERIFY(window.isNewRecordMode());
    QVERIFY(!window.isVisible());
    QCOMPARE(window.findChild<QLineEdit *>("lineEdit_Tytul")->text(), QString());
    QCOMPARE(window.findChild<QLineEdit *>("lineEdit__RecNo")->text(), QString());
    QCOMPARE(window.findChild<QLineEdit *>("lineEdit_RecCount")->text(), QString());
    QCOMPARE(ListView::rowCount(window.findChild<QTableView *>("tableWidget_BooksList")), 0);
}

// A present file is never touched by the schema step: a dropped table stays missing and
// the file keeps its bytes.
void StartupTest::laterStartCreatesNothing()
{
    ScratchDir dir;
    BoxRecorder boxes;
    { Quillmere first; }
    QCOMPARE(boxesText(boxes.boxes), QString());
    Fixture::exec(QStringLiteral("DROP TABLE qmrb"));
    const QByteArray before = fileBytes(QStringLiteral("qmrmain.db"));
    QVERIFY(!before.isEmpty());

    Quillmere second;

    QCOMPARE(boxesText(boxes.boxes), QString());
    QCOMPARE(fileBytes(QStringLiteral("qmrmain.db")), before);
    QCOMPARE(userTables(), QStringList({"qmra", "qmrk", "qmrmain", "qmrp"}));
    QCOMPARE(second.currentRecordId(), 0);
}

void StartupTest::eachWorkingDirectoryHasItsOwnCatalogue()
{
    ScratchDir first;
    BoxRecorder boxes;
    { Quillmere window; }
    const int id = Fixture::addBook(QStringLiteral("Pan Tadeusz"));
    {
        ScratchDir second;
        Quillmere window;
        QVERIFY(QFile::exists(second.filePath(QStringLiteral("qmrmain.db"))));
        QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 0);
        QCOMPARE(window.currentRecordId(), 0);
        QCOMPARE(window.findChild<QLineEdit *>("lineEdit_Tytul")->text(), QString());
    }
    // Whatever name the default connection was left with, the catalogue is qmrmain.db.
    QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false)
        .setDatabaseName(QStringLiteral("elsewhere.db"));
    Quillmere window;
    QCOMPARE(window.currentRecordId(), id);
    QCOMPARE(window.findChild<QLineEdit *>("lineEdit_Tytul")->text(), QStringLiteral("Pan Tadeusz"));
    QVERIFY(!QFile::exists(first.filePath(QStringLiteral("elsewhere.db"))));
    QCOMPARE(boxesText(boxes.boxes), QString());
}

// Files that a status query finds are taken as the catalogue whatever they hold; a name
// that resolves to nothing is created, and when even that fails start-up still goes on.
void StartupTest::unusableCatalogueFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("expectedBoxes");
    QTest::addColumn<QByteArray>("bytesAfter");

    QTest::newRow("zero-byte file") << "empty"
        << QStringList{"FAIL read start rec / no such table: qmrmain\nUnable to execute statement"}
        << QByteArray();
    const QByteArray junk("This is not a catalogue, only some text that is long enough "
                          "to fill more than the hundred bytes of a database header.\n");
    QTest::newRow("file that is not a database") << "junk"
        << QStringList{"FAIL read start rec / file is not a database\nUnable to execute statement"}
        << junk;
    QTest::newRow("directory in its place") << "directory"
        << QStringList{"FAIL read start rec / Fail cant open db"} << QByteArray();
    QTest::newRow("link into a missing folder") << "dangling link"
        << QStringList{"FAIL / Fail conn not established", "FAIL read start rec / Fail cant open db"}
        << QByteArray();
}

void StartupTest::unusableCatalogueFile()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, expectedBoxes);
    QFETCH(QByteArray, bytesAfter);

    ScratchDir dir;
    const QString name = QStringLiteral("qmrmain.db");
    if (kind == QLatin1String("empty")) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("junk")) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytesAfter);
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(name));
    } else {
        QVERIFY(QFile::link(QStringLiteral("missing/folder/qmrmain.db"), name));
        QVERIFY(!DatabaseFileExists());
    }

    BoxRecorder boxes;
    auto window = std::make_unique<Quillmere>();

    QCOMPARE(boxesText(boxes.boxes), expectedBoxes.join(QLatin1Char('\n')));
    for (const RecordedBox &box : boxes.boxes)
        QCOMPARE(box.parent, window.get());
    QCOMPARE(window->currentRecordId(), 0);
    QVERIFY(!defaultConnectionOpen());

    // Nothing was created or repaired.
    if (kind == QLatin1String("directory")) {
        QVERIFY(QFileInfo(name).isDir());
        QVERIFY(QDir(name).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    } else if (kind == QLatin1String("dangling link")) {
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(!QFileInfo::exists(QStringLiteral("missing")));
    } else {
        QCOMPARE(fileBytes(name), bytesAfter);
    }

    // Start-up went on: the window is whole and can be shown.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->findChild<QPushButton *>("pushButton_SAVE"));
}

// A catalogue written before the indexes existed gets them at the next start, silently,
// with every row as it was.
void StartupTest::olderCatalogueGetsItsIndexes()
{
    ScratchDir dir;
    BoxRecorder boxes;
    Fixture::createCatalogue();
    dropIndexes();
    QCOMPARE(detailTablesIndexedOnBookId(), QStringList());
    const int id = Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::addAuthor(id, {"Bolesław Prus"});
    Fixture::addEdition(id, {"1890"});
    Fixture::addBorrow(id, {"Ola"});
    QList<QList<QVariantList>> rowsBefore;
    for (const QString &table : {"qmrmain", "qmra", "qmrp", "qmrb"})
        rowsBefore << Fixture::rows(QStringLiteral("SELECT * FROM %1").arg(table));

    {
        Quillmere window;
        QCOMPARE(boxesText(boxes.boxes), QString());
        QVERIFY(!defaultConnectionOpen());
        QCOMPARE(detailTablesIndexedOnBookId(), QStringList({"qmra", "qmrp", "qmrb"}));
        QCOMPARE(window.currentRecordId(), id);
        QCOMPARE(window.findChild<QTableWidget *>("tableWidget_Autorzy")->item(0, 2)->text(),
                 QStringLiteral("Bolesław Prus"));
    }
    QList<QList<QVariantList>> rowsAfter;
    for (const QString &table : {"qmrmain", "qmra", "qmrp", "qmrb"})
        rowsAfter << Fixture::rows(QStringLiteral("SELECT * FROM %1").arg(table));
    QCOMPARE(rowsAfter, rowsBefore);

    // Once there, a start only reads the schema.
    const QByteArray indexed = fileBytes(QStringLiteral("qmrmain.db"));
    { Quillmere again; }
    QCOMPARE(fileBytes(QStringLiteral("qmrmain.db")), indexed);
    QCOMPARE(boxesText(boxes.boxes), QString());
}

// Where the indexes cannot be added, start-up goes on exactly as before: the same boxes
// (or none), the same book shown, the file's bytes untouched. Once the obstacle is gone,
// the next start adds them.
void StartupTest::indexesNeverGetInTheWay_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QStringList>("expectedBoxes");
    QTest::addColumn<bool>("laterIndexed");

    QTest::newRow("read-only catalogue") << "read-only" << QStringList() << true;
    QTest::newRow("another program writing") << "reserved" << QStringList() << true;
    QTest::newRow("another program holding it locked") << "exclusive"
        << QStringList{"FAIL read start rec / database is locked\nUnable to execute statement"} << true;
    QTest::newRow("authors table missing") << "no authors"
        << QStringList{"FAIL read rec qmra qry  / query to qmra failed"} << false;
    QTest::newRow("zero-byte file") << "zero bytes"
        << QStringList{"FAIL read start rec / no such table: qmrmain\nUnable to execute statement"} << false;
}

void StartupTest::indexesNeverGetInTheWay()
{
    QFETCH(QString, obstacle);
    QFETCH(QStringList, expectedBoxes);
    QFETCH(bool, laterIndexed);

    ScratchDir dir;
    const QString name = QStringLiteral("qmrmain.db");
    int id = 0;
    if (obstacle == QLatin1String("zero bytes")) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        Fixture::createCatalogue();
        dropIndexes();
        id = Fixture::addBook(QStringLiteral("Lalka"));
        Fixture::addAuthor(id, {"Bolesław Prus"});
        if (obstacle == QLatin1String("no authors"))
            Fixture::exec(QStringLiteral("DROP TABLE qmra"));
    }
    const QByteArray before = fileBytes(name);

    const QString lockerName = QStringLiteral("startup-locker");
    auto unlock = [&] {
        if (!QSqlDatabase::contains(lockerName))
            return;
        {
            QSqlDatabase locker = QSqlDatabase::database(lockerName, false);
            QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
            locker.close();
        }
        QSqlDatabase::removeDatabase(lockerName);
    };
    if (obstacle == QLatin1String("read-only")) {
        // Root writes through permission bits, so the connection itself is read-only.
        CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    } else if (obstacle == QLatin1String("reserved") || obstacle == QLatin1String("exclusive")) {
        CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockerName);
        locker.setDatabaseName(name);
        QVERIFY(locker.open());
        QSqlQuery lock(locker);
        QVERIFY(lock.exec(obstacle == QLatin1String("reserved") ? QStringLiteral("BEGIN IMMEDIATE")
                                                                : QStringLiteral("BEGIN EXCLUSIVE")));
    }

    BoxRecorder boxes;
    {
        Quillmere window;
        QCOMPARE(boxesText(boxes.boxes), expectedBoxes.join(QLatin1Char('\n')));
        QCOMPARE(window.currentRecordId(), expectedBoxes.isEmpty() || obstacle == QLatin1String("no authors") ? id : 0);
        QVERIFY(!defaultConnectionOpen());
    }
    unlock();
    CatalogueConnection::setConnectOptions(QString());
    QCOMPARE(fileBytes(name), before);
    QVERIFY(!QFile::exists(name + QLatin1String("-journal")));
    if (obstacle == QLatin1String("zero bytes"))
        return;
    QCOMPARE(detailTablesIndexedOnBookId(), QStringList());

    boxes.clear();
    { Quillmere later; }
    QCOMPARE(detailTablesIndexedOnBookId(),
             laterIndexed ? QStringList({"qmra", "qmrp", "qmrb"}) : QStringList());
    if (!laterIndexed)
        QCOMPARE(fileBytes(name), before);
}

// CreateDatabase itself, called on a file that already holds some of the tables: each
// CREATE that fails is reported with the database's text and the others are still made.
void StartupTest::failedTableCreationGoesOn_data()
{
    QTest::addColumn<QStringList>("present");

    QTest::newRow("books table present") << QStringList{"qmrmain"};
    QTest::newRow("authors table present") << QStringList{"qmra"};
    QTest::newRow("borrows table present") << QStringList{"qmrb"};
    QTest::newRow("all four present") << QStringList{"qmrmain", "qmra", "qmrp", "qmrb"};
}

void StartupTest::failedTableCreationGoesOn()
{
    QFETCH(QStringList, present);

    ScratchDir dir;
    for (const QString &table : present)
        Fixture::exec(QStringLiteral("CREATE TABLE %1 (keep varchar)").arg(table));

    const QVector<CatalogueFailure> failures = CreateDatabase();

    QStringList expected;
    for (const QString &table : {"qmrmain", "qmra", "qmrp", "qmrb"}) {
        if (present.contains(table))
            expected << QStringLiteral("Fail / table %1 already exists\nUnable to execute statement").arg(table);
    }
    QStringList reported;
    for (const CatalogueFailure &failure : failures)
        reported << failure.title + QStringLiteral(" / ") + failure.text;
    QCOMPARE(reported.join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));
    QVERIFY(!defaultConnectionOpen());

    QCOMPARE(userTables(), QStringList({"qmra", "qmrb", "qmrmain", "qmrp"}));
    const auto schema = expectedSchema();
    for (auto it = schema.cbegin(); it != schema.cend(); ++it) {
        if (present.contains(it.key()))
            QCOMPARE(tableColumns(it.key()), QStringList{"keep varchar"});
        else
            QCOMPARE(tableColumns(it.key()), it.value());
    }
}

// The application's file is looked up in the working directory: for pl_PL the bare
// language file quillmere_pl.qm serves when there is none for language and country.
void StartupTest::translatorLookup_data()
{
    QTest::addColumn<QString>("fileInWorkingDir");
    QTest::addColumn<QString>("saveText");
    QTest::addColumn<QString>("exitText");

    QTest::newRow("quillmere_pl.qm present") << "quillmere_pl.qm" << "Zapisz" << "&Zakończ";
    QTest::newRow("quillmere_pl_PL.qm present") << "quillmere_pl_PL.qm" << "Zapisz" << "&Zakończ";
    QTest::newRow("no translation file") << "" << "Save" << "E&xit";
    QTest::newRow("file for another language only") << "quillmere_de.qm" << "Save" << "E&xit";
}

void StartupTest::translatorLookup()
{
    QFETCH(QString, fileInWorkingDir);
    QFETCH(QString, saveText);
    QFETCH(QString, exitText);

    ScratchDir dir;
    const QString compiled = QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm");
    QVERIFY2(QFile::exists(compiled), qPrintable(compiled));
    if (!fileInWorkingDir.isEmpty())
        QVERIFY(QFile::copy(compiled, fileInWorkingDir));

    BoxRecorder boxes;
    {
        QTranslator toolkit;
        QTranslator application;
        installTranslators(*qApp, toolkit, application, QStringLiteral("pl_PL"));

        QCOMPARE(QCoreApplication::translate("Quillmere", "Save"), saveText);
        if (QFile::exists(QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                          + QStringLiteral("/qt_pl.qm")))
            QVERIFY(!toolkit.isEmpty());

        Quillmere window;
        QCOMPARE(window.findChild<QPushButton *>("pushButton_SAVE")->text(), saveText);
        QCOMPARE(window.findChild<QAction *>("actionKoniec")->text(), exitText);
        // Texts whose source is already Polish read the same either way.
        QCOMPARE(window.findChild<QLabel *>("label_17")->text(), QStringLiteral("Lista książek"));
        QCOMPARE(window.findChild<QPushButton *>("pushButton_FIRST")->text(), QStringLiteral("|<"));
    }
    // The translators are gone with their objects.
    QCOMPARE(QCoreApplication::translate("Quillmere", "Save"), QStringLiteral("Save"));
    QCOMPARE(boxesText(boxes.boxes), QString());
}

void StartupTest::everyWindowTextHasAPolishTranslation()
{
    ScratchDir dir;
    BoxRecorder boxes;
    RecordingTranslator recorder;
    QCoreApplication::installTranslator(&recorder);
    { Quillmere window; }
    QCoreApplication::removeTranslator(&recorder);

    QTranslator polish;
    QVERIFY(polish.load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm")));
    QStringList untranslated;
    int asked = 0;
    for (const QStringList &text : qAsConst(recorder.asked)) {
        if (text.at(0) != QLatin1String("Quillmere"))
            continue;
        ++asked;
        const QByteArray source = text.at(1).toUtf8();
        const QByteArray comment = text.at(2).toUtf8();
        if (polish.translate("Quillmere", source.constData(),
                             comment.isEmpty() ? nullptr : comment.constData()).isEmpty())
            untranslated << text.at(1);
    }
    QVERIFY(asked > 0);
    QCOMPARE(untranslated, QStringList());
    QCOMPARE(polish.translate("Quillmere", "|<", "|<"), QStringLiteral("|<"));
    QCOMPARE(polish.translate("Quillmere", "Lista książek"), QStringLiteral("Lista książek"));
    QCOMPARE(boxesText(boxes.boxes), QString());
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
