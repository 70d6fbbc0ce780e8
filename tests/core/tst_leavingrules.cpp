// The rule of leaving a book, without a window: a book with one author row is loaded, the
// user leaves something in the edit (nothing, a field, a detail cell, some of both, a new
// row, a blank or typed new entry), another program does something to the catalogue
// meanwhile (nothing, the same field or cell, another field or cell, deletes the row or the
// book), and the book is left by a way out. What the catalogue then holds and which
// questions were asked, about which fields, are checked.

#include "testsupport.h"

#include "core/books/bookstore.h"
#include "core/books/recordediting.h"

#include <QTest>

namespace {

enum class UserLeft {
    Nothing,
    Title,
    Chapters,
    TitleAndChapters,
    TitleAndNewRow, // a row typed into the form, not stored yet
    ChaptersAndNation,
    BlankEntry,
    TypedEntry
};
enum class Other { Nothing, Title, TitleAsMine, Genre, Chapters, Nation, DeletesRow, DeletesBook };

// The catalogue as "id:title:genre" per book and "book:name:nation:interests:chapters" per
// author row, in id order.
QStringList books()
{
    QStringList texts;
    for (const QVariantList &row :
         Fixture::rows(QStringLiteral("SELECT id, tytul, gatunek FROM qmrmain ORDER BY id")))
        texts << QStringLiteral("%1:%2:%3").arg(row[0].toString(), row[1].toString(), row[2].toString());
    return texts;
}

QStringList authors()
{
    QStringList texts;
    for (const QVariantList &row : Fixture::rows(
             QStringLiteral("SELECT id_m, imie_nazw, narod, spec, rozdz FROM qmra ORDER BY id"))) {
        QStringList cells;
        for (const QVariant &value : row)
            cells << value.toString();
        texts << cells.join(QLatin1Char(':'));
    }
    return texts;
}

// The edit of a form that shows the record as read.
BookEdit shownEdit(const BookStore::Record &record)
{
    BookEdit edit;
    edit.fields = record.book.values;
    for (int table = 0; table < DetailTableCount; ++table) {
        for (const DetailRow &row : record.details[table].rows)
            edit.rows[table] << EditedRow{row.id, row.texts};
    }
    return edit;
}

const char *questionName(RecordEditing::Question question)
{
    switch (question) {
    case RecordEditing::Question::BookChanged:
        return "book changed";
    case RecordEditing::Question::BookGone:
        return "book gone";
    case RecordEditing::Question::RowChanged:
        return "row changed";
    case RecordEditing::Question::RowGone:
        return "row gone";
    }
    return "";
}

const QString Book = QStringLiteral("1:T:G");
const QString Author = QStringLiteral("1:name:nation:interests:chapters");

} // namespace

Q_DECLARE_METATYPE(RecordEditing::Way)
Q_DECLARE_METATYPE(UserLeft)
Q_DECLARE_METATYPE(Other)

class TestLeavingRules : public QObject
{
    Q_OBJECT

private slots:
    void leave_data();
    void leave();
};

void TestLeavingRules::leave_data()
{
    using Way = RecordEditing::Way;
    QTest::addColumn<Way>("way");
    QTest::addColumn<UserLeft>("left");
    QTest::addColumn<Other>("other");
    QTest::addColumn<int>("answer"); // 0 keeps the user's version, 1 takes the stored one
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<bool>("goOn");

    const QStringList none;
    const QString mine = QStringLiteral("1:mine:G");
    const QString myChapters = QStringLiteral("1:name:nation:interests:ks. I-XII");
    const QString titleAsked = QStringLiteral("book changed T [Title: mine / theirs]");
    const QString chaptersAsked =
        QStringLiteral("row changed 0 name [Chapters: ks. I-XII / their chapters]");

    const QList<std::pair<const char *, Way>> ways{
        {"move", Way::Move}, {"save", Way::Save}, {"detail button", Way::Detail}};
    for (const auto &[name, way] : ways) {
        auto row = [&](const char *what) -> QTestData & {
            return QTest::addRow("%s, %s", name, what) << way;
        };
        row("nothing left, nothing elsewhere")
            << UserLeft::Nothing << Other::Nothing << 0 << none << QStringList{Book}
            << QStringList{Author} << true;
        row("title, nothing elsewhere")
            << UserLeft::Title << Other::Nothing << 0 << none << QStringList{mine}
            << QStringList{Author} << true;
        row("title, title elsewhere, keep mine")
            << UserLeft::Title << Other::Title << 0 << QStringList{titleAsked}
            << QStringList{mine} << QStringList{Author} << true;
        row("title, title elsewhere, take the stored one")
            << UserLeft::Title << Other::Title << 1 << QStringList{titleAsked}
            << QStringList{"1:theirs:G"} << QStringList{Author} << true;
        // The answer is about the title alone: the user's other changes are stored.
        row("title and detail cell, title elsewhere, keep mine")
            << UserLeft::TitleAndChapters << Other::Title << 0 << QStringList{titleAsked}
            << QStringList{mine} << QStringList{myChapters} << true;
        row("title and detail cell, title elsewhere, take the stored one")
            << UserLeft::TitleAndChapters << Other::Title << 1 << QStringList{titleAsked}
            << QStringList{"1:theirs:G"} << QStringList{myChapters} << true;
        row("title and new row, title elsewhere, take the stored one")
            << UserLeft::TitleAndNewRow << Other::Title << 1 << QStringList{titleAsked}
            << QStringList{"1:theirs:G"} << QStringList{Author, "1:new:::"} << true;
        row("title and detail cell, the same title elsewhere")
            << UserLeft::TitleAndChapters << Other::TitleAsMine << 0 << none
            << QStringList{mine} << QStringList{myChapters} << true;
        row("title, genre elsewhere")
            << UserLeft::Title << Other::Genre << 0 << none << QStringList{"1:mine:their genre"}
            << QStringList{Author} << true;
        row("title, book deleted elsewhere, keep it")
            << UserLeft::Title << Other::DeletesBook << 0 << QStringList{"book gone T"}
            << QStringList{"2:mine:G"} << QStringList{"2:name:nation:interests:chapters"} << true;
        row("title, book deleted elsewhere, drop it")
            << UserLeft::Title << Other::DeletesBook << 1 << QStringList{"book gone T"} << none
            << none << (way == Way::Move);
        row("nothing left, book deleted elsewhere")
            << UserLeft::Nothing << Other::DeletesBook << 0 << none
            << (way == Way::Save ? QStringList{"2:T:G"} : none)
            << (way == Way::Save ? QStringList{"2:name:nation:interests:chapters"} : none) << true;
        row("detail cell, nothing elsewhere")
            << UserLeft::Chapters << Other::Nothing << 0 << none << QStringList{Book}
            << QStringList{myChapters} << true;
        row("detail cell, same cell elsewhere, keep mine")
            << UserLeft::Chapters << Other::Chapters << 0 << QStringList{chaptersAsked}
            << QStringList{Book} << QStringList{myChapters} << true;
        row("detail cell, same cell elsewhere, take the stored one")
            << UserLeft::Chapters << Other::Chapters << 1 << QStringList{chaptersAsked}
            << QStringList{Book} << QStringList{"1:name:nation:interests:their chapters"} << true;
        row("two detail cells, one elsewhere, keep mine")
            << UserLeft::ChaptersAndNation << Other::Chapters << 0 << QStringList{chaptersAsked}
            << QStringList{Book} << QStringList{"1:name:my nation:interests:ks. I-XII"} << true;
        row("two detail cells, one elsewhere, take the stored one")
            << UserLeft::ChaptersAndNation << Other::Chapters << 1 << QStringList{chaptersAsked}
            << QStringList{Book} << QStringList{"1:name:my nation:interests:their chapters"} << true;
        row("detail cell, another cell elsewhere")
            << UserLeft::Chapters << Other::Nation << 0 << none << QStringList{Book}
            << QStringList{"1:name:their nation:interests:ks. I-XII"} << true;
        row("detail cell, row deleted elsewhere, keep it")
            << UserLeft::Chapters << Other::DeletesRow << 0 << QStringList{"row gone 0 name"}
            << QStringList{Book} << QStringList{myChapters} << true;
        row("detail cell, row deleted elsewhere, drop it")
            << UserLeft::Chapters << Other::DeletesRow << 1 << QStringList{"row gone 0 name"}
            << QStringList{Book} << none << true;
        row("detail cell, title elsewhere")
            << UserLeft::Chapters << Other::Title << 0 << none << QStringList{"1:theirs:G"}
            << QStringList{myChapters} << true;
        row("typed new entry")
            << UserLeft::TypedEntry << Other::Nothing << 0 << none
            << QStringList{Book, "2:typed:"} << QStringList{Author} << true;
        // Only Save and the detail buttons build a book from a blank entry.
        row("blank new entry")
            << UserLeft::BlankEntry << Other::Nothing << 0 << none
            << (way == Way::Move ? QStringList{Book} : QStringList{Book, "2::"})
            << QStringList{Author} << true;
    }
    // Delete writes nothing of the book it deletes, over anything.
    QTest::newRow("delete, title, title elsewhere")
        << Way::Delete << UserLeft::Title << Other::Title << 0 << none
        << QStringList{"1:theirs:G"} << QStringList{Author} << true;
    QTest::newRow("delete, typed new entry")
        << Way::Delete << UserLeft::TypedEntry << Other::Nothing << 0 << none
        << QStringList{Book} << QStringList{Author} << true;
}

void TestLeavingRules::leave()
{
    QFETCH(RecordEditing::Way, way);
    QFETCH(UserLeft, left);
    QFETCH(Other, other);
    QFETCH(int, answer);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook({{"tytul", "T"}, {"gatunek", "G"}}, 1);
    Fixture::addAuthor(1, {"name", "nation", "interests", "chapters"});

    BookStore store;
    RecordEditing editing(store);
    QStringList asked;
    QStringList reported;
    editing.setAsker([&](RecordEditing::Question question, int table, const QString &name,
                         const RecordEditing::Clashes &clashes) {
        QString line = table < 0 ? QStringLiteral("%1 %2").arg(QLatin1String(questionName(question)), name)
                                 : QStringLiteral("%1 %2 %3")
                                       .arg(QLatin1String(questionName(question)))
                                       .arg(table)
                                       .arg(name);
        for (const RecordEditing::Clash &clash : clashes)
            line += QStringLiteral(" [%1: %2 / %3]").arg(clash.caption, clash.mine, clash.stored);
        asked << line;
        return answer;
    });
    editing.setReporter([&](const CatalogueFailure &failure) { reported << failure.title; });
    const Outcome<BookStore::Record> record = store.readRecord(1);
    QVERIFY(record.ok());
    editing.loaded(record.value(), shownEdit(record.value()));
    QCOMPARE(editing.bookId(), 1);

    BookEdit edit = shownEdit(record.value());
    switch (left) {
    case UserLeft::Nothing:
        break;
    case UserLeft::Title:
        edit.fields[TitleField] = QStringLiteral("mine");
        break;
    case UserLeft::Chapters:
        edit.rows[0][0].texts[3] = QStringLiteral("ks. I-XII");
        break;
    case UserLeft::TitleAndChapters:
        edit.fields[TitleField] = QStringLiteral("mine");
        edit.rows[0][0].texts[3] = QStringLiteral("ks. I-XII");
        break;
    case UserLeft::TitleAndNewRow:
        edit.fields[TitleField] = QStringLiteral("mine");
        edit.rows[0] << EditedRow{0, {"new", "", "", ""}};
        break;
    case UserLeft::ChaptersAndNation:
        edit.rows[0][0].texts[1] = QStringLiteral("my nation");
        edit.rows[0][0].texts[3] = QStringLiteral("ks. I-XII");
        break;
    case UserLeft::BlankEntry:
    case UserLeft::TypedEntry:
        editing.startNewEntry();
        edit = BookEdit();
        edit.fields = QStringList(QVector<QString>(BookFieldCount).toList());
        if (left == UserLeft::TypedEntry)
            edit.fields[TitleField] = QStringLiteral("typed");
        break;
    }
    switch (other) {
    case Other::Nothing:
        break;
    case Other::Title:
        Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'theirs' WHERE id = 1"));
        break;
    case Other::TitleAsMine:
        Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'mine' WHERE id = 1"));
        break;
    case Other::Genre:
        Fixture::exec(QStringLiteral("UPDATE qmrmain SET gatunek = 'their genre' WHERE id = 1"));
        break;
    case Other::Chapters:
        Fixture::exec(QStringLiteral("UPDATE qmra SET rozdz = 'their chapters' WHERE id_m = 1"));
        break;
    case Other::Nation:
        Fixture::exec(QStringLiteral("UPDATE qmra SET narod = 'their nation' WHERE id_m = 1"));
        break;
    case Other::DeletesRow:
        Fixture::exec(QStringLiteral("DELETE FROM qmra WHERE id_m = 1"));
        break;
    case Other::DeletesBook:
        Fixture::exec(QStringLiteral("DELETE FROM qmrmain WHERE id = 1"));
        Fixture::exec(QStringLiteral("DELETE FROM qmra WHERE id_m = 1"));
        break;
    }

    const QStringList beforeLeaving = ::books() + ::authors();
    const RecordEditing::Left result = editing.leave(edit, way);

    QTEST(asked, "questions");
    // The window fills its list again after a write, and only then.
    QCOMPARE(result.written, ::books() + ::authors() != beforeLeaving);
    QCOMPARE(reported, QStringList());
    QTEST(result.goOn, "goOn");
    QFETCH(QStringList, books);
    QFETCH(QStringList, authors);
    QCOMPARE(::books(), books);
    QCOMPARE(::authors(), authors);
    // Left again with nothing more changed, nothing more is written or asked.
    asked.clear();
    const QStringList before = ::books() + ::authors();
    if (way != RecordEditing::Way::Delete && !result.replaced
        && result.then == RecordEditing::Then::Stay) {
        QVERIFY(!editing.leave(edit, RecordEditing::Way::Move).written);
        QCOMPARE(asked, QStringList());
        QCOMPARE(::books() + ::authors(), before);
        // A later edit of the same field or cell is stored without a question: what was
        // stored counts as loaded.
        if (left == UserLeft::Title || left == UserLeft::Chapters) {
            if (left == UserLeft::Title)
                edit.fields[TitleField] += QStringLiteral(" 2");
            else
                edit.rows[0][0].texts[3] += QStringLiteral(" 2");
            const RecordEditing::Left again = editing.leave(edit, RecordEditing::Way::Save);
            QCOMPARE(asked, QStringList());
            QVERIFY(again.written);
            if (left == UserLeft::Title)
                QCOMPARE(Fixture::value(QStringLiteral("SELECT tytul FROM qmrmain WHERE id = 1")).toString(),
                         edit.fields[TitleField]);
            else
                QCOMPARE(Fixture::value(QStringLiteral("SELECT rozdz FROM qmra WHERE id_m = 1")).toString(),
                         edit.rows[0][0].texts[3]);
        }
    }
}

QTEST_GUILESS_MAIN(TestLeavingRules)
#include "tst_leavingrules.moc"
