#include "listview.h"
#include "testsupport.h"

#include "forms/mainwindow/quillmere.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

// The authors, editions and loans of a book as rows of the three tables of the main
// window: New, Save and Delete of each table, and how the rows are loaded.

namespace {

// What the tests know of each detail table, by selector.
using TableNames = DetailTableNames;
const TableNames (&Tables)[3] = DetailTables;

enum ButtonKind { NewButton, SaveButton, DeleteButton };

using Rows = QList<QStringList>;

// Two books; each has three rows in every detail table, the other one row, stored
// between Alpha's first and second rows so that ids of one book are not contiguous.
struct Catalogue
{
    int alpha = 0;
    int beta = 0;
    QList<int> alphaRows[3];
    int betaRow[3] = {};
};

int addDetail(int table, int bookId, const QStringList &texts)
{
    switch (table) {
    case 0:
        return Fixture::addAuthor(bookId, texts);
    case 1:
        return Fixture::addEdition(bookId, texts);
    default:
        return Fixture::addBorrow(bookId, texts);
    }
}

// Distinct texts for each cell: "A0 imie_nazw", "A0 narod", ...
QStringList textsFor(int table, const QString &label)
{
    QStringList texts;
    for (const QString &column : Tables[table].textColumns)
        texts << label + QLatin1Char(' ') + column;
    return texts;
}

// Fixture::createCatalogue installs and then removes a box recorder of its own, which
// would silence a recorder made before it: each test makes its recorder afterwards.
Catalogue seedCatalogue()
{
    Fixture::createCatalogue();
    Catalogue c;
    c.alpha = Fixture::addBook(QStringLiteral("Alpha"));
    c.beta = Fixture::addBook(QStringLiteral("Beta"));
    for (int table = 0; table < 3; ++table) {
        c.alphaRows[table] << addDetail(table, c.alpha, textsFor(table, QStringLiteral("A0")));
        c.betaRow[table] = addDetail(table, c.beta, textsFor(table, QStringLiteral("B0")));
        c.alphaRows[table] << addDetail(table, c.alpha, textsFor(table, QStringLiteral("A1")));
        c.alphaRows[table] << addDetail(table, c.alpha, textsFor(table, QStringLiteral("A2")));
    }
    return c;
}

// Stored rows as text, in id order: id, id_m, then the text columns.
Rows stored(int table, const QString &where = QString(), const QVariantList &values = {})
{
    QString sql = QStringLiteral("SELECT id, id_m, %1 FROM %2")
                      .arg(Tables[table].textColumns.join(QLatin1String(", ")),
                           QLatin1String(Tables[table].table));
    if (!where.isEmpty())
        sql += QLatin1String(" WHERE ") + where;
    sql += QLatin1String(" ORDER BY id");
    Rows result;
    for (const QVariantList &row : Fixture::rows(sql, values)) {
        QStringList texts;
        for (const QVariant &value : row)
            texts << (value.isNull() ? QStringLiteral("<NULL>") : value.toString());
        result << texts;
    }
    return result;
}

Rows storedForBook(int table, int bookId)
{
    return stored(table, QStringLiteral("id_m = ?"), {bookId});
}

// The texts shown by a table widget; a cell without an item reads "<none>".
Rows shown(const QTableWidget *widget)
{
    Rows result;
    for (int row = 0; row < widget->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < widget->columnCount(); ++column) {
            const QTableWidgetItem *item = widget->item(row, column);
            texts << (item ? item->text() : QStringLiteral("<none>"));
        }
        result << texts;
    }
    return result;
}

// Brings the tab page that holds the widget to the front, as the user must before
// clicking or typing in it.
void bringToFront(QWidget *widget)
{
    // A tab page sits in the tab widget's stack, so its grandparent is the tab widget.
    for (QWidget *page = widget; page->parentWidget(); page = page->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
}

// Edits one cell as the user does: opens its editor, clears it, types the text (QTest
// types only Latin-1 keys, so other text goes in as an input method would put it) and
// presses Return.
void typeIntoCell(QTableWidget *widget, int row, int column, const QString &text)
{
    bringToFront(widget);
    const QModelIndex index = widget->model()->index(row, column);
    widget->scrollTo(index);
    widget->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(widget->indexWidget(index));
    QVERIFY2(editor, "no line editor opened on the cell");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    bool typeable = true;
    for (QChar c : text)
        typeable = typeable && c.unicode() >= 32 && c.unicode() < 127;
    if (typeable)
        QTest::keyClicks(editor, text);
    else
        editor->insert(text);
    QCOMPARE(editor->text(), text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the editor's text once the key has been handled.
    QTRY_VERIFY(widget->item(row, column) && widget->item(row, column)->text() == text);
    QTRY_VERIFY(!widget->indexWidget(index));
}

void clickRow(QTableWidget *widget, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    bringToFront(widget);
    const QModelIndex index = widget->model()->index(row, 2);
    widget->scrollTo(index);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, modifiers,
                      widget->visualRect(index).center());
}

void press(Quillmere &window, const QString &buttonName)
{
    auto *button = window.findChild<QPushButton *>(buttonName);
    QVERIFY2(button, qPrintable(buttonName));
    bringToFront(button);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

QTableWidget *tableWidget(Quillmere &window, int table)
{
    return window.findChild<QTableWidget *>(QLatin1String(Tables[table].widget));
}

// One row per table: its selector and names.
void addTableRows()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("tableName");
    QTest::addColumn<QString>("widgetName");
    QTest::addColumn<QString>("newButton");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QString>("deleteButton");
    for (int table = 0; table < 3; ++table) {
        const TableNames &t = Tables[table];
        QTest::newRow(t.table) << table << t.table << t.widget << t.newButton << t.saveButton
                               << t.deleteButton;
    }
}

// One row per button of the three tables: the button, the table it belongs to, its kind.
void addButtonRows()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("buttonTable");
    QTest::addColumn<int>("kind");
    for (int table = 0; table < 3; ++table) {
        const TableNames &t = Tables[table];
        const QString name = QLatin1String(t.table);
        QTest::newRow(qPrintable(name + " New")) << t.newButton << table << int(NewButton);
        QTest::newRow(qPrintable(name + " Save")) << t.saveButton << table << int(SaveButton);
        QTest::newRow(qPrintable(name + " Delete"))
            << t.deleteButton << table << int(DeleteButton);
    }
}

} // namespace

class TestDetailRows : public QObject
{
    Q_OBJECT

private slots:
    void loadsRowsOfCurrentBook_data();
    void loadsRowsOfCurrentBook();
    void buttonWritesAllTablesAndReloads_data();
    void buttonWritesAllTablesAndReloads();
    void deleteTakesFirstSelectedRow_data();
    void deleteTakesFirstSelectedRow();
    void cellTextsStoredExactly_data();
    void cellTextsStoredExactly();
    void idCellsDoNotRedirectRows_data();
    void idCellsDoNotRedirectRows();
    void failingTableIsReported_data();
    void failingTableIsReported();
    void failingRowDoesNotStopTheOthers_data();
    void failingRowDoesNotStopTheOthers();
    void newRecordMode_data();
    void newRecordMode();
    void newAfterLastBookDeleted_data();
    void newAfterLastBookDeleted();
    void closedCatalogueWritesNothing_data();
    void closedCatalogueWritesNothing();
};

void TestDetailRows::loadsRowsOfCurrentBook_data()
{
    addTableRows();
}

// Widget column j shows column j of the stored row, rows in id order, and moving to
// another book replaces the rows; a book without rows shows none.
void TestDetailRows::loadsRowsOfCurrentBook()
{
    QFETCH(int, selector);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();
    const int empty = Fixture::addBook(QStringLiteral("Gamma"));
    // A stored NULL shows as an empty cell.
    Fixture::exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE id = ?")
                      .arg(QLatin1String(Tables[selector].table), Tables[selector].textColumns.last()),
                  {c.alphaRows[selector][2]});

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QTableWidget *widget = tableWidget(window, selector);
    QVERIFY(widget);
    QCOMPARE(window.currentRecordId(), c.alpha);

    Rows expected;
    for (int i = 0; i < 3; ++i) {
        QStringList texts = textsFor(selector, QStringLiteral("A%1").arg(i));
        if (i == 2)
            texts.last() = QString();
        expected << (QStringList{QString::number(c.alphaRows[selector][i]), QString::number(c.alpha)}
                     + texts);
    }
    QCOMPARE(shown(widget), expected);

    // Written back, only the cell typed into is written: the NULL beside it, which the user
    // did not touch, stays NULL.
    QFETCH(QString, saveButton);
    typeIntoCell(widget, 2, 2, expected[2][2] + QStringLiteral(" more"));
    if (QTest::currentTestFailed())
        return;
    expected[2][2] += QStringLiteral(" more");
    press(window, saveButton);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT typeof(%1) || ':' || %1 FROM %2 WHERE id = ?")
                                .arg(Tables[selector].textColumns.last(),
                                     QLatin1String(Tables[selector].table)),
                            {c.alphaRows[selector][2]})
                 .toString(),
             QString());
    QCOMPARE(shown(widget), expected);

    press(window, QStringLiteral("pushButton_NEXT"));
    QCOMPARE(window.currentRecordId(), c.beta);
    const Rows betaRows{QStringList{QString::number(c.betaRow[selector]), QString::number(c.beta)}
                        + textsFor(selector, QStringLiteral("B0"))};
    QCOMPARE(shown(widget), betaRows);

    press(window, QStringLiteral("pushButton_NEXT"));
    QCOMPARE(window.currentRecordId(), empty);
    QCOMPARE(widget->rowCount(), 0);
    QCOMPARE(widget->columnCount(), Tables[selector].textColumns.size() + 2);
    QCOMPARE(boxes.titles(), QStringList());
}

void TestDetailRows::buttonWritesAllTablesAndReloads_data()
{
    addButtonRows();
}

// Whichever of the nine buttons is pressed, the edits typed into all three tables are
// stored, the book's own fields typed before it too, and the form is reloaded.
void TestDetailRows::buttonWritesAllTablesAndReloads()
{
    QFETCH(QString, button);
    QFETCH(int, buttonTable);
    QFETCH(int, kind);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();
    Rows before[3];
    for (int table = 0; table < 3; ++table)
        before[table] = stored(table);

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"));
    QCOMPARE(title->text(), QStringLiteral("Alpha"));
    QTest::keyClicks(title, QStringLiteral(" unsaved"));
    const QString typedTitle = title->text();

    // Row 0 of each table gets an edit in its first and last text cells.
    for (int table = 0; table < 3; ++table) {
        QTableWidget *widget = tableWidget(window, table);
        typeIntoCell(widget, 0, 2, QStringLiteral("edited first %1").arg(table));
        if (QTest::currentTestFailed())
            return;
        typeIntoCell(widget, 0, widget->columnCount() - 1, QStringLiteral("edited last %1").arg(table));
        if (QTest::currentTestFailed())
            return;
    }
    QTableWidget *own = tableWidget(window, buttonTable);
    if (kind == DeleteButton)
        own->selectionModel()->select(own->model()->index(1, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    press(window, button);
    QCOMPARE(boxes.titles(), QStringList());

    for (int table = 0; table < 3; ++table) {
        Rows expected = before[table];
        QStringList &edited = expected[0]; // A0 is the first stored row
        edited[2] = QStringLiteral("edited first %1").arg(table);
        edited.last() = QStringLiteral("edited last %1").arg(table);
        const Rows now = stored(table);
        if (table == buttonTable && kind == NewButton) {
            QCOMPARE(now.size(), expected.size() + 1);
            // The blank row: a new id, the current book, one space in every text cell.
            const QStringList added = now.last();
            QVERIFY(added[0].toInt() > before[table].last()[0].toInt());
            QStringList blank{added[0], QString::number(c.alpha)};
            for (int i = 0; i < Tables[table].textColumns.size(); ++i)
                blank << QStringLiteral(" ");
            QCOMPARE(added, blank);
            expected << blank;
        }
        if (table == buttonTable && kind == DeleteButton)
            expected.removeAt(2); // A1, the selected row (B0 stands between A0 and A1)
        QCOMPARE(stored(table), expected);

        // The reloaded widget shows the stored rows of Alpha.
        Rows alphaRows;
        for (const QStringList &row : expected) {
            if (row[1] == QString::number(c.alpha))
                alphaRows << row;
        }
        QCOMPARE(shown(tableWidget(window, table)), alphaRows);
    }

    QCOMPARE(title->text(), typedTitle);
    QCOMPARE(Fixture::book(c.alpha).value(QStringLiteral("tytul")), typedTitle);
    QCOMPARE(window.currentRecordId(), c.alpha);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 2);
}

void TestDetailRows::deleteTakesFirstSelectedRow_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("deleteButton");
    QTest::addColumn<int>("selection");
    QTest::addColumn<int>("deletedRow"); // widget row of Alpha, -1 for none
    enum { None, ClickOne, ModelTwo, ClickBottomUp };
    for (int table = 0; table < 3; ++table) {
        const TableNames &t = Tables[table];
        const QString name = QLatin1String(t.table);
        QTest::newRow(qPrintable(name + " nothing selected")) << table << t.deleteButton << int(None) << -1;
        QTest::newRow(qPrintable(name + " one row clicked")) << table << t.deleteButton << int(ClickOne) << 1;
        QTest::newRow(qPrintable(name + " rows 1 and 2 selected"))
            << table << t.deleteButton << int(ModelTwo) << 1;
        // The first selected row is the one selected first, not the top one.
        QTest::newRow(qPrintable(name + " row 2 clicked, then row 1 ctrl-clicked"))
            << table << t.deleteButton << int(ClickBottomUp) << 2;
    }
}

// One press deletes at most one row, the first selected one, and still writes back the
// edits of the rows shown.
void TestDetailRows::deleteTakesFirstSelectedRow()
{
    QFETCH(int, selector);
    QFETCH(QString, deleteButton);
    QFETCH(int, selection);
    QFETCH(int, deletedRow);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QTableWidget *widget = tableWidget(window, selector);
    typeIntoCell(widget, 0, 2, QStringLiteral("kept edit"));
    if (QTest::currentTestFailed())
        return;
    QItemSelectionModel *model = widget->selectionModel();
    switch (selection) {
    case 0:
        break;
    case 1:
        clickRow(widget, 1);
        break;
    case 2:
        model->select(widget->model()->index(1, 0),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        model->select(widget->model()->index(2, 0),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        break;
    case 3:
        clickRow(widget, 2);
        clickRow(widget, 1, Qt::ControlModifier);
        break;
    }
    QCOMPARE(widget->selectedItems().isEmpty(), selection == 0);
    if (selection > 0)
        QCOMPARE(model->selectedRows().size(), 2 - (selection == 1));

    press(window, deleteButton);
    QCOMPARE(boxes.titles(), QStringList());

    QList<int> remaining = c.alphaRows[selector];
    if (deletedRow >= 0)
        remaining.removeAt(deletedRow);
    QList<int> ids;
    for (const QStringList &row : storedForBook(selector, c.alpha))
        ids << row[0].toInt();
    QCOMPARE(ids, remaining);
    QCOMPARE(storedForBook(selector, c.alpha).first()[2], QStringLiteral("kept edit"));
    QCOMPARE(storedForBook(selector, c.beta).size(), 1);
    QCOMPARE(widget->rowCount(), remaining.size());
    QCOMPARE(widget->item(0, 2)->text(), QStringLiteral("kept edit"));
    for (int table = 0; table < 3; ++table) {
        if (table != selector)
            QCOMPARE(stored(table).size(), 4);
    }
}

void TestDetailRows::cellTextsStoredExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien's 'quoted'");
    QTest::newRow("double quotes") << QStringLiteral("the \"first\" \"\" edition");
    QTest::newRow("statement-like") << QStringLiteral("x'); DELETE FROM qmra; --");
    QTest::newRow("markup") << QStringLiteral("<b>bold</b> &amp; <i>more</i>");
    QTest::newRow("spaces kept") << QStringLiteral("  two before, one after ");
    QTest::newRow("question mark and colon") << QStringLiteral("? :name ?");
    QTest::newRow("Polish") << QStringLiteral(u"Zażółć gęślą jaźń ŻÓŁW");
    QTest::newRow("Cyrillic, Greek, Hebrew, CJK")
        << QStringLiteral(u"Толстой Ὅμηρος שלום 村上春樹");
    QTest::newRow("emoji") << QStringLiteral(u"📚 ✔");
}

// Every text cell of all three tables takes the text and gives back exactly that; an
// emptied cell stores an empty string, not NULL.
void TestDetailRows::cellTextsStoredExactly()
{
    QFETCH(QString, text);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    for (int table = 0; table < 3; ++table) {
        QTableWidget *widget = tableWidget(window, table);
        for (int column = 2; column < widget->columnCount(); ++column) {
            typeIntoCell(widget, 0, column, text);
            if (QTest::currentTestFailed())
                return;
        }
    }
    press(window, QStringLiteral("pushButton"));
    QCOMPARE(boxes.titles(), QStringList());

    for (int table = 0; table < 3; ++table) {
        const TableNames &t = Tables[table];
        QStringList expected{QString::number(c.alphaRows[table][0]), QString::number(c.alpha)};
        for (int i = 0; i < t.textColumns.size(); ++i)
            expected << text;
        QCOMPARE(stored(table, QStringLiteral("id = ?"), {c.alphaRows[table][0]}).value(0), expected);
        for (const QString &column : t.textColumns) {
            QCOMPARE(Fixture::value(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE id = ?")
                                        .arg(column, QLatin1String(t.table)),
                                    {c.alphaRows[table][0]})
                         .toString(),
                     QStringLiteral("text"));
        }
        // The rows around it keep what they held.
        QCOMPARE(stored(table, QStringLiteral("id = ?"), {c.alphaRows[table][1]}).value(0).mid(2),
                 textsFor(table, QStringLiteral("A1")));
        QCOMPARE(shown(tableWidget(window, table)).value(0), expected);
    }
}

void TestDetailRows::idCellsDoNotRedirectRows_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<int>("idTarget"); // 0 Beta's row id, 1 an unknown id, 2 not a number, 3 empty
    QTest::addColumn<bool>("editText");
    const char *const targets[] = {"another book's row id", "unknown id", "not a number", "emptied"};
    for (int table = 0; table < 3; ++table) {
        const QString name = QLatin1String(Tables[table].table);
        QTest::newRow(qPrintable(name + ", id cell only: " + targets[0])) << table << 0 << false;
        for (int target = 0; target < 4; ++target)
            QTest::newRow(qPrintable(name + ", id and text cells: " + targets[target]))
                << table << target << true;
    }
}

// The "ID" and "IDM" cells can be edited but never decide which row is written: the row
// goes back to the stored row it was loaded from, and the reload shows the stored ids.
void TestDetailRows::idCellsDoNotRedirectRows()
{
    QFETCH(int, selector);
    QFETCH(int, idTarget);
    QFETCH(bool, editText);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();
    const Rows before = stored(selector);

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QTableWidget *widget = tableWidget(window, selector);
    const QString idText[] = {QString::number(c.betaRow[selector]), QStringLiteral("999"),
                              QStringLiteral("abc"), QString()};
    typeIntoCell(widget, 0, 0, idText[idTarget]);
    if (QTest::currentTestFailed())
        return;
    typeIntoCell(widget, 0, 1, QString::number(c.beta));
    if (QTest::currentTestFailed())
        return;
    if (editText) {
        typeIntoCell(widget, 0, 2, QStringLiteral("typed"));
        if (QTest::currentTestFailed())
            return;
    }
    press(window, QLatin1String(Tables[selector].saveButton));
    QCOMPARE(boxes.titles(), QStringList());

    Rows expected = before;
    if (editText)
        expected[0][2] = QStringLiteral("typed");
    QCOMPARE(stored(selector), expected);
    QCOMPARE(widget->item(0, 0)->text(), QString::number(c.alphaRows[selector][0]));
    QCOMPARE(widget->item(0, 1)->text(), QString::number(c.alpha));
    QCOMPARE(widget->rowCount(), 3);
}

void TestDetailRows::failingTableIsReported_data()
{
    QTest::addColumn<int>("selector");
    QTest::addColumn<bool>("pressNew");
    for (int table = 0; table < 3; ++table) {
        const QString name = QLatin1String(Tables[table].table);
        QTest::newRow(qPrintable(name + " missing, Save")) << table << false;
        QTest::newRow(qPrintable(name + " missing, New")) << table << true;
    }
}

// A table that went missing after the book was loaded: the update of the row typed into is
// reported with the database's text, the other tables are still written, and the button
// stops there, the form keeping every edit.
void TestDetailRows::failingTableIsReported()
{
    QFETCH(int, selector);
    QFETCH(bool, pressNew);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    for (int table = 0; table < 3; ++table) {
        typeIntoCell(tableWidget(window, table), 2, 3, QStringLiteral("edit %1").arg(table));
        if (QTest::currentTestFailed())
            return;
    }
    const QString name = QLatin1String(Tables[selector].table);
    Fixture::exec(QLatin1String("DROP TABLE ") + name);

    press(window, QLatin1String(pressNew ? Tables[selector].newButton : Tables[selector].saveButton));

    const QString missing = QStringLiteral("no such table: %1\nUnable to execute statement").arg(name);
    // Each box as "title | text".
    const QStringList expectedBoxes{QStringLiteral("Fail %1 update | %2").arg(name, missing)};
    QStringList seen;
    for (const RecordedBox &box : boxes.boxes) {
        seen << box.title + QLatin1String(" | ") + box.text;
        QCOMPARE(box.parent, &window);
    }
    QCOMPARE(seen, expectedBoxes);

    for (int table = 0; table < 3; ++table) {
        if (table == selector)
            continue;
        const Rows rows = storedForBook(table, c.alpha);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[2][3], QStringLiteral("edit %1").arg(table));
        QCOMPARE(tableWidget(window, table)->item(2, 3)->text(), QStringLiteral("edit %1").arg(table));
    }
    // The failing table's widget still shows the edit.
    QCOMPARE(tableWidget(window, selector)->item(2, 3)->text(), QStringLiteral("edit %1").arg(selector));
}

void TestDetailRows::failingRowDoesNotStopTheOthers_data()
{
    addTableRows();
}

// One refused row update gives one box; the rows after it are still written.
void TestDetailRows::failingRowDoesNotStopTheOthers()
{
    QFETCH(int, selector);
    QFETCH(QString, tableName);
    QFETCH(QString, saveButton);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();
    Fixture::exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN old.id = %2 "
                                 "BEGIN SELECT RAISE(ABORT, 'row is locked'); END")
                      .arg(tableName)
                      .arg(c.alphaRows[selector][1]));

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QTableWidget *widget = tableWidget(window, selector);
    for (int row = 0; row < 3; ++row) {
        typeIntoCell(widget, row, 2, QStringLiteral("new %1").arg(row));
        if (QTest::currentTestFailed())
            return;
    }
    press(window, saveButton);

    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes[0].title, QStringLiteral("Fail %1 update").arg(tableName));
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("row is locked\nUnable to fetch row"));
    QCOMPARE(boxes.boxes[0].parent, &window);
    const Rows rows = storedForBook(selector, c.alpha);
    QCOMPARE(rows[0][2], QStringLiteral("new 0"));
    QCOMPARE(rows[1][2], QStringLiteral("A1 ") + Tables[selector].textColumns[0]);
    QCOMPARE(rows[2][2], QStringLiteral("new 2"));
    // The button stops there: the form keeps the edit that was refused.
    QCOMPARE(widget->item(1, 2)->text(), QStringLiteral("new 1"));
}

void TestDetailRows::newRecordMode_data()
{
    addButtonRows();
}

// In new-record mode a button first stores the entry as a new book, as Save does, and
// then works on that book: a New row goes to it, nothing else is written or deleted, and
// the mode ends.
void TestDetailRows::newRecordMode()
{
    QFETCH(QString, button);
    QFETCH(int, buttonTable);
    QFETCH(int, kind);
    ScratchDir dir;
    const Catalogue c = seedCatalogue();
    Rows before[3];
    for (int table = 0; table < 3; ++table)
        before[table] = stored(table);

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    press(window, QStringLiteral("pushButton_NEW"));
    QVERIFY(window.isNewRecordMode());
    auto *title = window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"));
    QCOMPARE(title->text(), QString());
    QTest::keyClicks(title, QStringLiteral("Gamma"));

    // No row of the book shown before stays behind.
    for (int table = 0; table < 3; ++table)
        QCOMPARE(tableWidget(window, table)->rowCount(), 0);
    QTableWidget *own = tableWidget(window, buttonTable);
    if (kind == DeleteButton)
        clickRow(own, 0);

    press(window, button);
    QCOMPARE(boxes.titles(), QStringList());

    const int gamma = c.beta + 1;
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 3);
    QCOMPARE(Fixture::book(gamma)["tytul"], QStringLiteral("Gamma"));
    for (int table = 0; table < 3; ++table) {
        Rows expected = before[table];
        if (table == buttonTable && kind == NewButton) {
            const Rows now = stored(table);
            QCOMPARE(now.size(), expected.size() + 1);
            QCOMPARE(now.last()[1], QString::number(gamma));
            expected << now.last();
        }
        QCOMPARE(stored(table), expected);
        QCOMPARE(shown(tableWidget(window, table)), storedForBook(table, gamma));
    }
    QCOMPARE(title->text(), QStringLiteral("Gamma"));
    QVERIFY(!window.isNewRecordMode());
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("pushButton_NEW"))->isEnabled());
    QCOMPARE(window.currentRecordId(), gamma);
}

void TestDetailRows::newAfterLastBookDeleted_data()
{
    addTableRows();
}

// Another program deleted the book shown (and its rows): a New row is never tied to a
// book that is gone. The table's New box says so, nothing is written, the form keeps the
// book as it was shown, and the list and the count show what the catalogue holds now.
// After the window's own Delete of the last book, a New row goes with a new entry instead.
void TestDetailRows::newAfterLastBookDeleted()
{
    QFETCH(int, selector);
    QFETCH(QString, newButton);
    ScratchDir dir;
    Fixture::createCatalogue();
    const int book = Fixture::addBook(QStringLiteral("Only"), 5);
    addDetail(selector, book, textsFor(selector, QStringLiteral("gone")));

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    const Rows shownBefore = shown(tableWidget(window, selector));
    Fixture::exec(QStringLiteral("DELETE FROM qmrmain"));
    Fixture::exec(QStringLiteral("DELETE FROM %1").arg(DetailTables[selector].table));

    press(window, newButton);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Fail new rec %1").arg(DetailTables[selector].table)});
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("Book 5 is not in the catalogue."));
    QCOMPARE(stored(selector), Rows());
    QCOMPARE(window.currentRecordId(), book);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lineEdit_Tytul"))->text(),
             QStringLiteral("Only"));
    QCOMPARE(shown(tableWidget(window, selector)), shownBefore);
    QCOMPARE(window.findChild<QLineEdit *>(QStringLiteral("lineEdit_RecCount"))->text(),
             QStringLiteral("0"));
    QCOMPARE(ListView::rowCount(window.findChild<QTableView *>(QStringLiteral("tableWidget_BooksList"))), 0);

    // The window's own Delete of the last book opens a new entry; New stores it as a book.
    boxes.clear();
    const int other = Fixture::addBook(QStringLiteral("Other"));
    press(window, QStringLiteral("pushButton_FIRST"));
    QCOMPARE(window.currentRecordId(), other);
    press(window, QStringLiteral("pushButton_DEL"));
    QVERIFY(window.isNewRecordMode());
    QCOMPARE(tableWidget(window, selector)->rowCount(), 0);
    press(window, newButton);
    QCOMPARE(boxes.titles(), QStringList());
    QVERIFY(!window.isNewRecordMode());
    const int entry = window.currentRecordId();
    QVERIFY(entry > other);
    QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM qmrmain")).toInt(), 1);
    QCOMPARE(storedForBook(selector, entry).size(), 1);
    QCOMPARE(tableWidget(window, selector)->rowCount(), 1);
}

void TestDetailRows::closedCatalogueWritesNothing_data()
{
    addButtonRows();
}

// When the catalogue cannot be opened the buttons write nothing: storing the edit says it
// failed, the button stops there, and the edits stay on screen.
void TestDetailRows::closedCatalogueWritesNothing()
{
    QFETCH(QString, button);
    QFETCH(int, buttonTable);
    QFETCH(int, kind);
    ScratchDir dir;
    seedCatalogue();

    BoxRecorder boxes;
    Quillmere window;
    window.show();
    QTableWidget *widget = tableWidget(window, buttonTable);
    typeIntoCell(widget, 0, 2, QStringLiteral("typed"));
    if (QTest::currentTestFailed())
        return;
    if (kind == DeleteButton)
        clickRow(widget, 0);

    QFile original(QStringLiteral("qmrmain.db"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    QVERIFY(QDir().rename(QStringLiteral("qmrmain.db"), QStringLiteral("moved.db")));
    QVERIFY(QDir().mkdir(QStringLiteral("qmrmain.db")));

    press(window, button);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("Fail REC qmrmain SAVE")});
    QCOMPARE(boxes.boxes[0].text, QStringLiteral("unable to open database file\nError opening database"));
    QFile moved(QStringLiteral("moved.db"));
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QVERIFY(moved.readAll() == bytes);
    QCOMPARE(widget->rowCount(), 3);
    QCOMPARE(widget->item(0, 2)->text(), QStringLiteral("typed"));
}

QTEST_MAIN(TestDetailRows)
#include "tst_detailrows.moc"
