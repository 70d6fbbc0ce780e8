// Randomized model check of the main window.
//
// A fixed seed drives a few thousand random user actions on a real Quillmere window: typing
// into the book fields and the detail cells, New, Save, Delete, first/previous/next/last, the
// New, Save and Delete buttons of the three detail tables (with no row, one row or several
// rows selected), clicks and arrow keys in the books list, searches through the real search
// dialog with clicks on its results, closing and starting the program again, and now and
// then a write by another program to the catalogue file, between two actions or during a
// Save or a detail New, while the window waits for the write lock. Beside the window runs a plain in-memory model of what the catalogue
// file must hold (the books with their eighteen fields, the detail rows, the next
// autoincrement ids) and of what the form must show (the eighteen fields, the three detail
// tables, the position display, the books list and its selection, the current id, new-record
// mode and the New button). At start and after every action the file (read through a
// connection of its own) and the window are compared with the model; no failure box may show
// but the ones the model expects (a detail New for a book that is not stored).
//
// The actions are split into episodes (500 actions by default), each starting from a fresh catalogue built
// from its own seed (the first episode starts without a catalogue file). On a divergence
// the test prints the seed and the shortest action list it could find that reproduces it:
// the recorded actions are replayed in subsets (delta debugging), each replay in a fresh
// scratch directory.
//
// Environment:
//   QUILLMERE_MODEL_ACTIONS  number of actions to run (default 2000)
//   QUILLMERE_MODEL_SEED     base seed (default 20260417); episode k uses seed + k
//   QUILLMERE_MODEL_EPISODE  actions per episode (default 500); longer episodes let the
//                            catalogue grow larger
//   QUILLMERE_MODEL_TRACE    when set, prints every action before it runs (to find the
//                            action in which a crash happens)
// A long run, for instance (about 4 ms an action; the watchdog must allow for the run):
//   QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=3600000
//   QUILLMERE_MODEL_ACTIONS=50000 QUILLMERE_MODEL_SEED=7 tests/tst_modelcheck

#include "recordformtest.h"
#include "testsupport.h"

#include "forms/common/rowfollower.h"
#include "forms/mainwindow/quillmere.h"
#include "core/books/bookstore.h"
#include "forms/common/questionbox.h"
#include "forms/search/wyszukaj.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <random>

namespace {

// ---------------------------------------------------------------------------------------
// Fixed facts of the catalogue and the form, written out here rather than taken from the
// program.

const QStringList BookColumns = {
    "tytul",       "tytul_oryg",    "gatunek",     "ilosc",       "rok_wyd",
    "wydawnictwo", "jezyk_wydania", "opis",        "WL_ImieNazw", "WL_Adres",
    "MZ_Nazwa",    "MZ_Adres",      "MZ_WWW",      "INFO_IloscStr", "INFO_Format",
    "INFO_Oprawa", "INFO_Ocena",    "ISBN"};
constexpr int FieldCount = 18;
constexpr int DescriptionField = 7;
constexpr int SearchableFields = 17; // every column but ISBN, in column order

using DetailInfo = DetailTableNames;
const DetailInfo (&Details)[3] = DetailTables;

int columnCount(int table)
{
    return 2 + Details[table].textColumns.size();
}

// ---------------------------------------------------------------------------------------
// Text helpers.

// A stored value: nullopt is NULL.
using Text = std::optional<QString>;

QString shownText(const Text &text)
{
    return text ? *text : QStringLiteral("");
}

// A value in quotes, with the characters that would break a line escaped; the rest is UTF-8.
QString quote(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString quote(const Text &text)
{
    return text ? quote(*text) : QStringLiteral("NULL");
}

QString rowText(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &cell : cells)
        quoted << quote(cell);
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

// SQL LIKE as SQLite does it without ESCAPE: "%" any run of characters, "_" any one
// character (a code point), with the case of every letter ignored (simple case folding).
bool likeMatches(const QString &value, const QString &pattern)
{
    const QVector<uint> s = value.toUcs4();
    const QVector<uint> p = pattern.toUcs4();
    auto fold = [](uint c) { return QChar::toCaseFolded(c); };
    int si = 0, pi = 0, star = -1, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '%') {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && (p[pi] == '_' || fold(p[pi]) == fold(s[si]))) {
            ++si;
            ++pi;
        } else if (star >= 0) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '%')
        ++pi;
    return pi == p.size();
}

// ---------------------------------------------------------------------------------------
// Random numbers: mt19937 is the same everywhere; the reductions are our own so that a seed
// means the same actions with every standard library.

struct Rng
{
    explicit Rng(quint32 seed) : engine(seed) {}
    int below(int n) { return n <= 1 ? 0 : int(engine() % quint32(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T &pick(const QList<T> &list) { return list.at(below(list.size())); }
    std::mt19937 engine;
};

const QStringList Fragments = {
    "O'Brien",      "d'Artagnan",   "\"Quoted\"",   "'single'",  "it's",       "100%",
    "%",            "_",            "a_b",          "50% off_",  "Zażółć gęślą jaźń",
    "ŁÓDŹ",         "żółw",         "Kraków",       "Świat",     "😀",         "📚 books",
    "👩‍💻",          " ",            "  ",           "\\",        "--",         "'; DROP TABLE qmrmain; --",
    "Tom",          "tom",          "TOM",          "Lem",       "Sapkowski",  "SF",
    "x",            "<b>bold</b>",  "a\"b'c",       "1984",      "0",          "12.50 zł",
    "ISBN 83-01",   "ąę",           "ĄĘ"};

QString randomWord(Rng &rng)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString word;
    const int length = 1 + rng.below(7);
    for (int i = 0; i < length; ++i)
        word += letters.at(rng.below(letters.size()));
    return word;
}

QString randomText(Rng &rng, bool multiline = false)
{
    const int roll = rng.below(100);
    if (roll < 8)
        return QString(QLatin1String(""));
    if (roll < 12)
        return QStringLiteral(" ");
    QString text;
    const int parts = 1 + rng.below(3);
    for (int i = 0; i < parts; ++i) {
        if (i > 0)
            text += rng.chance(70) ? QStringLiteral(" ") : QString();
        if (multiline && rng.chance(15))
            text += QLatin1Char('\n');
        text += rng.chance(55) ? rng.pick(Fragments) : randomWord(rng);
    }
    if (rng.chance(10))
        text = QLatin1Char(' ') + text;
    if (rng.chance(10))
        text += QLatin1Char(' ');
    return text;
}

// A piece of the value, cut between code points, sometimes with its basic Latin letters in
// the other case.
QString pieceOf(Rng &rng, const QString &value)
{
    const QVector<uint> points = value.toUcs4();
    if (points.isEmpty())
        return value;
    const int start = rng.below(points.size());
    const int length = 1 + rng.below(std::min<int>(points.size() - start, 6));
    QString piece = QString::fromUcs4(points.constData() + start, length);
    if (rng.chance(30)) {
        for (QChar &c : piece) {
            if (c.unicode() < 128 && c.isLetter())
                c = c.isUpper() ? c.toLower() : c.toUpper();
        }
    }
    return piece;
}

bool typeable(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// The model.

struct StoredDetail
{
    int bookId;
    QList<Text> texts;
};

struct WidgetRow
{
    std::optional<int> storedId; // the stored row this widget row was loaded from
    QList<Text> cells;           // nullopt: the cell holds no item
};

struct Model
{
    // The catalogue file.
    std::map<int, QList<Text>> books;
    std::map<int, StoredDetail> details[3];
    int bookSeq = 0;
    int detailSeq[3] = {0, 0, 0};

    // The form.
    QStringList fields = QStringList(QVector<QString>(FieldCount, QString(QLatin1String(""))).toList());
    QList<WidgetRow> rows[3];
    QString recNo = QStringLiteral("");
    QString recCount = QStringLiteral("");
    QList<QStringList> list;
    int listSelected = -1;
    int listCurrent = -1; // the list's current cell (its row), which the arrow keys move from
    int recAkt = 0;
    bool newMode = false;
    bool newEnabled = true;

    // The open search dialog.
    QList<QStringList> results;
    QStringList resultIds;

    // The failure boxes the last action must have shown, each as title and text.
    QStringList boxes;
    // The questions (their titles) the last action must have asked, and the answer the
    // user gives to each: 0 keeps the user's version, 1 takes the stored one or drops it.
    QStringList questions;
    int answer = 0;

    // The book as stored when it was loaded, and the form's fields and row texts then.
    QStringList loadedStored;
    QStringList loadedFields;
    QList<QStringList> loadedRows[3];
    // A row question was answered: the book is read again once its rows are stored.
    bool reloadAfterRows = false;
    // Writes of the book's fields and rows made by ways out, counted.
    int writes = 0;
    // The last way out stored an edit: the list was filled again, and its highlight goes
    // with the book shown, also the one the way out opens next.
    bool listFollows = false;

    QList<int> bookIds() const
    {
        QList<int> ids;
        for (const auto &entry : books)
            ids << entry.first;
        return ids;
    }

    void showRecPos()
    {
        const QList<int> ids = bookIds();
        const int index = ids.indexOf(recAkt);
        if (index >= 0)
            recNo = QString::number(index + 1);
        recCount = QString::number(ids.size());
    }

    // Loads the form from the file: the fields and the rows of the book recAkt.
    void readRec()
    {
        const auto book = books.find(recAkt);
        for (int i = 0; i < FieldCount; ++i)
            fields[i] = book == books.end() ? QStringLiteral("") : shownText(book->second.at(i));
        for (int t = 0; t < 3; ++t) {
            rows[t].clear();
            for (const auto &entry : details[t]) {
                if (entry.second.bookId != recAkt)
                    continue;
                WidgetRow row;
                row.storedId = entry.first;
                row.cells << Text(QString::number(entry.first)) << Text(QString::number(recAkt));
                for (const Text &text : entry.second.texts)
                    row.cells << Text(shownText(text));
                rows[t] << row;
            }
        }
        showRecPos();
    }

    // The list's row of the book shown: highlighted and current (none for an entry).
    void selectShown()
    {
        int row = -1;
        for (int i = 0; i < list.size() && !newMode; ++i) {
            if (list.at(i).at(0) == QString::number(recAkt))
                row = i;
        }
        listSelected = row;
        listCurrent = row;
    }

    // What every way out does first: the edit is stored by `store`; when that wrote
    // anything, the list is filled again with the book shown highlighted.
    template <typename Store> auto leave(Store store)
    {
        listFollows = false;
        const int before = writes;
        const auto result = store();
        if (writes != before) {
            listFollows = true;
            fillBooksList();
            selectShown();
        }
        return result;
    }

    // Opens a stored book. A book that is not stored opens nothing: the list and the count
    // are refreshed and the form, recAkt and the mode stay.
    bool load(int id)
    {
        if (!books.count(id)) {
            fillBooksList();
            showRecPos();
            return false;
        }
        recAkt = id;
        newMode = false;
        newEnabled = true;
        readRec();
        loadedStored = storedTexts(recAkt);
        remember();
        if (listFollows)
            selectShown();
        return true;
    }

    QStringList storedTexts(int id) const
    {
        QStringList texts;
        for (const Text &value : books.at(id))
            texts << shownText(value);
        return texts;
    }

    QList<QStringList> rowTexts(int t) const
    {
        QList<QStringList> texts;
        for (const WidgetRow &row : rows[t]) {
            QStringList cells;
            for (int column = 2; column < row.cells.size(); ++column)
                cells << shownText(row.cells.at(column));
            texts << cells;
        }
        return texts;
    }

    void remember()
    {
        loadedFields = fields;
        for (int t = 0; t < 3; ++t)
            loadedRows[t] = rowTexts(t);
    }

    bool rowsChanged() const
    {
        for (int t = 0; t < 3; ++t) {
            if (rowTexts(t) != loadedRows[t])
                return true;
        }
        return false;
    }

    // A catalogue with no book opens a new entry.
    bool readStartRec()
    {
        if (books.empty()) {
            startNewEntry();
            return false;
        }
        return load(books.begin()->first);
    }

    void startNewEntry()
    {
        newMode = true;
        for (QString &field : fields)
            field = QStringLiteral("");
        for (int t = 0; t < 3; ++t)
            rows[t].clear();
        newEnabled = false;
        if (listFollows)
            selectShown();
    }

    // The books list and the search results open a book through here, once what was
    // changed is stored. The id is a copy: storing refills the list it may come from.
    void setRecAkt(QString id)
    {
        storeEdit();
        bool ok = false;
        int bookId = id.toInt(&ok, 10);
        if (!ok)
            bookId = 0;
        if (!load(bookId))
            showRecPos();
    }

    void fillBooksList()
    {
        list.clear();
        for (const auto &entry : books)
            list << QStringList{QString::number(entry.first), shownText(entry.second.at(0)),
                                shownText(entry.second.at(2)), shownText(entry.second.at(4))};
        listSelected = -1;
        listCurrent = -1;
    }

    // The cells the user changed in rows loaded from the file are written, each only while
    // it is stored as loaded: a cell changed elsewhere too asks "Row changed elsewhere", a row
    // deleted elsewhere "Row deleted elsewhere" (kept: its texts become a new row of the
    // book). Other cells keep what another program stored. The book is stored (checked
    // before the rows).
    void saveDetailRows()
    {
        for (int t = 0; t < 3; ++t) {
            const QList<QStringList> texts = rowTexts(t);
            for (int r = 0; r < rows[t].size(); ++r) {
                const WidgetRow &row = rows[t][r];
                const QStringList loaded = loadedRows[t].value(r);
                if (!row.storedId || loaded == texts[r])
                    continue;
                QList<int> cells;
                for (int i = 0; i < texts[r].size(); ++i) {
                    if (texts[r][i] != loaded.value(i))
                        cells << i;
                }
                auto stored = details[t].find(*row.storedId);
                if (stored == details[t].end()) {
                    reloadAfterRows = true;
                    questions << QStringLiteral("Row deleted elsewhere");
                    if (answer == 0) {
                        StoredDetail added{recAkt, {}};
                        for (const QString &text : texts[r])
                            added.texts << Text(text);
                        details[t][++detailSeq[t]] = added;
                        ++writes;
                    }
                    continue;
                }
                // The cells changed elsewhere too, to something else, are the question; the
                // stored one taken is for them alone.
                QList<int> clashes;
                for (int i : cells) {
                    const QString now = shownText(stored->second.texts.at(i));
                    if (now != loaded.value(i) && now != texts[r][i])
                        clashes << i;
                }
                if (!clashes.isEmpty()) {
                    questions << QStringLiteral("Row changed elsewhere");
                    if (answer == 1) {
                        reloadAfterRows = true;
                        for (int i : clashes)
                            cells.removeAll(i);
                    }
                }
                for (int i : cells)
                    stored->second.texts[i] = Text(texts[r][i]);
                ++writes;
            }
        }
    }

    int lastId() const { return books.empty() ? 0 : books.rbegin()->first; }

    // The ids of the books whose searchable field matches %phrase%, in id order.
    QList<int> search(int field, const QString &phrase) const
    {
        QList<int> found;
        const QString pattern = QLatin1Char('%') + phrase + QLatin1Char('%');
        for (const auto &entry : books) {
            const Text &value = entry.second.at(field);
            if (value && likeMatches(*value, pattern))
                found << entry.first;
        }
        return found;
    }

    // --- user actions --------------------------------------------------------------

    void pressNew()
    {
        if (!newEnabled)
            return; // a disabled button takes no click
        // New is a way out of the book: what was changed is stored first.
        storeEdit();
        startNewEntry();
    }

    // Nothing typed since New: every field empty and no detail cell with text.
    bool entryBlank() const
    {
        for (const QString &field : fields) {
            if (!field.isEmpty())
                return false;
        }
        for (int t = 0; t < 3; ++t) {
            for (const WidgetRow &row : rows[t]) {
                for (const Text &cell : row.cells) {
                    if (cell && !cell->isEmpty())
                        return false;
                }
            }
        }
        return true;
    }

    // The form's fields as a new book, which recAkt then names.
    void insertFields()
    {
        QList<Text> values;
        for (const QString &field : fields)
            values << Text(field);
        recAkt = ++bookSeq;
        books[recAkt] = values;
        ++writes;
    }

    // The entry typed since New becomes a new book, shown as stored.
    void storeEntry()
    {
        insertFields();
        load(recAkt);
        fillBooksList();
    }

    // Moves, clicks that open a book and detail buttons leave new-record mode first: the
    // entry is stored, unless nothing was typed and the action does not ask for it (then
    // the book the action opens ends the mode).
    void leaveNewMode(bool storeBlank)
    {
        if (!newMode)
            return;
        if (storeBlank || !entryBlank())
            storeEntry();
    }

    // The form, rows and all, as a new book (its book was deleted meanwhile).
    void storeAsNewBook()
    {
        insertFields();
        for (int t = 0; t < 3; ++t) {
            for (const QStringList &texts : rowTexts(t)) {
                const bool typed = std::any_of(texts.begin(), texts.end(), [](const QString &text) {
                    return !text.trimmed().isEmpty();
                });
                if (!typed)
                    continue;
                StoredDetail row{recAkt, {}};
                for (const QString &text : texts)
                    row.texts << Text(text);
                details[t][++detailSeq[t]] = row;
            }
        }
        // The new book is shown as stored, rows and all.
        load(recAkt);
        fillBooksList();
    }

    enum class Stored { Yes, Replaced };

    // What the user changed is stored; the fields only over the book as it was loaded,
    // else as the question is answered. `saving`: Save stores a book that is gone as a new
    // one even when nothing was changed.
    Stored storeBook(bool saving)
    {
        const bool fieldsChanged = fields != loadedFields;
        const bool changed = fieldsChanged || rowsChanged();
        const auto book = books.find(recAkt);
        if (book == books.end()) {
            if (changed) {
                questions << QStringLiteral("Book deleted elsewhere");
                if (answer == 1) {
                    fillBooksList();
                    if (!readStartRec())
                        showRecPos();
                    // The list is filled again as after a new book.
                    ++writes;
                    return Stored::Replaced;
                }
            } else if (!saving) {
                return Stored::Yes;
            }
            storeAsNewBook();
            return Stored::Yes;
        }
        bool tookStored = false;
        if (fieldsChanged) {
            QList<int> cells;
            for (int i = 0; i < FieldCount; ++i) {
                if (fields.at(i) != loadedFields.at(i))
                    cells << i;
            }
            // The fields changed elsewhere too, to something else, are the question; the
            // stored one taken is for them alone, and the rest of the edit is stored.
            const QStringList stored = storedTexts(recAkt);
            QList<int> clashes;
            for (int i : cells) {
                if (stored.at(i) != loadedStored.at(i) && stored.at(i) != fields.at(i))
                    clashes << i;
            }
            if (!clashes.isEmpty()) {
                questions << QStringLiteral("Book changed elsewhere");
                if (answer == 1) {
                    tookStored = true;
                    for (int i : clashes)
                        cells.removeAll(i);
                }
            }
            for (int i : cells)
                book->second[i] = fields.at(i);
            ++writes;
            loadedStored = fields;
            loadedFields = fields;
        }
        reloadAfterRows = false;
        if (rowsChanged())
            saveDetailRows();
        remember();
        // After a question answered with the stored one the book is shown again as stored now.
        if (reloadAfterRows || tookStored)
            load(recAkt);
        return Stored::Yes;
    }

    // A way out of a book stores only what was changed.
    void storeEdit()
    {
        leave([this] {
            if (newMode)
                leaveNewMode(false);
            else if (fields != loadedFields || rowsChanged())
                storeBook(false);
            return true;
        });
    }

    void pressSave()
    {
        if (newMode) {
            leave([this] {
                storeEntry();
                return true;
            });
            return;
        }
        if (leave([this] { return storeBook(true); }) == Stored::Replaced) {
            fillBooksList();
            return;
        }
        load(recAkt);
        // Also with nothing changed: the list as the file holds it, the book highlighted.
        listFollows = true;
        fillBooksList();
        selectShown();
    }

    void pressDelete()
    {
        if (newMode) {
            // The unsaved entry is dropped when the book shown before New can be shown.
            if (recAkt != 0)
                load(recAkt);
            return;
        }
        if (lastId() == 0)
            return;
        // Nothing of the form is written over the book it deletes.
        listFollows = false;
        books.erase(recAkt);
        for (int t = 0; t < 3; ++t) {
            for (auto it = details[t].begin(); it != details[t].end();) {
                if (it->second.bookId == recAkt)
                    it = details[t].erase(it);
                else
                    ++it;
            }
        }
        if (!readStartRec())
            showRecPos();
        fillBooksList();
    }

    enum Move { First, Prev, Next, Last };

    void navigate(Move move)
    {
        if (lastId() == 0)
            return;
        storeEdit();
        const QList<int> ids = bookIds();
        const int index = ids.indexOf(recAkt);
        switch (move) {
        case First:
            if (!readStartRec())
                showRecPos();
            break;
        case Prev:
            load(index < 0 ? 0 : ids.at(std::max(0, index - 1)));
            break;
        case Next:
            load(index < 0 ? 0 : ids.at((index + 1) % ids.size()));
            break;
        case Last:
            load(lastId());
            break;
        }
    }

    // Before a detail button: an entry is stored as a new book; changed fields are stored.
    bool beforeDetailButton()
    {
        return leave([this] { return storeBeforeDetailButton(); });
    }

    bool storeBeforeDetailButton()
    {
        if (newMode) {
            leaveNewMode(true);
            return true;
        }
        if (fields == loadedFields && !rowsChanged())
            return true;
        return storeBook(false) == Stored::Yes;
    }

    // A blank row is made only for a stored book; for any other id the table's New box
    // says so.
    void detailNew(int table)
    {
        if (!beforeDetailButton())
            return;
        if (books.count(recAkt)) {
            const int id = ++detailSeq[table];
            StoredDetail row{recAkt, {}};
            for (int i = 0; i < Details[table].textColumns.size(); ++i)
                row.texts << Text(QStringLiteral(" "));
            details[table][id] = row;
        } else {
            boxes << quote(QStringLiteral("Fail new rec %1").arg(Details[table].table)) + QLatin1Char(' ') +
                         quote(QStringLiteral("Book %1 is not in the catalogue.").arg(recAkt));
        }
        load(recAkt);
    }

    void detailSave()
    {
        if (!beforeDetailButton())
            return;
        load(recAkt);
    }

    // `selected` lists widget rows in the order they were selected; the row deleted is the
    // one selected first, as it was when the button was pressed.
    void detailDelete(int table, QList<int> selected)
    {
        std::optional<int> rowId;
        if (!selected.isEmpty())
            rowId = rows[table].at(selected.first()).storedId;
        if (!beforeDetailButton())
            return;
        if (rowId)
            details[table].erase(*rowId);
        load(recAkt);
    }

    void listClick(int row)
    {
        listSelected = row;
        listCurrent = row;
        setRecAkt(list.at(row).at(0));
    }

    // An arrow key in the books list moves the selection and, once the keys rest, opens
    // the book of the row as a move does.
    void listKey(bool down)
    {
        if (list.isEmpty())
            return;
        int row = listCurrent < 0 ? 0 : listCurrent + (down ? 1 : -1);
        row = std::max(0, std::min(row, int(list.size()) - 1));
        if (row == listCurrent)
            return;
        listCurrent = row;
        listSelected = row;
        const QString id = list.at(row).at(0);
        if (!newMode && id.toInt() == recAkt)
            return;
        setRecAkt(id);
    }

    // The program is closed, storing what was changed as a move does, and started again.
    void restart()
    {
        storeEdit();
        Model fresh;
        fresh.books = books;
        fresh.bookSeq = bookSeq;
        for (int t = 0; t < 3; ++t) {
            fresh.details[t] = details[t];
            fresh.detailSeq[t] = detailSeq[t];
        }
        fresh.answer = answer;
        fresh.questions = questions;
        fresh.boxes = boxes;
        *this = fresh;
        readStartRec();
        fillBooksList();
    }

    void runSearch(int field, const QString &phrase)
    {
        if (phrase.isEmpty())
            return;
        results.clear();
        resultIds.clear();
        for (int id : search(field, phrase)) {
            const QList<Text> &book = books.at(id);
            results << QStringList{shownText(book.at(0)), shownText(book.at(1)),
                                   shownText(book.at(2)), shownText(book.at(4))};
            resultIds << QString::number(id);
        }
    }
};

// ---------------------------------------------------------------------------------------
// Actions.

enum class Kind {
    TypeField,
    TypeCell,
    RecNew,
    RecSave,
    RecDelete,
    First,
    Prev,
    Next,
    Last,
    DetailNew,
    DetailSave,
    DetailDelete,
    ListClick,
    ListKey,
    Search,
    Restart,
    External
};

struct SearchStep
{
    int field = 0;
    QString phrase;
    QList<int> clickRows; // taken modulo the number of results when the step runs
    QList<int> clickColumns;
    // A result cell edited in place before the clicks (which changes nothing stored).
    int editRow = -1;
    int editColumn = 0;
    QString editText;
};

// Row numbers are taken modulo the row count at the moment the action runs, so that any
// subset of a recorded run can be replayed.
struct Action
{
    Kind kind = Kind::RecSave;
    int table = 0;  // detail table, or the field of TypeField
    int row = 0;    // TypeCell, ListClick
    int column = 0; // TypeCell, ListClick
    bool append = false;
    QString text;
    QList<int> selection; // DetailDelete, in selection order
    QList<SearchStep> steps;
    // RecSave, DetailNew: another program's write (an External action) that lands while the
    // window waits for the write lock.
    std::shared_ptr<const Action> during;
    // The answer to any question the action asks (see Model::answer).
    int answer = 0;
};

// Writes that another program (a database shell, say) makes to the catalogue between two
// user actions; the window must take them as they are stored.
const char *const ExternalWrites[] = {"insert a book",        "change a book's field",
                                      "delete a book",        "insert a detail row",
                                      "change a detail text", "delete a detail row",
                                      "insert a book with a free lower id"};
constexpr int ExternalWriteKinds = 7;

// How the rows of a detail table are selected before its Delete: the first row with a
// plain click and the others with Ctrl-clicks, on a cell or on the row's header, or all
// rows at once with the table's corner button.
const char *const SelectionWays[] = {"by clicking cells", "by clicking row headers",
                                     "(all, by the corner button)"};

QString describe(const Action &a);

QString duringText(const Action &a)
{
    return a.during ? QStringLiteral(", while ") + describe(*a.during) : QString();
}

QString describe(const Action &a)
{
    switch (a.kind) {
    case Kind::TypeField:
        return QStringLiteral("%1 %2 %3 %4")
            .arg(a.append ? "append" : "type", quote(a.text), a.append ? "to" : "into",
                 RecordForm::fieldWidgets().at(a.table));
    case Kind::TypeCell:
        return QStringLiteral("type %1 into %2 row %3 column %4")
            .arg(quote(a.text), Details[a.table].widget)
            .arg(a.row)
            .arg(a.column);
    case Kind::RecNew:
        return QStringLiteral("click New");
    case Kind::RecSave:
        return QStringLiteral("click Save") + duringText(a);
    case Kind::RecDelete:
        return QStringLiteral("click Delete");
    case Kind::First:
        return QStringLiteral("click First");
    case Kind::Prev:
        return QStringLiteral("click Previous");
    case Kind::Next:
        return QStringLiteral("click Next");
    case Kind::Last:
        return QStringLiteral("click Last");
    case Kind::DetailNew:
        return QStringLiteral("click %1 (New of %2)").arg(Details[a.table].newButton, Details[a.table].table) +
               duringText(a);
    case Kind::DetailSave:
        return QStringLiteral("click %1 (Save of %2)").arg(Details[a.table].saveButton, Details[a.table].table);
    case Kind::DetailDelete: {
        QStringList rows;
        for (int row : a.selection)
            rows << QString::number(row);
        return QStringLiteral("select rows [%1] of %2 %3, click %4 (Delete)")
            .arg(rows.join(QLatin1String(", ")), Details[a.table].widget, SelectionWays[a.column],
                 Details[a.table].deleteButton);
    }
    case Kind::ListClick:
        return QStringLiteral("click books list row %1 column %2").arg(a.row).arg(a.column);
    case Kind::ListKey:
        return QStringLiteral("press %1 in the books list").arg(a.append ? "Down" : "Up");
    case Kind::Restart:
        return QStringLiteral("File, Exit; start the program again");
    case Kind::External:
        return QStringLiteral("another program: %1 (pick %2, column %3, text %4)")
            .arg(QLatin1String(ExternalWrites[a.table]))
            .arg(a.row)
            .arg(a.column)
            .arg(quote(a.text));
    case Kind::Search: {
        QStringList steps;
        for (const SearchStep &step : a.steps) {
            QString text = QStringLiteral("search field %1 for %2").arg(step.field).arg(quote(step.phrase));
            if (step.editRow >= 0)
                text += QStringLiteral(", type %1 into result row %2 column %3")
                            .arg(quote(step.editText))
                            .arg(step.editRow)
                            .arg(step.editColumn);
            for (int i = 0; i < step.clickRows.size(); ++i)
                text += QStringLiteral(", click result row %1 column %2").arg(step.clickRows[i]).arg(step.clickColumns[i]);
            steps << text;
        }
        return QStringLiteral("open Search: ") + steps.join(QLatin1String("; ")) + QStringLiteral("; close");
    }
    }
    return QString();
}

// ---------------------------------------------------------------------------------------
// Driving the window as the user does.

void bringToFront(QWidget *widget)
{
    for (QWidget *page = widget; page->parentWidget(); page = page->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget()->parentWidget());
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
    }
}

void pressButton(Quillmere &w, const QString &name)
{
    QPushButton *button = RecordForm::button(w, name);
    bringToFront(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QTableWidget *detailWidget(Quillmere &w, int table)
{
    return RecordForm::table(w, QLatin1String(Details[table].widget));
}

// Replaces (or appends to) the text of a line edit by typing; text QTest cannot type goes
// in as an input method would put it.
void typeIntoLineEdit(QLineEdit *edit, const QString &text, bool append)
{
    if (append)
        edit->end(false);
    else
        edit->selectAll();
    if (text.isEmpty()) {
        if (!append && !edit->text().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (typeable(text)) {
        QTest::keyClicks(edit, text);
    } else {
        edit->insert(text);
    }
}

void typeIntoDescription(QTextEdit *edit, const QString &text, bool append)
{
    QTextCursor cursor = edit->textCursor();
    if (append)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.select(QTextCursor::Document);
    edit->setTextCursor(cursor);
    if (text.isEmpty()) {
        if (!append && !edit->toPlainText().isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
    } else if (typeable(text)) {
        QTest::keyClicks(edit, text);
    } else {
        edit->insertPlainText(text);
    }
}

// Opens the cell's editor, replaces its text and presses Return. Returns false when no
// editor opened.
bool typeIntoCell(QTableView *widget, int row, int column, const QString &text)
{
    bringToFront(widget);
    const QModelIndex index = widget->model()->index(row, column);
    widget->scrollTo(index);
    widget->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(widget->indexWidget(index));
    if (!editor)
        return false;
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else if (typeable(text))
        QTest::keyClicks(editor, text);
    else
        editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits the text and closes the editor once the key has been handled.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !widget->indexWidget(index);
}

void clickRow(QTableWidget *widget, int row, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = widget->model()->index(row, 2);
    widget->scrollTo(index);
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, modifiers, widget->visualRect(index).center());
}

Wyszukaj *openSearch(Quillmere &w)
{
    QSet<QWidget *> before;
    for (QWidget *widget : QApplication::topLevelWidgets())
        before.insert(widget);
    w.findChild<QAction *>(QStringLiteral("actionWyszukaj"))->trigger();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<Wyszukaj *>(widget);
        if (dialog && dialog->isVisible() && !before.contains(widget))
            return dialog;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Comparing the file and the window with the model.

struct Divergence
{
    QString category; // what differs, e.g. "file qmra" or "form fields"
    QString detail;
};

QString rowsDiff(const QList<QStringList> &expected, const QList<QStringList> &actual)
{
    QString text;
    const int count = std::max(expected.size(), actual.size());
    for (int i = 0; i < count; ++i) {
        const QString e = i < expected.size() ? rowText(expected[i]) : QStringLiteral("(no row)");
        const QString a = i < actual.size() ? rowText(actual[i]) : QStringLiteral("(no row)");
        if (e != a) {
            text += QStringLiteral("\n    row %1: expected %2\n            actual   %3").arg(i).arg(e, a);
            break;
        }
    }
    return QStringLiteral("expected %1 rows, found %2").arg(expected.size()).arg(actual.size()) + text;
}

QList<QStringList> fileRows(const QString &sql)
{
    QList<QStringList> rows;
    for (const QVariantList &row : Fixture::rows(sql)) {
        QStringList cells;
        for (const QVariant &value : row)
            cells << (value.isNull() ? QStringLiteral("<NULL>") : value.toString());
        rows << cells;
    }
    return rows;
}

QString nullText(const Text &text)
{
    return text ? *text : QStringLiteral("<NULL>");
}

std::optional<Divergence> compareFile(const Model &m)
{
    {
        QList<QStringList> expected;
        for (const auto &entry : m.books) {
            QStringList row{QString::number(entry.first)};
            for (const Text &value : entry.second)
                row << nullText(value);
            expected << row;
        }
        const QList<QStringList> actual = fileRows(QStringLiteral("SELECT id, %1 FROM qmrmain ORDER BY id")
                                                       .arg(BookColumns.join(QLatin1String(", "))));
        if (expected != actual)
            return Divergence{QStringLiteral("file qmrmain"), rowsDiff(expected, actual)};
    }
    for (int t = 0; t < 3; ++t) {
        QList<QStringList> expected;
        for (const auto &entry : m.details[t]) {
            QStringList row{QString::number(entry.first), QString::number(entry.second.bookId)};
            for (const Text &value : entry.second.texts)
                row << nullText(value);
            expected << row;
        }
        const QList<QStringList> actual =
            fileRows(QStringLiteral("SELECT id, id_m, %1 FROM %2 ORDER BY id")
                         .arg(Details[t].textColumns.join(QLatin1String(", ")), Details[t].table));
        if (expected != actual)
            return Divergence{QStringLiteral("file ") + Details[t].table, rowsDiff(expected, actual)};
    }
    // The next autoincrement ids: what sqlite_sequence holds for each table.
    QMap<QString, QString> expectedSeq;
    if (m.bookSeq)
        expectedSeq.insert(QStringLiteral("qmrmain"), QString::number(m.bookSeq));
    for (int t = 0; t < 3; ++t) {
        if (m.detailSeq[t])
            expectedSeq.insert(QLatin1String(Details[t].table), QString::number(m.detailSeq[t]));
    }
    QMap<QString, QString> actualSeq;
    for (const QStringList &row : fileRows(QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
        actualSeq.insert(row.value(0), row.value(1));
    if (expectedSeq != actualSeq) {
        auto text = [](const QMap<QString, QString> &map) {
            QStringList parts;
            for (auto it = map.begin(); it != map.end(); ++it)
                parts << it.key() + QLatin1Char('=') + it.value();
            return parts.join(QLatin1Char(' '));
        };
        return Divergence{QStringLiteral("file sqlite_sequence"),
                          QStringLiteral("expected %1, found %2").arg(text(expectedSeq), text(actualSeq))};
    }
    return std::nullopt;
}

std::optional<Divergence> compareWindow(const Model &m, Quillmere &w)
{
    const QStringList fields = RecordForm::formValues(w);
    for (int i = 0; i < FieldCount; ++i) {
        if (fields.at(i) != m.fields.at(i))
            return Divergence{QStringLiteral("form fields"),
                              QStringLiteral("%1: expected %2, shown %3")
                                  .arg(RecordForm::fieldWidgets().at(i), quote(m.fields.at(i)), quote(fields.at(i)))};
    }
    for (int t = 0; t < 3; ++t) {
        QList<QStringList> expected;
        for (const WidgetRow &row : m.rows[t]) {
            QStringList cells;
            for (const Text &cell : row.cells)
                cells << (cell ? *cell : QStringLiteral("<none>"));
            expected << cells;
        }
        const QList<QStringList> actual = RecordForm::tableRows(detailWidget(w, t));
        if (expected != actual)
            return Divergence{QStringLiteral("form ") + Details[t].widget, rowsDiff(expected, actual)};
    }
    if (RecordForm::recNo(w) != m.recNo || RecordForm::recCount(w) != m.recCount)
        return Divergence{QStringLiteral("form position"),
                          QStringLiteral("expected %1 of %2, shown %3 of %4")
                              .arg(quote(m.recNo), quote(m.recCount), quote(RecordForm::recNo(w)),
                                   quote(RecordForm::recCount(w)))};
    const QList<QStringList> list = RecordForm::tableRows(RecordForm::booksList(w));
    if (list != m.list)
        return Divergence{QStringLiteral("books list"), rowsDiff(m.list, list)};
    QList<int> selected;
    for (const QModelIndex &index : RecordForm::booksList(w)->selectionModel()->selectedRows())
        selected << index.row();
    const QList<int> expectedSelected = m.listSelected >= 0 ? QList<int>{m.listSelected} : QList<int>{};
    if (selected != expectedSelected) {
        auto text = [](const QList<int> &rows) {
            QStringList parts;
            for (int row : rows)
                parts << QString::number(row);
            return QLatin1Char('[') + parts.join(QLatin1String(", ")) + QLatin1Char(']');
        };
        return Divergence{QStringLiteral("books list selection"),
                          QStringLiteral("expected rows %1, selected %2").arg(text(expectedSelected), text(selected))};
    }
    if (w.currentRecordId() != m.recAkt)
        return Divergence{QStringLiteral("recAkt"),
                          QStringLiteral("expected %1, is %2").arg(m.recAkt).arg(w.currentRecordId())};
    if (w.isNewRecordMode() != m.newMode)
        return Divergence{QStringLiteral("new-record mode"),
                          QStringLiteral("expected %1").arg(m.newMode ? "on" : "off")};
    if (RecordForm::button(w, QStringLiteral("pushButton_NEW"))->isEnabled() != m.newEnabled)
        return Divergence{QStringLiteral("New button"),
                          QStringLiteral("expected %1").arg(m.newEnabled ? "enabled" : "disabled")};
    // New is the only widget that is ever disabled.
    for (QWidget *widget : w.findChildren<QWidget *>()) {
        if (widget->objectName() != QLatin1String("pushButton_NEW") && !widget->isEnabled()
            && (qobject_cast<QPushButton *>(widget) || qobject_cast<QLineEdit *>(widget)
                || qobject_cast<QTextEdit *>(widget) || qobject_cast<QTableView *>(widget)))
            return Divergence{QStringLiteral("disabled widget"), widget->objectName() + QStringLiteral(" is disabled")};
    }
    return std::nullopt;
}

std::optional<Divergence> compareResults(const Model &m, Wyszukaj *dialog)
{
    const QList<QStringList> shown =
        RecordForm::tableRows(dialog->findChild<QTableView *>(QStringLiteral("tableWidget_Wyniki")));
    if (shown != m.results)
        return Divergence{QStringLiteral("search results"), rowsDiff(m.results, shown)};
    if (dialog->resultIdList() != m.resultIds)
        return Divergence{QStringLiteral("search result ids"),
                          QStringLiteral("expected [%1], found [%2]")
                              .arg(m.resultIds.join(QLatin1String(", ")),
                                   dialog->resultIdList().join(QLatin1String(", ")))};
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------
// One episode: a scratch catalogue, a window, the model, and the actions run on both.

// How often the run met each situation worth meeting, printed at the end so that a change
// in the generator that starves one of them shows.
std::map<QString, int> &coverage()
{
    static std::map<QString, int> counts;
    return counts;
}

bool countCoverage = true;

void note(const char *situation, bool when = true)
{
    if (countCoverage && when)
        ++coverage()[QLatin1String(situation)];
}

bool traceActions()
{
    return qEnvironmentVariableIsSet("QUILLMERE_MODEL_TRACE");
}

// Another program's statements, run through a connection of its own in a thread of its
// own: it takes the write lock before the window's action starts and commits a moment
// later, while the action waits for the lock.
class WriteDuringAction
{
public:
    using Statements = QList<QPair<QString, QVariantList>>;

    explicit WriteDuringAction(Statements statements) : m_statements(std::move(statements)) {}
    ~WriteDuringAction() { finish(); }

    // Returns once the lock is held (or could not be had: finish() then says why).
    void start()
    {
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
        m_held.acquire();
    }

    // Waits for the commit; the error, or an empty text.
    QString finish()
    {
        if (m_thread) {
            m_thread->wait();
            m_thread.reset();
        }
        return m_error;
    }

private:
    void run()
    {
        const QString name = QStringLiteral("another-program");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(QStringLiteral("qmrmain.db"));
            if (!db.open()) {
                m_error = db.lastError().text();
                m_held.release();
                return;
            }
            {
                QSqlQuery lock(db);
                if (!lock.exec(QStringLiteral("BEGIN IMMEDIATE")))
                    m_error = lock.lastError().text();
            }
            m_held.release();
            // The window's action reaches its write and waits for the lock meanwhile.
            QThread::msleep(10);
            for (const auto &statement : m_statements) {
                QSqlQuery query(db);
                query.prepare(statement.first);
                for (const QVariant &value : statement.second)
                    query.addBindValue(value);
                if (m_error.isEmpty() && !query.exec())
                    m_error = query.lastError().text();
            }
            QSqlQuery end(db);
            if (!end.exec(QStringLiteral("COMMIT")) && m_error.isEmpty())
                m_error = end.lastError().text();
            end.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    Statements m_statements;
    std::unique_ptr<QThread> m_thread;
    QSemaphore m_held;
    QString m_error;
};

class Episode
{
public:
    explicit Episode(quint32 seed, bool withoutFile) : m_dir(new ScratchDir)
    {
        Rng rng(seed ^ 0x5eedu);
        if (!withoutFile)
            seedCatalogue(rng);
        m_boxes.reset(new BoxRecorder);
        QuestionBox::setHandler([this](QWidget *, const QString &title, const QString &,
                                       const QStringList &) {
            m_questions << title;
            return m_answer;
        });
        m_window.reset(new Quillmere);
        m_window->show();
        // What construction does: the catalogue is made when missing, the first book loaded,
        // the books list filled.
        model.readStartRec();
        model.fillBooksList();
    }

    ~Episode()
    {
        m_window.reset();
        QuestionBox::setHandler(QuestionBox::Handler());
        m_boxes.reset();
        m_dir.reset();
    }

    Model model;

    std::optional<Divergence> check()
    {
        QStringList shown;
        for (const RecordedBox &box : m_boxes->boxes)
            shown << quote(box.title) + QLatin1Char(' ') + quote(box.text);
        m_boxes->clear();
        const QStringList expected = model.boxes;
        model.boxes.clear();
        const QStringList asked = m_questions;
        const QStringList expectedQuestions = model.questions;
        m_questions.clear();
        model.questions.clear();
        if (asked != expectedQuestions) {
            return Divergence{QStringLiteral("question"),
                              asked.join(QLatin1String("; ")) + QStringLiteral(" (expected: %1)")
                                  .arg(expectedQuestions.isEmpty()
                                           ? QStringLiteral("none")
                                           : expectedQuestions.join(QLatin1String("; ")))};
        }
        if (shown != expected) {
            return Divergence{QStringLiteral("failure box"),
                              shown.join(QLatin1String("; ")) + QStringLiteral(" (expected: %1)")
                                  .arg(expected.isEmpty() ? QStringLiteral("none")
                                                          : expected.join(QLatin1String("; ")))};
        }
        if (auto divergence = compareFile(model))
            return divergence;
        return compareWindow(model, *m_window);
    }

    // Runs one action on the window and on the model, then compares. `resolved` gets the
    // action as it ran (rows taken modulo the row counts of the moment).
    std::optional<Divergence> run(const Action &a, QString *resolved = nullptr)
    {
        QString how = describe(a);
        const auto divergence = runAction(a, how);
        if (resolved)
            *resolved = how;
        return divergence;
    }

private:
    void noteMove()
    {
        note(model.books.empty()  ? "move on an empty catalogue"
             : !model.newMode     ? "move"
             : model.entryBlank() ? "move in new-record mode, nothing typed"
                                  : "move in new-record mode, storing the entry");
    }

    void noteDetailButton()
    {
        note("detail button in new-record mode, nothing typed", model.newMode && model.entryBlank());
        note("detail button in new-record mode, storing the entry", model.newMode && !model.entryBlank());
    }

    std::optional<Divergence> runAction(const Action &a, QString &how)
    {
        // Between two user actions the event loop runs: widgets lay themselves out (a
        // table's corner button gets its size only then) and deferred deletes happen.
        QCoreApplication::processEvents();
        if (traceActions())
            fprintf(stderr, "action: %s\n", how.toUtf8().constData());
        m_answer = a.answer;
        model.answer = a.answer;
        const auto divergence = runOn(*m_window, a, how);
        for (const QString &title : model.questions) {
            note("question answered");
            if (title == QLatin1String("Book changed elsewhere"))
                note(a.answer == 0 ? "changed elsewhere: keep mine" : "changed elsewhere: take the stored one");
            else if (title == QLatin1String("Book deleted elsewhere"))
                note(a.answer == 0 ? "deleted elsewhere: keep as a new book" : "deleted elsewhere: drop the edit");
            else if (title == QLatin1String("Row changed elsewhere"))
                note(a.answer == 0 ? "row changed elsewhere: keep mine" : "row changed elsewhere: take the stored one");
            else
                note(a.answer == 0 ? "row deleted elsewhere: keep as a new row" : "row deleted elsewhere: drop it");
        }
        if (!model.questions.isEmpty())
            how += QStringLiteral(" [asked: %1; answered %2]")
                       .arg(model.questions.join(QLatin1String(", ")))
                       .arg(a.answer);
        return divergence ? divergence : check();
    }

    std::optional<Divergence> runOn(Quillmere &w, const Action &a, QString &how)
    {
        switch (a.kind) {
        case Kind::TypeField: {
            const QString name = RecordForm::fieldWidgets().at(a.table);
            if (a.table == DescriptionField) {
                QTextEdit *edit = RecordForm::description(w);
                bringToFront(edit);
                typeIntoDescription(edit, a.text, a.append);
            } else {
                QLineEdit *edit = RecordForm::lineEdit(w, name);
                bringToFront(edit);
                typeIntoLineEdit(edit, a.text, a.append);
            }
            note("type into a book field");
            note("type into a book field in new-record mode", model.newMode);
            model.fields[a.table] = a.append ? model.fields[a.table] + a.text : a.text;
            break;
        }
        case Kind::TypeCell: {
            const int rows = model.rows[a.table].size();
            if (rows == 0) {
                how += QStringLiteral(" (no rows: nothing typed)");
                break;
            }
            const int row = a.row % rows;
            how = QStringLiteral("type %1 into %2 row %3 of %4 column %5")
                      .arg(quote(a.text), Details[a.table].widget)
                      .arg(row)
                      .arg(rows)
                      .arg(a.column);
            if (!typeIntoCell(detailWidget(w, a.table), row, a.column, a.text))
                return Divergence{QStringLiteral("cell editor"), QStringLiteral("no editor opened or it stayed open")};
            note("type into a detail cell");
            note("type into an emptied detail cell (new-record mode)", !model.rows[a.table][row].storedId);
            note("type into an ID or IDM cell", a.column < 2);
            model.rows[a.table][row].cells[a.column] = a.text;
            break;
        }
        case Kind::RecNew:
            pressButton(w, QStringLiteral("pushButton_NEW"));
            note(model.newEnabled ? "New" : "click on the disabled New");
            model.pressNew();
            break;
        case Kind::RecSave:
            if (!pressDuring(a, QStringLiteral("pushButton_SAVE"), how))
                return Divergence{QStringLiteral("another program"), how};
            note(model.newMode                      ? "Save inserting a new book"
                 : model.books.count(model.recAkt) ? "Save of a stored book"
                                                   : "Save with no stored book shown");
            model.pressSave();
            break;
        case Kind::RecDelete:
            pressButton(w, QStringLiteral("pushButton_DEL"));
            note(model.newMode              ? "Delete in new-record mode"
                 : model.books.empty()      ? "Delete on an empty catalogue"
                 : model.books.size() == 1 ? "Delete of the only book"
                                            : "Delete of a book");
            model.pressDelete();
            break;
        case Kind::First:
            pressButton(w, QStringLiteral("pushButton_FIRST"));
            noteMove();
            model.navigate(Model::First);
            break;
        case Kind::Prev:
            pressButton(w, QStringLiteral("pushButton_PREV"));
            noteMove();
            model.navigate(Model::Prev);
            break;
        case Kind::Next:
            pressButton(w, QStringLiteral("pushButton_NEXT"));
            noteMove();
            model.navigate(Model::Next);
            break;
        case Kind::Last:
            pressButton(w, QStringLiteral("pushButton_LAST"));
            noteMove();
            model.navigate(Model::Last);
            break;
        case Kind::DetailNew:
            if (!pressDuring(a, QLatin1String(Details[a.table].newButton), how))
                return Divergence{QStringLiteral("another program"), how};
            note("detail New");
            noteDetailButton();
            model.detailNew(a.table);
            break;
        case Kind::DetailSave:
            pressButton(w, QLatin1String(Details[a.table].saveButton));
            noteDetailButton();
            model.detailSave();
            break;
        case Kind::DetailDelete: {
            QTableWidget *widget = detailWidget(w, a.table);
            bringToFront(widget);
            const int rows = model.rows[a.table].size();
            QList<int> selection;
            widget->clearSelection();
            if (a.column == 2) {
                for (int row = 0; row < rows; ++row)
                    selection << row;
                // Its size comes from the row header, laid out once the table has handled its
                // pending events (see runAction).
                if (auto *corner = widget->findChild<QAbstractButton *>())
                    QTest::mouseClick(corner, Qt::LeftButton);
                else
                    return Divergence{QStringLiteral("corner button"), QStringLiteral("the table has none")};
            } else if (rows > 0) {
                for (int row : a.selection) {
                    if (!selection.contains(row % rows))
                        selection << row % rows;
                }
                for (int i = 0; i < selection.size(); ++i) {
                    const Qt::KeyboardModifiers modifiers = i == 0 ? Qt::NoModifier : Qt::ControlModifier;
                    if (a.column == 0) {
                        clickRow(widget, selection[i], modifiers);
                    } else {
                        QHeaderView *header = widget->verticalHeader();
                        widget->scrollTo(widget->model()->index(selection[i], 0));
                        const int y = header->sectionViewportPosition(selection[i]) + header->sectionSize(selection[i]) / 2;
                        QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, QPoint(header->width() / 2, y));
                    }
                }
            }
            QStringList texts;
            for (int row : selection)
                texts << QString::number(row);
            how = QStringLiteral("select rows [%1] of %2 (%3 rows) %4, click %5 (Delete)")
                      .arg(texts.join(QLatin1String(", ")), Details[a.table].widget)
                      .arg(rows)
                      .arg(SelectionWays[a.column], Details[a.table].deleteButton);
            pressButton(w, QLatin1String(Details[a.table].deleteButton));
            note("detail Delete, nothing selected", selection.isEmpty());
            note("detail Delete, one row selected", selection.size() == 1);
            note("detail Delete, several rows selected", selection.size() > 1);
            note("detail rows selected by their row headers", a.column == 1 && !selection.isEmpty());
            note("detail rows all selected by the corner button", a.column == 2 && !selection.isEmpty());
            note("detail Delete that removes a row",
                 !selection.isEmpty() && model.rows[a.table][selection.first()].storedId.has_value());
            noteDetailButton();
            model.detailDelete(a.table, selection);
            break;
        }
        case Kind::ListClick: {
            const int rows = model.list.size();
            if (rows == 0) {
                how += QStringLiteral(" (empty list: no click)");
                break;
            }
            const int row = a.row % rows;
            how = QStringLiteral("click books list row %1 of %2 column %3").arg(row).arg(rows).arg(a.column);
            RecordForm::clickListCell(w, row, a.column);
            note("books list click");
            note("books list click in new-record mode, nothing typed", model.newMode && model.entryBlank());
            note("books list click in new-record mode, storing the entry", model.newMode && !model.entryBlank());
            model.listClick(row);
            break;
        }
        case Kind::ListKey:
            QTest::keyClick(RecordForm::booksList(w), a.append ? Qt::Key_Down : Qt::Key_Up);
            if (!QTest::qWaitFor([&w] {
                    return !RecordForm::booksList(w)->findChild<KeyboardRowFollower *>()->isSettling();
                }))
                return Divergence{QStringLiteral("books list"), QStringLiteral("the keys never rested")};
            note("arrow key in the books list");
            model.listKey(a.append);
            break;
        case Kind::Restart:
            w.findChild<QAction *>(QStringLiteral("actionKoniec"))->trigger();
            if (w.isVisible())
                return Divergence{QStringLiteral("exit"), QStringLiteral("File, Exit left the window open")};
            m_window.reset();
            m_window.reset(new Quillmere);
            m_window->show();
            note("restart");
            model.restart();
            break;
        case Kind::External:
            how = writeExternally(a);
            break;
        case Kind::Search: {
            Wyszukaj *dialog = openSearch(w);
            if (!dialog)
                return Divergence{QStringLiteral("search dialog"), QStringLiteral("File, Search opened no dialog")};
            model.results.clear();
            model.resultIds.clear();
            QStringList steps;
            std::optional<Divergence> divergence;
            for (const SearchStep &step : a.steps) {
                auto *phrase = dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit_SzFraza"));
                phrase->clear();
                if (typeable(step.phrase))
                    QTest::keyClicks(phrase, step.phrase);
                else
                    phrase->insert(step.phrase);
                dialog->findChild<QComboBox *>(QStringLiteral("comboBox_SzPole"))->setCurrentIndex(step.field);
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Search")),
                                  Qt::LeftButton);
                model.runSearch(step.field, step.phrase);
                note("search");
                note("search with an empty phrase", step.phrase.isEmpty());
                note("search finding books", !model.resultIds.isEmpty());
                QString text = QStringLiteral("search field %1 (%2) for %3: %4 results")
                                   .arg(step.field)
                                   .arg(BookColumns.at(step.field), quote(step.phrase))
                                   .arg(model.resultIds.size());
                if ((divergence = compareResults(model, dialog))) {
                    steps << text;
                    break;
                }
                if (step.editRow >= 0 && !model.results.isEmpty()) {
                    const int row = step.editRow % model.results.size();
                    text += QStringLiteral(", type %1 into result row %2 column %3")
                                .arg(quote(step.editText))
                                .arg(row)
                                .arg(step.editColumn);
                    auto *table = dialog->findChild<QTableView *>(QStringLiteral("tableWidget_Wyniki"));
                    if (!typeIntoCell(table, row, step.editColumn, step.editText)) {
                        divergence = Divergence{QStringLiteral("cell editor"),
                                                QStringLiteral("no editor opened on a result cell")};
                        steps << text;
                        break;
                    }
                    note("edit a search result cell");
                    model.results[row][step.editColumn] = step.editText;
                    if ((divergence = compareResults(model, dialog))) {
                        steps << text;
                        break;
                    }
                }
                for (int i = 0; i < step.clickRows.size() && !model.resultIds.isEmpty(); ++i) {
                    const int row = step.clickRows[i] % model.resultIds.size();
                    text += QStringLiteral(", click result row %1 (book %2)").arg(row).arg(model.resultIds.at(row));
                    auto *table = dialog->findChild<QTableView *>(QStringLiteral("tableWidget_Wyniki"));
                    QCoreApplication::processEvents();
                    if (row >= ListView::rowCount(table)) {
                        divergence = Divergence{QStringLiteral("search results"), QStringLiteral("no cell to click")};
                        break;
                    }
                    ListView::click(table, row, step.clickColumns[i]);
                    note("click on a search result");
                    note("click on a search result in new-record mode", model.newMode);
                    model.setRecAkt(model.resultIds.at(row));
                    if ((divergence = compareWindow(model, w)))
                        break;
                }
                steps << text;
                if (divergence)
                    break;
            }
            dialog->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            how = QStringLiteral("open Search: ") + steps.join(QLatin1String("; ")) + QStringLiteral("; close");
            if (divergence)
                return divergence;
            break;
        }
        }
        return std::nullopt;
    }

    // Presses the button; with a write of another program during the action, that write
    // lands while the window waits for the write lock, so the model takes it first.
    bool pressDuring(const Action &a, const QString &button, QString &how)
    {
        if (!a.during) {
            pressButton(*m_window, button);
            return true;
        }
        m_pending.emplace();
        const QString what = writeExternally(*a.during);
        WriteDuringAction other(*m_pending);
        m_pending.reset();
        note("another program writes the catalogue during an action");
        other.start();
        pressButton(*m_window, button);
        const QString error = other.finish();
        how = describe(a) + QStringLiteral(" (%1)").arg(what);
        if (!error.isEmpty()) {
            how += QStringLiteral(": ") + error;
            return false;
        }
        return true;
    }

    // Runs another program's statement now, or keeps it for a write during an action.
    void externalExec(const QString &sql, const QVariantList &values = {})
    {
        if (m_pending)
            m_pending->append({sql, values});
        else
            Fixture::exec(sql, values);
    }

    // Another program's write, through a connection of its own; the model's file follows,
    // the form does not.
    // Every third pick is the book shown (when it is stored), so that the window meets
    // changes to the very book it has open.
    int shownOrPicked(const QList<int> &ids, int pick) const
    {
        if (pick % 3 == 0 && ids.contains(model.recAkt))
            return model.recAkt;
        return ids.at(pick % ids.size());
    }

    // Half of the changes and deletes between two actions come from a second copy of the
    // program acting through the catalogue core; the rest, and every write during an
    // action, from plain SQL.
    bool bySecondCopy(const Action &a) const { return !m_pending && a.row % 2 == 1; }

    QString writeExternally(const Action &a)
    {
        note("another program writes the catalogue");
        const QList<int> ids = model.bookIds();
        const int detailTable = a.column % 3;
        QList<int> rowIds;
        for (const auto &entry : model.details[detailTable])
            rowIds << entry.first;
        const QString table = QLatin1String(Details[detailTable].table);
        switch (a.table) {
        case 0: {
            QStringList marks;
            QVariantList bound;
            QList<Text> values;
            for (int f = 0; f < FieldCount; ++f) {
                const QString value = f == a.column ? a.text : QStringLiteral("ext %1").arg(f);
                marks << QStringLiteral("?");
                bound << value;
                values << Text(value);
            }
            externalExec(QStringLiteral("INSERT INTO qmrmain (%1) VALUES (%2)")
                              .arg(BookColumns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                          bound);
            model.books[++model.bookSeq] = values;
            return QStringLiteral("another program inserts book %1 with %2 = %3")
                .arg(model.bookSeq)
                .arg(BookColumns.at(a.column), quote(a.text));
        }
        case 1: {
            if (ids.isEmpty())
                return QStringLiteral("another program finds no book to change");
            const int id = shownOrPicked(ids, a.row);
            if (bySecondCopy(a)) {
                // A second copy of the program, writing through the catalogue core: it
                // stores the whole book as it read it, its NULLs as empty texts.
                BookStore other;
                const Outcome<BookStore::Record> read = other.readRecord(id);
                if (!read.ok())
                    return QStringLiteral("a second copy could not read book %1").arg(id);
                QStringList values = read.value().book.values;
                values[a.column] = a.text;
                if (const auto failure = other.updateBook(id, values))
                    return QStringLiteral("a second copy could not store book %1: %2").arg(id).arg(failure->text);
                for (int f = 0; f < FieldCount; ++f)
                    model.books[id][f] = values[f];
                return QStringLiteral("a second copy of the program sets %1 of book %2 to %3")
                    .arg(BookColumns.at(a.column))
                    .arg(id)
                    .arg(quote(a.text));
            }
            externalExec(QStringLiteral("UPDATE qmrmain SET %1 = ? WHERE id = ?").arg(BookColumns.at(a.column)),
                          {a.text, id});
            model.books[id][a.column] = a.text;
            return QStringLiteral("another program sets %1 of book %2 to %3")
                .arg(BookColumns.at(a.column))
                .arg(id)
                .arg(quote(a.text));
        }
        case 2: {
            if (ids.isEmpty())
                return QStringLiteral("another program finds no book to delete");
            const int id = shownOrPicked(ids, a.row);
            if (bySecondCopy(a)) {
                // The second copy deletes the book with its rows.
                BookStore().deleteBook(id);
                model.books.erase(id);
                for (int t = 0; t < 3; ++t) {
                    for (auto it = model.details[t].begin(); it != model.details[t].end();)
                        it = it->second.bookId == id ? model.details[t].erase(it) : std::next(it);
                }
                return QStringLiteral("a second copy of the program deletes book %1 with its rows").arg(id);
            }
            externalExec(QStringLiteral("DELETE FROM qmrmain WHERE id = ?"), {id});
            model.books.erase(id);
            return QStringLiteral("another program deletes book %1 (not its detail rows)").arg(id);
        }
        case 3: {
            // For the book shown, or another one.
            const int bookId = ids.isEmpty() || a.row % 2 == 0 ? model.recAkt : ids.at(a.row % ids.size());
            QStringList marks{QStringLiteral("?")};
            QVariantList bound{bookId};
            StoredDetail row{bookId, {}};
            for (int c = 0; c < Details[detailTable].textColumns.size(); ++c) {
                marks << QStringLiteral("?");
                bound << a.text;
                row.texts << Text(a.text);
            }
            externalExec(QStringLiteral("INSERT INTO %1 (id_m, %2) VALUES (%3)")
                              .arg(table, Details[detailTable].textColumns.join(QLatin1String(", ")),
                                   marks.join(QLatin1String(", "))),
                          bound);
            model.details[detailTable][++model.detailSeq[detailTable]] = row;
            return QStringLiteral("another program inserts %1 row %2 for book %3 with texts %4")
                .arg(table)
                .arg(model.detailSeq[detailTable])
                .arg(bookId)
                .arg(quote(a.text));
        }
        case 4: {
            if (rowIds.isEmpty())
                return QStringLiteral("another program finds no %1 row to change").arg(table);
            const int id = rowIds.at(a.row % rowIds.size());
            const int column = a.row % Details[detailTable].textColumns.size();
            externalExec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?")
                              .arg(table, Details[detailTable].textColumns.at(column)),
                          {a.text, id});
            model.details[detailTable][id].texts[column] = a.text;
            return QStringLiteral("another program sets %1 of %2 row %3 to %4")
                .arg(Details[detailTable].textColumns.at(column), table)
                .arg(id)
                .arg(quote(a.text));
        }
        case 6: {
            // An id below the highest that no book has, as a database shell may give.
            QList<int> free;
            for (int id = 1; !ids.isEmpty() && id < ids.last(); ++id) {
                if (!model.books.count(id))
                    free << id;
            }
            if (free.isEmpty())
                return QStringLiteral("another program finds no free lower id");
            const int id = free.at(a.row % free.size());
            QStringList marks{QStringLiteral("?")};
            QVariantList bound{id};
            QList<Text> values;
            for (int f = 0; f < FieldCount; ++f) {
                const QString value = f == a.column ? a.text : QStringLiteral("gap %1").arg(f);
                marks << QStringLiteral("?");
                bound << value;
                values << Text(value);
            }
            externalExec(QStringLiteral("INSERT INTO qmrmain (id, %1) VALUES (%2)")
                              .arg(BookColumns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                          bound);
            model.books[id] = values;
            return QStringLiteral("another program inserts book %1 (a free lower id) with %2 = %3")
                .arg(id)
                .arg(BookColumns.at(a.column), quote(a.text));
        }
        default: {
            if (rowIds.isEmpty())
                return QStringLiteral("another program finds no %1 row to delete").arg(table);
            const int id = rowIds.at(a.row % rowIds.size());
            externalExec(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
            model.details[detailTable].erase(id);
            return QStringLiteral("another program deletes %1 row %2").arg(table).arg(id);
        }
        }
    }

    // A catalogue made through the file's own connection: a few books with gaps between
    // their ids, some NULL values, detail rows whose ids interleave between books, and now
    // and then rows of no book (one of them for the id the next new book will get).
    void seedCatalogue(Rng &rng)
    {
        Fixture::createCatalogue();
        // The detail tables carry their indexes on id_m, as every catalogue now does.
        QCOMPARE(Fixture::value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                               "'index' AND sql LIKE '%(id_m)'")).toInt(),
                 3);
        const int bookCount = rng.below(7);
        int id = 0;
        for (int i = 0; i < bookCount; ++i) {
            id += 1 + rng.below(3);
            QList<Text> values;
            QVariantList bound{id};
            QStringList marks{QStringLiteral("?")};
            for (int f = 0; f < FieldCount; ++f) {
                Text value;
                if (!rng.chance(8))
                    value = randomText(rng, f == DescriptionField);
                values << value;
                bound << (value ? QVariant(*value) : QVariant(QVariant::String));
                marks << QStringLiteral("?");
            }
            Fixture::exec(QStringLiteral("INSERT INTO qmrmain (id, %1) VALUES (%2)")
                              .arg(BookColumns.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                          bound);
            model.books[id] = values;
            model.bookSeq = id;
        }
        const QList<int> ids = model.bookIds();
        for (int t = 0; t < 3; ++t) {
            const int rowCount = ids.isEmpty() ? rng.below(2) : rng.below(3 * ids.size() + 1);
            for (int r = 0; r < rowCount; ++r) {
                int bookId = ids.isEmpty() ? 0 : ids.at(rng.below(ids.size()));
                if (rng.chance(10))
                    bookId = rng.chance(50) ? 0 : model.bookSeq + 1;
                const int rowId = ++model.detailSeq[t];
                StoredDetail row{bookId, {}};
                QVariantList bound{rowId, bookId};
                QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
                for (int c = 0; c < Details[t].textColumns.size(); ++c) {
                    Text value;
                    if (!rng.chance(8))
                        value = randomText(rng);
                    row.texts << value;
                    bound << (value ? QVariant(*value) : QVariant(QVariant::String));
                    marks << QStringLiteral("?");
                }
                Fixture::exec(QStringLiteral("INSERT INTO %1 (id, id_m, %2) VALUES (%3)")
                                  .arg(Details[t].table, Details[t].textColumns.join(QLatin1String(", ")),
                                       marks.join(QLatin1String(", "))),
                              bound);
                model.details[t][rowId] = row;
            }
        }
    }

    std::unique_ptr<ScratchDir> m_dir;
    std::unique_ptr<BoxRecorder> m_boxes;
    QStringList m_questions;
    int m_answer = 0;
    std::unique_ptr<Quillmere> m_window;
    // The statements of a write during an action, while writeExternally puts it together.
    std::optional<WriteDuringAction::Statements> m_pending;
};

// ---------------------------------------------------------------------------------------
// Choosing the next action from what the model holds.

// Mostly a detail table that shows rows, so that typing and selecting have something to
// work on.
int tableWithRows(Rng &rng, const Model &m)
{
    QList<int> filled;
    for (int t = 0; t < 3; ++t) {
        if (!m.rows[t].isEmpty())
            filled << t;
    }
    return filled.isEmpty() || rng.chance(15) ? rng.below(3) : rng.pick(filled);
}

Action externalAction(Rng &rng)
{
    Action a;
    a.kind = Kind::External;
    a.table = rng.below(ExternalWriteKinds);
    a.row = rng.below(1000);
    a.column = rng.below(FieldCount);
    a.text = randomText(rng, a.column == DescriptionField);
    return a;
}

// Every third stretch of 100 actions mostly deletes, so that runs also reach the last book
// and the empty catalogue; the others mostly grow it.
Action nextAction(Rng &rng, const Model &m, int index)
{
    const int books = int(m.books.size());
    const bool shrinking = index / 100 % 3 == 2;
    struct Choice
    {
        Kind kind;
        int weight;
    };
    const QList<Choice> choices = {
        {Kind::TypeField, 20},
        {Kind::TypeCell, 12},
        {Kind::RecNew, m.newMode || shrinking ? 1 : books < 3 ? 8 : books < 12 ? 4 : 1},
        {Kind::RecSave, m.newMode ? 10 : 6},
        {Kind::RecDelete, shrinking ? 10 : books <= 1 ? 1 : books > 8 ? 6 : 3},
        {Kind::First, 3},
        {Kind::Prev, 3},
        {Kind::Next, 4},
        {Kind::Last, 3},
        {Kind::DetailNew, 8},
        {Kind::DetailSave, 4},
        {Kind::DetailDelete, 5},
        {Kind::ListClick, 7},
        {Kind::ListKey, 2},
        {Kind::Search, 5},
        {Kind::Restart, 1},
        {Kind::External, 4},
    };
    int total = 0;
    for (const Choice &c : choices)
        total += c.weight;
    int roll = rng.below(total);
    Action a;
    for (const Choice &c : choices) {
        if (roll < c.weight) {
            a.kind = c.kind;
            break;
        }
        roll -= c.weight;
    }

    switch (a.kind) {
    case Kind::TypeField:
        a.table = rng.below(FieldCount);
        a.append = rng.chance(30);
        a.text = randomText(rng, a.table == DescriptionField);
        break;
    case Kind::TypeCell: {
        a.table = tableWithRows(rng, m);
        const int rows = m.rows[a.table].size();
        a.row = rng.below(std::max(1, rows));
        const int roll2 = rng.below(100);
        a.column = roll2 < 10 ? 0 : roll2 < 18 ? 1 : 2 + rng.below(columnCount(a.table) - 2);
        if (a.column < 2 && rng.chance(60)) {
            // An id that names another stored row or book, to see that nothing is redirected.
            QList<int> ids;
            for (const auto &entry : m.details[a.table])
                ids << entry.first;
            ids << m.bookIds();
            a.text = ids.isEmpty() ? QStringLiteral("1") : QString::number(rng.pick(ids));
        } else {
            a.text = randomText(rng);
        }
        break;
    }
    case Kind::DetailNew:
    case Kind::DetailSave:
        a.table = rng.below(3);
        break;
    case Kind::DetailDelete: {
        a.table = tableWithRows(rng, m);
        const int rows = m.rows[a.table].size();
        const int roll2 = rng.below(100);
        const int count = roll2 < 15 ? 0 : roll2 < 55 || rows < 2 ? 1 : std::min(rows, 2 + rng.below(2));
        while (a.selection.size() < count) {
            const int row = rng.below(std::max(1, rows));
            if (!a.selection.contains(row) || rows == 0)
                a.selection << row;
        }
        const int way = rng.below(100);
        a.column = way < 65 ? 0 : way < 90 ? 1 : 2;
        break;
    }
    case Kind::ListClick:
        a.row = rng.below(std::max(1, int(m.list.size())));
        a.column = rng.below(4);
        break;
    case Kind::ListKey:
        a.append = rng.chance(60); // Down, else Up
        break;
    case Kind::External:
        a = externalAction(rng);
        break;
    case Kind::Search: {
        const int stepCount = rng.chance(25) ? 2 : 1;
        for (int s = 0; s < stepCount; ++s) {
            SearchStep step;
            step.field = rng.below(SearchableFields);
            const int roll2 = rng.below(100);
            QStringList values; // the non-empty values of the chosen field
            for (const auto &entry : m.books) {
                if (entry.second.at(step.field) && !entry.second.at(step.field)->isEmpty())
                    values << *entry.second.at(step.field);
            }
            if (roll2 < 50 && !values.isEmpty()) {
                step.phrase = pieceOf(rng, rng.pick(values));
            } else if (roll2 < 60) {
                static const QStringList special = {"%", "_", " ", "'", "\"", "__", "%_%", "ą", "Ą", "😀"};
                step.phrase = rng.pick(special);
            } else if (roll2 < 68) {
                step.phrase = QString(QLatin1String(""));
            } else {
                step.phrase = randomText(rng);
            }
            const int found = m.search(step.field, step.phrase).size();
            if (found > 0 && rng.chance(15)) {
                step.editRow = rng.below(found);
                step.editColumn = rng.below(4);
                step.editText = randomText(rng);
            }
            const int clicks = rng.below(3);
            for (int c = 0; c < clicks; ++c) {
                step.clickRows << rng.below(std::max(1, found));
                step.clickColumns << rng.below(4);
            }
            a.steps << step;
        }
        break;
    }
    default:
        break;
    }
    a.answer = rng.below(2);
    // A Save or a detail New now and then waits for the lock while another program writes.
    if ((a.kind == Kind::RecSave || a.kind == Kind::DetailNew) && rng.chance(15))
        a.during = std::make_shared<const Action>(externalAction(rng));
    return a;
}

// ---------------------------------------------------------------------------------------
// Replaying and shrinking.

struct Failure
{
    int index; // the action after which the divergence showed; -1 at start-up
    Divergence divergence;
};

std::optional<Failure> replay(quint32 seed, bool withoutFile, const QList<Action> &actions,
                              QStringList *resolved = nullptr)
{
    Episode episode(seed, withoutFile);
    if (auto divergence = episode.check())
        return Failure{-1, *divergence};
    for (int i = 0; i < actions.size(); ++i) {
        QString how;
        const auto divergence = episode.run(actions[i], &how);
        if (resolved)
            *resolved << how;
        if (divergence)
            return Failure{i, *divergence};
    }
    return std::nullopt;
}

// Delta debugging: the smallest subset of the actions, found within a bounded number of
// replays, that still ends in a divergence of the same category.
QList<Action> shrink(quint32 seed, bool withoutFile, QList<Action> actions, const QString &category)
{
    countCoverage = false;
    int replays = 0;
    QElapsedTimer clock;
    clock.start();
    auto fails = [&](QList<Action> &candidate) {
        ++replays;
        const auto failure = replay(seed, withoutFile, candidate);
        if (!failure || failure->divergence.category != category)
            return false;
        candidate = candidate.mid(0, failure->index + 1); // what follows the divergence plays no part
        return true;
    };
    // Bounded so that a divergence found under ctest is still reported within the watchdog.
    auto budgetLeft = [&] { return replays < 3000 && clock.elapsed() < 150000; };

    int granularity = 2;
    while (actions.size() >= 2 && budgetLeft()) {
        const int size = actions.size();
        const int chunk = (size + granularity - 1) / granularity;
        bool reduced = false;
        for (int start = 0; start < size && !reduced && budgetLeft(); start += chunk) {
            QList<Action> subset = actions.mid(start, chunk);
            if (subset.size() < size && fails(subset)) {
                actions = subset;
                granularity = 2;
                reduced = true;
            }
        }
        for (int start = 0; start < size && !reduced && budgetLeft(); start += chunk) {
            QList<Action> complement = actions.mid(0, start) + actions.mid(start + chunk);
            if (fails(complement)) {
                actions = complement;
                granularity = std::max(granularity - 1, 2);
                reduced = true;
            }
        }
        if (!reduced) {
            if (granularity >= size)
                break;
            granularity = std::min(size, granularity * 2);
        }
    }
    fprintf(stderr, "shrinking took %d replays\n", replays);
    return actions;
}

} // namespace

class TestModelCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomActions();
};

// The offscreen platform says this for every window shown; thousands of times in a run.
static QtMessageHandler previousHandler = nullptr;

static void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    previousHandler(type, context, message);
}

void TestModelCheck::initTestCase()
{
    previousHandler = qInstallMessageHandler(dropSizeHintWarnings);
}

void TestModelCheck::randomActions()
{
    bool ok = false;
    int total = qEnvironmentVariableIntValue("QUILLMERE_MODEL_ACTIONS", &ok);
    if (!ok || total <= 0)
        total = 2000;
    quint32 seed = 20260417u;
    const QByteArray seedText = qgetenv("QUILLMERE_MODEL_SEED");
    if (!seedText.isEmpty())
        seed = seedText.toUInt();
    int episodeLength = qEnvironmentVariableIntValue("QUILLMERE_MODEL_EPISODE", &ok);
    if (!ok || episodeLength <= 0)
        episodeLength = 500;

    int done = 0;
    for (int episodeIndex = 0; done < total; ++episodeIndex) {
        const quint32 episodeSeed = seed + quint32(episodeIndex);
        const bool withoutFile = episodeIndex == 0;
        const int length = std::min(episodeLength, total - done);
        Rng rng(episodeSeed);
        QList<Action> actions;
        std::optional<Failure> failure;
        {
            Episode episode(episodeSeed, withoutFile);
            if (auto divergence = episode.check())
                failure = Failure{-1, *divergence};
            for (int i = 0; i < length && !failure; ++i) {
                actions << nextAction(rng, episode.model, i);
                if (auto divergence = episode.run(actions.last()))
                    failure = Failure{i, *divergence};
            }
        }
        if (failure) {
            const QString category = failure->divergence.category;
            fprintf(stderr, "DIVERGENCE (seed %u, episode %d, episode seed %u) after action %d: %s: %s\n",
                    seed, episodeIndex, episodeSeed, failure->index + 1, category.toUtf8().constData(),
                    failure->divergence.detail.toUtf8().constData());
            QList<Action> minimal = failure->index < 0
                                        ? QList<Action>()
                                        : shrink(episodeSeed, withoutFile, actions.mid(0, failure->index + 1), category);
            QStringList resolved;
            const auto last = replay(episodeSeed, withoutFile, minimal, &resolved);
            fprintf(stderr, "Shortest action list found (%d actions; QUILLMERE_MODEL_SEED=%u, episode %d):\n",
                    int(minimal.size()), seed, episodeIndex);
            for (int i = 0; i < resolved.size(); ++i)
                fprintf(stderr, "  %d. %s\n", i + 1, resolved[i].toUtf8().constData());
            if (last)
                fprintf(stderr, "  -> %s: %s\n", last->divergence.category.toUtf8().constData(),
                        last->divergence.detail.toUtf8().constData());
            QFAIL(qPrintable(QStringLiteral("the window diverged from the model (seed %1): %2").arg(seed).arg(category)));
        }
        done += length;
    }
    for (const auto &entry : coverage())
        qInfo("%6d  %s", entry.second, entry.first.toUtf8().constData());
    qInfo("%d actions checked, seed %u", done, seed);
}

QTEST_MAIN(TestModelCheck)
#include "tst_modelcheck.moc"
