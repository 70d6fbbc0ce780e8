#include "core/books/bookstore.h"

#include "core/model/tocomplete.h"
#include "core/model/loandate.h"

#include "core/store/sqlerrortext.h"
#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/store/cataloguewrite.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <iterator>

using namespace CatalogueSchema;

namespace {

// ---- Statements, built once from the field tables ------------------------------------------

// "SELECT id, tytul, ..., ISBN FROM qmrmain WHERE id = ?"
const QString &readBookSql()
{
    static const QString sql = selectBooks() + QLatin1String(" WHERE id = ?");
    return sql;
}

// "SELECT id, id_m, imie_nazw, ... FROM qmra WHERE id_m = ?"
QString readDetailsSql(int table)
{
    return selectDetails(table) + QLatin1String(" WHERE id_m = ?");
}

// "UPDATE qmrmain SET tytul = ?, ..., ISBN = ? WHERE id = ?"
const QString &updateBookSql()
{
    static const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                                   .arg(QLatin1String(BooksTable), assigned(bookColumns()));
    return sql;
}

// "INSERT INTO qmrmain (tytul, ..., ISBN) VALUES (?, ..., ?)"
const QString &insertBookSql()
{
    static const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QLatin1String(BooksTable), listed(bookColumns()), placeholders(BookFieldCount));
    return sql;
}

// "SELECT seria, tom, ... FROM qmrk WHERE id = ?"
const QString &readCollectionSql()
{
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                                   .arg(listed(collectionColumns()), QLatin1String(CollectionTable));
    return sql;
}

// The row is made by the first write of one of its fields:
// "INSERT INTO qmrk (id, seria, ocena) VALUES (?, ?, ?) ON CONFLICT (id) DO UPDATE SET
// seria = excluded.seria, ocena = excluded.ocena"
QString writeCollectionSql(const QList<int> &fields)
{
    QStringList columns;
    QStringList assignments;
    for (int field : fields) {
        const QString column = QLatin1String(CollectionFields[field].column);
        columns << column;
        assignments << QStringLiteral("%1 = excluded.%1").arg(column);
    }
    return QStringLiteral("INSERT INTO %1 (id, %2) VALUES (?, %3) ON CONFLICT (id) DO UPDATE SET %4")
        .arg(QLatin1String(CollectionTable), listed(columns), placeholders(fields.size()),
             listed(assignments));
}

// The book first, then its rows in each detail table and its collection fields.
QString deleteBookSql(int selector)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
        .arg(tableName(selector), CatalogueSchema::bookKeyColumn(selector));
}

// The blank row is made from the book's own row, so it exists only while the book does:
// "INSERT INTO qmra (id_m, imie_nazw, ...) SELECT id, ?, ... FROM qmrmain WHERE id = ?"
QString addDetailRowSql(int table)
{
    return QStringLiteral("INSERT INTO %1 (id_m, %2) SELECT id, %3 FROM %4 WHERE id = ?")
        .arg(tableName(table + 1), listed(detailColumns(table)),
             placeholders(DetailSchemas[table].fieldCount), QLatin1String(BooksTable));
}

// "UPDATE qmra SET imie_nazw = ?, ... WHERE id = ?"
QString updateDetailSql(int table)
{
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
        .arg(tableName(table + 1), assigned(detailColumns(table)));
}

QString deleteDetailSql(int table)
{
    return QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tableName(table + 1));
}

// The number of books, and the 1-based rank of :id in ascending id order when it is one
// of them: the same figures as a walk over every id, counted by SQLite on the primary key.
const char *const PositionSql = "SELECT (SELECT count(*) FROM qmrmain), "
                                "(SELECT count(*) FROM qmrmain WHERE id <= :id), "
                                "EXISTS (SELECT 1 FROM qmrmain WHERE id = :id)";
const char *const FirstBookSql = "SELECT * FROM qmrmain";
// Ids are the table's integer primary key, so each of these is a lookup in its b-tree
// rather than a walk over every book: whether :id is a book, the id after it (or before
// it), and the lowest id.
const char *const NextIdSql = "SELECT (SELECT id FROM qmrmain WHERE id = :id), "
                              "(SELECT min(id) FROM qmrmain WHERE id > :id), "
                              "(SELECT min(id) FROM qmrmain)";
const char *const PrevIdSql = "SELECT (SELECT id FROM qmrmain WHERE id = :id), "
                              "(SELECT max(id) FROM qmrmain WHERE id < :id), "
                              "(SELECT min(id) FROM qmrmain)";
// The highest id is the id of the table's last row; the primary key's b-tree finds it
// without stepping through every row.
QString lastIdSql(int selector)
{
    return QStringLiteral("SELECT max(id) FROM %1").arg(tableName(selector));
}

// ---- The boxes of today --------------------------------------------------------------------

CatalogueFailure readFailure(int selector)
{
    const QString table = tableName(selector);
    return {QStringLiteral("FAIL read rec %1 qry ").arg(table),
            QStringLiteral("query to %1 failed").arg(table)};
}

QString newRowTitle(int table)
{
    return QStringLiteral("Fail new rec %1").arg(tableName(table + 1));
}

QString updateRowTitle(int table)
{
    return QStringLiteral("Fail %1 update").arg(tableName(table + 1));
}

const char *const SaveBookTitle = "Fail REC qmrmain SAVE";

QString bookMissingText(qint64 bookId)
{
    return QCoreApplication::translate("BookStore", "Book %1 is not in the catalogue.").arg(bookId);
}

// %1 the condition of a book to complete.
const char *const ToCompleteSql = "SELECT id, ISBN FROM qmrmain WHERE %1 ORDER BY id";
const char *const CountAuthorsSql = "SELECT count(*) FROM qmra WHERE id_m = ?";

const char *const BookExistsSql = "SELECT 1 FROM qmrmain WHERE id = ?";
const char *const AddBookTitle = "Fail Add new rec";

// ---- Helpers ------------------------------------------------------------------------------

// QString() would bind NULL: an empty field is stored as an empty string.
void bindTexts(QSqlQuery &query, const QStringList &texts)
{
    for (const QString &text : texts)
        query.addBindValue(text.isNull() ? QStringLiteral("") : text);
}

// A field not set is NULL; status, rating and wanted are numbers (a text that is none, as
// another program may have stored, is kept as it is).
void bindCollectionValue(QSqlQuery &query, int field, const QString &value)
{
    if (value.isEmpty()) {
        query.addBindValue(QVariant(QVariant::String));
        return;
    }
    bool number = false;
    const qlonglong n = value.toLongLong(&number);
    query.addBindValue(CollectionFields[field].number && number ? QVariant(n) : QVariant(value));
}

QStringList emptyCollection()
{
    QStringList values;
    for (int field = 0; field < CollectionFieldCount; ++field)
        values << QString();
    return values;
}

// The collection fields of the book as stored, empty ones when it has no row of them;
// nothing when they cannot be read (no table of them).
std::optional<QStringList> readCollection(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(readCollectionSql()))
        return std::nullopt;
    query.addBindValue(id);
    if (!query.exec())
        return std::nullopt;
    const bool stored = query.next();
    QStringList values;
    for (int field = 0; field < CollectionFieldCount; ++field)
        values << (stored ? query.value(field).toString() : QString());
    return values;
}

// Runs one prepared statement as a write of its own: the lock, the statement, the commit.
// Gives the text of the step that failed, or a null text. `ran` sees the statement once it
// ran, while its results (the id it inserted) can still be read, and still inside the
// write; a text it gives is a failure, and nothing is written then.
template <typename Bind, typename Ran = QString (*)(QSqlQuery &)>
QString writePrepared(
    QSqlQuery &query, CatalogueWrite &write, Bind bind,
    Ran ran = [](QSqlQuery &) { return QString(); })
{
    if (!write.begin())
        return write.errorText();
    bind(query);
    if (!query.exec())
        return sqlErrorText(query.lastError()); // the write rolls back as it ends
    write.changed(query.numRowsAffected());
    const QString failed = ran(query);
    query.finish();
    if (!failed.isNull())
        return failed;
    return write.commit() ? QString() : write.errorText();
}

// ---- The rows of an undo step, read inside its write ------------------------------------------

// What the user reads when a write's rows could not be read back for its step.
QString stepRowsError(const QSqlDatabase &db)
{
    const QString error = sqlErrorText(db.lastError());
    return error.trimmed().isEmpty()
               ? QCoreApplication::translate("BookStore",
                                             "The rows written could not be read back.")
               : error;
}

// Rows of one table that are not there (yet): the before of an insert.
UndoHistory::Rows absentRows(int selector, const QVector<qlonglong> &ids)
{
    UndoHistory::Rows rows;
    for (qlonglong id : ids) {
        UndoHistory::Row row;
        row.selector = selector;
        row.id = id;
        rows << row;
    }
    return rows;
}

// The rows `before` names, each as the write sees it now; false when they could not be read.
bool readAgain(const UndoHistory::Rows &before, UndoHistory::Rows &after)
{
    after.clear();
    for (int selector = 0; selector < CatalogueSchema::TableCount; ++selector) {
        QVector<qlonglong> ids;
        for (const UndoHistory::Row &row : before) {
            if (row.selector == selector)
                ids << row.id;
        }
        if (ids.isEmpty())
            continue;
        const UndoHistory::Rows read = UndoHistory::readRows(selector, ids);
        if (read.size() != ids.size())
            return false;
        after += read;
    }
    return true;
}

qint64 neighbourId(qint64 current, const char *sql)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return 0;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(QLatin1String(sql)))
        return 0;
    query.bindValue(QStringLiteral(":id"), current);
    if (!query.exec() || !query.next() || query.isNull(0))
        return 0;
    return query.isNull(1) ? query.value(2).toLongLong() : query.value(1).toLongLong();
}

// The row as stored, read by id once `write` holds the write lock, so nothing can change it
// between this look and the write: its texts from column `firstText` on, nothing when the
// row is gone.
Outcome<std::optional<QStringList>> readLocked(CatalogueWrite &write, QSqlQuery &read,
                                               const QString &title, qlonglong id,
                                               int firstText)
{
    if (!write.begin())
        return CatalogueFailure{title, write.errorText()};
    read.addBindValue(id);
    if (!read.exec())
        return CatalogueFailure{title, sqlErrorText(read.lastError())};
    if (!read.next())
        return std::optional<QStringList>();
    QStringList stored;
    for (int column = firstText; column < read.record().count(); ++column)
        stored << read.value(column).toString();
    read.finish();
    return std::optional<QStringList>(stored);
}

} // namespace

// ---- Reading ---------------------------------------------------------------------------------

Outcome<BookStore::Record> BookStore::readRecord(qint64 id) const
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{QStringLiteral("FAIL read rec"), QStringLiteral("DB OPEN FAILED"),
                                true};
    Record record;
    record.book.id = id;
    {
        QSqlQuery query(catalogue.database());
        query.setForwardOnly(true);
        bool read = query.prepare(readBookSql());
        if (read) {
            query.addBindValue(id);
            read = query.exec();
        }
        if (!read)
            return readFailure(0);
        record.book.stored = query.next();
        for (int field = 0; field < BookFieldCount; ++field)
            record.book.values << (record.book.stored ? query.value(field + 1).toString()
                                                      : QString());
    }
    for (int table = 0; table < DetailTableCount; ++table) {
        QSqlQuery query(catalogue.database());
        query.setForwardOnly(true);
        bool read = query.prepare(readDetailsSql(table));
        if (read) {
            query.addBindValue(id);
            read = query.exec();
        }
        if (!read) {
            record.details[table].failure = readFailure(table + 1);
            continue;
        }
        const int texts = DetailSchemas[table].fieldCount;
        while (query.next()) {
            DetailRow row{query.value(0).toLongLong(), query.value(1).toLongLong(), {}};
            for (int column = 0; column < texts; ++column)
                row.texts << query.value(column + 2).toString();
            record.details[table].rows << row;
        }
    }
    const std::optional<QStringList> collection = readCollection(catalogue.database(), id);
    record.collectionRead = collection.has_value();
    record.collection = collection ? *collection : emptyCollection();
    return record;
}

Outcome<QVector<BookStore::ToComplete>> BookStore::booksToComplete() const
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{QStringLiteral("FAIL read rec"), QStringLiteral("DB OPEN FAILED"),
                                true};
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(QString::fromLatin1(ToCompleteSql).arg(::ToComplete::sqlCondition())) || !query.exec())
        return readFailure(0);
    QVector<ToComplete> books;
    while (query.next())
        books << ToComplete{query.value(0).toLongLong(), query.value(1).toString()};
    return books;
}

std::optional<BookStore::Position> BookStore::position(qint64 id) const
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return std::nullopt;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    Position position;
    position.counted = query.prepare(QLatin1String(PositionSql));
    if (position.counted) {
        query.bindValue(QStringLiteral(":id"), id);
        position.counted = query.exec() && query.next();
    }
    if (position.counted) {
        position.count = query.value(0).toLongLong();
        position.rank = query.value(2).toBool() ? query.value(1).toLongLong() : 0;
    }
    return position;
}

Outcome<std::optional<qint64>> BookStore::firstBookId() const
{
    const QString title = QStringLiteral("FAIL read start rec");
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, QStringLiteral("Fail cant open db"), true};
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.exec(QLatin1String(FirstBookSql)))
        return CatalogueFailure{title, sqlErrorText(query.lastError())};
    if (!query.next())
        return std::optional<qint64>();
    return std::optional<qint64>(query.value(QStringLiteral("id")).toLongLong());
}

qint64 BookStore::lastId(int selector) const
{
    if (selector < 0 || selector > DetailTableCount)
        return 0;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return 0;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.exec(lastIdSql(selector)))
        return 0;
    // An empty table gives NULL, which reads as 0.
    return query.next() ? query.value(0).toLongLong() : 0;
}

qint64 BookStore::nextBookId(qint64 id) const
{
    return neighbourId(id, NextIdSql);
}

qint64 BookStore::previousBookId(qint64 id) const
{
    return neighbourId(id, PrevIdSql);
}

// ---- Writing ---------------------------------------------------------------------------------

std::optional<CatalogueFailure> BookStore::updateBook(qint64 id, const QStringList &values)
{
    const QString title = QLatin1String(SaveBookTitle);
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), m_cache, id);
    QSqlQuery query(catalogue.database());
    // A statement that cannot even be prepared (table gone, file locked or not a
    // database) is reported with the database's own text, not as a binding mismatch.
    QString error = query.prepare(updateBookSql()) ? QString() : sqlErrorText(query.lastError());
    if (error.isNull()) {
        error = writePrepared(query, write, [&](QSqlQuery &q) {
            bindTexts(q, values);
            q.addBindValue(id);
        });
    }
    if (!error.isNull())
        return CatalogueFailure{title, error};
    return std::nullopt;
}

Outcome<qint64> BookStore::insertBook(const QStringList &values, StepRows *written,
                                      const QStringList &collection)
{
    const QString title = QLatin1String(AddBookTitle);
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, QStringLiteral("Cant open db"), true};
    CatalogueWrite write(catalogue.database(), m_cache);
    QSqlQuery query(catalogue.database());
    QString error = query.prepare(insertBookSql()) ? QString() : sqlErrorText(query.lastError());
    // A book made here is added today, unless it comes with its own date. A catalogue of an
    // older schema that could not be upgraded has no place for the fields: the book is
    // stored without them.
    QStringList fields = collection;
    while (fields.size() < CollectionFieldCount)
        fields << QString();
    if (fields[AddedField].isEmpty())
        fields[AddedField] = addedText(LoanDate::today());
    QList<int> setFields;
    for (int field = 0; field < CollectionFieldCount; ++field)
        if (!fields[field].isEmpty())
            setFields << field;
    QSqlQuery collectionInsert(catalogue.database());
    const bool withCollection = collectionInsert.prepare(writeCollectionSql(setFields));
    qint64 id = 0;
    if (error.isNull()) {
        // The id the insert itself assigned, whatever else was stored meanwhile.
        error = writePrepared(
            query, write, [&](QSqlQuery &q) { bindTexts(q, values); },
            [&](QSqlQuery &q) {
                const qint64 inserted = q.lastInsertId().toLongLong();
                id = inserted;
                if (withCollection) {
                    collectionInsert.addBindValue(inserted);
                    for (int field : setFields)
                        bindCollectionValue(collectionInsert, field, fields[field]);
                    if (!collectionInsert.exec())
                        return sqlErrorText(collectionInsert.lastError());
                    write.changed(collectionInsert.numRowsAffected());
                    collectionInsert.finish();
                }
                if (!written)
                    return QString();
                written->before = absentRows(0, {inserted});
                if (withCollection)
                    written->before += absentRows(CollectionSelector, {inserted});
                return readAgain(written->before, written->after)
                           ? QString()
                           : stepRowsError(catalogue.database());
            });
    }
    if (!error.isNull())
        return CatalogueFailure{title, error};
    write.setBookId(id);
    return id;
}

Outcome<qint64> BookStore::saveBook(qint64 id, const QStringList &values)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{QLatin1String(SaveBookTitle), catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), m_cache, id);
    QSqlQuery update(catalogue.database());
    QSqlQuery insert(catalogue.database());
    if (!update.prepare(updateBookSql()))
        return CatalogueFailure{QLatin1String(SaveBookTitle), sqlErrorText(update.lastError())};
    if (!insert.prepare(insertBookSql()))
        return CatalogueFailure{QLatin1String(AddBookTitle), sqlErrorText(insert.lastError())};
    if (!write.begin())
        return CatalogueFailure{QLatin1String(SaveBookTitle), write.errorText()};
    bindTexts(update, values);
    update.addBindValue(id);
    if (!update.exec())
        return CatalogueFailure{QLatin1String(SaveBookTitle), sqlErrorText(update.lastError())};
    const int updated = update.numRowsAffected();
    write.changed(updated);
    update.finish();
    qint64 storedId = id;
    // The book is gone (another program deleted it): what was typed becomes a new book.
    if (updated <= 0) {
        bindTexts(insert, values);
        if (!insert.exec())
            return CatalogueFailure{QLatin1String(AddBookTitle), sqlErrorText(insert.lastError())};
        write.changed(insert.numRowsAffected());
        storedId = insert.lastInsertId().toLongLong();
        insert.finish();
        write.setBookId(storedId);
    }
    if (!write.commit())
        return CatalogueFailure{QLatin1String(SaveBookTitle), write.errorText()};
    return storedId;
}

Outcome<BookStore::GuardedWrite> BookStore::updateBookIfAsLoaded(qint64 id,
                                                                 const QStringList &loaded,
                                                                 const QStringList &values)
{
    const QString title = QLatin1String(SaveBookTitle);
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), m_cache, id);
    QSqlQuery read(catalogue.database());
    read.setForwardOnly(true);
    QSqlQuery update(catalogue.database());
    if (!read.prepare(readBookSql()))
        return CatalogueFailure{title, sqlErrorText(read.lastError())};
    if (!update.prepare(updateBookSql()))
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    const Outcome<std::optional<QStringList>> stored = readLocked(write, read, title, id, 1);
    if (!stored.ok())
        return stored.failure();
    GuardedWrite result;
    if (!stored.value()) {
        result.state = StoredState::Gone;
        return result;
    }
    result.stored = *stored.value();
    if (result.stored != loaded) {
        result.state = StoredState::ChangedElsewhere;
        return result;
    }
    result.stored.clear();
    if (values == loaded)
        return result;
    bindTexts(update, values);
    update.addBindValue(id);
    if (!update.exec())
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    write.changed(update.numRowsAffected());
    update.finish();
    if (!write.commit())
        return CatalogueFailure{title, write.errorText()};
    return result;
}

namespace {

// "UPDATE qmrmain SET gatunek = ?, ISBN = ? WHERE id = ?": the changed columns only.
QString updateCellsSql(const QString &table, const QStringList &columns, const QList<int> &cells)
{
    QStringList changed;
    for (int cell : cells)
        changed << columns.at(cell);
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, assigned(changed));
}

// One guarded write of some cells of one row: `readSql` reads the row by id with its
// texts from column `firstText` on, under the lock taken first.
// `selector` names the row's table among the four of an undo step.
Outcome<BookStore::GuardedWrite> updateCells(BookListCache *cache, const QString &title,
                                             const QString &readSql, int firstText,
                                             const QString &updateSql, int selector,
                                             qlonglong id, qint64 bookId,
                                             const QStringList &loaded,
                                             const QStringList &values, const QList<int> &cells,
                                             BookStore::StepRows *written)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), cache, bookId);
    QSqlQuery reading(catalogue.database());
    reading.setForwardOnly(true);
    QSqlQuery update(catalogue.database());
    if (!reading.prepare(readSql))
        return CatalogueFailure{title, sqlErrorText(reading.lastError())};
    if (!cells.isEmpty() && !update.prepare(updateSql))
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    const Outcome<std::optional<QStringList>> read = readLocked(write, reading, title, id, firstText);
    if (!read.ok())
        return read.failure();
    BookStore::GuardedWrite result;
    if (!read.value()) {
        result.state = BookStore::StoredState::Gone;
        return result;
    }
    const QStringList &stored = *read.value();
    for (int cell : cells) {
        if (stored.value(cell) != loaded.value(cell)) {
            result.state = BookStore::StoredState::ChangedElsewhere;
            result.stored = stored;
            return result;
        }
    }
    if (cells.isEmpty())
        return result;
    if (written) {
        written->before = UndoHistory::readRows(selector, {id});
        if (written->before.size() != 1)
            return CatalogueFailure{title, stepRowsError(catalogue.database())};
    }
    for (int cell : cells) {
        const QString value = values.value(cell);
        update.addBindValue(value.isNull() ? QStringLiteral("") : value);
    }
    update.addBindValue(id);
    if (!update.exec())
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    write.changed(update.numRowsAffected());
    update.finish();
    if (written && !readAgain(written->before, written->after))
        return CatalogueFailure{title, stepRowsError(catalogue.database())};
    if (!write.commit())
        return CatalogueFailure{title, write.errorText()};
    return result;
}

} // namespace

namespace {

// The guarded write of a book's cells where some are collection fields (from
// BookFieldCount on): the book's row and its row of collection fields are read under one
// lock, compared as one list, and written in the same transaction.
Outcome<BookStore::GuardedWrite> updateWithCollection(BookListCache *cache, qint64 id,
                                                      const QStringList &loaded,
                                                      const QStringList &values,
                                                      const QList<int> &cells,
                                                      BookStore::StepRows *written)
{
    const QString title = QLatin1String(SaveBookTitle);
    QList<int> bookCells;
    QList<int> collectionCells;
    for (int cell : cells)
        (cell < BookFieldCount ? bookCells : collectionCells) << cell;
    for (int &cell : collectionCells)
        cell -= BookFieldCount;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), cache, id);
    QSqlQuery reading(catalogue.database());
    reading.setForwardOnly(true);
    QSqlQuery update(catalogue.database());
    QSqlQuery collection(catalogue.database());
    if (!reading.prepare(readBookSql()))
        return CatalogueFailure{title, sqlErrorText(reading.lastError())};
    if (!bookCells.isEmpty()
        && !update.prepare(updateCellsSql(QLatin1String(BooksTable), bookColumns(), bookCells)))
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    if (!collectionCells.isEmpty() && !collection.prepare(writeCollectionSql(collectionCells)))
        return CatalogueFailure{title, sqlErrorText(collection.lastError())};
    const Outcome<std::optional<QStringList>> read = readLocked(write, reading, title, id, 1);
    if (!read.ok())
        return read.failure();
    BookStore::GuardedWrite result;
    if (!read.value()) {
        result.state = BookStore::StoredState::Gone;
        return result;
    }
    // Without a table of them the fields read as empty; only a write of one needs it, and
    // its statement did not prepare then.
    const QStringList stored = *read.value()
                               + readCollection(catalogue.database(), id).value_or(emptyCollection());
    for (int cell : cells) {
        if (stored.value(cell) != loaded.value(cell)) {
            result.state = BookStore::StoredState::ChangedElsewhere;
            result.stored = stored;
            return result;
        }
    }
    if (cells.isEmpty())
        return result;
    if (written) {
        written->before.clear();
        if (!bookCells.isEmpty())
            written->before += UndoHistory::readRows(0, {id});
        if (!collectionCells.isEmpty())
            written->before += UndoHistory::readRows(CollectionSelector, {id});
        if (written->before.size() != int(!bookCells.isEmpty()) + int(!collectionCells.isEmpty()))
            return CatalogueFailure{title, stepRowsError(catalogue.database())};
    }
    if (!bookCells.isEmpty()) {
        for (int cell : qAsConst(bookCells)) {
            const QString value = values.value(cell);
            update.addBindValue(value.isNull() ? QStringLiteral("") : value);
        }
        update.addBindValue(id);
        if (!update.exec())
            return CatalogueFailure{title, sqlErrorText(update.lastError())};
        write.changed(update.numRowsAffected());
        update.finish();
    }
    if (!collectionCells.isEmpty()) {
        collection.addBindValue(id);
        for (int field : qAsConst(collectionCells))
            bindCollectionValue(collection, field, values.value(BookFieldCount + field));
        if (!collection.exec())
            return CatalogueFailure{title, sqlErrorText(collection.lastError())};
        write.changed(collection.numRowsAffected());
        collection.finish();
    }
    if (written && !readAgain(written->before, written->after))
        return CatalogueFailure{title, stepRowsError(catalogue.database())};
    if (!write.commit())
        return CatalogueFailure{title, write.errorText()};
    return result;
}

} // namespace

Outcome<BookStore::GuardedWrite> BookStore::updateBookCells(qint64 id, const QStringList &loaded,
                                                           const QStringList &values,
                                                           const QList<int> &cells,
                                                           StepRows *written)
{
    if (loaded.size() > BookFieldCount || values.size() > BookFieldCount)
        return updateWithCollection(m_cache, id, loaded, values, cells, written);
    return updateCells(m_cache, QLatin1String(SaveBookTitle), readBookSql(), 1,
                       updateCellsSql(QLatin1String(BooksTable), bookColumns(), cells), 0, id,
                       id, loaded, values, cells, written);
}

Outcome<BookStore::GuardedWrite> BookStore::updateDetailCells(int table, qlonglong rowId,
                                                             const QStringList &loaded,
                                                             const QStringList &texts,
                                                             const QList<int> &cells,
                                                             StepRows *written)
{
    if (table < 0 || table >= DetailTableCount)
        return GuardedWrite{};
    return updateCells(m_cache, updateRowTitle(table),
                       selectDetails(table) + QLatin1String(" WHERE id = ?"), 2,
                       updateCellsSql(tableName(table + 1), detailColumns(table), cells),
                       table + 1, rowId, 0, loaded, texts, cells, written);
}

Outcome<BookStore::GuardedWrite> BookStore::fillBook(qint64 id, const Fill &fill,
                                                    StepRows *written)
{
    const QString title = QLatin1String(SaveBookTitle);
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), m_cache, id);
    QSqlQuery reading(catalogue.database());
    reading.setForwardOnly(true);
    QSqlQuery update(catalogue.database());
    QSqlQuery counting(catalogue.database());
    counting.setForwardOnly(true);
    QSqlQuery adding(catalogue.database());
    if (!reading.prepare(readBookSql()))
        return CatalogueFailure{title, sqlErrorText(reading.lastError())};
    if (!fill.cells.isEmpty()
        && !update.prepare(updateCellsSql(QLatin1String(BooksTable), bookColumns(), fill.cells)))
        return CatalogueFailure{title, sqlErrorText(update.lastError())};
    if (!fill.authors.isEmpty()) {
        if (!counting.prepare(QLatin1String(CountAuthorsSql)))
            return CatalogueFailure{title, sqlErrorText(counting.lastError())};
        if (!adding.prepare(addDetailRowSql(AuthorsTable)))
            return CatalogueFailure{title, sqlErrorText(adding.lastError())};
    }
    const Outcome<std::optional<QStringList>> read = readLocked(write, reading, title, id, 1);
    if (!read.ok())
        return read.failure();
    GuardedWrite result;
    if (!read.value()) {
        result.state = StoredState::Gone;
        return result;
    }
    const QStringList &stored = *read.value();
    for (int cell : fill.cells) {
        if (stored.value(cell) != fill.loaded.value(cell)) {
            result.state = StoredState::ChangedElsewhere;
            result.stored = stored;
            return result;
        }
    }
    bool addAuthors = !fill.authors.isEmpty();
    if (addAuthors && fill.authorsIfNone) {
        counting.addBindValue(id);
        if (!counting.exec() || !counting.next())
            return CatalogueFailure{title, sqlErrorText(counting.lastError())};
        addAuthors = counting.value(0).toLongLong() == 0;
        counting.finish();
    }
    if (fill.cells.isEmpty() && !addAuthors)
        return result;
    if (written) {
        written->before = UndoHistory::readRows(0, {id});
        if (written->before.size() != 1)
            return CatalogueFailure{title, stepRowsError(catalogue.database())};
    }
    if (!fill.cells.isEmpty()) {
        for (int cell : fill.cells) {
            const QString value = fill.values.value(cell);
            update.addBindValue(value.isNull() ? QStringLiteral("") : value);
        }
        update.addBindValue(id);
        if (!update.exec())
            return CatalogueFailure{title, sqlErrorText(update.lastError())};
        write.changed(update.numRowsAffected());
        update.finish();
    }
    QVector<qlonglong> added;
    if (addAuthors) {
        for (const QString &name : fill.authors) {
            QStringList texts{name};
            for (int i = 1; i < DetailSchemas[AuthorsTable].fieldCount; ++i)
                texts << QStringLiteral("");
            bindTexts(adding, texts);
            adding.addBindValue(id);
            if (!adding.exec())
                return CatalogueFailure{title, sqlErrorText(adding.lastError())};
            write.changed(adding.numRowsAffected());
            added << adding.lastInsertId().toLongLong();
            adding.finish();
        }
    }
    if (written) {
        written->before += absentRows(AuthorsTable + 1, added);
        if (!readAgain(written->before, written->after))
            return CatalogueFailure{title, stepRowsError(catalogue.database())};
    }
    if (!write.commit())
        return CatalogueFailure{title, write.errorText()};
    return result;
}

void BookStore::deleteBook(qint64 id, StepRows *written)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return;
    // The four deletes stand or fall together, so that a crash between them never leaves
    // the detail rows of a book that is gone. One that fails still does not stop the others.
    CatalogueWrite write(catalogue.database(), m_cache, id);
    QVector<QSqlQuery> deletes;
    for (int selector = 0; selector < CatalogueSchema::TableCount; ++selector) {
        deletes << QSqlQuery(catalogue.database());
        deletes.last().prepare(deleteBookSql(selector));
    }
    if (!write.begin())
        return;
    for (int selector = 0; selector < CatalogueSchema::TableCount; ++selector) {
        // Rows that cannot be read for the step are left where they are: Undo could not
        // bring them back.
        if (written && !UndoHistory::readBookRows(selector, id, written->before))
            continue;
        QSqlQuery &query = deletes[selector];
        query.addBindValue(id);
        if (query.exec())
            write.changed(query.numRowsAffected());
        query.finish();
    }
    if (written && !readAgain(written->before, written->after))
        return;
    write.commit();
}

std::optional<CatalogueFailure> BookStore::addDetailRow(int table, qint64 bookId,
                                                        const QStringList &texts,
                                                        StepRows *written)
{
    if (table < 0 || table >= DetailTableCount)
        return std::nullopt;
    const QString title = newRowTitle(table);
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return CatalogueFailure{title, catalogue.errorText(), true};
    CatalogueWrite write(catalogue.database(), m_cache);
    QSqlQuery query(catalogue.database());
    QString error = query.prepare(addDetailRowSql(table)) ? QString() : sqlErrorText(query.lastError());
    bool added = false;
    if (error.isNull()) {
        error = writePrepared(
            query, write,
            [&](QSqlQuery &q) {
                for (int i = 0; i < DetailSchemas[table].fieldCount; ++i) {
                    const QString text = texts.isEmpty() ? QStringLiteral(" ") : texts.value(i);
                    q.addBindValue(text.isNull() ? QStringLiteral("") : text);
                }
                q.addBindValue(bookId);
            },
            [&](QSqlQuery &q) {
                added = q.numRowsAffected() > 0;
                if (!added || !written)
                    return QString();
                written->before = absentRows(table + 1, {q.lastInsertId().toLongLong()});
                return readAgain(written->before, written->after)
                           ? QString()
                           : stepRowsError(catalogue.database());
            });
    }
    if (!error.isNull())
        return CatalogueFailure{title, error};
    if (!added)
        return CatalogueFailure{title, bookMissingText(bookId)};
    return std::nullopt;
}

namespace {

enum class TogetherResult { Written, Failed, BookGone };

// Writes every row in one transaction; nothing is written when any of them, or the
// transaction, fails, or when `bookId` names no book.
TogetherResult saveDetailRowsTogether(QSqlDatabase db, BookListCache *cache,
                                      const QVector<DetailEdit> (&tables)[DetailTableCount],
                                      qint64 bookId)
{
    CatalogueWrite write(db, cache);
    QVector<QSqlQuery> updates;
    QVector<QSqlQuery> inserts;
    for (int table = 0; table < DetailTableCount; ++table) {
        updates << QSqlQuery(db);
        inserts << QSqlQuery(db);
        if (tables[table].isEmpty())
            continue;
        if (!updates.last().prepare(updateDetailSql(table))
            || (bookId != 0 && !inserts.last().prepare(addDetailRowSql(table))))
            return TogetherResult::Failed;
    }
    QSqlQuery book(db);
    book.setForwardOnly(true);
    if (bookId != 0 && !book.prepare(QLatin1String(BookExistsSql)))
        return TogetherResult::Failed;
    if (!write.begin())
        return TogetherResult::Failed;
    if (bookId != 0) {
        book.addBindValue(bookId);
        if (!book.exec())
            return TogetherResult::Failed;
        if (!book.next())
            return TogetherResult::BookGone;
        book.finish();
    }
    for (int table = 0; table < DetailTableCount; ++table) {
        QSqlQuery &query = updates[table];
        for (const DetailEdit &row : tables[table]) {
            bindTexts(query, row.texts);
            query.addBindValue(row.id);
            if (!query.exec())
                return TogetherResult::Failed; // the write rolls back as it ends
            const int updated = query.numRowsAffected();
            write.changed(updated);
            // Another program deleted the row meanwhile: what was typed into it becomes a
            // row of the book again.
            if (updated <= 0 && bookId != 0) {
                QSqlQuery &insert = inserts[table];
                bindTexts(insert, row.texts);
                insert.addBindValue(bookId);
                if (!insert.exec())
                    return TogetherResult::Failed;
                write.changed(insert.numRowsAffected());
                insert.finish();
            }
        }
        query.finish();
    }
    return write.commit() ? TogetherResult::Written : TogetherResult::Failed;
}

} // namespace

QVector<CatalogueFailure>
BookStore::saveDetailRows(const QVector<DetailEdit> (&tables)[DetailTableCount], qint64 bookId)
{
    if (std::all_of(std::begin(tables), std::end(tables),
                    [](const QVector<DetailEdit> &rows) { return rows.isEmpty(); }))
        return {};
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return {};
    // Usually every row is written and one commit does for all of them. When one fails,
    // they are written again one by one, each a write of its own as each was a statement
    // of its own: one that fails is reported for its row and leaves the others written.
    switch (saveDetailRowsTogether(catalogue.database(), m_cache, tables, bookId)) {
    case TogetherResult::Written:
        return {};
    case TogetherResult::BookGone:
        for (int table = 0; table < DetailTableCount; ++table) {
            if (!tables[table].isEmpty())
                return {CatalogueFailure{updateRowTitle(table), bookMissingText(bookId)}};
        }
        return {};
    case TogetherResult::Failed:
        break;
    }
    QVector<CatalogueFailure> failures;
    for (int table = 0; table < DetailTableCount; ++table) {
        if (tables[table].isEmpty())
            continue;
        const QString title = updateRowTitle(table);
        const QString sql = updateDetailSql(table);
        for (const DetailEdit &row : tables[table]) {
            CatalogueWrite write(catalogue.database(), m_cache);
            QSqlQuery query(catalogue.database());
            QString error = query.prepare(sql) ? QString() : sqlErrorText(query.lastError());
            if (error.isNull()) {
                error = writePrepared(query, write, [&](QSqlQuery &q) {
                    bindTexts(q, row.texts);
                    q.addBindValue(row.id);
                });
            }
            if (!error.isNull())
                failures.append({title, error});
        }
    }
    return failures;
}

void BookStore::deleteDetailRow(int table, qlonglong rowId, StepRows *written)
{
    if (table < 0 || table >= DetailTableCount)
        return;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return;
    CatalogueWrite write(catalogue.database(), m_cache);
    QSqlQuery query(catalogue.database());
    if (!query.prepare(deleteDetailSql(table)))
        return;
    writePrepared(
        query, write,
        [&](QSqlQuery &q) {
            // The row as it is under the lock, before it goes.
            if (written)
                written->before = UndoHistory::readRows(table + 1, {rowId});
            q.addBindValue(rowId);
        },
        [&](QSqlQuery &) {
            if (!written)
                return QString();
            return written->before.size() == 1 && readAgain(written->before, written->after)
                       ? QString()
                       : stepRowsError(catalogue.database());
        });
}
