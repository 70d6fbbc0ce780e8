// Looking books up from the main window against a server this test starts on 127.0.0.1:
// Record, Look up by ISBN writes only the fields left ticked and the authors when asked,
// as one step that Undo takes back exactly; another program's change meanwhile is the
// question Save asks; Catalogue, Complete from the internet fills the empty fields of the
// books with an ISBN and no title, a whole book or none, as one step, also when cancelled;
// with lookup off nothing is sent.

#include "lookupserver.h"
#include "recordformtest.h"

#include "core/lookup/lookupclient.h"
#include "core/lookup/lookupsettings.h"
#include "forms/catalogue/noticebox.h"
#include "forms/lookup/completiondialog.h"
#include "forms/lookup/lookupdialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>

#include <memory>

using namespace RecordForm;

namespace {

const QString Bn = QStringLiteral("Biblioteka Narodowa");

// The national library's answer for one book, shaped as its bibs.json documents it.
QByteArray bnBook(const QString &title, const QString &author, const QString &publisher,
                  const QString &year)
{
    return QStringLiteral(R"({"nextPage": "", "bibs": [{"kind": "Książka", "title": "%1 / %2.",)"
                          R"( "author": "%3", "publisher": "%4,", "publicationYear": "%5",)"
                          R"( "language": "polski", "subject": "Powieść polska ;"}]})")
        .arg(title, author.section(QLatin1Char(','), 1).trimmed() + QLatin1Char(' ')
                        + author.section(QLatin1Char(','), 0, 0),
             author, publisher, year)
        .toUtf8();
}

QByteArray bnTarget(const QString &isbn)
{
    return "/bn/bibs.json?isbnIssn=" + isbn.toLatin1();
}

// Every row of the four tables, to compare the file before and after.
QList<QStringList> wholeCatalogue()
{
    QList<QStringList> rows;
    for (const char *table : {"qmrmain", "qmra", "qmrp", "qmrb"}) {
        rows << QStringList{QLatin1String(table)};
        rows += storedRows(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(table)));
    }
    return rows;
}

QStringList authorsOf(qint64 bookId)
{
    QStringList names;
    for (const QStringList &row : storedRows(QStringLiteral("SELECT imie_nazw FROM qmra WHERE id_m = ? ORDER BY id"),
                                             {bookId}))
        names << row.value(0);
    return names;
}

QAction *action(const Quillmere &w, const char *name)
{
    QAction *found = w.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// The lookup window's rows: caption, tick, what the book holds, what was found.
QList<QStringList> foundRows(const LookupDialog *dialog)
{
    QList<QStringList> rows;
    const QTableWidget *table = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget_Found"));
    for (int row = 0; row < table->rowCount(); ++row)
        rows << QStringList{table->item(row, 0)->text(),
                            table->item(row, 0)->checkState() == Qt::Checked ? QStringLiteral("ticked")
                                                                            : QStringLiteral("-"),
                            table->item(row, 1)->text(), table->item(row, 2)->text()};
    return rows;
}

void toggle(LookupDialog *dialog, const QString &caption)
{
    QTableWidget *table = dialog->findChild<QTableWidget *>(QStringLiteral("tableWidget_Found"));
    for (int row = 0; row < table->rowCount(); ++row) {
        QTableWidgetItem *item = table->item(row, 0);
        if (item->text() == caption) {
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no row %1").arg(caption)));
}

QString statusOf(const QDialog *dialog, const char *label)
{
    return dialog->findChild<QLabel *>(QLatin1String(label))->text();
}

} // namespace

class TestLookupWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void appliesTheTickedFieldsOnly_data();
    void appliesTheTickedFieldsOnly();
    void otherProgramsChangeIsTheQuestion_data();
    void otherProgramsChangeIsTheQuestion();
    void lookupOffSendsNothing();
    void completesTheBooksToComplete();
    void cancelKeepsWholeBooks();

private:
    // The window with lookup on (only the national library ticked) and the services at
    // the test's server; the client asks without waiting between requests.
    Quillmere &openWindow(bool lookupOn = true);
    LookupDialog *lookUp(Quillmere &w);
    CompletionDialog *complete(Quillmere &w);

    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<LookupServer> m_server;
    std::unique_ptr<Quillmere> m_window;
    QList<QPair<QString, QString>> m_notices;
};

void TestLookupWindow::init()
{
    m_dir = std::make_unique<ScratchDir>();
    m_server = std::make_unique<LookupServer>();
    qputenv("QUILLMERE_LOOKUP_BN_URL", m_server->base(QStringLiteral("bn")).toEncoded());
    qputenv("QUILLMERE_LOOKUP_OPENLIBRARY_URL", m_server->base(QStringLiteral("openlibrary")).toEncoded());
    qputenv("QUILLMERE_LOOKUP_GOOGLE_URL", m_server->base(QStringLiteral("google")).toEncoded());
    // Any ISBN the test did not answer is one the library does not know.
    m_server->answer("/bn/bibs.json", {200, R"({"nextPage": "", "bibs": []})"});
    m_notices.clear();
    NoticeBox::setHandler([this](QWidget *, const QString &title, const QString &text) {
        m_notices << qMakePair(title, text);
    });
    Fixture::createCatalogue();
}

void TestLookupWindow::cleanup()
{
    m_window.reset();
    NoticeBox::setHandler({});
    m_server.reset();
    m_dir.reset();
}

Quillmere &TestLookupWindow::openWindow(bool lookupOn)
{
    LookupSettings settings;
    settings.enabled = lookupOn;
    settings.unticked = QStringList{QStringLiteral("openlibrary"), QStringLiteral("google")};
    if (!settings.save())
        qFatal("settings not saved");
    m_window = std::make_unique<Quillmere>();
    m_window->show();
    LookupClient *client = m_window->findChild<LookupClient *>(QStringLiteral("lookupClient"));
    if (!client)
        qFatal("no lookup client");
    client->setMinimumInterval(0);
    client->setTimeout(3000);
    return *m_window;
}

LookupDialog *TestLookupWindow::lookUp(Quillmere &w)
{
    action(w, "actionLookUp")->trigger();
    LookupDialog *dialog = w.findChild<LookupDialog *>();
    if (!dialog)
        return nullptr;
    QPushButton *close = dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Close"));
    const QString looking = statusOf(dialog, "label_Status");
    QTest::qWaitFor([&] { return statusOf(dialog, "label_Status") != looking; }, 20000);
    Q_UNUSED(close)
    return dialog;
}

CompletionDialog *TestLookupWindow::complete(Quillmere &w)
{
    action(w, "actionComplete")->trigger();
    return w.findChild<CompletionDialog *>();
}

void TestLookupWindow::appliesTheTickedFieldsOnly_data()
{
    QTest::addColumn<QStringList>("heldAuthors");
    QTest::addColumn<QStringList>("toggled");
    QTest::addColumn<QList<QStringList>>("shown");
    QTest::addColumn<QStringList>("stored"); // title, genre, year, publisher, language
    QTest::addColumn<QStringList>("authors");

    const QStringList fields = {"Title", "Genre", "Publication date", "Publisher", "Publication language"};
    auto rows = [](const QString &authorsHeld, bool authorsTicked) {
        QList<QStringList> shown{{"Title", "ticked", "", "Lalka"},
                                 {"Genre", "ticked", "", "Powieść polska"},
                                 {"Publication date", "ticked", "", "1990"},
                                 {"Publisher", "-", "Mój wydawca", "Czytelnik"},
                                 {"Publication language", "ticked", "", "polski"},
                                 {"Authors", authorsTicked ? "ticked" : "-", authorsHeld, "Bolesław Prus"}};
        return shown;
    };
    QTest::newRow("as offered: the empty fields and the authors")
        << QStringList() << QStringList() << rows("", true)
        << QStringList{"Lalka", "Powieść polska", "1990", "Mój wydawca", "polski"}
        << QStringList{"Bolesław Prus"};
    QTest::newRow("title left out, publisher taken")
        << QStringList() << QStringList{"Title", "Publisher"} << rows("", true)
        << QStringList{"", "Powieść polska", "1990", "Czytelnik", "polski"}
        << QStringList{"Bolesław Prus"};
    QTest::newRow("a book with an author keeps its authors as offered")
        << QStringList{"Jan Kowalski"} << QStringList() << rows("Jan Kowalski", false)
        << QStringList{"Lalka", "Powieść polska", "1990", "Mój wydawca", "polski"}
        << QStringList{"Jan Kowalski"};
    QTest::newRow("the found author added beside the book's")
        << QStringList{"Jan Kowalski"} << QStringList{"Authors", "Genre"} << rows("Jan Kowalski", false)
        << QStringList{"Lalka", "", "1990", "Mój wydawca", "polski"}
        << QStringList{"Jan Kowalski", "Bolesław Prus"};
    QTest::newRow("nothing but the authors")
        << QStringList() << QStringList{"Title", "Genre", "Publication date", "Publication language"}
        << rows("", true) << QStringList{"", "", "", "Mój wydawca", ""} << QStringList{"Bolesław Prus"};
}

void TestLookupWindow::appliesTheTickedFieldsOnly()
{
    QFETCH(QStringList, heldAuthors);
    QFETCH(QStringList, toggled);
    QFETCH(QList<QStringList>, shown);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, authors);
    const QString isbn = QStringLiteral("9788307033495");
    Fixture::addBook({{"wydawnictwo", "Mój wydawca"}, {"ISBN", isbn}, {"opis", "kept\nas it is"},
                      {"INFO_Oprawa", "twarda"}}, 7);
    Fixture::addBook(QStringLiteral("another book"), 8);
    for (const QString &name : heldAuthors)
        Fixture::addAuthor(7, {name, "polska", "", ""});
    Fixture::addEdition(7, {"1990", "Czytelnik", "polski", "1", "Polska"});
    m_server->answer(bnTarget(isbn), {200, bnBook("Lalka", "Prus, Bolesław (1847-1912).", "Czytelnik", "1990")});
    BoxRecorder boxes;
    QuestionRecorder questions;
    Quillmere &w = openWindow();
    QCOMPARE(w.currentRecordId(), 7);
    const QList<QStringList> before = wholeCatalogue();

    LookupDialog *dialog = lookUp(w);
    QVERIFY(dialog);
    QCOMPARE(statusOf(dialog, "label_Status"), QStringLiteral("Found in Biblioteka Narodowa (ISBN 9788307033495)."));
    QCOMPARE(foundRows(dialog), shown);
    // Nothing is written before Apply.
    QCOMPARE(wholeCatalogue(), before);
    for (const QString &caption : toggled)
        toggle(dialog, caption);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Apply")), Qt::LeftButton);

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(questions.titles(), QStringList());
    QStringList expected = storedValues(7);
    const QStringList columns{"tytul", "gatunek", "rok_wyd", "wydawnictwo", "jezyk_wydania"};
    QStringList got;
    for (const QString &column : columns)
        got << Fixture::book(7).value(column);
    QCOMPARE(got, stored);
    // Every other field stays as it was.
    QStringList untouched = storedValues(7);
    QStringList was = Fixture::bookColumns();
    for (int i = 0; i < was.size(); ++i) {
        if (columns.contains(was[i]))
            continue;
        QCOMPARE(untouched[i], before[1].value(i + 1));
    }
    QCOMPARE(authorsOf(7), authors);
    QCOMPARE(storedRows(QStringLiteral("SELECT count(*) FROM qmrp")), (QList<QStringList>{{"1"}}));
    // The form and the list show the book as stored.
    QCOMPARE(formValues(w), expected);
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QList<QStringList> authorRows;
    for (const QStringList &row : tableRows(RecordForm::table(w, DetailTables[0].widget)))
        authorRows << QStringList{row.value(2)};
    QList<QStringList> storedAuthors;
    for (const QString &name : authors)
        storedAuthors << QStringList{name};
    QCOMPARE(authorRows, storedAuthors);

    // One step, named by the service; Undo puts every row back as it was.
    const QString title = stored.value(0);
    QCOMPARE(action(w, "actionUndo")->text(),
             title.isEmpty() ? QStringLiteral("&Undo Filled from Biblioteka Narodowa")
                             : QStringLiteral("&Undo Filled from Biblioteka Narodowa «%1»").arg(title));
    action(w, "actionUndo")->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(wholeCatalogue(), before);
    QCOMPARE(formValues(w), storedValues(7));
    QVERIFY(!action(w, "actionUndo")->isEnabled());
}

void TestLookupWindow::otherProgramsChangeIsTheQuestion_data()
{
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("questionTitles");
    QTest::addColumn<QStringList>("stored"); // title, genre, year, publisher

    QTest::newRow("their title, mine kept")
        << QStringLiteral("UPDATE qmrmain SET tytul = 'Ich tytuł' WHERE id = 7")
        << int(RecordEditing::KeepMine) << QStringList{"Book changed elsewhere"}
        << QStringList{"Lalka", "Powieść polska", "1990", "Mój wydawca"};
    QTest::newRow("their title taken, the rest written")
        << QStringLiteral("UPDATE qmrmain SET tytul = 'Ich tytuł' WHERE id = 7")
        << int(RecordEditing::TakeStored) << QStringList{"Book changed elsewhere"}
        << QStringList{"Ich tytuł", "Powieść polska", "1990", "Mój wydawca"};
    QTest::newRow("their change of a field left unticked is kept without a question")
        << QStringLiteral("UPDATE qmrmain SET wydawnictwo = 'Ich wydawca' WHERE id = 7")
        << int(RecordEditing::KeepMine) << QStringList()
        << QStringList{"Lalka", "Powieść polska", "1990", "Ich wydawca"};
    QTest::newRow("their same value asks nothing")
        << QStringLiteral("UPDATE qmrmain SET rok_wyd = '1990' WHERE id = 7")
        << int(RecordEditing::KeepMine) << QStringList()
        << QStringList{"Lalka", "Powieść polska", "1990", "Mój wydawca"};
}

void TestLookupWindow::otherProgramsChangeIsTheQuestion()
{
    QFETCH(QString, theirs);
    QFETCH(int, answer);
    QFETCH(QStringList, questionTitles);
    QFETCH(QStringList, stored);
    const QString isbn = QStringLiteral("9788307033495");
    Fixture::addBook({{"wydawnictwo", "Mój wydawca"}, {"ISBN", isbn}}, 7);
    m_server->answer(bnTarget(isbn), {200, bnBook("Lalka", "Prus, Bolesław (1847-1912).", "Czytelnik", "1990")});
    BoxRecorder boxes;
    QuestionRecorder questions;
    questions.answers = {answer};
    Quillmere &w = openWindow();

    LookupDialog *dialog = lookUp(w);
    QVERIFY(dialog);
    QCOMPARE(foundRows(dialog).size(), 6);
    {
        OtherProgram other({QStringLiteral("exec-held"), QStringLiteral("0"), theirs});
        QVERIFY2(other.waitFor(QStringLiteral("committed")), qPrintable(other.errors()));
    }
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Apply")), Qt::LeftButton);

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(questions.titles(), questionTitles);
    if (!questionTitles.isEmpty()) {
        QCOMPARE(questions.questions.first().text,
                 QStringLiteral("Another program changed \u201cLalka\u201d in the catalogue after you opened it here.\n\n"
                                "Title: yours «Lalka», stored «Ich tytuł»\n\n"
                                "Keep your version, or take the one stored now? Anything else you changed is "
                                "stored either way."));
    }
    const QMap<QString, QString> book = Fixture::book(7);
    QCOMPARE((QStringList{book.value("tytul"), book.value("gatunek"), book.value("rok_wyd"),
                          book.value("wydawnictwo")}),
             stored);
    QCOMPARE(authorsOf(7), QStringList{"Bolesław Prus"});
    QCOMPARE(formValues(w), storedValues(7));
}

void TestLookupWindow::lookupOffSendsNothing()
{
    const QString isbn = QStringLiteral("9788307033495");
    Fixture::addBook({{"ISBN", isbn}}, 7);
    m_server->answer(bnTarget(isbn), {200, bnBook("Lalka", "Prus, Bolesław (1847-1912).", "Czytelnik", "1990")});
    BoxRecorder boxes;
    Quillmere &w = openWindow(false);
    const QList<QStringList> before = wholeCatalogue();

    LookupDialog *dialog = lookUp(w);
    QVERIFY(dialog);
    QCOMPARE(statusOf(dialog, "label_Status"),
             QStringLiteral("Online lookup is off. It can be turned on in File, Settings, Online lookup."));
    QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Apply"))->isEnabled());
    dialog->reject();

    QVERIFY(!complete(w));
    QCOMPARE(m_notices, (QList<QPair<QString, QString>>{
                            {"Complete from the internet",
                             "Online lookup is off. It can be turned on in File, Settings, Online lookup."}}));
    QTest::qWait(200); // a request would arrive now
    QCOMPARE(m_server->seen.size(), 0);
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(wholeCatalogue(), before);
}

// Twenty books to complete: three the library does not know, two it fails on; a book with
// a title and one without an ISBN are not asked about.
void TestLookupWindow::completesTheBooksToComplete()
{
    const QSet<int> notFound{3, 9, 15};
    const QSet<int> failing{6, 17};
    for (int n = 1; n <= 20; ++n) {
        const QString isbn = QStringLiteral("97883000001%1").arg(n, 2, 10, QLatin1Char('0'));
        // Some books already hold a publisher or an author: those stay.
        QMap<QString, QString> fields{{"ISBN", isbn}};
        if (n % 4 == 0)
            fields.insert("wydawnictwo", QStringLiteral("własny %1").arg(n));
        Fixture::addBook(fields, n);
        if (n % 5 == 0)
            Fixture::addAuthor(n, {QStringLiteral("Autor własny %1").arg(n), "", "", ""});
        if (failing.contains(n))
            m_server->answer(bnTarget(isbn), {500, "{}"});
        else if (!notFound.contains(n))
            m_server->answer(bnTarget(isbn), {200, bnBook(QStringLiteral("Tytuł %1").arg(n),
                                                          QStringLiteral("Nowak, Anna %1").arg(n),
                                                          QStringLiteral("Wydawca %1").arg(n), "2003")});
    }
    Fixture::addBook({{"tytul", "Ma tytuł"}, {"ISBN", "9788300000999"}}, 21);
    Fixture::addBook(QMap<QString, QString>{{"gatunek", "bez numeru"}}, 22);
    m_server->answer(bnTarget("9788300000999"), {200, bnBook("Obcy", "Obcy, Ktoś", "Obcy", "1900")});
    BoxRecorder boxes;
    Quillmere &w = openWindow();
    const QList<QStringList> before = wholeCatalogue();

    CompletionDialog *dialog = complete(w);
    QVERIFY(dialog);
    QSignalSpy done(dialog, &CompletionDialog::completed);
    QVERIFY(done.wait(60000));
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_Progress"))->text(),
             QStringLiteral("Found and completed: 15\nNot found: 3\nFailed: 2\n\n"
                            "9788300000106: Biblioteka Narodowa answered with an error (500 Internal Server Error)\n"
                            "9788300000117: Biblioteka Narodowa answered with an error (500 Internal Server Error)\n\n"
                            "Edit, Undo takes back the whole completion."));
    QCOMPARE(m_server->count("/bn/bibs.json?isbnIssn=9788300000999"), 0);

    for (int n = 1; n <= 20; ++n) {
        const QMap<QString, QString> book = Fixture::book(n);
        const bool found = !notFound.contains(n) && !failing.contains(n);
        QCOMPARE(book.value("tytul"), found ? QStringLiteral("Tytuł %1").arg(n) : QString(""));
        const QString publisher = n % 4 == 0 ? QStringLiteral("własny %1").arg(n)
                                  : found    ? QStringLiteral("Wydawca %1").arg(n)
                                             : QString("");
        QCOMPARE(book.value("wydawnictwo"), publisher);
        QCOMPARE(book.value("rok_wyd"), found ? QStringLiteral("2003") : QString(""));
        const QStringList authors = n % 5 == 0 ? QStringList{QStringLiteral("Autor własny %1").arg(n)}
                                    : found    ? QStringList{QStringLiteral("Anna %1 Nowak").arg(n)}
                                               : QStringList();
        QCOMPARE(authorsOf(n), authors);
    }
    QCOMPARE(Fixture::book(21).value("tytul"), QStringLiteral("Ma tytuł"));
    QCOMPARE(tableRows(booksList(w)), expectedBooksList());
    QCOMPARE(formValues(w), storedValues(w.currentRecordId()));

    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Completed from the internet (15 books)"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Cancel")), Qt::LeftButton);
    QTRY_VERIFY(!w.findChild<CompletionDialog *>());
    action(w, "actionUndo")->trigger();
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(wholeCatalogue(), before);
    QVERIFY(!action(w, "actionUndo")->isEnabled());
}

// Cancel while the eighth book's answer is awaited: the seven before it stay completed,
// whole, no book after it is touched, and the seven are one step.
void TestLookupWindow::cancelKeepsWholeBooks()
{
    for (int n = 1; n <= 12; ++n) {
        const QString isbn = QStringLiteral("97883000002%1").arg(n, 2, 10, QLatin1Char('0'));
        Fixture::addBook({{"ISBN", isbn}}, n);
        LookupServer::Answer answer{200, bnBook(QStringLiteral("Tytuł %1").arg(n),
                                                QStringLiteral("Nowak, Anna %1").arg(n),
                                                QStringLiteral("Wydawca %1").arg(n), "2003")};
        if (n == 8)
            answer.kind = LookupServer::Kind::Silent;
        m_server->answer(bnTarget(isbn), answer);
    }
    BoxRecorder boxes;
    Quillmere &w = openWindow();
    const QList<QStringList> before = wholeCatalogue();

    CompletionDialog *dialog = complete(w);
    QVERIFY(dialog);
    QSignalSpy done(dialog, &CompletionDialog::completed);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->count("/bn/bibs.json?isbnIssn=9788300000208"), 1, 20000);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Cancel")), Qt::LeftButton);
    QVERIFY(done.wait(5000));
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_Progress"))->text(),
             QStringLiteral("Stopped. The books completed until then stay completed.\n"
                            "Found and completed: 7\nNot found: 0\nFailed: 0\nNot looked up: 5\n\n"
                            "Edit, Undo takes back the whole completion."));
    for (int n = 1; n <= 12; ++n) {
        const QMap<QString, QString> book = Fixture::book(n);
        const bool done = n < 8;
        QCOMPARE(book.value("tytul"), done ? QStringLiteral("Tytuł %1").arg(n) : QString(""));
        QCOMPARE(book.value("wydawnictwo"), done ? QStringLiteral("Wydawca %1").arg(n) : QString(""));
        QCOMPARE(authorsOf(n), done ? QStringList{QStringLiteral("Anna %1 Nowak").arg(n)} : QStringList());
    }
    QTest::qWait(200);
    QCOMPARE(m_server->count("/bn/bibs.json?isbnIssn=9788300000209"), 0);
    QCOMPARE(action(w, "actionUndo")->text(), QStringLiteral("&Undo Completed from the internet (7 books)"));
    dialog->reject();
    QTRY_VERIFY(!w.findChild<CompletionDialog *>());
    action(w, "actionUndo")->trigger();
    QCOMPARE(wholeCatalogue(), before);
}

QTEST_MAIN(TestLookupWindow)
#include "tst_lookupwindow.moc"
