// A book's collection fields (series, volume, shelf, status, rating, wanted, date added)
// through the book's session, without a window: stored with the book's Save as one step,
// read back, made on a book's creation, deleted with the book and brought back by Undo,
// and asked about when another program changed the same field.

#include "testsupport.h"

#include "core/books/booksession.h"
#include "core/model/collectionfields.h"
#include "core/model/loandate.h"
#include "core/store/booklistcache.h"

#include <QTest>

namespace {

const QDate Today(2026, 12, 18);

BookEdit shownEdit(const BookStore::Record &record)
{
    BookEdit edit;
    edit.fields = record.book.values;
    for (int table = 0; table < DetailTableCount; ++table) {
        for (const DetailRow &row : record.details[table].rows)
            edit.rows[table] << EditedRow{row.id, row.texts};
    }
    edit.collection = record.collection;
    return edit;
}

BookEdit show(BookSession &session, qint64 id)
{
    const BookSession::Read read = session.read(id);
    if (!read.record.ok())
        qFatal("book %lld not read", id);
    const BookEdit form = shownEdit(read.record.value());
    session.shown(read, form);
    return form;
}

// The book's row of collection fields as "seria|tom|polka|status|ocena|chciane|dodano", or
// "none" when it has none.
QString stored(qint64 id)
{
    const QList<QVariantList> rows = Fixture::rows(
        QStringLiteral("SELECT seria, tom, polka, status, ocena, chciane, dodano FROM qmrk WHERE id = ?"),
        {id});
    if (rows.isEmpty())
        return QStringLiteral("none");
    QStringList cells;
    for (const QVariant &value : rows.first())
        cells << (value.isNull() ? QStringLiteral("NULL") : value.toString());
    return cells.join(QLatin1Char('|'));
}

// The collection fields from "seria|tom|..." (empty parts: not set).
QStringList fields(const QString &joined)
{
    return joined.split(QLatin1Char('|'));
}

} // namespace

class TestCollectionFields : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoanDate::setToday(Today); }
    void cleanup() { LoanDate::setToday(QDate()); }

    void saveStoresAndUndoTakesBack_data();
    void saveStoresAndUndoTakesBack();
    void formWithoutTheFieldsLeavesThem();
    void newBookIsAddedToday_data();
    void newBookIsAddedToday();
    void deleteTakesThemAndUndoBringsThemBack();
    void anotherProgramsChange_data();
    void anotherProgramsChange();
    void catalogueWithoutTheTable();
};

void TestCollectionFields::saveStoresAndUndoTakesBack_data()
{
    QTest::addColumn<QString>("before"); // the row before, "none" for no row
    QTest::addColumn<QString>("typed");  // what the form holds at Save
    QTest::addColumn<QString>("after");
    QTest::newRow("first values make the row")
        << "none" << QString::fromUtf8("Wiedźmin|0.5|Regał B03|2|4|1|")
        << QString::fromUtf8("Wiedźmin|0.5|Regał B03|2|4|1|NULL");
    QTest::newRow("one field of a row")
        << "Cykl|2|A1|1|3|0|2025-01-02" << "Cykl|2|A1|3|3|0|2025-01-02"
        << "Cykl|2|A1|3|3|0|2025-01-02";
    QTest::newRow("values cleared")
        << "Cykl|2|A1|1|3|1|2025-01-02" << "||||||2025-01-02"
        << "NULL|NULL|NULL|NULL|NULL|NULL|2025-01-02";
    QTest::newRow("volume kept as typed")
        << "none" << "|tom 1-3 |||||" << "NULL|tom 1-3 |NULL|NULL|NULL|NULL|NULL";
}

void TestCollectionFields::saveStoresAndUndoTakesBack()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("T"), 5);
    if (before != QLatin1String("none")) {
        QVariantList values{5};
        for (const QString &value : fields(before))
            values << value;
        Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, seria, tom, polka, status, ocena, "
                                     "chciane, dodano) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                      values);
    }
    const QString was = stored(5);
    BookListCache cache;
    BookSession session(&cache);
    BookEdit form = show(session, 5);
    form.collection = fields(typed);
    form.fields[TitleField] = QStringLiteral("T2");

    const RecordEditing::Left left = session.save(form);
    QVERIFY(left.stored);
    QCOMPARE(stored(5), after);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 5")).toString(),
             QStringLiteral("T2"));
    const BookSession::Read read = session.read(5);
    QCOMPARE(read.record.value().collection, fields(typed));

    // The title and the fields are one step.
    QCOMPARE(session.history().size(), 1);
    QCOMPARE(session.history().undoName(), QString::fromUtf8("Save «T2»"));
    QCOMPARE(int(session.undo().result), int(UndoHistory::Result::Done));
    QCOMPARE(stored(5), was);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 5")).toString(),
             QStringLiteral("T"));
    QCOMPARE(int(session.redo().result), int(UndoHistory::Result::Done));
    QCOMPARE(stored(5), after);
}

// Code that builds the edit without the collection fields writes none of them.
void TestCollectionFields::formWithoutTheFieldsLeavesThem()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("T"), 5);
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, seria, ocena) VALUES (5, 'Cykl', 4)"));
    BookSession session;
    BookEdit form = show(session, 5);
    form.collection.clear();
    form.fields[GenreField] = QStringLiteral("powieść");
    QVERIFY(session.save(form).stored);
    QCOMPARE(stored(5), QStringLiteral("Cykl|NULL|NULL|NULL|4|NULL|NULL"));
}

void TestCollectionFields::newBookIsAddedToday_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("nothing typed") << "" << "NULL|NULL|NULL|NULL|NULL|NULL|2026-12-18";
    QTest::newRow("fields typed") << "Diuna|1||1|5|1|"
                                  << "Diuna|1|NULL|1|5|1|2026-12-18";
    QTest::newRow("its own date") << "||||||2001-02-03" << "NULL|NULL|NULL|NULL|NULL|NULL|2001-02-03";
}

void TestCollectionFields::newBookIsAddedToday()
{
    QFETCH(QString, typed);
    QFETCH(QString, after);
    ScratchDir dir;
    Fixture::createCatalogue();
    BookSession session;
    session.startNewEntry();
    BookEdit entry;
    entry.fields = QStringList(QVector<QString>(BookFieldCount).toList());
    entry.fields[TitleField] = QStringLiteral("new book");
    if (!typed.isEmpty())
        entry.collection = fields(typed);
    const RecordEditing::Left left = session.save(entry);
    QVERIFY(left.newBook);
    const qint64 id = session.bookId();
    QCOMPARE(stored(id), after);
    // Undo takes the book back with its row.
    QCOMPARE(int(session.undo().result), int(UndoHistory::Result::Done));
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toLongLong(), 0);
    QCOMPARE(stored(id), QStringLiteral("none"));
}

void TestCollectionFields::deleteTakesThemAndUndoBringsThemBack()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    const qint64 big = Q_INT64_C(1099511627776);
    Fixture::addBook(QStringLiteral("Solaris"), big);
    Fixture::addBook(QStringLiteral("Kept"), 3);
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, seria, tom, status) VALUES (?, 'Lem', '2', 2)"), {big});
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, seria) VALUES (3, 'Other')"));
    BookSession session;
    show(session, big);
    QVERIFY(session.deleteBook());
    QCOMPARE(stored(big), QStringLiteral("none"));
    QCOMPARE(stored(3), QStringLiteral("Other|NULL|NULL|NULL|NULL|NULL|NULL"));
    QCOMPARE(int(session.undo().result), int(UndoHistory::Result::Done));
    QCOMPARE(stored(big), QStringLiteral("Lem|2|NULL|2|NULL|NULL|NULL"));
    QCOMPARE(int(session.redo().result), int(UndoHistory::Result::Done));
    QCOMPARE(stored(big), QStringLiteral("none"));
}

void TestCollectionFields::anotherProgramsChange_data()
{
    QTest::addColumn<QString>("mine");   // the form's fields at Save
    QTest::addColumn<QString>("theirs"); // what another program stored after the form read
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QString>("after");
    // Loaded: "Cykl|2|A1|1|3||".
    QTest::newRow("same field, keep mine")
        << "Cykl|2|A1|2|3||" << "UPDATE qmrk SET status = 3 WHERE id = 5" << 0
        << QStringList{"Reading status: Read / Abandoned"} << "Cykl|2|A1|2|3|NULL|NULL";
    QTest::newRow("same field, take theirs")
        << "Cykl|2|A1|2|3||" << "UPDATE qmrk SET status = 3 WHERE id = 5" << 1
        << QStringList{"Reading status: Read / Abandoned"} << "Cykl|2|A1|3|3|NULL|NULL";
    QTest::newRow("rating and shelf, both asked")
        << "Cykl|2|B2|1|5||" << "UPDATE qmrk SET ocena = 1, polka = 'C3' WHERE id = 5" << 0
        << QStringList{"Shelf: B2 / C3", "Rating: 5 of 5 / 1 of 5"} << "Cykl|2|B2|1|5|NULL|NULL";
    QTest::newRow("another field: kept, nothing asked")
        << "Cykl|3|A1|1|3||" << "UPDATE qmrk SET ocena = 1 WHERE id = 5" << 0
        << QStringList() << "Cykl|3|A1|1|1|NULL|NULL";
    QTest::newRow("same value: nothing asked")
        << "Cykl|2|A1|1|3|1|" << "UPDATE qmrk SET chciane = 1 WHERE id = 5" << 0
        << QStringList() << "Cykl|2|A1|1|3|1|NULL";
    // Their delete of the row cleared every field: only the one the user changed is asked.
    QTest::newRow("row deleted elsewhere, keep mine")
        << "Saga|2|A1|1|3|1|" << "DELETE FROM qmrk WHERE id = 5" << 0
        << QStringList{"Series: Saga / "} << "Saga|NULL|NULL|NULL|NULL|1|NULL";
    QTest::newRow("row deleted elsewhere, take theirs")
        << "Saga|2|A1|1|3|1|" << "DELETE FROM qmrk WHERE id = 5" << 1
        << QStringList{"Series: Saga / "} << "NULL|NULL|NULL|NULL|NULL|1|NULL";
    QTest::newRow("row deleted elsewhere, status asked in words")
        << "Cykl|2|A1|2|3||" << "DELETE FROM qmrk WHERE id = 5" << 1
        << QStringList{"Reading status: Read / Not read"} << "none";
}

void TestCollectionFields::anotherProgramsChange()
{
    QFETCH(QString, mine);
    QFETCH(QString, theirs);
    QFETCH(int, answer);
    QFETCH(QStringList, asked);
    QFETCH(QString, after);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("T"), 5);
    Fixture::exec(QStringLiteral("INSERT INTO qmrk (id, seria, tom, polka, status, ocena) "
                                 "VALUES (5, 'Cykl', '2', 'A1', 1, 3)"));
    BookSession session;
    BookEdit form = show(session, 5);
    Fixture::exec(theirs);
    QStringList questions;
    session.setAsker([&](RecordEditing::Question question, int, const QString &name,
                         const RecordEditing::Clashes &clashes) -> int {
        if (question != RecordEditing::Question::BookChanged || name != QLatin1String("T"))
            questions << QStringLiteral("another question");
        for (const RecordEditing::Clash &clash : clashes)
            questions << QStringLiteral("%1: %2 / %3").arg(clash.caption, clash.mine, clash.stored);
        return answer;
    });
    form.collection = fields(mine);
    QVERIFY(session.save(form).stored);
    QCOMPARE(questions, asked);
    QCOMPARE(stored(5), after);
}

// A catalogue kept at an older schema (its upgrade failed) has no place for the fields:
// its books are read and written without them.
void TestCollectionFields::catalogueWithoutTheTable()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::exec(QStringLiteral("DROP TABLE qmrk"));
    Fixture::addBook(QStringLiteral("T"), 5);
    BookSession session;
    const BookSession::Read read = session.read(5);
    QVERIFY(read.record.ok());
    QVERIFY(!read.record.value().collectionRead);
    QCOMPARE(read.record.value().collection, QStringList(QVector<QString>(CollectionFieldCount).toList()));
    BookEdit form = show(session, 5);
    form.fields[TitleField] = QStringLiteral("T2");
    QVERIFY(session.save(form).stored);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 5")).toString(),
             QStringLiteral("T2"));
    session.startNewEntry();
    BookEdit entry;
    entry.fields = QStringList(QVector<QString>(BookFieldCount).toList());
    entry.fields[TitleField] = QStringLiteral("new book");
    QVERIFY(session.save(entry).newBook);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toLongLong(), 2);
    QVERIFY(session.deleteBook());
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toLongLong(), 1);
}

QTEST_GUILESS_MAIN(TestCollectionFields)
#include "tst_collectionfields.moc"
