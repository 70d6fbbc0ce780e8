// The search without its dialog: which stored values a phrase finds in each field, the
// order and uniqueness of the books found, and failures handed back as values.

#include "testsupport.h"

#include "core/model/bookfields.h"
#include "core/list/booksearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QTranslator>

namespace {

QStringList foundIds(const BookSearch::Outcome &outcome)
{
    QStringList ids;
    for (const BookSearch::Row &row : outcome.rows)
        ids << row[0];
    return ids;
}

} // namespace

class TestBookSearch : public QObject
{
    Q_OBJECT

private slots:
    void fieldList();
    void matching_data();
    void matching();
    void bookListedOnceInIdOrder();
    void nothingRuns_data();
    void nothingRuns();
    void failureIsReturned_data();
    void failureIsReturned();
};

void TestBookSearch::fieldList()
{
    const QStringList english = {
        "Title", "Original Title", "Genre", "Count", "Date Published", "Publisher",
        "Published in Language", "Description", "Owner - Name & Lastname", "Owner - Adress",
        "Shop - Name", "Shop - Adress", "Shop - WWW", "Pages Count", "Format", "Binding", "Price",
        "ISBN", "Author", "Borrower", "Lent out"};
    QStringList captions;
    for (int field = 0; field < BookSearch::FieldCount; ++field)
        captions << BookSearch::fieldCaption(field);
    QCOMPARE(captions, english);

    QTranslator polish;
    QVERIFY(polish.load(QStringLiteral(QUILLMERE_BUILD_DIR "/quillmere_pl.qm")));
    QCoreApplication::installTranslator(&polish);
    captions.clear();
    for (int field = 0; field < BookSearch::FieldCount; ++field)
        captions << BookSearch::fieldCaption(field);
    QCoreApplication::removeTranslator(&polish);
    QCOMPARE(captions.mid(0, 3), QStringList({"Tytuł", "Tytuł oryginalny", "Gatunek"}));
    QCOMPARE(captions.mid(16), QStringList({"Cena", "ISBN", "Autor", "Wypożyczający", "Wypożyczone"}));

    QVERIFY(BookSearch::searchesEmptyPhrase(BookSearch::LentOutEntry));
    for (int field = 0; field < BookSearch::LentOutEntry; ++field)
        QVERIFY(!BookSearch::searchesEmptyPhrase(field));
}

// Book 2 holds the stored value in the searched field (for a loan: as its borrower, with
// the return date given); book 1 holds nothing there.
void TestBookSearch::matching_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("returned");
    QTest::addColumn<bool>("found");

    const int title = 0, description = 7, owner = 8;
    const int isbn = BookSearch::IsbnEntry, author = BookSearch::AuthorEntry;
    const int borrower = BookSearch::BorrowerEntry, lentOut = BookSearch::LentOutEntry;

    // Polish letters, either case either way, in every kind of field.
    QTest::newRow("capitals find small, title") << "ZAKŁAD" << title << "Zakład narodowy" << "" << true;
    QTest::newRow("small find capitals, title") << "łódź" << title << "ŁÓDŹ FABRYCZNA" << "" << true;
    QTest::newRow("mixed case, description") << "gĘŚlą JAŹŃ" << description << "Zażółć gęślą jaźń." << "" << true;
    QTest::newRow("capitals, owner") << "ŻANETA WÓJCIK" << owner << "Żaneta Wójcik" << "" << true;
    QTest::newRow("capitals, author") << "ŻEROMSKI" << author << "Stefan Żeromski" << "" << true;
    QTest::newRow("small, author") << "stefan żeromski" << author << "STEFAN ŻEROMSKI" << "" << true;
    QTest::newRow("capitals, borrower") << "JADWIGA ŚLĄZAK" << borrower << "Jadwiga Ślązak" << "2024-05-01" << true;
    QTest::newRow("small, lent out") << "ślązak" << lentOut << "JADWIGA ŚLĄZAK" << "" << true;
    QTest::newRow("folding is not accent stripping") << "lodz" << title << "Łódź" << "" << false;
    QTest::newRow("other letter") << "ż" << title << "Ź" << "" << false;
    QTest::newRow("basic Latin as before") << "pan TADEUSZ" << title << "Pan Tadeusz" << "" << true;
    QTest::newRow("trailing space kept") << "Tadeusz " << title << "Pan Tadeusz" << "" << false;

    // Wildcards.
    QTest::newRow("percent inside") << "Pan%deusz" << title << "Pan Tadeusz" << "" << true;
    QTest::newRow("underscore for a Polish letter") << "Ł_DŹ" << title << "łódź" << "" << true;
    QTest::newRow("underscore needs a character") << "Łód_" << title << "Łód" << "" << false;
    QTest::newRow("percent is no literal") << "50%" << title << "500 stron" << "" << true;
    QTest::newRow("wildcards in an author") << "Ż_ROM%I" << author << "Stefan Żeromski" << "" << true;
    QTest::newRow("percent in borrower") << "j%ŚL" << borrower << "Jadwiga Ślązak" << "2024-05-01" << true;

    // ISBN: hyphens and spaces count on neither side.
    QTest::newRow("ISBN digits find hyphenated") << "9788301000001" << isbn << "978-83-01-00000-1" << "" << true;
    QTest::newRow("ISBN hyphenated finds digits") << "978-83-01-00000-1" << isbn << "9788301000001" << "" << true;
    QTest::newRow("ISBN spaces find hyphens") << "83 01 000" << isbn << "978-83-01-00000-1" << "" << true;
    QTest::newRow("ISBN other grouping") << "978-8301-0000" << isbn << "978 83 01 00000 1" << "" << true;
    QTest::newRow("ISBN check letter either case") << "837181510x" << isbn << "83-7181-510-X" << "" << true;
    QTest::newRow("ISBN other digits") << "9788301000002" << isbn << "978-83-01-00000-1" << "" << false;

    // Loans: a borrower is found whether the book came back or not; lent out only when not.
    QTest::newRow("borrower, returned") << "Nowak" << borrower << "Jan Nowak" << "2024-05-01" << true;
    QTest::newRow("borrower, not returned") << "Nowak" << borrower << "Jan Nowak" << "" << true;
    QTest::newRow("lent out, returned") << "Nowak" << lentOut << "Jan Nowak" << "2024-05-01" << false;
    QTest::newRow("lent out, not returned") << "Nowak" << lentOut << "Jan Nowak" << "" << true;
    QTest::newRow("lent out, blank return date") << "Nowak" << lentOut << "Jan Nowak" << " " << true;
    QTest::newRow("lent out, empty phrase, not returned") << "" << lentOut << "Jan Nowak" << "" << true;
    QTest::newRow("lent out, empty phrase, returned") << "" << lentOut << "Jan Nowak" << "2024-05-01" << false;
    QTest::newRow("lent out, empty phrase, no name") << "" << lentOut << "" << "" << true;

    // Quotes and backslashes are bound, so they are only text.
    QTest::newRow("apostrophe, title") << "o'BRIEN" << title << "O'Brien's Tale" << "" << true;
    QTest::newRow("apostrophe, author") << "D'ARTAGNAN" << author << "Charles d'Artagnan" << "" << true;
    QTest::newRow("double quote, borrower") << "\"Kuba\"" << borrower << "Jakub \"Kuba\" Nowak" << "" << true;
    QTest::newRow("backslash, description") << "C:\\KSIĄŻKI" << description << "plik c:\\książki\\spis" << "" << true;
    QTest::newRow("backslash is no escape") << "\\%" << title << "100%" << "" << false;
    QTest::newRow("statement in the phrase, author") << "'); DROP TABLE qmra; --" << author << "x'); DROP TABLE qmra; --" << "" << true;
    QTest::newRow("quote in an ISBN phrase") << "83'" << isbn << "978-83-01" << "" << false;
}

void TestBookSearch::matching()
{
    QFETCH(QString, phrase);
    QFETCH(int, field);
    QFETCH(QString, stored);
    QFETCH(QString, returned);
    QFETCH(bool, found);

    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Inna"));
    const BookSearch::Field &chosen = BookSearch::Fields[field];
    switch (chosen.source) {
    case BookSearch::Source::BookColumn:
    case BookSearch::Source::Isbn:
        Fixture::addBook({{QLatin1String(BookFields[chosen.bookField].column), stored}});
        break;
    case BookSearch::Source::Author:
        Fixture::addAuthor(Fixture::addBook(QStringLiteral("Druga")), {stored, "", "", ""});
        break;
    case BookSearch::Source::Borrower:
    case BookSearch::Source::LentOut:
        Fixture::addBorrow(Fixture::addBook(QStringLiteral("Druga")), {stored, "2024-01-02", returned, "", ""});
        break;
    }
    // Book 1 has a returned loan and an author of its own that no phrase here finds.
    Fixture::addAuthor(1, {"Bolesław Prus", "", "", ""});
    Fixture::addBorrow(1, {"Zofia Kamińska", "2023-01-01", "2023-02-01", "", ""});

    const BookSearch::Outcome outcome = BookSearch::find(field, phrase);
    QVERIFY(outcome.ran);
    QVERIFY(!outcome.failure);
    QCOMPARE(foundIds(outcome), found ? QStringList{"2"} : QStringList());
    QCOMPARE(Fixture::value("SELECT count(*) FROM qmra").toInt(), chosen.source == BookSearch::Source::Author ? 2 : 1);
}

// However many of a book's rows match, it is listed once; books come in id order with the
// result table's texts.
void TestBookSearch::bookListedOnceInIdOrder()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook({{"tytul", "Krzyżacy"}, {"tytul_oryg", "Krzyżacy"}, {"gatunek", "powieść"}, {"rok_wyd", "1900"}}, 9);
    Fixture::addBook({{"tytul", "Potop"}, {"gatunek", "powieść"}, {"rok_wyd", "1886"}}, 2);
    Fixture::addBook(QStringLiteral("Lalka"), 5);
    Fixture::addAuthor(9, {"Henryk Sienkiewicz", "", "", ""});
    Fixture::addAuthor(5, {"Bolesław Prus", "", "", ""});
    Fixture::addAuthor(2, {"Henryk Sienkiewicz", "", "", ""});
    Fixture::addAuthor(9, {"HENRYK SIENKIEWICZ (przedmowa)", "", "", ""});
    for (int loan = 0; loan < 3; ++loan)
        Fixture::addBorrow(2, {"Anna Nowak", "2024-01-0" + QString::number(loan + 1), "", "", ""});
    Fixture::addBorrow(9, {"Anna Nowak", "2024-01-01", "2024-02-01", "", ""});

    BookSearch::Outcome outcome = BookSearch::find(BookSearch::AuthorEntry, QStringLiteral("sienkiewicz"));
    QCOMPARE(foundIds(outcome), QStringList({"2", "9"}));
    QCOMPARE(outcome.rows[0], (BookSearch::Row{"2", "Potop", "", "powieść", "1886"}));
    QCOMPARE(outcome.rows[1], (BookSearch::Row{"9", "Krzyżacy", "Krzyżacy", "powieść", "1900"}));

    QCOMPARE(foundIds(BookSearch::find(BookSearch::BorrowerEntry, QStringLiteral("NOWAK"))), QStringList({"2", "9"}));
    QCOMPARE(foundIds(BookSearch::find(BookSearch::LentOutEntry, QString())), QStringList({"2"}));
    QCOMPARE(foundIds(BookSearch::find(0, QStringLiteral("%"))), QStringList({"2", "5", "9"}));
}

void TestBookSearch::nothingRuns_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("catalogueGone");
    QTest::newRow("empty phrase, title") << 0 << "" << false;
    QTest::newRow("empty phrase, ISBN") << int(BookSearch::IsbnEntry) << "" << false;
    QTest::newRow("empty phrase, author") << int(BookSearch::AuthorEntry) << "" << false;
    QTest::newRow("empty phrase, borrower") << int(BookSearch::BorrowerEntry) << "" << false;
    QTest::newRow("no such field") << int(BookSearch::FieldCount) << "a" << false;
    QTest::newRow("catalogue cannot be opened") << int(BookSearch::AuthorEntry) << "a" << true;
    QTest::newRow("catalogue cannot be opened, lent out") << int(BookSearch::LentOutEntry) << "" << true;
}

void TestBookSearch::nothingRuns()
{
    QFETCH(int, field);
    QFETCH(QString, phrase);
    QFETCH(bool, catalogueGone);

    ScratchDir dir;
    if (catalogueGone) {
        QVERIFY(QDir(dir.path()).mkdir("qmrmain.db"));
    } else {
        Fixture::createCatalogue();
        Fixture::addBook(QStringLiteral("Lalka"));
    }
    const BookSearch::Outcome outcome = BookSearch::find(field, phrase);
    QVERIFY(!outcome.ran);
    QVERIFY(outcome.rows.empty());
    QVERIFY(!outcome.failure);
}

// A statement that fails comes back as the box to show, with no rows.
void TestBookSearch::failureIsReturned_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("table");
    QTest::newRow("Title") << 0 << "qmrmain";
    QTest::newRow("ISBN") << int(BookSearch::IsbnEntry) << "qmrmain";
    QTest::newRow("Author") << int(BookSearch::AuthorEntry) << "qmra";
    QTest::newRow("Borrower") << int(BookSearch::BorrowerEntry) << "qmrb";
    QTest::newRow("Lent out") << int(BookSearch::LentOutEntry) << "qmrb";
}

void TestBookSearch::failureIsReturned()
{
    QFETCH(int, field);
    QFETCH(QString, table);

    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Lalka"));
    Fixture::exec(QStringLiteral("DROP TABLE ") + table);

    const BookSearch::Outcome outcome = BookSearch::find(field, QStringLiteral("a"));
    QVERIFY(outcome.ran);
    QVERIFY(outcome.rows.empty());
    QVERIFY(outcome.failure);
    QCOMPARE(outcome.failure->title, QStringLiteral("Fail Search index %1").arg(field));
    QCOMPARE(outcome.failure->text, QStringLiteral("no such table: %1\nUnable to execute statement").arg(table));
}

QTEST_GUILESS_MAIN(TestBookSearch)
#include "tst_booksearch.moc"
