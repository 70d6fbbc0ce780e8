// Hostile and unusual text in every book field and every detail cell: a 1 MB description,
// values longer than a line edit holds by default, characters outside the Basic
// Multilingual Plane, right-to-left text, Polish and Cyrillic letters, quotes,
// backslashes, wildcards, markup, statements, an embedded NUL and control characters.
// Each is stored, shown, listed, searched and printed exactly (escaped in the report), and
// none changes what a statement does.

#include "recordformtest.h"

#include "forms/print/drukuj.h"
#include "forms/print/printdialogseam.h"
#include "forms/search/wyszukaj.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>

using namespace RecordForm;

namespace {

// The report's labels: the seventeen book rows (title excluded), then each detail table's.
const QStringList BookLabels{"Oryginalny tytuł", "Gatunek", "Ilość", "Rok wydania", "Wydawnictwo",
                             "Język wydania", "Opis", "Właściciel - Imię i nazwisko",
                             "Właściciel - Adres", "Miejsce zakupu - Nazwa",
                             "Miejsce zakupu - Adres", "Miejsce zakupu - WWW", "Ilość stron",
                             "Format", "Oprawa", "Ocena książki", "ISBN"};
const QList<QStringList> DetailLabels{
    {"Imie i Nazwisko", "Narodowość", "Specjalność", "Napisane rozdziały"},
    {"Data Wydania", "Wydawca", "Język wydania", "Numer Wydania", "Kraj Wydania"},
    {"Osoba wypożyczająca", "Data wypożyczenia", "Data oddania", "Stan przed wypożyczeniem",
     "Stan po oddaniu"}};

// What the report must hold for a value: markup characters as entities, the rest as it is.
QString escaped(const QString &value)
{
    QString text = value;
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return text;
}

QString reportRow(const QString &label, const QString &value)
{
    return "<tr><td><p>" + label + "</p></td><td>" + escaped(value) + "</td></tr>";
}

// How a value reads in the rendered report: HTML folds each run of blanks, tabs, line
// breaks and line separators into one blank, and the plain text of the document shows a
// non-breaking space as a blank.
QString rendered(const QString &value)
{
    QString text = value;
    text.replace(QRegularExpression(QStringLiteral(u"[ \\t\\r\\n\u0085\u2028\u2029]+")),
                 QStringLiteral(" "));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text.trimmed();
}

// How the description edit shows a text: \r, \r\n and paragraph separators as line breaks.
QString asShown(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The eighteen values the form shows. The description is read as the text edit holds it:
// its plain-text view would show non-breaking spaces and line separators as blanks and
// line breaks.
QStringList shownValues(const Quillmere &w)
{
    QStringList values = formValues(w);
    QString raw = description(w)->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    values[7] = raw;
    return values;
}

// ---- The values ------------------------------------------------------------------------------

struct Entry
{
    QString line;              // every line edit and every detail cell
    QString description;       // the description
    QString linePhrase;        // what to search the sixteen one-line fields for
    QString descriptionPhrase; // what to search the description for
};

QStringList entryFields(const Entry &entry)
{
    QStringList values;
    for (int i = 0; i < 18; ++i)
        values << (i == 7 ? entry.description : entry.line);
    return values;
}

// A decoy book whose texts contain none of the values.
QMap<QString, QString> decoyFields()
{
    return bookFields(QStringLiteral("decoy"));
}

QStringList decoyDetail(int table)
{
    QStringList texts;
    for (const QString &column : DetailTables[table].textColumns)
        texts << column + QLatin1String(" decoy");
    return texts;
}

// ---- Driving the dialogs ---------------------------------------------------------------------

template <typename Dialog> Dialog *openDialog(Quillmere &w, const char *action)
{
    w.findChild<QAction *>(QLatin1String(action))->trigger();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

template <typename Dialog> void closeDialogs()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog *>(widget))
            delete dialog;
    }
}

QList<QStringList> resultRows(Wyszukaj *dialog)
{
    return tableRows(dialog->findChild<QTableView *>(QStringLiteral("tableWidget_Wyniki")));
}

// Puts the phrase into the search field as typing or pasting would, and searches.
bool search(Wyszukaj *dialog, const QString &phrase, int field)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"));
    edit->clear();
    edit->insert(phrase);
    if (edit->text() != phrase)
        return false;
    dialog->findChild<QComboBox *>(QStringLiteral("comboBox_SzPole"))->setCurrentIndex(field);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Search")),
                      Qt::LeftButton);
    return true;
}

QString reportFile()
{
    QFile file(QStringLiteral("wydruk.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    return QString::fromUtf8(bytes.constData(), bytes.size()); // NULs included

}

} // namespace

Q_DECLARE_METATYPE(Entry)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void typedTextKeptEverywhere_data();
    void typedTextKeptEverywhere();
    void storedTextSurvivesMoves_data();
    void storedTextSurvivesMoves();
    void longCellSurvivesItsEditor_data();
    void longCellSurvivesItsEditor();
    void nulCutsWhatSearchSees();
};

void TestBadInput::cleanup()
{
    closeDialogs<Wyszukaj>();
    closeDialogs<Drukuj>();
    PrintDialogSeam::setRunner(PrintDialogSeam::Runner());
}

void TestBadInput::typedTextKeptEverywhere_data()
{
    QTest::addColumn<Entry>("entry");

    auto same = [](const QString &text) { return Entry{text, text, text, text}; };

    QString megabyte;
    megabyte.reserve(1024 * 1024 + 64);
    while (megabyte.size() < 1024 * 1024)
        megabyte += QStringLiteral(u"Zażółć gęślą jaźń 📚 <b>&</b> 'x' \"y\"\n");
    megabyte += QStringLiteral("the end of a long description");
    QTest::newRow("1 MB description")
        << Entry{QStringLiteral("A book with a long description"), megabyte,
                 QStringLiteral("A book with"), QStringLiteral("the end of a long")};

    // A surrogate pair straddles the 32767th character, where a default line edit cuts.
    const QString long40k = QString(32766, QLatin1Char('x')) + QStringLiteral(u"📚")
                            + QString(7200, QLatin1Char('y')) + QStringLiteral("end");
    QTest::newRow("40,000 characters in every field") << same(long40k);

    QTest::newRow("emoji and other planes")
        << same(QStringLiteral(u"📚 𝔘𝔫𝔦𝔠𝔬𝔡𝔢 🇵🇱 👩‍👩‍👧 𠜎 🙂 ok"));
    QTest::newRow("right to left")
        << same(QStringLiteral(u"שלום עולם مرحبا بالعالم 123 (כרך ב׳)"));
    QTest::newRow("bidirectional controls")
        << same(QStringLiteral(u"abc \u202Eevil\u202C \u200Fמ\u200E x"));
    QTest::newRow("Polish and Cyrillic")
        << same(QStringLiteral(u"Zażółć gęślą jaźń ŻÓŁW Съешь же ещё этих мягких булок"));
    QTest::newRow("apostrophes and quotes")
        << same(QStringLiteral(u"O'Brien's \"quoted\" ''twice'' “curly” ‘single’ `tick`"));
    QTest::newRow("backslashes")
        << same(QStringLiteral("C:\\path\\to\\file \\' \\\" \\\\ \\n \\0 \\x00 \\"));
    QTest::newRow("percent and underscore")
        << same(QStringLiteral("50% off_the_shelf 100%_ %% __"));
    QTest::newRow("markup")
        << same(QStringLiteral("<b>bold</b> <script>alert('x')</script> &amp; &lt; "
                               "<!-- note --> </td></tr></table><h1>x"));
    QTest::newRow("statements")
        << same(QStringLiteral("'); DROP TABLE qmrmain; -- \" OR 1=1 -- ? :name @p $1 ; "
                               "DELETE FROM qmra"));
    QTest::newRow("embedded NUL")
        << Entry{QStringLiteral("before") + QChar(0) + QStringLiteral("after"),
                 QStringLiteral("line") + QChar(0) + QStringLiteral("more"),
                 QStringLiteral("before") + QChar(0) + QStringLiteral("after"),
                 QStringLiteral("line") + QChar(0) + QStringLiteral("more")};
    QTest::newRow("control characters")
        << same(QStringLiteral("tab\there bell\x07 esc\x1b del\x7f next\u0085 bom\uFEFF end"));
    QTest::newRow("non-breaking space and line separator")
        << Entry{QStringLiteral(u"w\u00A0domu i\u00A0w\u00A0ogrodzie"),
                 QStringLiteral(u"w\u00A0domu\u2028nowa linia"), QStringLiteral(u"w\u00A0domu"),
                 QStringLiteral(u"w\u00A0domu")};
    QTest::newRow("blanks kept") << same(QStringLiteral("  two before,  two inside, one after "));
}

// The user types the entry into a new book and every detail cell of it; it is stored,
// shown, listed, searched and printed exactly, survives moving away and back, and leaves
// the rest of the catalogue as it was.
void TestBadInput::typedTextKeptEverywhere()
{
    QFETCH(Entry, entry);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(decoyFields(), 1);
    Fixture::addAuthor(1, decoyDetail(0));
    Fixture::addEdition(1, decoyDetail(1));
    Fixture::addBorrow(1, decoyDetail(2));
    const QList<QStringList> decoyRows = storedRows("SELECT * FROM qmrmain")
        + storedRows("SELECT * FROM qmra") + storedRows("SELECT * FROM qmrp")
        + storedRows("SELECT * FROM qmrb");
    const QList<QStringList> schema = storedRows("SELECT type, name, sql FROM sqlite_master");

    BoxRecorder boxes;
    Quillmere w;
    w.show();
    const QStringList fields = entryFields(entry);

    // Stored and shown.
    click(w, "pushButton_NEW");
    setFormValues(w, fields);
    QCOMPARE(shownValues(w), fields);
    click(w, "pushButton_SAVE");
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), 2);
    QVERIFY(storedValues(2) == fields);
    QVERIFY(shownValues(w) == fields);

    // Every text cell of a new row in each detail table.
    for (int t = 0; t < 3; ++t) {
        click(w, QString::fromLatin1(DetailTables[t].newButton));
        QTableWidget *widget = table(w, QString::fromLatin1(DetailTables[t].widget));
        QCOMPARE(widget->rowCount(), 1);
        for (int column = 2; column < widget->columnCount(); ++column)
            widget->item(0, column)->setText(entry.line);
    }
    click(w, "pushButton");
    QCOMPARE(boxes.titles(), QStringList());
    for (int t = 0; t < 3; ++t) {
        const QList<QStringList> rows = storedRows(
            QStringLiteral("SELECT %1 FROM %2 WHERE id_m = 2").arg(DetailTables[t].textColumns.join(", "), QString::fromLatin1(DetailTables[t].table)));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0] == QStringList(QVector<QString>(DetailTables[t].textColumns.size(), entry.line).toList()),
                 DetailTables[t].table);
        const QList<QStringList> shown = tableRows(table(w, QString::fromLatin1(DetailTables[t].widget)));
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].mid(2) == rows[0]);
        QCOMPARE(Fixture::value(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE id_m = 2")
                                    .arg(DetailTables[t].textColumns.last(), QString::fromLatin1(DetailTables[t].table))).toString(),
                 QString("text"));
    }

    // Listed.
    QCOMPARE(listIds(w), (QStringList{"1", "2"}));
    QVERIFY(tableRows(booksList(w))[1] == (QStringList{"2", entry.line, entry.line, entry.line}));

    // Moving away stores the form over the book shown, and moving back shows it again:
    // nothing of the entry may be lost on the way.
    click(w, "pushButton_FIRST");
    click(w, "pushButton_LAST");
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), 2);
    QVERIFY(storedValues(2) == fields);
    QVERIFY(shownValues(w) == fields);
    QCOMPARE(Fixture::value("SELECT length(CAST(opis AS BLOB)) FROM qmrmain WHERE id = 2").toInt(),
             entry.description.toUtf8().size());

    // Searched: each of the seventeen fields finds the book and only it.
    Wyszukaj *searchDialog = openDialog<Wyszukaj>(w, "actionWyszukaj");
    QVERIFY(searchDialog);
    for (int field = 0; field < 17; ++field) {
        const QString phrase = field == 7 ? entry.descriptionPhrase : entry.linePhrase;
        QVERIFY2(search(searchDialog, phrase, field), "the phrase did not fit the field");
        QCOMPARE(searchDialog->resultIdList(), QStringList{"2"});
        QVERIFY(resultRows(searchDialog)
                == (QList<QStringList>{{entry.line, entry.line, entry.line, entry.line}}));
    }
    QCOMPARE(boxes.titles(), QStringList());
    searchDialog->close();

    // Printed: every value escaped in the report, and shown whole by the renderer.
    PrintDialogSeam::setRunner([](QPrinter &, QWidget *) { return false; });
    Drukuj *printDialog = openDialog<Drukuj>(w, "actionDrukuj");
    QVERIFY(printDialog);
    printDialog->findChild<QRadioButton *>(QStringLiteral("radioButton_CUR"))->click();
    for (const char *name : {"checkBox_AUTHORS", "checkBox_PUBS", "checkBox_BORROWS"})
        printDialog->findChild<QCheckBox *>(QLatin1String(name))->setChecked(true);
    QTest::mouseClick(printDialog->findChild<QPushButton *>(QStringLiteral("pushButton_PRINT")),
                      Qt::LeftButton);
    const QString report = reportFile();
    QString block = "<h1>" + escaped(entry.line) + "</h1><table >";
    for (int i = 0; i < BookLabels.size(); ++i)
        block += reportRow(BookLabels[i], fields[i + 1]);
    block += "</table >";
    const QStringList headings{"<h1>Autorzy", "<h1>Wydawcy", "<h1>Bibliotekarz"};
    for (int t = 0; t < 3; ++t) {
        block += headings[t] + "</h1><table >";
        for (const QString &label : DetailLabels[t])
            block += reportRow(label, entry.line);
        block += "</table>";
    }
    QVERIFY2(report.contains(block), qPrintable(report.left(400)));
    QVERIFY(report.endsWith(block + "</body></html>"));
    QTextDocument document;
    document.setHtml(report);
    const QString shown = document.toPlainText();
    QVERIFY(shown.contains(rendered(entry.line)));
    QVERIFY(shown.contains(rendered(entry.description)));
    QCOMPARE(shown.count(rendered(entry.line)), entry.line == entry.description ? 32 : 31);
    printDialog->close();

    // Nothing else changed: the decoy book and its rows, the schema, the number of books.
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(storedRows("SELECT * FROM qmrmain WHERE id = 1")
                 + storedRows("SELECT * FROM qmra WHERE id_m = 1")
                 + storedRows("SELECT * FROM qmrp WHERE id_m = 1")
                 + storedRows("SELECT * FROM qmrb WHERE id_m = 1"),
             decoyRows);
    QCOMPARE(storedRows("SELECT type, name, sql FROM sqlite_master"), schema);
    QCOMPARE(bookCount(), 2);
    QCOMPARE(Fixture::value("PRAGMA integrity_check").toString(), QString("ok"));
}

void TestBadInput::storedTextSurvivesMoves_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("description");

    const QString long40k = QString(40000, QLatin1Char('z'));
    QTest::newRow("40,000 characters") << long40k << long40k;
    QTest::newRow("Windows line ends")
        << QStringLiteral("one\r\ntwo") << QStringLiteral("first line\r\nsecond line\r\n");
    QTest::newRow("lone carriage returns")
        << QStringLiteral("one\rtwo") << QStringLiteral("first\rsecond");
    QTest::newRow("paragraph and line separators")
        << QStringLiteral(u"a\u2029b\u2028c") << QStringLiteral(u"a\u2029b\u2028c");
    QTest::newRow("non-breaking spaces")
        << QStringLiteral(u"w\u00A0domu") << QStringLiteral(u"w\u00A0domu i\u00A0w\u00A0ogrodzie");
    QTest::newRow("line breaks in a one-line field")
        << QStringLiteral("first\nsecond") << QStringLiteral("first\nsecond");
    QTest::newRow("embedded NUL")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
        << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

// A book written by another program holds text that cannot be typed into the form. The
// form shows it, and moving through the books, which stores the form each time, leaves
// it exactly as it was.
void TestBadInput::storedTextSurvivesMoves()
{
    QFETCH(QString, line);
    QFETCH(QString, description);
    ScratchDir dir;
    Fixture::createCatalogue();
    QMap<QString, QString> stored;
    for (const QString &column : Fixture::bookColumns())
        stored.insert(column, column == QLatin1String("opis") ? description : line);
    Fixture::addBook(stored, 1);
    Fixture::addBook(decoyFields(), 2);
    const QStringList values = storedValues(1);

    QStringList shown = values;
    shown[7] = asShown(description);

    BoxRecorder boxes;
    Quillmere w;
    QCOMPARE(shownValues(w), shown);

    for (const char *button : {"pushButton_NEXT", "pushButton_PREV", "pushButton_LAST",
                               "pushButton_FIRST", "pushButton_SAVE"})
        click(w, button);

    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(w.currentRecordId(), 1);
    QVERIFY(storedValues(1) == values);
    QVERIFY(shownValues(w) == shown);
    QCOMPARE(storedValues(2), fieldValues("decoy"));

    // An edit elsewhere in the book stores that edit and keeps the rest.
    lineEdit(w, "lineEdit_ISBN")->setText(QStringLiteral("83-01"));
    click(w, "pushButton_SAVE");
    QStringList expected = values;
    expected[17] = QStringLiteral("83-01");
    QVERIFY(storedValues(1) == expected);
}

void TestBadInput::longCellSurvivesItsEditor_data()
{
    QTest::addColumn<int>("selector");
    for (int t = 0; t < 3; ++t)
        QTest::newRow(DetailTables[t].table) << t;
}

// A detail cell longer than a line edit holds by default: opening its editor and leaving
// it again, or adding to its end, keeps the whole text, and the Save stores it.
void TestBadInput::longCellSurvivesItsEditor()
{
    QFETCH(int, selector);
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("Long cells"), 1);
    const QString longText = QString(40000, QLatin1Char('c')) + QStringLiteral(u"📚 end");
    const QStringList texts(QVector<QString>(DetailTables[selector].textColumns.size(), longText).toList());
    if (selector == 0)
        Fixture::addAuthor(1, texts);
    else if (selector == 1)
        Fixture::addEdition(1, texts);
    else
        Fixture::addBorrow(1, texts);

    BoxRecorder boxes;
    Quillmere w;
    w.show();
    QTableWidget *widget = table(w, QString::fromLatin1(DetailTables[selector].widget));
    // The table's page to the front, as the user must before editing it.
    auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(widget->parentWidget());
    QCOMPARE(widget->item(0, 2)->text(), longText);

    // The first cell: its editor opened and closed with Return.
    const QModelIndex first = widget->model()->index(0, 2);
    widget->setCurrentIndex(first);
    widget->edit(first);
    auto *editor = qobject_cast<QLineEdit *>(widget->indexWidget(first));
    QVERIFY(editor);
    QCOMPARE(editor->text(), longText);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!widget->indexWidget(first));
    // The second cell: text added at its end.
    const QModelIndex second = widget->model()->index(0, 3);
    widget->setCurrentIndex(second);
    widget->edit(second);
    editor = qobject_cast<QLineEdit *>(widget->indexWidget(second));
    QVERIFY(editor);
    editor->end(false);
    editor->insert(QStringLiteral(" more"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!widget->indexWidget(second));
    QCOMPARE(widget->item(0, 2)->text(), longText);
    QCOMPARE(widget->item(0, 3)->text(), longText + QStringLiteral(" more"));

    click(w, "pushButton");
    QCOMPARE(boxes.titles(), QStringList());
    QStringList expected = texts;
    expected[1] = longText + QStringLiteral(" more");
    QVERIFY(storedRows(QStringLiteral("SELECT %1 FROM %2")
                           .arg(DetailTables[selector].textColumns.join(", "), QString::fromLatin1(DetailTables[selector].table)))
                .value(0)
            == expected);
}

// SQLite's LIKE sees a text only up to an embedded NUL. A book whose title holds one is
// found by what comes before the NUL; what comes after it cannot be searched, and a phrase
// with a NUL in it is cut there. The book itself is stored and shown whole
// (typedTextKeptEverywhere).
void TestBadInput::nulCutsWhatSearchSees()
{
    ScratchDir dir;
    Fixture::createCatalogue();
    Fixture::addBook(QStringLiteral("before") + QChar(0) + QStringLiteral("after"), 1);
    Fixture::addBook(QStringLiteral("before it"), 2);
    Fixture::addBook(QStringLiteral("after all"), 3);
    BoxRecorder boxes;
    Quillmere w;
    w.show();
    Wyszukaj *dialog = openDialog<Wyszukaj>(w, "actionWyszukaj");
    QVERIFY(dialog);

    QVERIFY(search(dialog, QStringLiteral("before"), 0));
    QCOMPARE(dialog->resultIdList(), (QStringList{"1", "2"}));
    QCOMPARE(resultRows(dialog)[0][0], QStringLiteral("before") + QChar(0) + QStringLiteral("after"));
    QVERIFY(search(dialog, QStringLiteral("after"), 0));
    QCOMPARE(dialog->resultIdList(), QStringList{"3"});
    // The pattern loses its closing wildcard with the rest: "%before" matches only texts
    // whose visible part ends there.
    QVERIFY(search(dialog, QStringLiteral("before") + QChar(0) + QStringLiteral("zzz"), 0));
    QCOMPARE(dialog->resultIdList(), QStringList{"1"});
    QCOMPARE(boxes.titles(), QStringList());
    QCOMPARE(bookCount(), 3);
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
