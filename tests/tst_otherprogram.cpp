// Another program writes the catalogue while the window is open: its commit during the
// window's own write shows in the list and the count, a detail New for a book it deleted is
// refused with the table's box, a new book is the one its insert made, and a field both
// changed is asked about by name, with both values, while every other change of the user is
// stored whatever the answer.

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
    void conflictSettlesItsFieldsOnly_data();
    void conflictSettlesItsFieldsOnly();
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

namespace {

// What the user changes besides the title, and how the book is left.
enum class Also {
    Genre,       // another field; Save
    AuthorCell,  // the author row's Chapters; Save
    EditionCell, // the edition row's publisher; Save
    LoanCell,    // the loan row's condition when lent; Save
    NewRow,      // nothing: the Authors New button is the way out
    AuthorCells, // the author row's Nationality and Chapters; Save
    Description  // a long description; Save
};

const QString LongStart = QStringLiteral("Started long ago. ") + QString(100, QLatin1Char('x'));

// The detail rows of the file, each as its book's id and its texts.
QStringList detailLines()
{
    QStringList lines;
    const QList<std::pair<const char *, const char *>> tables{
        {"author", "SELECT id_m, imie_nazw, narod, spec, rozdz FROM qmra ORDER BY id"},
        {"edition", "SELECT id_m, data_wyd, wyd, jezyk, numer_wyd, kraj_wyd FROM qmrp ORDER BY id"},
        {"loan", "SELECT id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd FROM qmrb ORDER BY id"}};
    for (const auto &[name, sql] : tables) {
        for (const QStringList &row : storedRows(QLatin1String(sql)))
            lines << QLatin1String(name) + QLatin1Char(' ') + row.join(QLatin1Char('|'));
    }
    return lines;
}

const QString Author = QStringLiteral("author 1|author 1|nation 1|role 1|part 1");
const QString Edition = QStringLiteral("edition 1|2001|publisher 1|Polish|1|Poland");
const QString Loan = QStringLiteral("loan 1|borrower 1|2024-01-02||good|");

QString bookQuestion(const QString &lines)
{
    return QStringLiteral("Another program changed \u201ctytul 1\u201d in the catalogue after you opened "
                          "it here.\n\n%1\n\nKeep your version, or take the one stored now? Anything "
                          "else you changed is stored either way.")
        .arg(lines);
}

} // namespace

Q_DECLARE_METATYPE(Also)

void TestOtherProgram::conflictSettlesItsFieldsOnly_data()
{
    QTest::addColumn<Also>("also");
    QTest::addColumn<QString>("theirs"); // what the other program runs
    QTest::addColumn<int>("answer");     // 0 keeps the user's version, 1 takes the stored one
    QTest::addColumn<QString>("title");  // of the question; none asked when empty
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("book"); // the stored title, genre, description, ISBN
    QTest::addColumn<QStringList>("details");

    const QString theirTitle =
        QStringLiteral("UPDATE qmrmain SET tytul = 'their title', ISBN = 'their isbn' WHERE id = 1");
    const QString titleLine = QStringLiteral("Title: yours \u00abmy title\u00bb, stored \u00abtheir title\u00bb");
    const QString bookChanged = QStringLiteral("Book changed elsewhere");
    const QStringList kept{"my title", "gatunek 1", "opis 1", "their isbn"};
    const QStringList taken{"their title", "gatunek 1", "opis 1", "their isbn"};
    struct Kind
    {
        const char *name;
        Also also;
        QStringList details; // as the user's change leaves them
    };
    const QList<Kind> kinds{
        {"genre", Also::Genre, {Author, Edition, Loan}},
        {"author cell", Also::AuthorCell, {"author 1|author 1|nation 1|role 1|my part", Edition, Loan}},
        {"edition cell", Also::EditionCell, {Author, "edition 1|2001|my publisher|Polish|1|Poland", Loan}},
        {"loan cell", Also::LoanCell, {Author, Edition, "loan 1|borrower 1|2024-01-02||my condition|"}},
        {"new row", Also::NewRow, {Author, "author 1| | | | ", Edition, Loan}},
    };
    for (const Kind &kind : kinds) {
        QStringList mine = kept;
        QStringList stored = taken;
        if (kind.also == Also::Genre)
            mine[1] = stored[1] = QStringLiteral("my genre");
        QTest::addRow("title elsewhere, %s too, keep mine", kind.name)
            << kind.also << theirTitle << 0 << bookChanged << bookQuestion(titleLine) << mine
            << kind.details;
        QTest::addRow("title elsewhere, %s too, take the stored one", kind.name)
            << kind.also << theirTitle << 1 << bookChanged << bookQuestion(titleLine) << stored
            << kind.details;
    }

    // The same field and another one both changed there: one line each, in field order; a
    // long value shows the stretch where the two differ, on one line.
    const QString theirDescription =
        QStringLiteral("UPDATE qmrmain SET tytul = 'their title', opis = '%1 their\nend' WHERE id = 1")
            .arg(LongStart);
    const QString twoLines =
        titleLine
        + QStringLiteral("\nDescription: yours \u00ab\u2026%1 mine end\u00bb, stored \u00ab\u2026%1 their end\u00bb")
              .arg(QString(14, QLatin1Char('x')));
    QTest::newRow("title and description elsewhere, keep mine")
        << Also::Description << theirDescription << 0 << bookChanged << bookQuestion(twoLines)
        << QStringList{"my title", "gatunek 1", LongStart + " mine\nend", "ISBN 1"}
        << QStringList{Author, Edition, Loan};
    QTest::newRow("title and description elsewhere, take the stored one")
        << Also::Description << theirDescription << 1 << bookChanged << bookQuestion(twoLines)
        << QStringList{"their title", "gatunek 1", LongStart + " their\nend", "ISBN 1"}
        << QStringList{Author, Edition, Loan};

    // A detail cell both changed: the other cell of the row and the title are stored anyway.
    const QString rowQuestion = QStringLiteral(
        "Another program changed the row \u201cauthor 1\u201d of Authors after you opened it here.\n\n"
        "Chapters: yours \u00abmy part\u00bb, stored \u00abtheir part\u00bb\n\n"
        "Keep your version, or take the one stored now? Anything else you changed is stored "
        "either way.");
    const QString theirPart = QStringLiteral("UPDATE qmra SET rozdz = 'their part' WHERE id = 1");
    QTest::newRow("chapters elsewhere, nationality and title too, keep mine")
        << Also::AuthorCells << theirPart << 0 << QStringLiteral("Row changed elsewhere") << rowQuestion
        << QStringList{"my title", "gatunek 1", "opis 1", "ISBN 1"}
        << QStringList{"author 1|author 1|my nation|role 1|my part", Edition, Loan};
    QTest::newRow("chapters elsewhere, nationality and title too, take the stored one")
        << Also::AuthorCells << theirPart << 1 << QStringLiteral("Row changed elsewhere") << rowQuestion
        << QStringList{"my title", "gatunek 1", "opis 1", "ISBN 1"}
        << QStringList{"author 1|author 1|my nation|role 1|their part", Edition, Loan};

    // Another program stored what the user typed: nothing is in question.
    QTest::newRow("the same title elsewhere")
        << Also::AuthorCell << QStringLiteral("UPDATE qmrmain SET tytul = 'my title' WHERE id = 1") << 0
        << QString() << QString() << QStringList{"my title", "gatunek 1", "opis 1", "ISBN 1"}
        << QStringList{"author 1|author 1|nation 1|role 1|my part", Edition, Loan};
}

// The user types a title and changes something else of the book; another program changes
// the title (or the same detail cell) meanwhile. Either answer settles only what both
// changed: the file then holds exactly the merge, and the form shows what the file holds.
void TestOtherProgram::conflictSettlesItsFieldsOnly()
{
    QFETCH(Also, also);
    QFETCH(QString, theirs);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, book);
    QFETCH(QStringList, details);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(bookFields(QStringLiteral("1")), 1);
    Fixture::addAuthor(1, {"author 1", "nation 1", "role 1", "part 1"});
    Fixture::addEdition(1, {"2001", "publisher 1", "Polish", "1", "Poland"});
    Fixture::addBorrow(1, {"borrower 1", "2024-01-02", "", "good", ""});
    BoxRecorder boxes;
    QuestionRecorder questions;
    questions.answers = {answer};
    Quillmere w;
    w.show();

    lineEdit(w, QStringLiteral("lineEdit_Tytul"))->setText(QStringLiteral("my title"));
    QTableWidget *authors = RecordForm::table(w, DetailTables[0].widget);
    switch (also) {
    case Also::Genre:
        lineEdit(w, QStringLiteral("lineEdit_Gatunek"))->setText(QStringLiteral("my genre"));
        break;
    case Also::AuthorCell:
        authors->item(0, 5)->setText(QStringLiteral("my part"));
        break;
    case Also::EditionCell:
        RecordForm::table(w, DetailTables[1].widget)->item(0, 3)->setText(QStringLiteral("my publisher"));
        break;
    case Also::LoanCell:
        RecordForm::table(w, DetailTables[2].widget)->item(0, 5)->setText(QStringLiteral("my condition"));
        break;
    case Also::NewRow:
        break;
    case Also::AuthorCells:
        authors->item(0, 3)->setText(QStringLiteral("my nation"));
        authors->item(0, 5)->setText(QStringLiteral("my part"));
        break;
    case Also::Description:
        description(w)->setPlainText(LongStart + QStringLiteral(" mine\nend"));
        break;
    }
    Fixture::exec(theirs);

    click(w, also == Also::NewRow ? DetailTables[0].newButton : "pushButton_SAVE");

    QCOMPARE(boxes.titles(), QStringList());
    if (title.isEmpty()) {
        QCOMPARE(questions.titles(), QStringList());
    } else {
        QCOMPARE(questions.questions.size(), 1);
        const RecordedQuestion &q = questions.questions.first();
        QCOMPARE(q.parent, &w);
        QCOMPARE(q.title, title);
        QCOMPARE(q.text, text);
        QCOMPARE(q.answers, (QStringList{"Keep my version", "Take the stored one"}));
    }
    QStringList expected = fieldValues(QStringLiteral("1"));
    expected[TitleField] = book[0];
    expected[GenreField] = book[1];
    expected[DescriptionField] = book[2];
    expected[IsbnField] = book[3];
    QCOMPARE(storedValues(1), expected);
    QCOMPARE(bookCount(), 1);
    QCOMPARE(detailLines(), details);
    // The form shows what the file holds.
    QCOMPARE(w.currentRecordId(), 1);
    QCOMPARE(formValues(w), expected);
    for (int table = 0; table < DetailTableCount; ++table) {
        QList<QStringList> shown;
        for (const QStringList &row : tableRows(RecordForm::table(w, DetailTables[table].widget)))
            shown << row.mid(2);
        QList<QStringList> stored;
        for (const QStringList &row :
             storedRows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(DetailSchemas[table].table))))
            stored << row.mid(2);
        QCOMPARE(shown, stored);
    }
}

QTEST_MAIN(TestOtherProgram)
#include "tst_otherprogram.moc"
