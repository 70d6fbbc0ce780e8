// Another program writes the catalogue while the window is open: its commit during the
// window's own write shows in the list and the count, a detail New for a book it deleted is
// refused with the table's box, and a new book is the one its insert made.

#include "recordformtest.h"

#include <QApplication>
#include <QTest>

using namespace RecordForm;

class TestOtherProgram : public QObject
{
    Q_OBJECT

private slots:
    void commitDuringSaveShows();
    void detailNewForADeletedBook_data();
    void detailNewForADeletedBook();
    void newBookIsTheOneItsInsertMade();
};

// Another process holds the write lock when Save is pressed and commits book 50 while
// the window waits for it: afterwards the list and the count show both writes.
void TestOtherProgram::commitDuringSaveShows()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    for (int id = 1; id <= 3; ++id)
        Fixture::addBook(bookFields(QString::number(id)), id);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    QCOMPARE(listIds(w), (QStringList{"1", "2", "3"}));

    OtherProgram other(
        {QStringLiteral("insert-held"), QStringLiteral("300"), QStringLiteral("50")});
    QVERIFY2(other.waitFor(QStringLiteral("held")), qPrintable(other.errors()));
    setFormValues(w, fieldValues(QStringLiteral("saved")));
    click(w, "pushButton_SAVE");
    QVERIFY(other.waitFor(QStringLiteral("committed")));

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(storedValues(1), fieldValues(QStringLiteral("saved")));
    QCOMPARE(listIds(w), (QStringList{"1", "2", "3", "50"}));
    QCOMPARE(recNo(w), QString("1"));
    QCOMPARE(recCount(w), QString("4"));

    click(w, "pushButton_LAST");
    QCOMPARE(w.currentRecordId(), 50);
    QCOMPARE(recNo(w), QString("4"));
    QCOMPARE(recCount(w), QString("4"));
}

void TestOtherProgram::detailNewForADeletedBook_data()
{
    QTest::addColumn<int>("table");
    for (int table = 0; table < 3; ++table)
        QTest::newRow(DetailTables[table].table) << table;
}

// The window shows book 2, which another program deletes; a New in a detail table then
// writes no row for it and says so in the table's box.
void TestOtherProgram::detailNewForADeletedBook()
{
    QFETCH(int, table);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields(QStringLiteral("1")), 1);
    Fixture::addBook(bookFields(QStringLiteral("2")), 2);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    openFromList(w, 2);
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id = 2"));

    click(w, DetailTables[table].newButton);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].parent, &w);
    QCOMPARE(boxes.boxes[0].title,
             QStringLiteral("Fail new rec %1").arg(DetailTables[table].table));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Book 2 is not in the catalogue."));
    QCOMPARE(storedRows(QStringLiteral("SELECT count(*) FROM %1").arg(DetailTables[table].table)),
             (QList<QStringList>{{"0"}}));
    QCOMPARE(tableRows(RecordForm::table(w, DetailTables[table].widget)), QList<QStringList>());
}

// New and Save: the book shown afterwards is the one the insert made, even when a row with
// a higher id appears in the same moment (a trigger writes one here).
void TestOtherProgram::newBookIsTheOneItsInsertMade()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields(QStringLiteral("1")), 1);
    Fixture::exec(QStringLiteral(
        "CREATE TRIGGER shadow AFTER INSERT ON qmrmain WHEN new.id < 100 "
        "BEGIN INSERT INTO qmrmain (id, tytul) VALUES (new.id + 100, 'shadow'); END"));
    BoxRecorder boxes;
    Quillmere w;
    w.show();

    click(w, "pushButton_NEW");
    setFormValues(w, fieldValues(QStringLiteral("new")));
    click(w, "pushButton_SAVE");

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), 2);
    QCOMPARE(formValues(w), fieldValues(QStringLiteral("new")));
    QCOMPARE(recNo(w), QString("2"));
    QCOMPARE(recCount(w), QString("3"));
    QCOMPARE(listIds(w), (QStringList{"1", "2", "102"}));
}

QTEST_MAIN(TestOtherProgram)
#include "tst_otherprogram.moc"
