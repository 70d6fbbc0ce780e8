// The main window's catalogue work without a window: a book is read into a session and
// written through it as the window does, another program writes beside it (its own
// connection), and what the session answers is checked: what the form is to do after a
// loan write (keep, mend the rows written, read again), an Undo refused as a result the
// window can show, and each step's name with the book's title as stored after it.

#include "testsupport.h"

#include "core/books/booksession.h"
#include "core/store/booklistcache.h"
#include "core/model/loandate.h"

#include <QTest>

namespace {

const QDate Today(2026, 12, 15);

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

// Book 1 "T" with an author and an open loan (id 1), book 2 "U" with an open loan (id 2).
void twoLentBooks()
{
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("T"), 1);
    Fixture::addAuthor(1, {"name", "nation", "interests", "chapters"});
    Fixture::addBorrow(1, {"reader", "2026-12-01", "", "good", ""});
    Fixture::addBook(QStringLiteral("U"), 2);
    Fixture::addBorrow(2, {"other reader", "2026-12-02", "", "fine", ""});
}

// The session shows the book as read now; gives the form that shows it.
BookEdit show(BookSession &session, qint64 id)
{
    const BookSession::Read read = session.read(id);
    if (!read.record.ok())
        qFatal("book %lld not read", id);
    const BookEdit form = shownEdit(read.record.value());
    session.shown(read, form);
    return form;
}

QList<QVariantList> everything()
{
    QList<QVariantList> all;
    for (const char *table : {"qmrmain", "qmra", "qmrp", "qmrb"})
        all << Fixture::rows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
    return all;
}

QStringList texts(const QVector<DetailRow> &rows)
{
    QStringList all;
    for (const DetailRow &row : rows)
        all << QString::number(row.id) + QLatin1Char(':') + row.texts.join(QLatin1Char(':'));
    return all;
}

enum class LoanOp { Lend, ReturnBook, ReturnLoans };
enum class Step { SaveTitle, SaveGenre, SaveAuthor, New, Delete, NewRow, DeleteRow, Lend,
                  ReturnBook, ReturnTwoBooks, Import };

} // namespace

Q_DECLARE_METATYPE(LoanOp)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(BookSession::FormAfter)
Q_DECLARE_METATYPE(UndoHistory::Result)

class TestBookSession : public QObject
{
    Q_OBJECT

private slots:
    void init() { LoanDate::setToday(Today); }
    void cleanup() { LoanDate::setToday(QDate()); }

    void loanWriteTellsTheForm_data();
    void loanWriteTellsTheForm();
    void mendedFormFollowsLaterWrites_data();
    void mendedFormFollowsLaterWrites();
    void undoRefusedIsAResult_data();
    void undoRefusedIsAResult();
    void stepNamedByStoredTitle_data();
    void stepNamedByStoredTitle();
};

void TestBookSession::loanWriteTellsTheForm_data()
{
    using Form = BookSession::FormAfter;
    QTest::addColumn<LoanOp>("op");
    QTest::addColumn<QString>("otherWrite"); // another program's, after the form was read
    QTest::addColumn<bool>("edited");        // the form holds an edit the session has not stored
    QTest::addColumn<Form>("form");
    QTest::addColumn<QStringList>("mended");

    const QString none;
    const QString otherBook = QStringLiteral("UPDATE qmrmain SET gatunek = 'theirs' WHERE id = 2");
    const QStringList returned{"1:reader:2026-12-01:2026-12-15:good:worn"};
    QTest::newRow("return, nothing else written")
        << LoanOp::ReturnBook << none << false << Form::Mend << returned;
    QTest::newRow("return, another program wrote since the read")
        << LoanOp::ReturnBook << otherBook << false << Form::Reload << QStringList();
    QTest::newRow("return, edit in the form")
        << LoanOp::ReturnBook << none << true << Form::Keep << QStringList();
    // Only the book shown's rows go into its form.
    QTest::newRow("Loans window, two books, nothing else written")
        << LoanOp::ReturnLoans << none << false << Form::Mend << returned;
    QTest::newRow("Loans window, another program wrote since the read")
        << LoanOp::ReturnLoans << otherBook << false << Form::Reload << QStringList();
    // A new loan is a row the form does not show.
    QTest::newRow("lend, nothing else written")
        << LoanOp::Lend << none << false << Form::Reload << QStringList();
    QTest::newRow("lend, edit in the form")
        << LoanOp::Lend << none << true << Form::Keep << QStringList();
}

void TestBookSession::loanWriteTellsTheForm()
{
    QFETCH(LoanOp, op);
    QFETCH(QString, otherWrite);
    QFETCH(bool, edited);
    QFETCH(BookSession::FormAfter, form);
    QFETCH(QStringList, mended);
    ScratchDir dir;
    twoLentBooks();
    if (op == LoanOp::Lend)
        Fixture::exec(QStringLiteral("UPDATE qmrb SET data_odd = '2026-12-10' WHERE id = 1"));
    BookListCache cache;
    BookSession session(&cache);
    BookEdit shown = show(session, 1);
    if (!otherWrite.isEmpty())
        Fixture::exec(otherWrite);
    if (edited)
        shown.fields[TitleField] = QStringLiteral("typed, not stored");

    BookSession::LoanWrite write;
    switch (op) {
    case LoanOp::Lend:
        write = session.lend(shown, QStringLiteral("T"), QStringLiteral("new reader"),
                             QStringLiteral("2026-12-15"), QStringLiteral("as new"));
        QCOMPARE(write.state, BookStore::LoanState::Done);
        break;
    case LoanOp::ReturnBook:
        write = session.returnBook(shown, QStringLiteral("T"), QStringLiteral("worn"));
        QCOMPARE(write.state, BookStore::LoanState::Done);
        break;
    case LoanOp::ReturnLoans:
        write = session.returnLoans(shown, {1, 2}, QStringLiteral("worn"));
        QCOMPARE(write.returned, 2);
        break;
    }
    QVERIFY(write.ok());
    QCOMPARE(write.form, form);
    QCOMPARE(texts(write.mended), mended);
}

// Once the form shows the mended rows it stands at the catalogue the write left: the next
// loan write alone mends it again. A form that did not take them in is read again.
void TestBookSession::mendedFormFollowsLaterWrites_data()
{
    QTest::addColumn<bool>("mendedShown");
    QTest::addColumn<BookSession::FormAfter>("then");
    QTest::newRow("rows shown") << true << BookSession::FormAfter::Mend;
    QTest::newRow("rows not shown") << false << BookSession::FormAfter::Reload;
}

void TestBookSession::mendedFormFollowsLaterWrites()
{
    QFETCH(bool, mendedShown);
    QFETCH(BookSession::FormAfter, then);
    ScratchDir dir;
    twoLentBooks();
    BookListCache cache;
    BookSession session(&cache);
    const BookEdit shown = show(session, 1);
    const BookSession::LoanWrite first =
        session.returnBook(shown, QStringLiteral("T"), QStringLiteral("worn"));
    QCOMPARE(first.form, BookSession::FormAfter::Mend);
    BookEdit form = shown;
    if (mendedShown) {
        session.mendedShown(first);
        form.rows[LoansTable][0].texts = first.mended[0].texts;
    }
    const BookSession::LoanWrite second = session.returnLoans(form, {2}, QStringLiteral("worn"));
    QCOMPARE(second.returned, 1);
    QCOMPARE(second.form, then);
}

void TestBookSession::undoRefusedIsAResult_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("otherWrite"); // another program's, after the step
    QTest::addColumn<QString>("name");
    QTest::addColumn<UndoHistory::Result>("result");

    const QString none;
    QTest::newRow("save, nothing since") << Step::SaveTitle << none << "Save «mine»"
                                         << UndoHistory::Result::Done;
    QTest::newRow("save, title changed since")
        << Step::SaveTitle << "UPDATE qmrmain SET tytul = 'theirs' WHERE id = 1"
        << "Save «mine»" << UndoHistory::Result::Refused;
    QTest::newRow("delete, nothing since") << Step::Delete << none << "Delete «T»"
                                           << UndoHistory::Result::Done;
    QTest::newRow("delete, a book stored under its id since")
        << Step::Delete << "INSERT INTO qmrmain (id, tytul) VALUES (1, 'theirs')"
        << "Delete «T»" << UndoHistory::Result::Refused;
    QTest::newRow("lend, loan changed since")
        << Step::Lend << "UPDATE qmrb SET stan_wyp = 'theirs' WHERE id = 3" << "Lend «T»"
        << UndoHistory::Result::Refused;
    QTest::newRow("return, nothing since") << Step::ReturnBook << none << "Returned «T»"
                                           << UndoHistory::Result::Done;
    QTest::newRow("return, loan changed since")
        << Step::ReturnBook << "UPDATE qmrb SET stan_odd = 'theirs' WHERE id = 1"
        << "Returned «T»" << UndoHistory::Result::Refused;
}

// A step whose rows another program changed is refused, as a result with the step's name:
// nothing is written, the step stays until it is dropped, and dropping it names it.
void TestBookSession::undoRefusedIsAResult()
{
    QFETCH(Step, step);
    QFETCH(QString, otherWrite);
    QFETCH(QString, name);
    QFETCH(UndoHistory::Result, result);
    ScratchDir dir;
    twoLentBooks();
    if (step == Step::Lend)
        Fixture::exec(QStringLiteral("UPDATE qmrb SET data_odd = '2026-12-10' WHERE id = 1"));
    const QList<QVariantList> before = everything();
    BookListCache cache;
    BookSession session(&cache);
    BookEdit form = show(session, 1);
    switch (step) {
    case Step::SaveTitle:
        form.fields[TitleField] = QStringLiteral("mine");
        QVERIFY(session.save(form).stored);
        break;
    case Step::Delete:
        QVERIFY(session.deleteBook());
        break;
    case Step::Lend:
        QVERIFY(session.lend(form, "T", "new reader", "2026-12-15", "as new").ok());
        break;
    case Step::ReturnBook:
        QVERIFY(session.returnBook(form, "T", "worn").ok());
        break;
    default:
        QFAIL("not a step of this test");
    }
    QCOMPARE(session.history().undoName(), name);
    if (!otherWrite.isEmpty())
        Fixture::exec(otherWrite);
    const QList<QVariantList> beforeUndo = everything();

    const UndoHistory::Outcome undone = session.undo();
    QCOMPARE(undone.result, result);
    QCOMPARE(undone.name, name);
    QCOMPARE(undone.bookId, 1);
    if (result == UndoHistory::Result::Done) {
        QCOMPARE(everything(), before);
        QVERIFY(!session.history().undoRefused());
        QVERIFY(!session.dropUndoStep());
        QVERIFY(session.history().canRedo());
        return;
    }
    QCOMPARE(everything(), beforeUndo);
    QVERIFY(session.history().undoRefused());
    QVERIFY(session.history().canUndo());
    const std::optional<QString> dropped = session.dropUndoStep();
    QVERIFY(dropped);
    QCOMPARE(*dropped, name);
    QVERIFY(!session.history().canUndo());
    QVERIFY(!session.history().undoRefused());
    QCOMPARE(everything(), beforeUndo);
}

void TestBookSession::stepNamedByStoredTitle_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("name");
    // Before each step another program renamed book 1 "T" to "theirs" after the form read
    // it; the form still shows "T".
    QTest::newRow("title typed") << Step::SaveTitle << "Save «mine»";
    QTest::newRow("another field typed") << Step::SaveGenre << "Save «theirs»";
    QTest::newRow("author cell typed") << Step::SaveAuthor << "Save «theirs»";
    QTest::newRow("new entry") << Step::New << "New «new book»";
    QTest::newRow("delete") << Step::Delete << "Delete «theirs»";
    QTest::newRow("new row") << Step::NewRow << "New row «theirs»";
    QTest::newRow("delete row") << Step::DeleteRow << "Delete row «theirs»";
    QTest::newRow("lend") << Step::Lend << "Lend «theirs»";
    QTest::newRow("return") << Step::ReturnBook << "Returned «theirs»";
    QTest::newRow("loans of two books") << Step::ReturnTwoBooks << "Returned (2 loans)";
    QTest::newRow("import") << Step::Import << "Import «books.csv»";
}

void TestBookSession::stepNamedByStoredTitle()
{
    QFETCH(Step, step);
    QFETCH(QString, name);
    ScratchDir dir;
    twoLentBooks();
    if (step == Step::Lend)
        Fixture::exec(QStringLiteral("UPDATE qmrb SET data_odd = '2026-12-10' WHERE id = 1"));
    BookListCache cache;
    BookSession session(&cache);
    BookEdit form = show(session, 1);
    if (step != Step::SaveTitle)
        Fixture::exec(QStringLiteral("UPDATE qmrmain SET tytul = 'theirs' WHERE id = 1"));
    switch (step) {
    case Step::SaveTitle:
        form.fields[TitleField] = QStringLiteral("mine");
        QVERIFY(session.save(form).stored);
        break;
    case Step::SaveGenre:
        form.fields[GenreField] = QStringLiteral("mine");
        QVERIFY(session.save(form).stored);
        break;
    case Step::SaveAuthor:
        form.rows[AuthorsTable][0].texts[0] = QStringLiteral("mine");
        QVERIFY(session.leave(form, RecordEditing::Way::Move).stored);
        break;
    case Step::New: {
        session.startNewEntry();
        BookEdit entry;
        entry.fields = QStringList(QVector<QString>(BookFieldCount).toList());
        entry.fields[TitleField] = QStringLiteral("new book");
        QVERIFY(session.save(entry).newBook);
        break;
    }
    case Step::Delete:
        QVERIFY(session.deleteBook());
        break;
    case Step::NewRow:
        QVERIFY(!session.addRow(AuthorsTable));
        break;
    case Step::DeleteRow:
        session.deleteRow(AuthorsTable, form.rows[AuthorsTable][0].id);
        break;
    case Step::Lend:
        QVERIFY(session.lend(form, "T", "new reader", "2026-12-15", "as new").ok());
        break;
    case Step::ReturnBook:
        QVERIFY(session.returnBook(form, "T", "worn").ok());
        break;
    case Step::ReturnTwoBooks:
        QCOMPARE(session.returnLoans(form, {1, 2}, "worn").returned, 2);
        break;
    case Step::Import: {
        UndoHistory::Rows added;
        Fixture::addBook(QStringLiteral("imported"), 3);
        added = UndoHistory::readRows(0, {3});
        session.imported(QStringLiteral("books.csv"), 3, added);
        break;
    }
    }
    QVERIFY(session.history().canUndo());
    QCOMPARE(session.history().undoName(), name);
    QCOMPARE(session.undo().result, UndoHistory::Result::Done);
    QCOMPARE(session.history().redoName(), name);
}

QTEST_GUILESS_MAIN(TestBookSession)
#include "tst_booksession.moc"
