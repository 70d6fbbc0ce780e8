// The catalogue core without any window: every read and write of books and detail rows, the
// id a new book gets, the guard on blank detail rows, and what each operation reports when
// the catalogue file fails it (read-only, locked, a table missing, zero bytes, not a
// database, deleted, disk full).

#include "testsupport.h"

#include "core/store/booklistcache.h"
#include "core/books/bookstore.h"
#include "core/store/catalogue.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>


namespace {

// Gives every field its own text, the column name followed by the tag, so a value stored in the
// wrong column shows up in a comparison. The order is that of Fixture::bookColumns(), the same as
// in storedValues(), so the two lists can be compared directly.
QStringList bookValues(const QString &tag)
{
    QStringList values;
    for (const QString &column : Fixture::bookColumns())
        values << column + QLatin1Char(' ') + tag;
    return values;
}

// Reads the row through the fixture rather than through BookStore, so a write is checked
// independently of the store's own reading. A column absent from the map comes back as an empty
// text.
QStringList storedValues(int id)
{
    const QMap<QString, QString> book = Fixture::book(id);
    QStringList values;
    for (const QString &column : Fixture::bookColumns())
        values << book.value(column);
    return values;
}

// Each row holds the row id, then the book id, then the texts. Sorting by id keeps comparisons of
// several rows stable. The table name is put in with arg() because SQL cannot bind a table name as
// a parameter.
QList<QVariantList> detailRows(int table)
{
    return Fixture::rows(
        QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(DetailTables[table].table));
}

// Turns each failure into one "title | text" line, so tests can compare plain strings. An empty
// list means that nothing failed.
QStringList failureLines(const QVector<CatalogueFailure> &failures)
{
    QStringList lines;
    for (const CatalogueFailure &failure : failures)
        lines << failure.title + QLatin1String(" | ") + failure.text;
    return lines;
}

// An empty optional is success and becomes an empty list; a failure becomes a list of one line.
QStringList failureLines(const std::optional<CatalogueFailure> &failure)
{
    return failure ? failureLines(QVector<CatalogueFailure>{*failure}) : QStringList();
}

// ---- Faults of the catalogue file --------------------------------------------------------

enum class Fault {
    ReadOnly,
    Locked,
    BooksTableMissing,
    ZeroByteFile,
    NotADatabase,
    Deleted,
    DiskFull
};

// The name ties the two fault helpers together: applyFault() registers the locking connection
// under it, and clearFaults() takes its presence in Qt's connection registry as the sign that a
// lock must be released.
const char *const LockerName = "core-locker";

// Call it once the fixture rows are stored and before the operation under test. The database is
// addressed by a relative name, so the current directory must already be the one that holds the
// catalogue.
void applyFault(Fault fault)
{
    switch (fault) {
    case Fault::ReadOnly:
        // Root writes through permission bits, so the connection itself is read-only.
        CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        break;
    case Fault::Locked: {
        // Shortens the wait for a lock to 100 ms. With the driver's default of 5 seconds, each
        // locked row of the test table would take far longer to fail.
        CatalogueConnection::setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), LockerName);
        locker.setDatabaseName(QStringLiteral("qmrmain.db"));
        QVERIFY(locker.open());
        // An exclusive transaction keeps other connections from reading as well as writing, which
        // is why the reading operations are expected to fail too. The lock outlives this block,
        // because Qt's registry keeps the connection open under its name.
        QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        break;
    }
    case Fault::BooksTableMissing:
        // Renaming hides the books table from the store's statements but leaves the detail tables
        // in place, so the operations that need no book can still succeed.
        Fixture::exec(QStringLiteral("ALTER TABLE qmrmain RENAME TO qmrmain_aside"));
        break;
    case Fault::ZeroByteFile:
    case Fault::NotADatabase:
    case Fault::Deleted: {
        QVERIFY(QFile::remove(QStringLiteral("qmrmain.db")));
        // A deleted file stops here. The other two faults go on to create a new file, which SQLite
        // sees either as an empty database without tables or, with 200 bytes of 'x', as something
        // that has no database header.
        if (fault == Fault::Deleted)
            break;
        // The file is closed when this object leaves the block, so the bytes have left Qt's buffer
        // before the store opens the catalogue.
        QFile file(QStringLiteral("qmrmain.db"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (fault == Fault::NotADatabase)
            file.write(QByteArray(200, 'x'));
        break;
    }
    case Fault::DiskFull:
        break; // the disk is filled by the test
    }
}

// May be called with no fault set and more than once: storageFaults() calls it before looking at
// the results, and cleanup() calls it again.
void clearFaults()
{
    if (QSqlDatabase::contains(QLatin1String(LockerName))) {
        {
            // The false argument fetches the connection without opening it. The inner block makes
            // this handle go away before removeDatabase(), which otherwise warns that the
            // connection is still in use.
            QSqlDatabase locker = QSqlDatabase::database(QLatin1String(LockerName), false);
            QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
            locker.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(LockerName));
    }
    // The options outlive a single test, so without this reset the next one would also run
    // read-only or with the short lock timeout.
    CatalogueConnection::setConnectOptions(QString());
}

enum class Operation { Read, FirstBook, Update, Insert, AddDetailRow, SaveDetailRows };

// Runs the operation on book 1 (its author row 1) and gives what it reports.
QStringList perform(BookStore &store, Operation operation)
{
    switch (operation) {
    case Operation::Read: {
        // Reading can fail at two levels: the whole record, reported as one line, or a single
        // detail table inside a record that was read, reported as one line for each table that
        // failed.
        const auto record = store.readRecord(1);
        if (!record.ok())
            return failureLines(std::optional<CatalogueFailure>(record.failure()));
        QStringList lines;
        for (const auto &details : record.value().details)
            lines << failureLines(details.failure);
        return lines;
    }
    case Operation::FirstBook: {
        const auto first = store.firstBookId();
        return first.ok() ? QStringList()
                          : failureLines(std::optional<CatalogueFailure>(first.failure()));
    }
    case Operation::Update:
        return failureLines(store.updateBook(1, bookValues(QStringLiteral("typed"))));
    case Operation::Insert: {
        const auto added = store.insertBook(bookValues(QStringLiteral("typed")));
        return added.ok() ? QStringList()
                          : failureLines(std::optional<CatalogueFailure>(added.failure()));
    }
    case Operation::AddDetailRow:
        return failureLines(store.addDetailRow(0, 1));
    case Operation::SaveDetailRows: {
        // One list of edits for each detail table, indexed by table number. Only authors, table 0,
        // get an edit here: row 1 with its four texts.
        QVector<DetailEdit> edits[DetailTableCount];
        edits[0] << DetailEdit{1, {"typed author", "", "", ""}};
        return failureLines(store.saveDetailRows(edits));
    }
    }
    return {};
}

} // namespace

// QTest::addColumn and QFETCH carry values by their registered type, so both enums must be
// declared to the meta-type system, at global scope and before the test functions use them.
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Operation)

class TestBookStore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function and each data row, also when a check failed and
    // left the function early, so a held lock or a read-only option cannot reach the next run.
    void cleanup() { clearFaults(); }

    void booksAndDetailRows();
    void positionsAndNeighbours();
    void newBookIdComesFromItsInsert();
    // Qt Test finds the _data slot by its name and runs the matching test once for each row it
    // adds.
    void blankDetailRowOnlyForAStoredBook_data();
    void blankDetailRowOnlyForAStoredBook();
    void writesKeepTheListExact();
    void rowsOfABookThatIsGone();
    void storageFaults_data();
    void storageFaults();
};

// Each write stores exactly what it was given, and each read gives it back.
void TestBookStore::booksAndDetailRows()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BookStore store;

    const Outcome<qint64> added = store.insertBook(bookValues(QStringLiteral("first")));
    QVERIFY(added.ok());
    QCOMPARE(added.value(), 1);
    QCOMPARE(storedValues(1), bookValues(QStringLiteral("first")));

    // The update changes every field, and two of them carry the difficult cases: a null text, and
    // one with both kinds of quotes, a line break, Polish letters and an emoji, which must come
    // back unchanged.
    QStringList values = bookValues(QStringLiteral("second"));
    values[3] = QString(); // a null text is stored as an empty one
    values[7] = QStringLiteral("it's \"quoted\"\nand ąę 😀");
    QCOMPARE(failureLines(store.updateBook(1, values)), QStringList());
    values[3] = QStringLiteral("");
    QCOMPARE(storedValues(1), values);
    // typeof() tells how SQLite stored this very value, not how the column was declared. The table
    // holds a single book, so no WHERE is needed.
    QCOMPARE(Fixture::value(QStringLiteral("SELECT typeof(ilosc) FROM qmrmain")).toString(),
             QString("text"));

    // A new detail row gets a single space in each text, not an empty string or a null. Authors
    // have four texts, while tables 1 and 2 have five.
    for (int table = 0; table < DetailTableCount; ++table)
        QCOMPARE(failureLines(store.addDetailRow(table, 1)), QStringList());
    QCOMPARE(detailRows(0), (QList<QVariantList>{{1, 1, " ", " ", " ", " "}}));
    QCOMPARE(detailRows(2), (QList<QVariantList>{{1, 1, " ", " ", " ", " ", " "}}));

    // Table 2 gets no edits and keeps its blank row. In table 1, row 99 does not exist: saved
    // without a book id, such an edit writes nothing and reports no failure, so the table still
    // has one row afterwards.
    QVector<DetailEdit> edits[DetailTableCount];
    edits[0] << DetailEdit{1, {"Prus", QString(), "novels", "all"}};
    edits[1] << DetailEdit{1, {"1890", "Gebethner", "pl", "1", "PL"}}
             << DetailEdit{99, {"a", "b", "c", "d", "e"}};
    QCOMPARE(failureLines(store.saveDetailRows(edits)), QStringList());
    QCOMPARE(detailRows(0), (QList<QVariantList>{{1, 1, "Prus", "", "novels", "all"}}));
    QCOMPARE(detailRows(1), (QList<QVariantList>{{1, 1, "1890", "Gebethner", "pl", "1", "PL"}}));

    const Outcome<BookStore::Record> record = store.readRecord(1);
    QVERIFY(record.ok());
    QVERIFY(record.value().book.stored);
    QCOMPARE(record.value().book.values, values);
    QCOMPARE(record.value().details[0].rows.size(), 1);
    QCOMPARE(record.value().details[0].rows[0].id, 1);
    QCOMPARE(record.value().details[0].rows[0].bookId, 1);
    QCOMPARE(record.value().details[0].rows[0].texts, (QStringList{"Prus", "", "novels", "all"}));
    QVERIFY(!record.value().details[2].failure);

    store.deleteDetailRow(2, 1);
    QCOMPARE(detailRows(2), QList<QVariantList>());

    // A book that is not stored is no failure. The read succeeds with stored false and a full set
    // of BookFieldCount empty texts, so callers may index the values without checking their
    // number.
    const Outcome<BookStore::Record> none = store.readRecord(7);
    QVERIFY(none.ok());
    QVERIFY(!none.value().book.stored);
    QCOMPARE(none.value().book.values, QStringList(QVector<QString>(BookFieldCount).toList()));

    // Deleting a book takes its detail rows with it. Tables 0 and 1 still hold a row for book 1 at
    // this point, so the loop below really tests that.
    store.deleteBook(1);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 0);
    for (int table = 0; table < DetailTableCount; ++table)
        QCOMPARE(detailRows(table), QList<QVariantList>());
}

void TestBookStore::positionsAndNeighbours()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    BookStore store;
    // An empty catalogue is told apart from a failed read: the outcome is ok and holds no id.
    // lastId() gives 0 in that case.
    QCOMPARE(store.firstBookId().value(), std::optional<int>());
    QCOMPARE(store.lastId(0), 0);
    // The gaps matter: neighbours must be found by order, not by adding or subtracting one.
    for (int id : {3, 5, 9})
        Fixture::addBook(QStringLiteral("book"), id);
    Fixture::addAuthor(5, {"a"});

    QCOMPARE(store.firstBookId().value(), std::optional<int>(3));
    // The number given to lastId() is not a detail table index: 0 is the books table, 1 the
    // authors and 2 the table after them. The author added for book 5 has row id 1, hence the 1
    // below.
    QCOMPARE(store.lastId(0), 9);
    QCOMPARE(store.lastId(1), 1);
    QCOMPARE(store.lastId(2), 0);
    // Going forward wraps round, from 9 to 3, while going back stops at the first book, so 3 gives
    // 3. A start that is not stored, such as 4, gives 0.
    QCOMPARE(store.nextBookId(5), 9);
    QCOMPARE(store.nextBookId(9), 3);
    QCOMPARE(store.previousBookId(5), 3);
    QCOMPARE(store.previousBookId(3), 3);
    QCOMPARE(store.nextBookId(4), 0);
    // Ranks count from 1, so book 9 is third of three. For the missing id 4 a position is still
    // given, with rank 0.
    const auto position = store.position(9);
    QVERIFY(position && position->counted);
    QCOMPARE(position->count, 3);
    QCOMPARE(position->rank, 3);
    QCOMPARE(store.position(4)->rank, 0);
}

// The new book's id is the one its insert got, even when another row with a higher id
// appears in the same moment (here a trigger writes one).
void TestBookStore::newBookIdComesFromItsInsert()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("first"), 1);
    // Created after book 1 is stored, so that book gets no shadow and the next insert takes id 2.
    // The trigger then writes row 102, and its WHEN clause keeps that row from calling for another
    // one.
    Fixture::exec(QStringLiteral(
        "CREATE TRIGGER shadow AFTER INSERT ON qmrmain WHEN new.id < 100 "
        "BEGIN INSERT INTO qmrmain (id, tytul) VALUES (new.id + 100, 'shadow'); END"));
    BookStore store;
    const Outcome<qint64> added = store.insertBook(bookValues(QStringLiteral("new")));
    QVERIFY(added.ok());
    // Asking the table for its highest id would give 102 here. The id of the insert itself stays
    // 2, because SQLite restores the last inserted id when a trigger ends.
    QCOMPARE(added.value(), 2);
    QCOMPARE(storedValues(2), bookValues(QStringLiteral("new")));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT max(id) FROM qmrmain")).toInt(), 102);
}

void TestBookStore::blankDetailRowOnlyForAStoredBook_data()
{
    // Column order here must match the order in which each row streams its values.
    QTest::addColumn<int>("bookId");
    QTest::addColumn<bool>("deleteFirst");
    QTest::newRow("a stored book") << 2 << false;
    QTest::newRow("no book (0)") << 0 << false;
    QTest::newRow("a book another program deleted") << 2 << true;
    QTest::newRow("an id no book ever had") << 7 << false;
}

void TestBookStore::blankDetailRowOnlyForAStoredBook()
{
    QFETCH(int, bookId);
    QFETCH(bool, deleteFirst);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("one"), 1);
    Fixture::addBook(QStringLiteral("two"), 2);
    if (deleteFirst)
        Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id = ?"), {bookId});
    // Counted from the table after the optional delete, so the expected outcome follows what is
    // really stored. Book 2 counts 1, or 0 when it was deleted first; ids 0 and 7 count 0.
    const bool stored =
        Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain WHERE id = ?"), {bookId})
            .toInt() == 1;

    BookStore store;
    for (int table = 0; table < DetailTableCount; ++table) {
        const QStringList reported = failureLines(store.addDetailRow(table, bookId));
        if (stored) {
            QCOMPARE(reported, QStringList());
            QCOMPARE(detailRows(table).size(), 1);
            QCOMPARE(detailRows(table)[0].value(1).toInt(), bookId);
        } else {
            // The failure names the detail table in its title and the book in its text. Book 0
            // with the authors table gives "Fail new rec qmra | Book 0 is not in the catalogue."
            QCOMPARE(reported, QStringList{QStringLiteral(
                                               "Fail new rec %1 | Book %2 is not in the catalogue.")
                                               .arg(DetailTables[table].table)
                                               .arg(bookId)});
            QCOMPARE(detailRows(table), QList<QVariantList>());
        }
    }
}

// The list read once stays exact through the program's own writes, each book read again
// by itself; another connection's write makes it stale.
void TestBookStore::writesKeepTheListExact()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    // Declared before the store, which is given its address, so the cache is destroyed after the
    // store.
    BookListCache cache;
    BookStore store(&cache);
    auto listing = BookListCache::read();
    QVERIFY(listing && listing->complete);
    // The listing is moved into the cache and must not be read after this line.
    cache.reset(std::move(*listing));
    QVERIFY(cache.isCurrent());

    QVERIFY(store.insertBook(bookValues(QStringLiteral("b"))).ok());
    QVERIFY(!store.updateBook(1, bookValues(QStringLiteral("c"))));
    QVERIFY(!store.addDetailRow(0, 1));
    QVERIFY(cache.isCurrent());
    QCOMPARE(cache.ids(), (std::vector<qint64>{1, 2}));
    // The list shows both books' texts afresh: the one changed and the one added.
    QCOMPARE(cache.takeUnshown(), (QSet<qint64>{1, 2}));
    store.deleteBook(2);
    QVERIFY(cache.isCurrent());
    QCOMPARE(cache.ids(), std::vector<qint64>{1});

    // The fixture writes without going through the store, so the cache is not told of the new book
    // and has to notice the change by itself.
    Fixture::addBook(QStringLiteral("another program's"));
    QVERIFY(!cache.isCurrent());
}

// Rows written back for a book: when the book is gone nothing is written and the first
// table with rows says so; a row deleted meanwhile is stored again for the book.
void TestBookStore::rowsOfABookThatIsGone()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"), 1);
    Fixture::addAuthor(1, {"Prus"});
    Fixture::addEdition(1, {"1890"});
    Fixture::addEdition(1, {"1891"});
    BookStore store;

    // Edition 1 is removed behind the store's back, leaving edition 2.
    Fixture::exec(QStringLiteral("DELETE FROM qmrp WHERE id = 1"));
    QVector<DetailEdit> edits[DetailTableCount];
    edits[1] << DetailEdit{1, {"1890, typed", "", "", "", ""}};
    // With the book id given, an edit whose row is missing is inserted instead of dropped. It gets
    // a new id, 3 after the remaining 2, not its old id 1.
    QCOMPARE(failureLines(store.saveDetailRows(edits, 1)), QStringList());
    QCOMPARE(detailRows(1), (QList<QVariantList>{{2, 1, "1891", "", "", "", ""},
                                                 {3, 1, "1890, typed", "", "", "", ""}}));

    // Plain SQL removes the book alone, so its author and edition rows stay behind and can show
    // whether anything was written.
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain"));
    // The edit for table 1 is still in place, so two tables now have rows to save, yet one line is
    // expected, from the lower table. Had the edition been stored again as before, table 1 would
    // hold three rows instead of two.
    edits[0] << DetailEdit{1, {"Prus, typed", "", "", ""}};
    QCOMPARE(failureLines(store.saveDetailRows(edits, 1)),
             QStringList{"Fail qmra update | Book 1 is not in the catalogue."});
    QCOMPARE(detailRows(0), (QList<QVariantList>{{1, 1, "Prus", "", "", ""}}));
    QCOMPARE(detailRows(1).size(), 2);
}

void TestBookStore::storageFaults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("expected");

    // Crossed with the seven faults below, these six operations give 42 rows.
    const QList<QPair<const char *, Operation>> operations{
        {"read", Operation::Read},
        {"first book", Operation::FirstBook},
        {"update", Operation::Update},
        {"insert", Operation::Insert},
        {"blank detail row", Operation::AddDetailRow},
        {"detail rows", Operation::SaveDetailRows}};
    // What a write reports when every statement fails with the file's text for its table.
    auto everyStatement = [](Operation operation,
                             const std::function<QString(const char *)> &text) -> QStringList {
        switch (operation) {
        case Operation::Read:
            // The failed read of a book has a fixed text that leaves out the database's own
            // message, so the text function is not used here.
            return {"FAIL read rec qmrmain qry  | query to qmrmain failed"};
        case Operation::FirstBook:
            return {"FAIL read start rec | " + text("qmrmain")};
        case Operation::Update:
            return {"Fail REC qmrmain SAVE | " + text("qmrmain")};
        case Operation::Insert:
            return {"Fail Add new rec | " + text("qmrmain")};
        case Operation::AddDetailRow:
            return {"Fail new rec qmra | " + text("qmra")};
        case Operation::SaveDetailRows:
            return {"Fail qmra update | " + text("qmra")};
        }
        return {};
    };
    auto noSuchTable = [](const char *table) {
        // The database's message comes first and the driver's second, on a line of its own.
        return QStringLiteral("no such table: %1\nUnable to execute statement").arg(table);
    };
    // Reads work, and each write is refused with the one text.
    auto writesRefused = [](Operation operation, const QString &text) -> QStringList {
        switch (operation) {
        case Operation::Update:
            return {"Fail REC qmrmain SAVE | " + text};
        case Operation::Insert:
            return {"Fail Add new rec | " + text};
        case Operation::AddDetailRow:
            return {"Fail new rec qmra | " + text};
        case Operation::SaveDetailRows:
            return {"Fail qmra update | " + text};
        // Read and FirstBook write nothing, so they are expected to report no failure.
        default:
            return {};
        }
    };
    for (const auto &op : operations) {
        // Builds names such as "locked, update". It returns a pointer because a plain auto return
        // would try to copy the row, and Qt's test rows cannot be copied.
        auto row = [&](const char *fault) {
            return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(fault, op.first)));
        };
        *row("read-only") << Fault::ReadOnly << op.second
                          << writesRefused(
                                 op.second,
                                 "attempt to write a readonly database\nUnable to fetch row");
        *row("locked") << Fault::Locked << op.second << everyStatement(op.second, [](const char *) {
            return QStringLiteral("database is locked\nUnable to execute statement");
        });
        QStringList booksMissing;
        switch (op.second) {
        case Operation::SaveDetailRows:
            break; // the authors table is there
        case Operation::AddDetailRow:
            // The title names the authors table but the text names qmrmain, because adding a blank
            // row also looks up the book. When both tables are missing, as in a zero-byte file,
            // the message names qmra instead.
            booksMissing << "Fail new rec qmra | " + noSuchTable("qmrmain");
            break;
        default:
            booksMissing = everyStatement(op.second, noSuchTable);
        }
        *row("qmrmain missing") << Fault::BooksTableMissing << op.second << booksMissing;
        *row("zero-byte file") << Fault::ZeroByteFile << op.second
                               << everyStatement(op.second, noSuchTable);
        *row("not a database") << Fault::NotADatabase << op.second
                               << everyStatement(op.second, [](const char *) {
                                      return QStringLiteral(
                                          "file is not a database\nUnable to execute statement");
                                  });
        *row("deleted") << Fault::Deleted << op.second << everyStatement(op.second, noSuchTable);
        *row("disk full") << Fault::DiskFull << op.second
                          << writesRefused(op.second,
                                           "The disk is full. Make room on it and try again.");
    }
}

// Each operation reports the failure of the file as the window's box says it, and a write
// that is refused leaves the stored rows as they were.
void TestBookStore::storageFaults()
{
    QFETCH(Fault, fault);
    QFETCH(Operation, operation);
    QFETCH(QStringList, expected);

    ScratchDir dir;
    // Declared after the directory, so the small disk is released before the directory under it is
    // removed. It must be in place before the catalogue is created, or the catalogue would not be
    // on it.
    std::unique_ptr<SmallDisk> disk;
    if (fault == Fault::DiskFull) {
        disk.reset(new SmallDisk(dir.path(), "1m"));
        if (!disk->unusable().isEmpty())
            QSKIP(qPrintable(disk->unusable()));
    }
    Fixture::createCatalogue();
    Fixture::addBook(bookValues(QStringLiteral("stored"))[0], 1);
    Fixture::addAuthor(1, {"stored author"});
    // Taken before the fault is set, as the state a refused write must leave behind.
    const QList<QVariantList> authors = detailRows(0);
    // The disk is filled once the fixture rows are stored, since they need room themselves.
    if (disk)
        disk->fill();
    applyFault(fault);

    BookStore store;
    QCOMPARE(perform(store, operation), expected);

    // The checks below open the catalogue too, and a lock still held would make them fail.
    clearFaults();
    // Saving authors does not need the books table, so this one combination succeeds and the new
    // text must be there. In the other cases the rows must equal the snapshot, except where the
    // fault itself replaced or removed the file.
    if (fault == Fault::BooksTableMissing && operation == Operation::SaveDetailRows)
        QCOMPARE(detailRows(0)[0].value(2).toString(), QString("typed author"));
    else if (QFile::exists(QStringLiteral("qmrmain.db")) && fault != Fault::ZeroByteFile &&
             fault != Fault::NotADatabase && fault != Fault::Deleted)
        QCOMPARE(detailRows(0), authors);
    // SQLite cannot check a file it does not recognise, so the bytes are compared instead: the
    // failed operation must not have overwritten them.
    if (fault == Fault::NotADatabase) {
        QFile file(QStringLiteral("qmrmain.db"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == QByteArray(200, 'x'));
        return;
    }
    // An empty file counts as a valid database without tables, so the check answers "ok" for the
    // zero-byte case as well.
    QCOMPARE(Fixture::value(QStringLiteral("PRAGMA integrity_check")).toString(), QString("ok"));
}

// Starts a QCoreApplication without a GUI, so the test needs no display. The moc file is included
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestBookStore)
#include "tst_bookstore.moc"
