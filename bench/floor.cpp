/*
 * Times the bare QtSql cost of catalogue operations on qmrmain.db and appends the results, in
 * milliseconds, to the floorSamples of the matching steps. measureFloors opens a connection,
 * builds a Floor on it and hands both the steps and the Floor to measureWith, which reads the ids
 * and then runs one step key after another. The order of the steps matters: saves, inserts and
 * deletes change the rows that later steps read, and the delete step also shrinks the shared id
 * list. A failing prepared statement doesn't stop the run; Floor keeps the text of the first
 * failure, which is printed to stderr at the end.
 */
#include "floor.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// A named connection leaves the application's default connection alone; the same name is needed
// again to remove it.
const char *const FloorConnection = "quillmere-bench-floor";

const char *const BookColumns =
    "id, tytul, tytul_oryg, gatunek, ilosc, rok_wyd, wydawnictwo, jezyk_wydania, opis, "
    "WL_ImieNazw, WL_Adres, MZ_Nazwa, MZ_Adres, MZ_WWW, INFO_IloscStr, INFO_Format, INFO_Oprawa, "
    "INFO_Ocena, ISBN";

// SQL for one detail table. The code relies on the column order: id first, id_m second, then the
// text columns in the order of the UPDATE's placeholders, because detailSave() cuts off the first
// two cells and binds the rest by position.
struct DetailSql
{
    const char *table;
    const char *columns;
    // Binds only the owning book's id; each text column starts as a single space.
    const char *insert;
    // Takes the text columns first and the row's own id, not the book's, as the last placeholder.
    const char *update;
};

// The index in this array is the table number used throughout: m_details, m_detailInsert,
// m_detailUpdate, the rows of DetailRows and detailKeys in measureWith() all follow this order.
const DetailSql Details[3] = {
    {"qmra", "id, id_m, imie_nazw, narod, spec, rozdz",
     "INSERT INTO qmra (id_m, imie_nazw, narod, spec, rozdz) VALUES (?, ' ', ' ', ' ', ' ')",
     "UPDATE qmra SET imie_nazw = ?, narod = ?, spec = ?, rozdz = ? WHERE id = ?"},
    {"qmrp", "id, id_m, data_wyd, wyd, jezyk, numer_wyd, kraj_wyd",
     "INSERT INTO qmrp (id_m, data_wyd, wyd, jezyk, numer_wyd, kraj_wyd) VALUES (?, ' ', ' ', ' ', ' ', ' ')",
     "UPDATE qmrp SET data_wyd = ?, wyd = ?, jezyk = ?, numer_wyd = ?, kraj_wyd = ? WHERE id = ?"},
    {"qmrb", "id, id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd",
     "INSERT INTO qmrb (id_m, osoba, data_wyp, data_odd, stan_wyp, stan_odd) VALUES (?, ' ', ' ', ' ', ' ', ' ')",
     "UPDATE qmrb SET osoba = ?, data_wyp = ?, data_odd = ?, stan_wyp = ?, stan_odd = ? WHERE id = ?"},
};

// Reads every column of every row as text, as a screen or a report would.
int drain(QSqlQuery &query)
{
    int rows = 0;
    // Counted once, before the loop, so that building a record isn't repeated for each row.
    const int columns = query.record().count();
    while (query.next()) {
        // The text is thrown away; fetching and converting it is the work being measured.
        for (int c = 0; c < columns; ++c)
            query.value(c).toString();
        ++rows;
    }
    return rows;
}

// Holds the prepared statements for as long as it lives, so a timed call pays for binding,
// executing and reading but not for parsing SQL. It must be destroyed before its connection is
// closed and removed.
class Floor
{
public:
    explicit Floor(QSqlDatabase db) : m_db(db)
    {
        prepare(m_book, QStringLiteral("SELECT %1 FROM qmrmain WHERE id = ?").arg(QLatin1String(BookColumns)));
        for (int t = 0; t < 3; ++t) {
            m_details[t] = std::make_unique<QSqlQuery>(m_db);
            prepare(*m_details[t], QStringLiteral("SELECT %1 FROM %2 WHERE id_m = ?")
                                       .arg(QLatin1String(Details[t].columns), QLatin1String(Details[t].table)));
            m_detailInsert[t] = std::make_unique<QSqlQuery>(m_db);
            prepare(*m_detailInsert[t], QLatin1String(Details[t].insert));
            m_detailUpdate[t] = std::make_unique<QSqlQuery>(m_db);
            prepare(*m_detailUpdate[t], QLatin1String(Details[t].update));
        }
        prepare(m_list, QStringLiteral("SELECT id, tytul, gatunek, rok_wyd FROM qmrmain"));
        prepare(m_first, QStringLiteral("SELECT id FROM qmrmain ORDER BY id LIMIT 1"));
        prepare(m_last, QStringLiteral("SELECT id FROM qmrmain ORDER BY id DESC LIMIT 1"));
        prepare(m_next, QStringLiteral("SELECT id FROM qmrmain WHERE id > ? ORDER BY id LIMIT 1"));
        prepare(m_prev, QStringLiteral("SELECT id FROM qmrmain WHERE id < ? ORDER BY id DESC LIMIT 1"));
        prepare(m_search, QStringLiteral("SELECT id, tytul, tytul_oryg, gatunek, rok_wyd FROM qmrmain "
                                         "WHERE tytul LIKE ?"));
        // The IN subquery yields a book once even if several of its authors match, where a join
        // would repeat it.
        prepare(m_searchAuthor, QStringLiteral("SELECT id, tytul, tytul_oryg, gatunek, rok_wyd FROM qmrmain "
                                               "WHERE id IN (SELECT id_m FROM qmra WHERE imie_nazw LIKE ?) ORDER BY id"));
        prepare(m_searchBorrower, QStringLiteral("SELECT id, tytul, tytul_oryg, gatunek, rok_wyd FROM qmrmain "
                                                 "WHERE id IN (SELECT id_m FROM qmrb WHERE osoba LIKE ?) ORDER BY id"));
        // The 18 columns here and in the INSERT below stand in the same order, so bookValues()
        // serves both; the id is the 19th placeholder.
        prepare(m_update, QStringLiteral(
            "UPDATE qmrmain SET tytul = ?, tytul_oryg = ?, gatunek = ?, ilosc = ?, rok_wyd = ?, "
            "wydawnictwo = ?, jezyk_wydania = ?, opis = ?, WL_ImieNazw = ?, WL_Adres = ?, "
            "MZ_Nazwa = ?, MZ_Adres = ?, MZ_WWW = ?, INFO_IloscStr = ?, INFO_Format = ?, "
            "INFO_Oprawa = ?, INFO_Ocena = ?, ISBN = ? WHERE id = ?"));
        prepare(m_insert, QStringLiteral(
            "INSERT INTO qmrmain (tytul, tytul_oryg, gatunek, ilosc, rok_wyd, wydawnictwo, "
            "jezyk_wydania, opis, WL_ImieNazw, WL_Adres, MZ_Nazwa, MZ_Adres, MZ_WWW, "
            "INFO_IloscStr, INFO_Format, INFO_Oprawa, INFO_Ocena, ISBN) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The book's own row is keyed by id, the detail rows by id_m, so one book id fits all four
        // statements.
        const char *const deletes[4] = {"DELETE FROM qmrmain WHERE id = ?", "DELETE FROM qmra WHERE id_m = ?",
                                        "DELETE FROM qmrp WHERE id_m = ?", "DELETE FROM qmrb WHERE id_m = ?"};
        for (int d = 0; d < 4; ++d) {
            m_delete[d] = std::make_unique<QSqlQuery>(m_db);
            prepare(*m_delete[d], QLatin1String(deletes[d]));
        }
    }

    // Empty as long as each prepare() and run() has succeeded, otherwise the SQL and message of
    // the first failure.
    QString error() const { return m_error; }

    // All ids in table order (not timed).
    QVector<int> ids()
    {
        QVector<int> result;
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        query.exec(QStringLiteral("SELECT id FROM qmrmain"));
        while (query.next())
            result.append(query.value(0).toInt());
        return result;
    }

    // The book's row and its three detail lists, every column read as text.
    void reload(int id)
    {
        run(m_book, {id});
        drain(m_book);
        for (auto &detail : m_details) {
            run(*detail, {id});
            drain(*detail);
        }
    }

    // Returns the id in the first row, or 0 if there is none, so 0 serves as "not found" for
    // next() and previous().
    int idFrom(QSqlQuery &query, const QVariantList &values = {})
    {
        run(query, values);
        const int id = query.next() ? query.value(0).toInt() : 0;
        // Only one row was fetched, so the statement may not have run to its end; finishing it
        // releases its read lock before other statements write.
        query.finish();
        return id;
    }

    int first() { return idFrom(m_first); }
    int last() { return idFrom(m_last); }
    // Wraps round at the end: with ids 3, 5 and 9, next(5) is 9, while next(9) finds nothing and
    // gives 3 after a second query.
    int next(int id)
    {
        const int found = idFrom(m_next, {id});
        return found ? found : first();
    }
    // Stays at the start instead of wrapping: with ids 3, 5 and 9, previous(9) is 5 and
    // previous(3) is 3 again.
    int previous(int id)
    {
        const int found = idFrom(m_prev, {id});
        return found ? found : first();
    }

    // Reads the whole book list, then the first book with its details.
    void startUp()
    {
        run(m_list, {});
        drain(m_list);
        reload(first());
    }

    // The repetition number goes into the title, so each repetition changes a stored value;
    // repeating identical values would leave SQLite nothing to write. The time includes reading
    // the book back.
    void save(int id, int rep)
    {
        QVariantList values = bookValues(QStringLiteral("Tytul z podlogi %1").arg(rep));
        values.append(id);
        run(m_update, values);
        reload(id);
    }

    void newSave(int rep)
    {
        run(m_insert, bookValues(QStringLiteral("Nowa z podlogi %1").arg(rep)));
        // The database assigns the id, so it has to be fetched from the insert statement before
        // the new book can be read.
        const int id = m_insert.lastInsertId().toInt();
        reload(id);
    }

    // No transaction is opened here, so each of the four deletes commits by itself and its cost is
    // part of the sample.
    void remove(int id)
    {
        for (auto &statement : m_delete)
            run(*statement, {id});
        reload(first());
    }

    void detailNew(int table, int bookId)
    {
        run(*m_detailInsert[table], {bookId});
        reload(bookId);
    }

    // The detail rows of a book, every column, as the window shows them (not timed).
    using DetailRows = QVector<QVector<QVariantList>>;
    // Indexed by table, row and column, with cells kept as text. A table without rows for the book
    // still has its empty list, so the outer size is always 3.
    DetailRows detailRows(int bookId)
    {
        DetailRows result(3);
        for (int t = 0; t < 3; ++t) {
            run(*m_details[t], {bookId});
            const int columns = m_details[t]->record().count();
            while (m_details[t]->next()) {
                QVariantList row;
                for (int c = 0; c < columns; ++c)
                    row.append(m_details[t]->value(c).toString());
                result[t].append(row);
            }
        }
        return result;
    }

    // One UPDATE per detail row shown, as the window writes back every row of the three
    // tables; only the first text cell of the first row of `edited` differs from what is
    // stored (SQLite writes nothing for an UPDATE that changes no value).
    void detailSave(int bookId, DetailRows rows, int edited, const QString &text)
    {
        // Works on this call's own copy of the rows. Cell 2 is the first text column, after id and
        // id_m; a book without rows in that table just gets no edit.
        if (!rows[edited].isEmpty())
            rows[edited][0][2] = text;
        for (int t = 0; t < 3; ++t) {
            for (const QVariantList &row : rows[t]) {
                // Drops id and id_m and puts the row's id at the end, where the WHERE clause
                // expects it. A qmra row of six cells thus becomes four texts and an id. A book
                // with two authors, one edition and one loan takes four UPDATEs.
                QVariantList values = row.mid(2);
                values.append(row[0].toInt());
                run(*m_detailUpdate[t], values);
            }
        }
        reload(bookId);
    }

    // Returns the number of matching titles. An empty phrase gives the pattern %%, which matches
    // each title that isn't NULL.
    int search(const QString &phrase)
    {
        run(m_search, {QStringLiteral("%") + phrase + QStringLiteral("%")});
        return drain(m_search);
    }

    // SQLite's own LIKE folds basic Latin only, so the floor is given the names as stored.
    int searchDetail(bool authors, const QString &phrase)
    {
        QSqlQuery &query = authors ? m_searchAuthor : m_searchBorrower;
        run(query, {QStringLiteral("%") + phrase + QStringLiteral("%")});
        return drain(query);
    }

    // Reads the four tables one after another in full. These statements are created here, so their
    // preparation counts towards the time, unlike that of the members.
    void printAll()
    {
        QSqlQuery books(m_db);
        books.setForwardOnly(true);
        books.exec(QStringLiteral("SELECT %1 FROM qmrmain").arg(QLatin1String(BookColumns)));
        drain(books);
        for (const DetailSql &detail : Details) {
            QSqlQuery rows(m_db);
            rows.setForwardOnly(true);
            rows.exec(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(detail.columns),
                                                              QLatin1String(detail.table)));
            drain(rows);
        }
    }

private:
    void prepare(QSqlQuery &query, const QString &sql)
    {
        // Has to be set before the query is executed; it spares Qt from caching rows that are read
        // once, in order.
        query.setForwardOnly(true);
        // Only the first error is kept, since later ones are often just its consequences.
        if (!query.prepare(sql) && m_error.isEmpty())
            m_error = sql + QStringLiteral(": ") + query.lastError().text();
    }

    // Binds by position, starting at 0, so the list must match the placeholders in number and
    // order. A statement can be run again with new values without being prepared again.
    void run(QSqlQuery &query, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        if (!query.exec() && m_error.isEmpty())
            m_error = query.lastQuery() + QStringLiteral(": ") + query.lastError().text();
    }

    // Makes the 18 values in column order: the title, then fillers. Index 7 is opis and gets 500
    // characters; index 1, for example, becomes "wartosc 1".
    static QVariantList bookValues(const QString &title)
    {
        QVariantList values;
        values << title;
        for (int i = 1; i < 18; ++i)
            values << (i == 7 ? QString(500, QLatin1Char('x')) : QStringLiteral("wartosc %1").arg(i));
        return values;
    }

    // Must stay ahead of the queries below: members are initialised in order of declaration, and
    // each query is constructed from m_db.
    QSqlDatabase m_db;
    QString m_error;
    QSqlQuery m_book{m_db}, m_list{m_db}, m_first{m_db}, m_last{m_db}, m_next{m_db}, m_prev{m_db},
        m_search{m_db}, m_searchAuthor{m_db}, m_searchBorrower{m_db}, m_update{m_db}, m_insert{m_db};
    // A default-constructed QSqlQuery would belong to the default connection, so the constructor
    // creates these one by one with m_db.
    std::unique_ptr<QSqlQuery> m_details[3], m_detailInsert[3], m_detailUpdate[3], m_delete[4];
};

// Runs each step through `sample`, whose key decides which step receives the times.
void measureWith(SizeResult &size, const BenchOptions &options, Floor &floor)
{
    // Taken before the first write and shared by reference with the lambdas below. The delete step
    // removes its ids from it; books added by new_save aren't entered, so later steps don't pick
    // them. With fewer than four ids no step gets a floor.
    QVector<int> ids = floor.ids();
    if (ids.size() < 4)
        return;
    // `setup` runs before each timed repetition, outside the timing.
    auto sample = [&](const QString &key, const std::function<void(int rep)> &work,
                      const std::function<void(int rep)> &setup = {}) {
        // A key that `size` doesn't have, or that the options leave out, is skipped whole,
        // including its writes to the catalogue.
        StepResult *step = size.step(key);
        if (!step || !options.wants(key))
            return;
        // At least three repetitions, even where repetitionsFor() gives fewer.
        const int reps = qMax(3, repetitionsFor(key, size.books, options));
        for (int rep = 0; rep < reps; ++rep) {
            if (setup)
                setup(rep);
            QElapsedTimer timer;
            timer.start();
            work(rep);
            // Nanoseconds divided by 1e6 are milliseconds with their fraction kept.
            step->floorSamples.append(timer.nsecsElapsed() / 1e6);
        }
    };
    // Evaluated at each call, so it follows the list as deletes shorten it.
    auto middle = [&] { return ids[ids.size() / 2]; };

    sample(QStringLiteral("startup"), [&](int) { floor.startUp(); });
    sample(QStringLiteral("first_from_middle"), [&](int) { floor.reload(floor.first()); });
    sample(QStringLiteral("prev_from_middle"), [&](int) { floor.reload(floor.previous(middle())); });
    sample(QStringLiteral("next_from_middle"), [&](int) { floor.reload(floor.next(middle())); });
    sample(QStringLiteral("last_from_middle"), [&](int) { floor.reload(floor.last()); });
    sample(QStringLiteral("first_from_end"), [&](int) { floor.reload(floor.first()); });
    sample(QStringLiteral("prev_from_end"), [&](int) { floor.reload(floor.previous(ids.last())); });
    // When ids.last() is the highest id, next() finds nothing and looks up the first book too, so
    // the sample covers two lookups and a reload. This has to come before new_save, which adds
    // further books.
    sample(QStringLiteral("next_from_end"), [&](int) { floor.reload(floor.next(ids.last())); });
    sample(QStringLiteral("last_from_end"), [&](int) { floor.reload(floor.last()); });
    sample(QStringLiteral("save"), [&](int rep) { floor.save(middle(), rep); });
    sample(QStringLiteral("new_save"), [&](int rep) { floor.newSave(rep); });
    // Each repetition needs a book that still exists, so the id leaves the list along with its
    // rows. With 1000 ids the indexes are 500, 499 and 499, which hit the original positions 500,
    // 499 and 501.
    sample(QStringLiteral("delete"), [&](int) {
        const int index = ids.size() / 2;
        floor.remove(ids[index]);
        ids.remove(index);
    });
    // Fixed only after the delete step, which removes the middle book itself; an id taken earlier
    // could belong to a deleted book.
    const int detailBook = middle();
    const char *const detailKeys[3][2] = {{"author_new", "author_save"},
                                          {"edition_new", "edition_save"},
                                          {"borrow_new", "borrow_save"}};
    for (int t = 0; t < 3; ++t) {
        // Each repetition adds another row to the same book, so the reload inside grows, and the
        // save step that follows writes those rows back as well.
        sample(QLatin1String(detailKeys[t][0]), [&](int) { floor.detailNew(t, detailBook); });
        Floor::DetailRows shown;
        // The setup rereads the rows before each repetition, outside the timing, so that apart
        // from the one edited cell the values written back are those just stored.
        sample(
            QLatin1String(detailKeys[t][1]),
            [&](int rep) { floor.detailSave(detailBook, shown, t, QStringLiteral("poprawione %1").arg(rep)); },
            [&](int) { shown = floor.detailRows(detailBook); });
    }
    // Alternates between two neighbouring books, so consecutive repetitions don't reload the same
    // one.
    sample(QStringLiteral("list_click"), [&](int rep) { floor.reload(ids[ids.size() / 2 + rep % 2]); });
    sample(QStringLiteral("search_1pct"), [&](int) { floor.search(QString::fromLatin1(SearchPhrase)); });
    // Alternates between indexes 37 and 137, limited to the last index in a short list; with 100
    // ids the second becomes 99.
    sample(QStringLiteral("search_result_click"), [&](int rep) { floor.reload(ids[qMin(ids.size() - 1, 37 + 100 * (rep % 2))]); });
    sample(QStringLiteral("search_all"), [&](int) { floor.search(QString()); });
    // LIKE ignores the case of ASCII letters, so the upper-case phrase still finds the titles of
    // search_1pct.
    sample(QStringLiteral("search_title_folded"), [&](int) { floor.search(QString::fromLatin1(SearchPhrase).toUpper()); });
    sample(QStringLiteral("search_author"), [&](int) {
        // Searches for what follows the first space of the name: "A B C" would give "B C".
        floor.searchDetail(true, QString::fromUtf8(AuthorName).section(QLatin1Char(' '), 1));
    });
    sample(QStringLiteral("search_borrower"), [&](int) { floor.searchDetail(false, QString::fromUtf8(BorrowerName)); });
    sample(QStringLiteral("print_all"), [&](int) { floor.printAll(); });
    sample(QStringLiteral("print_current"), [&](int) { floor.reload(middle()); });
}

} // namespace

// The nested blocks set the order of teardown: the Floor with its queries goes before close(), and
// `db` goes before removeDatabase(), which warns about a connection still in use while a handle or
// query remains.
void measureFloors(SizeResult &size, const BenchOptions &options)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(FloorConnection));
        db.setDatabaseName(QStringLiteral("qmrmain.db"));
        if (db.open()) {
            {
                Floor floor(db);
                measureWith(size, options, floor);
                // Checked after all steps, while the Floor still exists; samples already stored
                // are kept even if a statement failed.
                if (!floor.error().isEmpty())
                    std::fprintf(stderr, "floor: %s\n", qPrintable(floor.error()));
            }
            db.close();
        } else {
            std::fprintf(stderr, "floor: cannot open qmrmain.db: %s\n", qPrintable(db.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(FloorConnection));
}
