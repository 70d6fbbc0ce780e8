// Books whose ids need more than 32 bits (another program, a hand edit or a restored file
// gives them): the list shows them, they open, save, delete and come back by Undo under
// their own ids, and an import beside them is taken back whole.

#include "recordformtest.h"

using namespace RecordForm;

namespace {

constexpr qint64 Big = 3000000000LL;     // past 2^31
constexpr qint64 Bigger = 4294967298LL;  // past 2^32: 2 when cut to 32 bits

QList<QVariantList> dump()
{
    QList<QVariantList> all;
    for (const char *table : {"qmrmain", "qmra", "qmrp", "qmrb"})
        all << Fixture::rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
    return all;
}

QAction *action(const Quillmere &w, const char *name)
{
    auto *found = w.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// Books 1, 2^31+ and 2^32+, each with an author; the author rows' ids are big too.
void bigCatalogue()
{
    Fixture::createCatalogue();
    for (qint64 id : {qint64(1), Big, Bigger}) {
        const QString tag = QString::number(id);
        Fixture::addBook(bookFields(tag), id);
        Fixture::exec(QStringLiteral("INSERT INTO qmra (id, id_m, imie_nazw, narod, spec, rozdz) "
                                     "VALUES (?, ?, ?, '', '', '')"),
                      {id + 7, id, "author " + tag});
    }
}

// Imports three books through Catalogue → Import.
void importThree(Quillmere &w, const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Title,Authors\nOne,A\nTwo,B\nThree,C\n");
    file.close();
    importAccepted(w, path);
}

} // namespace

class TestBigIds : public QObject
{
    Q_OBJECT

private slots:
    void listOpensAndMoves();
    void saveDeleteAndUndo_data();
    void saveDeleteAndUndo();
    void importBesideBigIdsIsUndoneWhole();
};

void TestBigIds::listOpensAndMoves()
{
    ScratchDir dir;
    bigCatalogue();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    QCOMPARE(listIds(w), (QStringList{"1", "3000000000", "4294967298"}));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());

    openFromList(w, Bigger);
    QCOMPARE(w.currentRecordId(), Bigger);
    QCOMPARE(formValues(w), fieldValues("4294967298"));
    const QStringList author = tableRows(table(w, "tableWidget_Autorzy")).value(0);
    QVERIFY2(author.contains(QStringLiteral("author 4294967298")), qPrintable(author.join('|')));
    QCOMPARE(recNo(w), QStringLiteral("3"));

    click(w, "pushButton_PREV");
    QCOMPARE(w.currentRecordId(), Big);
    QCOMPARE(formValues(w), fieldValues("3000000000"));
    click(w, "pushButton_NEXT");
    QCOMPARE(w.currentRecordId(), Bigger);
    click(w, "pushButton_NEXT"); // past the last comes the first
    QCOMPARE(w.currentRecordId(), qint64(1));
    QCOMPARE(boxes.titles(), QStringList());
}

void TestBigIds::saveDeleteAndUndo_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::newRow("Save") << false;
    QTest::newRow("Delete") << true;
}

void TestBigIds::saveDeleteAndUndo()
{
    QFETCH(bool, deleting);
    ScratchDir dir;
    bigCatalogue();
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    openFromList(w, Bigger);
    const QList<QVariantList> before = dump();
    if (deleting) {
        click(w, "pushButton_DEL");
        QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain WHERE id = ?", {Bigger}).toInt(), 0);
        QCOMPARE(Fixture::value("SELECT count(*) FROM qmra WHERE id_m = ?", {Bigger}).toInt(), 0);
        QCOMPARE(listIds(w), (QStringList{"1", "3000000000"}));
    } else {
        lineEdit(w, "lineEdit_Tytul")->setText("typed");
        click(w, "pushButton_SAVE");
        QCOMPARE(Fixture::book(Bigger).value("tytul"), QStringLiteral("typed"));
        QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 3);
    }
    // The other books are untouched either way.
    QCOMPARE(Fixture::book(2).value("tytul"), QString());
    QCOMPARE(Fixture::book(Big).value("tytul"), QStringLiteral("tytul 3000000000"));

    action(w, "actionUndo")->trigger();
    QCOMPARE(dump(), before);
    QCOMPARE(w.currentRecordId(), Bigger);
    QCOMPARE(formValues(w), fieldValues("4294967298"));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(boxes.titles(), QStringList());
}

void TestBigIds::importBesideBigIdsIsUndoneWhole()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("first"), 1);
    Fixture::addBook(QStringLiteral("far"), Big);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    const QList<QVariantList> before = dump();
    importThree(w, dir.filePath(QStringLiteral("three.csv")));
    QCOMPARE(Fixture::rows("SELECT id, tytul FROM qmrmain WHERE id > ? ORDER BY id", {Big}),
             (QList<QVariantList>{{Big + 1, "One"}, {Big + 2, "Two"}, {Big + 3, "Three"}}));
    QCOMPARE(listIds(w).size(), 5);

    action(w, "actionUndo")->trigger();
    QCOMPARE(dump(), before);
    QCOMPARE(listIds(w), (QStringList{"1", "3000000000"}));
    action(w, "actionRedo")->trigger();
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmrmain").toInt(), 5);
    QCOMPARE(boxes.titles(), QStringList());
}

QTEST_MAIN(TestBigIds)
#include "tst_bigids.moc"
