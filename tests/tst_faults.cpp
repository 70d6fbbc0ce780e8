// The program under faults: a catalogue that turns read-only, is locked by another
// connection, loses a table, is replaced by a zero-byte file or by a file that is not a
// database, is deleted, or fills its disk while the window is open; and a process killed
// with SIGKILL in the middle of its writes.
//
// Each fault is checked for the exact boxes shown, for the window going on, for nothing
// stored being lost and for a catalogue that passes "PRAGMA integrity_check" afterwards.

#include "recordformtest.h"

#include "forms/catalogue/noticebox.h"
#include "forms/print/drukuj.h"
#include "forms/print/printdialogseam.h"
#include "forms/search/wyszukaj.h"
#include "core/store/catalogue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTimer>
#include <QProcess>
#include <QRadioButton>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>


using namespace RecordForm;

namespace {

// ---- Looking at the file through a connection of the test's own --------------------------

const char *const ProbeConnection = "faults-probe";

// Runs one statement on a fresh connection and gives its rows as text (NULL as "<NULL>").
// A failure gives one row holding "error: " and the database's text, so that, unlike the
// fixture helpers, a probe never stops the test.
QList<QStringList> probe(const QString &sql)
{
    QList<QStringList> rows;
    {
        QSqlDatabase db = QSqlDatabase::contains(QLatin1String(ProbeConnection))
            ? QSqlDatabase::database(QLatin1String(ProbeConnection), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(ProbeConnection));
        db.setDatabaseName(QStringLiteral("qmrmain.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return {{QStringLiteral("error: ") + db.lastError().text()}};
        {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                rows = {{QStringLiteral("error: ") + query.lastError().text()}};
            } else {
                while (query.next()) {
                    QStringList row;
                    for (int i = 0; i < query.record().count(); ++i)
                        row << (query.value(i).isNull() ? QStringLiteral("<NULL>")
                                                        : query.value(i).toString());
                    rows << row;
                }
            }
        }
        db.close();
    }
    return rows;
}

QString integrity()
{
    QStringList lines;
    for (const QStringList &row : probe(QStringLiteral("PRAGMA integrity_check")))
        lines << row.join(QLatin1Char(' '));
    return lines.join(QLatin1Char('\n'));
}

const QStringList CatalogueTables{"qmrmain", "qmra", "qmrp", "qmrb"};

// Every row of the four tables, in id order.
using Tables = QMap<QString, QList<QStringList>>;

Tables storedTables()
{
    Tables tables;
    for (const QString &table : CatalogueTables)
        tables[table] = probe(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(table));
    return tables;
}

QByteArray fileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each box as "title | text"; a box with another parent than expected says so.
QStringList boxLines(const BoxRecorder &boxes, const QWidget *expectedParent)
{
    QStringList lines;
    for (const RecordedBox &box : boxes.boxes) {
        QString line = box.title + QLatin1String(" | ") + box.text;
        if (box.parent != expectedParent)
            line += QLatin1String(" (wrong parent)");
        lines << line;
    }
    return lines;
}

// ---- The catalogue the tests start from ---------------------------------------------------

const QList<QStringList> DetailColumns{
    {"imie_nazw", "narod", "spec", "rozdz"},
    {"data_wyd", "wyd", "jezyk", "numer_wyd", "kraj_wyd"},
    {"osoba", "data_wyp", "data_odd", "stan_wyp", "stan_odd"}};

// "<column> <tag>" for each text column of one detail table.
QStringList detailTexts(int table, const QString &tag)
{
    QStringList texts;
    for (const QString &column : DetailColumns[table])
        texts << column + QLatin1Char(' ') + tag;
    return texts;
}

void addDetailRows(int bookId, const QString &tag)
{
    Fixture::addAuthor(bookId, detailTexts(0, tag));
    Fixture::addEdition(bookId, detailTexts(1, tag));
    Fixture::addBorrow(bookId, detailTexts(2, tag));
}

// Books 1, 2 and 3, each with one author, edition and borrow (ids 1, 2 and 3 as well).
void seedCatalogue()
{
    Fixture::createCatalogue();
    for (int id = 1; id <= 3; ++id) {
        Fixture::addBook(bookFields(QString::number(id)), id);
        addDetailRows(id, QString::number(id));
    }
}

// ---- The faults ------------------------------------------------------------------------

enum class Fault { ReadOnly, Locked, BooksTableMissing, AuthorsTableMissing, ZeroByteFile,
                   NotADatabase, Deleted, DiskFull };

const QByteArray NotADatabaseBytes("These are the notes of a book club, not a catalogue; they "
                                   "are long enough to cover a whole database header.\n");

// Applies one fault to the catalogue of the working directory, and takes it away again.
class FaultInjector
{
public:
    FaultInjector(Fault fault, const ScratchDir &dir) : m_fault(fault)
    {
        if (fault == Fault::DiskFull)
            m_disk.reset(new SmallDisk(dir.path(), "1m"));
    }
    ~FaultInjector() { clear(); }
    FaultInjector(const FaultInjector &) = delete;
    FaultInjector &operator=(const FaultInjector &) = delete;

    QString unusable() const { return m_disk ? m_disk->unusable() : QString(); }

    void apply()
    {
        m_applied = true;
        switch (m_fault) {
        case Fault::ReadOnly:
            // Root writes through permission bits, so the connection itself is read-only.
            CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            break;
        case Fault::Locked: {
            // Every statement of the program waits 100 ms for the lock, then fails.
            CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
            QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LockerName);
            locker.setDatabaseName(QStringLiteral("qmrmain.db"));
            if (!locker.open())
                qFatal("cannot open the locking connection");
            QSqlQuery query(locker);
            if (!query.exec(QStringLiteral("BEGIN EXCLUSIVE")))
                qFatal("cannot lock: %s", qPrintable(query.lastError().text()));
            break;
        }
        case Fault::BooksTableMissing:
            Fixture::exec(QStringLiteral("ALTER TABLE qmrmain RENAME TO qmrmain_aside"));
            break;
        case Fault::AuthorsTableMissing:
            Fixture::exec(QStringLiteral("ALTER TABLE qmra RENAME TO qmra_aside"));
            break;
        case Fault::ZeroByteFile:
        case Fault::NotADatabase:
        case Fault::Deleted: {
            if (!QFile::rename(QStringLiteral("qmrmain.db"), QStringLiteral("aside.db")))
                qFatal("cannot move the catalogue aside");
            if (m_fault != Fault::Deleted) {
                QFile file(QStringLiteral("qmrmain.db"));
                if (!file.open(QIODevice::WriteOnly))
                    qFatal("cannot write the file in the catalogue's place");
                if (m_fault == Fault::NotADatabase)
                    file.write(NotADatabaseBytes);
            }
            break;
        }
        case Fault::DiskFull:
            m_disk->fill();
            break;
        }
    }

    // What the program must have left in the catalogue's place while the fault lasts;
    // empty when that is not the question.
    QByteArray bytesInPlace() const
    {
        switch (m_fault) {
        case Fault::ZeroByteFile:
        case Fault::Deleted: // the next opening made an empty file and wrote nothing to it
            return QByteArray("");
        case Fault::NotADatabase:
            return NotADatabaseBytes;
        default:
            return QByteArray();
        }
    }

    void clear()
    {
        if (!m_applied)
            return;
        m_applied = false;
        switch (m_fault) {
        case Fault::ReadOnly:
            CatalogueConnection::setConnectOptions(QString());
            break;
        case Fault::Locked:
            {
                QSqlDatabase locker = QSqlDatabase::database(LockerName, false);
                QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
                locker.close();
            }
            QSqlDatabase::removeDatabase(LockerName);
            CatalogueConnection::setConnectOptions(QString());
            break;
        case Fault::BooksTableMissing:
            Fixture::exec(QStringLiteral("ALTER TABLE qmrmain_aside RENAME TO qmrmain"));
            break;
        case Fault::AuthorsTableMissing:
            Fixture::exec(QStringLiteral("ALTER TABLE qmra_aside RENAME TO qmra"));
            break;
        case Fault::ZeroByteFile:
        case Fault::NotADatabase:
        case Fault::Deleted:
            QFile::remove(QStringLiteral("qmrmain.db"));
            if (!QFile::rename(QStringLiteral("aside.db"), QStringLiteral("qmrmain.db")))
                qFatal("cannot put the catalogue back");
            break;
        case Fault::DiskFull:
            m_disk->empty();
            break;
        }
    }

private:
    static constexpr const char *LockerName = "faults-locker";
    Fault m_fault;
    bool m_applied = false;
    std::unique_ptr<SmallDisk> m_disk;
};

// ---- What the user does while the fault lasts --------------------------------------------

enum class Action { Save, NewAndSave, Next, Delete, NewAuthor, SaveDetails, Search, Print };

QStringList typedEntry()
{
    return fieldValues(QStringLiteral("typed"));
}

template <typename Dialog> QList<Dialog *> topLevel()
{
    QList<Dialog *> dialogs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog *>(widget))
            dialogs << dialog;
    }
    return dialogs;
}

// Does the action through the window; returns the window its boxes belong to.
QWidget *perform(Quillmere &w, Action action)
{
    switch (action) {
    case Action::Save:
        setFormValues(w, typedEntry());
        click(w, "pushButton_SAVE");
        return &w;
    case Action::NewAndSave:
        click(w, "pushButton_NEW");
        setFormValues(w, typedEntry());
        click(w, "pushButton_SAVE");
        return &w;
    case Action::Next:
        setFormValues(w, typedEntry());
        click(w, "pushButton_NEXT");
        return &w;
    case Action::Delete:
        click(w, "pushButton_DEL");
        return &w;
    case Action::NewAuthor:
        click(w, "pushButton_AUT_NOWY");
        return &w;
    case Action::SaveDetails:
        table(w, "tableWidget_Autorzy")->item(0, 2)->setText(QStringLiteral("typed author"));
        click(w, "pushButton");
        return &w;
    case Action::Search: {
        w.findChild<QAction *>(QStringLiteral("actionWyszukaj"))->trigger();
        Wyszukaj *dialog = topLevel<Wyszukaj>().value(0);
        if (!dialog)
            qFatal("no search dialog");
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"))
            ->setText(QStringLiteral("tytul"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Search")),
                          Qt::LeftButton);
        return dialog;
    }
    case Action::Print: {
        w.findChild<QAction *>(QStringLiteral("actionDrukuj"))->trigger();
        Drukuj *dialog = topLevel<Drukuj>().value(0);
        if (!dialog)
            qFatal("no print dialog");
        dialog->findChild<QRadioButton *>(QStringLiteral("radioButton_ALL"))->click();
        for (const char *name : {"checkBox_AUTHORS", "checkBox_PUBS", "checkBox_BORROWS"})
            dialog->findChild<QCheckBox *>(QLatin1String(name))->setChecked(true);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_PRINT")),
                          Qt::LeftButton);
        return dialog;
    }
    }
    return nullptr;
}

// What the catalogue holds once the fault is gone (and, after Save and New and Save, once
// the entry still in the form has been saved again). While one table is missing, the
// others take the action's writes as usual; every other fault refuses all of them.
Tables expectedTables(Tables tables, Fault fault, Action action)
{
    const bool booksWritable = fault == Fault::AuthorsTableMissing;
    switch (action) {
    case Action::Save:
        tables["qmrmain"][0] = QStringList{"1"} + typedEntry();
        break;
    case Action::NewAndSave:
        tables["qmrmain"] << QStringList{"4"} + typedEntry();
        break;
    case Action::Next:
        if (booksWritable)
            tables["qmrmain"][0] = QStringList{"1"} + typedEntry();
        break;
    case Action::Delete:
        if (booksWritable) {
            // Book 1 goes with its editions and borrows; its author row stays behind in
            // the table that was missing (deletes of a book go on past a failed one).
            for (const QString &table : {"qmrmain", "qmrp", "qmrb"})
                tables[table].removeFirst();
        }
        break;
    case Action::NewAuthor:
        break; // a blank row is only ever made for a stored book
    case Action::SaveDetails:
        break; // the book is checked before its rows are written: with no books table, nothing is

    case Action::Search:
    case Action::Print:
        break;
    }
    return tables;
}

// ---- The boxes each fault gives ------------------------------------------------------------

QString noSuchTable(const QString &table)
{
    return QStringLiteral("no such table: %1\nUnable to execute statement").arg(table);
}

// The file cannot be read at all: every statement fails with the text of its table.
// Next and Delete find no last book and do nothing; the detail buttons end with a reload
// that fails on the book.
QStringList unreadableBoxes(Action action, const std::function<QString(const QString &)> &text)
{
    // Only the author row typed into is written back.
    const QString reload = QStringLiteral("FAIL read rec qmrmain qry  | query to qmrmain failed");
    switch (action) {
    case Action::Save:
        return {"Fail REC qmrmain SAVE | " + text("qmrmain")};
    case Action::NewAndSave:
        return {"Fail Add new rec | " + text("qmrmain")};
    case Action::NewAuthor:
        return {"Fail new rec qmra | " + text("qmra"), reload};
    // Storing the edit checks the book first; that fails, and the button stops there.
    case Action::SaveDetails:
        return {"Fail REC qmrmain SAVE | " + text("qmrmain")};
    case Action::Search:
        return {"Fail Search index 0 | " + text("qmrmain")};
    default:
        return {};
    }
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Action)

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void faultWhileOpen_data();
    void faultWhileOpen();
    void diskFillsDuringSave_data();
    void diskFillsDuringSave();
    void exportOntoAFullDisk_data();
    void exportOntoAFullDisk();
    void undoOnAFullDisk();
    void killedInTheMiddleOfABurst();
    void killedInsideADelete();
};

void TestFaults::cleanup()
{
    for (Wyszukaj *dialog : topLevel<Wyszukaj>())
        delete dialog;
    for (Drukuj *dialog : topLevel<Drukuj>())
        delete dialog;
    PrintDialogSeam::setRunner(PrintDialogSeam::Runner());
    CatalogueConnection::setConnectOptions(QString());
}

void TestFaults::faultWhileOpen_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("expectedBoxes");
    // Whether the entry typed before the action is still in the form afterwards.
    QTest::addColumn<bool>("entryKept");

    const QList<QPair<QString, Action>> actions = {
        {"Save", Action::Save},           {"New and Save", Action::NewAndSave},
        {"Next", Action::Next},           {"Delete", Action::Delete},
        {"author New", Action::NewAuthor}, {"detail Save", Action::SaveDetails},
        {"Search", Action::Search},       {"Print", Action::Print}};
    auto add = [&](const QString &name, Fault fault,
                   const std::function<QStringList(Action)> &boxes,
                   const std::function<bool(Action)> &kept) {
        for (const auto &action : actions) {
            QTest::newRow(qPrintable(name + QLatin1String(", ") + action.first))
                << fault << action.second << boxes(action.second) << kept(action.second);
        }
    };
    auto savesKeep = [](Action action) {
        return action == Action::Save || action == Action::NewAndSave;
    };
    auto movesKeepToo = [](Action action) {
        return action == Action::Save || action == Action::NewAndSave || action == Action::Next;
    };

    // Reads work, every write is refused; a move reports its save and goes on.
    const QString readOnly = QStringLiteral("attempt to write a readonly database\nUnable to fetch row");
    add("read-only", Fault::ReadOnly, [&](Action action) -> QStringList {
        switch (action) {
        // Delete writes nothing before it deletes, and a delete reports nothing.
        case Action::Save:
        case Action::Next:
            return {"Fail REC qmrmain SAVE | " + readOnly};
        case Action::NewAndSave:
            return {"Fail Add new rec | " + readOnly};
        case Action::NewAuthor:
            return {"Fail new rec qmra | " + readOnly};
        case Action::SaveDetails:
            return {"Fail qmra update | " + readOnly};
        default:
            return {};
        }
    }, savesKeep);

    add("locked", Fault::Locked, [](Action action) {
        return unreadableBoxes(action, [](const QString &) {
            return QStringLiteral("database is locked\nUnable to execute statement");
        });
    }, movesKeepToo);

    add("qmrmain missing", Fault::BooksTableMissing, [](Action action) -> QStringList {
        const QString reload = QStringLiteral("FAIL read rec qmrmain qry  | query to qmrmain failed");
        switch (action) {
        case Action::Save:
            return {"Fail REC qmrmain SAVE | " + noSuchTable("qmrmain")};
        case Action::NewAndSave:
            return {"Fail Add new rec | " + noSuchTable("qmrmain")};
        case Action::NewAuthor:
            return {"Fail new rec qmra | " + noSuchTable("qmrmain"), reload};
        case Action::SaveDetails:
            return {"Fail REC qmrmain SAVE | " + noSuchTable("qmrmain")};
        case Action::Search:
            return {"Fail Search index 0 | " + noSuchTable("qmrmain")};
        default:
            return {};
        }
    }, movesKeepToo);

    // The books are written; only the reload of the authors fails.
    add("qmra missing", Fault::AuthorsTableMissing, [](Action action) -> QStringList {
        const QString reload = QStringLiteral("FAIL read rec qmra qry  | query to qmra failed");
        switch (action) {
        case Action::Save:
        case Action::NewAndSave:
        case Action::Next:
        case Action::Delete:
            return {reload};
        case Action::NewAuthor:
            return {"Fail new rec qmra | " + noSuchTable("qmra"), reload};
        case Action::SaveDetails:
            return {"Fail qmra update | " + noSuchTable("qmra")};
        default:
            return {};
        }
    }, savesKeep);

    add("zero-byte file", Fault::ZeroByteFile,
        [](Action action) { return unreadableBoxes(action, noSuchTable); }, movesKeepToo);
    add("not a database", Fault::NotADatabase, [](Action action) {
        return unreadableBoxes(action, [](const QString &) {
            return QStringLiteral("file is not a database\nUnable to execute statement");
        });
    }, movesKeepToo);
    // The next opening creates an empty file in its place.
    add("deleted", Fault::Deleted,
        [](Action action) { return unreadableBoxes(action, noSuchTable); }, movesKeepToo);

    // A write that changes nothing needs no room and still succeeds, so only the rows
    // that change are refused; a Delete fails without a word (deletes report nothing).
    // The report cannot be written either: it is not printed, and the box says why.
    const QString full = QStringLiteral("The disk is full. Make room on it and try again.");
    add("disk full", Fault::DiskFull, [&](Action action) -> QStringList {
        switch (action) {
        case Action::Save:
        case Action::Next:
            return {"Fail REC qmrmain SAVE | " + full};
        case Action::NewAndSave:
            return {"Fail Add new rec | " + full};
        case Action::NewAuthor:
            return {"Fail new rec qmra | " + full};
        case Action::SaveDetails:
            return {"Fail qmra update | " + full};
        case Action::Print:
            return {"Print failed | The report wydruk.html could not be written: " + full};
        default:
            return {};
        }
    }, savesKeep);
}

// The window is open on book 1 when the fault strikes; the user does one thing; then the
// fault goes away and the user goes on.
void TestFaults::faultWhileOpen()
{
    QFETCH(Fault, fault);
    QFETCH(Action, action);
    QFETCH(QStringList, expectedBoxes);
    QFETCH(bool, entryKept);

    ScratchDir dir;
    FaultInjector injector(fault, dir);
    if (!injector.unusable().isEmpty())
        QSKIP(qPrintable(injector.unusable()));
    seedCatalogue();
    int printed = 0;
    PrintDialogSeam::setRunner([&printed](QPrinter &, QWidget *) {
        ++printed;
        return false;
    });

    BoxRecorder boxes;
    Quillmere w;
    w.show();
    QCOMPARE(boxes.titles(), QStringList());
    const Tables before = storedTables();
    QCOMPARE(before["qmrmain"].size(), 3);

    injector.apply();
    QWidget *parent = perform(w, action);

    QCOMPARE(boxLines(boxes, parent), expectedBoxes);
    if (!injector.bytesInPlace().isNull())
        QCOMPARE(fileBytes("qmrmain.db"), injector.bytesInPlace());
    if (entryKept)
        QCOMPARE(formValues(w), typedEntry());
    // The report, empty or not, still went to the print dialog; one the disk cut did not.
    if (action == Action::Print)
        QCOMPARE(printed, fault == Fault::DiskFull ? 0 : 1);
    injector.clear();
    boxes.clear();

    // The entry still in the form is saved once the fault is gone.
    if (action == Action::Save || action == Action::NewAndSave) {
        QCOMPARE(w.isNewRecordMode(),
                 action == Action::NewAndSave && fault != Fault::AuthorsTableMissing);
        click(w, "pushButton_SAVE");
        QCOMPARE(boxes.titles(), QStringList());
        QVERIFY(!w.isNewRecordMode());
        QCOMPARE(formValues(w), typedEntry());
    }

    QCOMPARE(integrity(), QString("ok"));
    QCOMPARE(storedTables(), expectedTables(before, fault, action));
    QVERIFY(!QFile::exists("qmrmain.db-journal"));

    // The window goes on as before.
    openFromList(w, 2);
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(formValues(w), storedValues(2));
    QCOMPARE(tableRows(table(w, "tableWidget_Autorzy")),
             (QList<QStringList>{QStringList{"2", "2"} + detailTexts(0, "2")}));
}

void TestFaults::diskFillsDuringSave_data()
{
    QTest::addColumn<bool>("newBook");
    QTest::newRow("Save of a book") << false;
    QTest::newRow("New and Save") << true;
}

// A long entry fills the disk while it is written: the write is refused and rolled back,
// the catalogue stays whole, and the entry stays in the form until there is room again.
void TestFaults::diskFillsDuringSave()
{
    QFETCH(bool, newBook);
    ScratchDir dir;
    SmallDisk disk(dir.path(), "2m");
    if (!disk.unusable().isEmpty())
        QSKIP(qPrintable(disk.unusable()));
    seedCatalogue();
    // Room for the journal and some pages, not for a 1 MB description.
    disk.fill(256 * 1024);

    BoxRecorder boxes;
    Quillmere w;
    const Tables before = storedTables();
    const qint64 sizeBefore = QFileInfo("qmrmain.db").size();
    if (newBook)
        click(w, "pushButton_NEW");
    QStringList entry = fieldValues("long");
    entry[7] = QString(1024 * 1024, QLatin1Char('d')) + QStringLiteral(" end of the description");
    setFormValues(w, entry);

    click(w, "pushButton_SAVE");

    QCOMPARE(boxLines(boxes, &w),
             QStringList{(newBook ? "Fail Add new rec" : "Fail REC qmrmain SAVE")
                         + QStringLiteral(" | The disk is full. Make room on it and try again.")});
    QCOMPARE(formValues(w), entry);
    QCOMPARE(w.isNewRecordMode(), newBook);
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(integrity(), QString("ok"));
    QCOMPARE(storedTables(), before);
    QCOMPARE(QFileInfo("qmrmain.db").size(), sizeBefore);
    QVERIFY(!QFile::exists("qmrmain.db-journal"));

    // With room again the same Save stores the whole entry.
    disk.empty();
    boxes.clear();
    click(w, "pushButton_SAVE");
    QCOMPARE(boxes.titles(), QStringList());
    const int saved = newBook ? 4 : 1;
    QCOMPARE(w.currentRecordId(), saved);
    QCOMPARE(storedValues(saved), entry);
    // Stored, the megabyte without a blank shows its start, read-only (see LongValues).
    QStringList shown = formValues(w);
    QVERIFY(entry[7].startsWith(shown[7]) && shown[7].size() < entry[7].size());
    shown[7] = entry[7];
    QCOMPARE(shown, entry);
    QCOMPARE(integrity(), QString("ok"));
}

// Waits for the modal dialog the action opens, lets `fill` work on it, and presses OK.
void withDialog(const char *name, const std::function<void(QDialog *)> &fill)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fill] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String(name))
            return;
        timer->stop();
        timer->deleteLater();
        fill(dialog);
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();
    });
    timer->start();
}

void TestFaults::exportOntoAFullDisk_data()
{
    QTest::addColumn<bool>("workbook");
    QTest::newRow("CSV files") << false;
    QTest::newRow("workbook") << true;
}

// An export from the window onto a full disk that holds an older export: the older files
// stay byte for byte, nothing half-written is left beside them, and the box says why.
void TestFaults::exportOntoAFullDisk()
{
    QFETCH(bool, workbook);
    ScratchDir dir;
    seedCatalogue();
    const QString out = dir.filePath(QStringLiteral("out"));
    SmallDisk disk(out, "2m");
    if (!disk.unusable().isEmpty())
        QSKIP(qPrintable(disk.unusable()));
    const QStringList names = workbook ? QStringList{"catalogue.xlsx"}
                                       : QStringList{"authors.csv", "books.csv", "editions.csv", "loans.csv"};
    QMap<QString, QByteArray> older;
    for (const QString &name : names) {
        QFile file(out + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        older[name] = "the older " + name.toUtf8() + "\n";
        file.write(older[name]);
    }
    disk.fill();

    BoxRecorder boxes;
    QStringList notices;
    NoticeBox::setHandler([&notices](QWidget *, const QString &title, const QString &text) {
        notices << title + QLatin1String(": ") + text;
    });
    Quillmere w;
    withDialog("ExportDialog", [&](QDialog *dialog) {
        dialog->findChild<QComboBox *>(QStringLiteral("comboBox_Format"))->setCurrentIndex(workbook ? 1 : 0);
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_Folder"))
            ->setText(workbook ? out + QLatin1String("/catalogue.xlsx") : out);
    });
    w.findChild<QAction *>(QStringLiteral("actionExport"))->trigger();
    NoticeBox::setHandler({});

    QCOMPARE(boxLines(boxes, &w),
             QStringList{"Export failed | The export failed: The disk is full. Make room on it and "
                         "try again."});
    QCOMPARE(notices, QStringList());
    for (const QString &name : names)
        QCOMPARE(fileBytes(out + QLatin1Char('/') + name), older[name]);
    QStringList left = names;
    left << QStringLiteral("filler");
    left.sort();
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name), left);
}

// Undo refused by a full disk says so in words, and takes nothing back.
void TestFaults::undoOnAFullDisk()
{
    ScratchDir dir;
    SmallDisk disk(dir.path(), "2m");
    if (!disk.unusable().isEmpty())
        QSKIP(qPrintable(disk.unusable()));
    seedCatalogue();
    const QStringList first = storedValues(1);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    setFormValues(w, typedEntry());
    click(w, "pushButton_SAVE");
    QCOMPARE(boxes.titles(), QStringList());
    const Tables saved = storedTables();
    disk.fill();

    w.findChild<QAction *>(QStringLiteral("actionUndo"))->trigger();

    QCOMPARE(boxLines(boxes, &w),
             QStringList{"Undo | The disk is full. Make room on it and try again."});
    QCOMPARE(storedTables(), saved);
    QCOMPARE(integrity(), QString("ok"));

    // With room again the step is still there to take back.
    disk.empty();
    boxes.clear();
    w.findChild<QAction *>(QStringLiteral("actionUndo"))->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(storedValues(1), first);
}

namespace {

const QString ChildProgram = QStringLiteral(QUILLMERE_TEST_BINARY_DIR "/burst_child");

// Reads the child's announcements until one starts with `prefix`; false when the child
// ends first.
bool waitForLine(QProcess &child, const QString &prefix, QString *line = nullptr)
{
    for (;;) {
        while (child.canReadLine()) {
            const QString text = QString::fromUtf8(child.readLine()).trimmed();
            if (text.startsWith(prefix)) {
                if (line)
                    *line = text;
                return true;
            }
        }
        if (child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(100);
    }
}

// The tag of a row whose texts are all "<column> <tag>"; an empty text when they do not
// all carry the same one (a row written in part), " " for a blank detail row.
QString rowTag(const QStringList &texts, const QStringList &columns)
{
    if (std::all_of(texts.begin(), texts.end(), [](const QString &t) { return t == " "; }))
        return QStringLiteral(" ");
    const QString prefix = columns.value(0) + QLatin1Char(' ');
    if (!texts.value(0).startsWith(prefix))
        return QString();
    const QString tag = texts.value(0).mid(prefix.size());
    for (int i = 0; i < columns.size(); ++i) {
        if (texts.value(i) != columns[i] + QLatin1Char(' ') + tag)
            return QString();
    }
    return tag;
}

// After a kill: the catalogue opens without a box, passes the integrity check, the
// books `kept` are there, and every book is there whole or not at all: each row holds
// what one write gave it, and no detail row is left of a book that is gone.
void checkCatalogueWhole(const QList<int> &kept, const QList<QStringList> &keptDetails)
{
    {
        BoxRecorder boxes;
        Quillmere w; // the first reading rolls back what the kill left unfinished
        QCOMPARE(boxes.titles(), QStringList());
        QVERIFY(w.currentRecordId() > 0);
    }
    // A journal the kill left with no transaction in it may stay; it holds nothing.
    QCOMPARE(integrity(), QString("ok"));

    QSet<QString> books;
    for (const QStringList &row : probe("SELECT * FROM qmrmain ORDER BY id")) {
        books << row.value(0);
        QVERIFY2(!rowTag(row.mid(1), Fixture::bookColumns()).isEmpty(), qPrintable(row.join('|')));
    }
    for (int id : kept)
        QVERIFY2(books.contains(QString::number(id)), qPrintable(QString::number(id)));

    for (int t = 0; t < 3; ++t) {
        const QString table = CatalogueTables[t + 1];
        QSet<QString> ids;
        for (const QStringList &row : probe("SELECT * FROM " + table + " ORDER BY id")) {
            ids << row.value(0);
            QVERIFY2(books.contains(row.value(1)),
                     qPrintable(table + " row of a book that is gone: " + row.join('|')));
            QVERIFY2(!rowTag(row.mid(2), DetailColumns[t]).isEmpty(),
                     qPrintable(table + " row written in part: " + row.join('|')));
        }
        for (const QString &id : keptDetails.value(t))
            QVERIFY2(ids.contains(id), qPrintable(table + " lost row " + id));
    }
}

} // namespace

// A child works the window at full speed (saves, new books, detail rows, deletes) and is
// killed at several points; after each kill the catalogue is checked, and the next child
// goes on with it.
void TestFaults::killedInTheMiddleOfABurst()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id = 1; id <= 3; ++id) {
        Fixture::addBook(bookFields(QStringLiteral("seed")), id);
        addDetailRows(id, QStringLiteral("seed"));
    }
    const QList<QStringList> seedDetails{{"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}};

    // Step of the burst to kill in (1 new book, 2 detail rows, 3 detail save, 5 save,
    // 9 and 19 delete, 14 detail save of a first book) and a short wait after it starts.
    const QList<QPair<int, int>> killPoints{{1, 2}, {2, 0}, {3, 4}, {5, 1}, {9, 3}, {14, 6}, {19, 0}};
    for (const auto &point : killPoints) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(ChildProgram, {QStringLiteral("burst")});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        const QString prefix = QStringLiteral("op %1 ").arg(point.first);
        const bool reached = waitForLine(child, prefix);
        QVERIFY2(reached, qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
        if (point.second > 0)
            QThread::msleep(point.second);
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString boxesShown = QString::fromLocal8Bit(child.readAllStandardError());
        QVERIFY2(!boxesShown.contains("box:"), qPrintable(boxesShown));

        checkCatalogueWhole({1, 2, 3}, seedDetails);
        if (QTest::currentTestFailed()) {
            qWarning("killed in step %d", point.first);
            return;
        }
    }
}

// The child deletes a book while deleting its authors takes long (a slow trigger); it
// is killed the moment the book's row is gone from the file. By then the book's detail
// rows must be gone as well: the deletes of one book stand or fall together.
void TestFaults::killedInsideADelete()
{
    ScratchDir dir;
    seedCatalogue();
    Fixture::addBook(bookFields("4"), 4);
    addDetailRows(4, QStringLiteral("4"));
    Fixture::exec("CREATE TABLE pad (x)");
    Fixture::exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 400) "
                  "INSERT INTO pad SELECT x FROM n");
    Fixture::exec("CREATE TRIGGER slow_author_delete AFTER DELETE ON qmra "
                  "BEGIN SELECT count(*) FROM pad a, pad b, pad c; END");

    QProcess child;
    child.setWorkingDirectory(dir.path());
    child.start(ChildProgram, {QStringLiteral("delete")});
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QString line;
    QVERIFY2(waitForLine(child, QStringLiteral("deleting"), &line),
             qPrintable(QString::fromLocal8Bit(child.readAllStandardError())));
    QCOMPARE(line, QString("deleting 4"));

    bool killed = false;
    while (child.state() != QProcess::NotRunning) {
        if (probe("SELECT count(*) FROM qmrmain WHERE id = 4") == QList<QStringList>{{"0"}}) {
            child.kill();
            killed = true;
            break;
        }
        QThread::msleep(2);
    }
    QVERIFY(child.waitForFinished());
    if (!killed) // it finished before it could be caught: the delete is complete
        QCOMPARE(child.exitCode(), 0);

    checkCatalogueWhole({1, 2, 3}, {{"1", "2", "3"}, {"1", "2", "3"}, {"1", "2", "3"}});
    QCOMPARE(probe("SELECT count(*) FROM qmrmain WHERE id = 4"), (QList<QStringList>{{"0"}}));
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
