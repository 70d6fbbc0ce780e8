// The ways out of a book in browse mode: Save, the four moves, a click in the books list or
// on a search result, the nine detail buttons, File > Exit and closing the window. Each is
// met with what the user may have left in the form: nothing, a detail cell alone, the
// description alone, an edit of a field another program changed too or of a book it
// deleted meanwhile (answered either way), an edit beside another program's change to
// another field (kept without a question), a catalogue that cannot be read when the next book is loaded, and
// an entry typed into an empty catalogue. What was typed is stored or asked about, never
// dropped in silence, and no book is written with another's fields.

#include "recordformtest.h"

using namespace RecordForm;

namespace {

enum Case {
    NothingChanged,
    DetailCellOnly,
    DescriptionOnly,
    ChangedKeepMine,
    ChangedTakeStored,
    OtherFieldElsewhere,
    DeletedKeepAsNew,
    DeletedDrop,
    LockedLoad,
    EmptyCatalogue
};
const char *const CaseNames[] = {"nothing changed",
                                 "only a detail row's last cell typed",
                                 "only the description typed",
                                 "changed here and elsewhere, keep mine",
                                 "changed here and elsewhere, take the stored one",
                                 "changed here, another field elsewhere",
                                 "deleted elsewhere, keep as a new book",
                                 "deleted elsewhere, drop the edit",
                                 "catalogue unreadable at the load",
                                 "empty catalogue"};

enum class Way { Save, First, Prev, Next, Last, List, Search, Detail, Exit, Close };

const QList<int> BookIds{1, 5, 9};
constexpr int Shown = 5;   // the book open when the user acts
constexpr int Clicked = 9; // the book a list or search click opens

QString column(int field)
{
    return Fixture::bookColumns().at(field);
}

QTableWidget *authors(const Quillmere &w)
{
    return table(w, QStringLiteral("tableWidget_Autorzy"));
}

// Where a move from `from` goes among `ids`.
int moved(Way way, int from, const QList<int> &ids)
{
    const int index = ids.indexOf(from);
    switch (way) {
    case Way::First:
        return ids.first();
    case Way::Prev:
        return index <= 0 ? ids.first() : ids.at(index - 1);
    case Way::Next:
        return index < 0 || index + 1 == ids.size() ? ids.first() : ids.at(index + 1);
    case Way::Last:
        return ids.last();
    case Way::List:
    case Way::Search:
        return Clicked;
    default:
        return from;
    }
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestWaysOut : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void waysOut_data();
    void waysOut();
};

void TestWaysOut::cleanup()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Wyszukaj *>(widget))
            delete widget;
    }
}

void TestWaysOut::waysOut_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("button"); // of a detail button
    QTest::addColumn<int>("entry");

    QList<std::tuple<QString, Way, QString>> ways{
        {"Save", Way::Save, {}},         {"first", Way::First, {}}, {"previous", Way::Prev, {}},
        {"next", Way::Next, {}},         {"last", Way::Last, {}},   {"books list click", Way::List, {}},
        {"search result click", Way::Search, {}}, {"File Exit", Way::Exit, {}},
        {"closing the window", Way::Close, {}}};
    for (const DetailTableNames &t : DetailTables) {
        for (const char *button : {t.newButton, t.saveButton, t.deleteButton})
            ways.append({QStringLiteral("%1 %2").arg(QLatin1String(t.table), QLatin1String(button)),
                         Way::Detail, QLatin1String(button)});
    }
    for (const auto &[name, way, button] : ways) {
        for (int entry = NothingChanged; entry <= EmptyCatalogue; ++entry) {
            // An empty catalogue lists no book to click.
            if (entry == EmptyCatalogue && (way == Way::List || way == Way::Search))
                continue;
            QTest::addRow("%s, %s", qPrintable(name), CaseNames[entry]) << way << button << entry;
        }
    }
}

void TestWaysOut::waysOut()
{
    QFETCH(Way, way);
    QFETCH(QString, button);
    QFETCH(int, entry);
    ScratchDir dir;
    Fixture::createCatalogue();
    if (entry != EmptyCatalogue) {
        for (int id : BookIds) {
            const QString tag = QString::number(id);
            Fixture::addBook(bookFields(tag), id);
            Fixture::addAuthor(id, {"author " + tag, "nation " + tag, "role " + tag, "part " + tag});
            Fixture::addEdition(id, {"edition " + tag});
            Fixture::addBorrow(id, {"borrower " + tag});
        }
    }
    BoxRecorder boxes;
    QuestionRecorder questions;
    auto w = std::make_unique<Quillmere>();
    w->show();
    Wyszukaj *search = nullptr;
    if (way == Way::Search) {
        search = openSearch(*w);
        QVERIFY(search);
    }
    if (entry != EmptyCatalogue)
        openFromList(*w, Shown);
    else
        QVERIFY(w->isNewRecordMode());

    // What the user leaves in the form, and what another program does meanwhile.
    QStringList typed = entry == EmptyCatalogue ? emptyForm() : fieldValues(QString::number(Shown));
    const QString typedAuthor = QStringLiteral("typed author");
    const int lastColumn = authors(*w)->columnCount() - 1;
    switch (entry) {
    case DetailCellOnly:
        authors(*w)->item(0, lastColumn)->setText(typedAuthor);
        break;
    case DescriptionOnly:
        typed[DescriptionField] = QStringLiteral("typed description");
        setFormValues(*w, typed);
        break;
    case ChangedKeepMine:
    case ChangedTakeStored:
    case OtherFieldElsewhere:
    case DeletedKeepAsNew:
    case DeletedDrop:
    case EmptyCatalogue:
        typed[0] = QStringLiteral("my title");
        setFormValues(*w, typed);
        if (entry == DeletedKeepAsNew || entry == DeletedDrop)
            authors(*w)->item(0, lastColumn)->setText(typedAuthor);
        break;
    default:
        break;
    }
    const bool changedElsewhere = entry == NothingChanged || entry == ChangedKeepMine
                                  || entry == ChangedTakeStored || entry == OtherFieldElsewhere;
    if (changedElsewhere)
        Fixture::exec(QStringLiteral("UPDATE qmrmain SET %1 = 'theirs' WHERE id = ?").arg(column(GenreField)),
                      {Shown});
    // The title the user changed too.
    if (entry == ChangedKeepMine || entry == ChangedTakeStored)
        Fixture::exec(QStringLiteral("UPDATE qmrmain SET %1 = 'their title' WHERE id = ?").arg(column(TitleField)),
                      {Shown});
    if (entry == DeletedKeepAsNew || entry == DeletedDrop) {
        Fixture::exec("DELETE FROM qmrmain WHERE id = ?", {Shown});
        for (const DetailTableNames &t : DetailTables)
            Fixture::exec(QStringLiteral("DELETE FROM %1 WHERE id_m = ?").arg(QLatin1String(t.table)), {Shown});
    }
    questions.answers = {entry == ChangedTakeStored || entry == DeletedDrop ? 1 : 0};
    const QList<QStringList> booksBefore = storedRows("SELECT * FROM qmrmain ORDER BY id");
    if (search) {
        // The results are listed while the catalogue can still be read.
        search->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"))->setText("tytul 9");
        QTest::mouseClick(search->findChild<QPushButton *>(QStringLiteral("pushButton_Search")),
                          Qt::LeftButton);
    }

    if (entry == LockedLoad)
        blockCatalogue();
    switch (way) {
    case Way::Save:
        click(*w, "pushButton_SAVE");
        break;
    case Way::First:
        click(*w, "pushButton_FIRST");
        break;
    case Way::Prev:
        click(*w, "pushButton_PREV");
        break;
    case Way::Next:
        click(*w, "pushButton_NEXT");
        break;
    case Way::Last:
        click(*w, "pushButton_LAST");
        break;
    case Way::List:
        openFromList(*w, Clicked);
        break;
    case Way::Search: {
        auto *results = search->findChild<QTableView *>(QStringLiteral("tableWidget_Wyniki"));
        QCoreApplication::processEvents();
        QVERIFY(ListView::rowCount(results) > 0);
        ListView::click(results, 0, 0);
        break;
    }
    case Way::Detail:
        click(*w, button);
        break;
    case Way::Exit:
        w->findChild<QAction *>(QStringLiteral("actionKoniec"))->trigger();
        break;
    case Way::Close:
        w->close();
        break;
    }
    if (entry == LockedLoad)
        unblockCatalogue();

    // The questions, word for word.
    const QString loadedTitle = fieldValues(QString::number(Shown)).first();
    if (entry == ChangedKeepMine || entry == ChangedTakeStored) {
        QCOMPARE(questions.questions.size(), 1);
        const RecordedQuestion &q = questions.questions.first();
        QCOMPARE(q.parent, w.get());
        QCOMPARE(q.title, QStringLiteral("Book changed elsewhere"));
        QCOMPARE(q.text, QStringLiteral("Another program changed \u201c%1\u201d in the catalogue after you "
                                        "opened it here.\n\nTitle: yours \u00abmy title\u00bb, stored "
                                        "\u00abtheir title\u00bb\n\nKeep your version, or take the one "
                                        "stored now? Anything else you changed is stored either way.")
                             .arg(loadedTitle));
        QCOMPARE(q.answers, (QStringList{"Keep my version", "Take the stored one"}));
    } else if (entry == DeletedKeepAsNew || entry == DeletedDrop) {
        QCOMPARE(questions.questions.size(), 1);
        const RecordedQuestion &q = questions.questions.first();
        QCOMPARE(q.parent, w.get());
        QCOMPARE(q.title, QStringLiteral("Book deleted elsewhere"));
        QCOMPARE(q.text, QStringLiteral("Another program deleted \u201c%1\u201d from the catalogue after you "
                                        "opened it here.\n\nKeep your version as a new book, or drop your "
                                        "changes?")
                             .arg(loadedTitle));
        QCOMPARE(q.answers, (QStringList{"Keep it as a new book", "Drop my changes"}));
    } else {
        QCOMPARE(questions.titles(), QStringList());
    }

    // The failure boxes: only a catalogue that cannot be read says so.
    QStringList shownBoxes;
    for (const RecordedBox &box : boxes.boxes)
        shownBoxes << box.title + QLatin1String(" | ") + box.text;
    QStringList expectedBoxes;
    if (entry == LockedLoad) {
        if (way == Way::Save)
            expectedBoxes << "Fail REC qmrmain SAVE | unable to open database file\nError opening database";
        else if (way == Way::List || way == Way::Search || way == Way::Detail)
            expectedBoxes << "FAIL read rec | DB OPEN FAILED";
        else if (way == Way::Exit || way == Way::Close) // the backup made on the way out
            expectedBoxes << "Backup failed | The backup failed: The file cannot be opened: it or its folder is missing or not readable.";
    }
    QCOMPARE(shownBoxes, expectedBoxes);

    // The file.
    const bool moves = way == Way::First || way == Way::Prev || way == Way::Next || way == Way::Last;
    QList<int> ids = BookIds;
    int from = Shown;
    QStringList stored = fieldValues(QString::number(Shown));
    switch (entry) {
    case NothingChanged:
        stored[GenreField] = QStringLiteral("theirs");
        break;
    case ChangedTakeStored:
        stored[GenreField] = QStringLiteral("theirs");
        stored[TitleField] = QStringLiteral("their title");
        break;
    case DescriptionOnly:
        stored = typed;
        break;
    case ChangedKeepMine:
    case OtherFieldElsewhere:
        // Only the field the user changed is written: the other program's genre stays.
        stored = typed;
        stored[GenreField] = QStringLiteral("theirs");
        break;
    case DeletedKeepAsNew:
        ids = {1, 9, 10};
        from = 10;
        stored = typed;
        break;
    case DeletedDrop:
        ids = {1, 9};
        from = 1;
        break;
    case EmptyCatalogue:
        ids = moves ? QList<int>() : QList<int>{1};
        from = moves ? 0 : 1;
        stored = typed;
        break;
    default:
        break;
    }
    if (entry == LockedLoad) {
        QCOMPARE(storedRows("SELECT * FROM qmrmain ORDER BY id"), booksBefore);
    } else {
        QStringList storedIds;
        for (int id : ids)
            storedIds << QString::number(id);
        QCOMPARE(storedRows("SELECT id FROM qmrmain ORDER BY id"),
                 [&] {
                     QList<QStringList> rows;
                     for (const QString &id : storedIds)
                         rows << QStringList{id};
                     return rows;
                 }());
        if (from != 0 && entry != DeletedDrop)
            QCOMPARE(storedValues(from), stored);
    }
    // The typed author cell went with its book: the one shown, or the new one.
    const QList<QStringList> typedAuthors =
        storedRows("SELECT id_m FROM qmra WHERE rozdz = ?", {typedAuthor});
    if (entry == DetailCellOnly)
        QCOMPARE(typedAuthors, (QList<QStringList>{{QString::number(Shown)}}));
    else if (entry == DeletedKeepAsNew)
        QCOMPARE(typedAuthors, (QList<QStringList>{{"10"}}));
    else
        QCOMPARE(typedAuthors, QList<QStringList>());

    // The window.
    if (way == Way::Exit || way == Way::Close) {
        QVERIFY(!w->isVisible());
        return;
    }
    QVERIFY(w->isVisible());
    if (entry == LockedLoad) {
        // Nothing was loaded: the book, its form and the mode are as they were.
        QCOMPARE(w->currentRecordId(), Shown);
        QVERIFY(!w->isNewRecordMode());
        QCOMPARE(formValues(*w), fieldValues(QString::number(Shown)));
        return;
    }
    if (entry == EmptyCatalogue && moves) {
        // No book to move to: the entry stays as typed.
        QVERIFY(w->isNewRecordMode());
        QCOMPARE(formValues(*w), typed);
        return;
    }
    const int expectedShown = entry == ChangedTakeStored ? moved(way, Shown, ids) : moved(way, from, ids);
    QVERIFY(!w->isNewRecordMode());
    QCOMPARE(w->currentRecordId(), expectedShown);
    QCOMPARE(formValues(*w), storedValues(expectedShown));
    QCOMPARE(recNo(*w), QString::number(ids.indexOf(expectedShown) + 1));
    QCOMPARE(recCount(*w), QString::number(ids.size()));
}

QTEST_MAIN(TestWaysOut)
#include "tst_waysout.moc"
