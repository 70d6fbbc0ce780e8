#include "core/undo/undohistory.h"

#include "core/model/bookfields.h"
#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/store/cataloguewrite.h"
#include "core/store/sqlerrortext.h"

#include "core/store/booklistcache.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>
#include <optional>

using CatalogueSchema::tableName;

namespace {

// "SELECT * FROM qmrmain WHERE id = ?", and for a detail table "... WHERE id_m = ?".
QString readRowsSql(int selector)
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY id")
        .arg(tableName(selector), CatalogueSchema::bookKeyColumn(selector));
}

QString readRowSql(int selector)
{
    return QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(tableName(selector));
}

QString deleteRowSql(int selector)
{
    return QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tableName(selector));
}

QStringList names(const QSqlRecord &record)
{
    QStringList list;
    for (int i = 0; i < record.count(); ++i)
        list << record.fieldName(i);
    return list;
}

// "INSERT INTO qmra (id, id_m, ...) VALUES (?, ?, ...)": the row with its own id again.
QString insertRowSql(int selector, const QSqlRecord &record)
{
    const QStringList columns = names(record);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(tableName(selector), columns.join(QLatin1String(", ")),
             marks.join(QLatin1String(", ")));
}

// "UPDATE qmra SET id_m = ?, ... WHERE id = ?"
QString updateRowSql(int selector, const QSqlRecord &record)
{
    QStringList assigned;
    for (const QString &column : names(record))
        assigned << column + QLatin1String(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
        .arg(tableName(selector), assigned.join(QLatin1String(", ")));
}

// A packed row: for each column its name (a 16-bit length and UTF-8), a kind, and the
// value (a 64-bit integer or real, or a 32-bit length and the bytes of a text or blob).
// Kept in memory only, never stored.
enum Kind : char { NullValue = 'N', IntegerValue = 'I', RealValue = 'R', TextValue = 'T', BytesValue = 'B' };

template <typename T>
void appendRaw(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), int(sizeof value));
}

template <typename T>
T readRaw(const char *&at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// Packs rows of one set of columns; the names are encoded once.
class Packer
{
public:
    explicit Packer(const QSqlRecord &columns)
    {
        for (int i = 0; i < columns.count(); ++i)
            m_names << columns.fieldName(i).toUtf8();
    }

    QByteArray pack(const QSqlQuery &query) const
    {
        QByteArray out;
        for (int i = 0; i < m_names.size(); ++i)
            add(out, i, query.isNull(i), query.value(i));
        return out;
    }
    QByteArray pack(const QSqlRecord &record) const
    {
        QByteArray out;
        for (int i = 0; i < m_names.size(); ++i)
            add(out, i, record.isNull(i), record.value(i));
        return out;
    }

private:
    void add(QByteArray &out, int column, bool isNull, const QVariant &value) const
    {
        const QByteArray &name = m_names.at(column);
        appendRaw(out, quint16(name.size()));
        out += name;
        if (isNull) {
            out += char(NullValue);
            return;
        }
        switch (int(value.type())) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            out += char(IntegerValue);
            appendRaw(out, value.toLongLong());
            return;
        case QMetaType::Double:
            out += char(RealValue);
            appendRaw(out, value.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            out += char(BytesValue);
            appendRaw(out, quint32(bytes.size()));
            out += bytes;
            return;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            out += char(TextValue);
            appendRaw(out, quint32(text.size()));
            out += text;
            return;
        }
        }
    }

    QVector<QByteArray> m_names;
};

// The row's columns as a record again.
QSqlRecord unpack(const QByteArray &packed)
{
    QSqlRecord record;
    const char *at = packed.constData();
    const char *const end = at + packed.size();
    while (at < end) {
        const int nameSize = readRaw<quint16>(at);
        const QString name = QString::fromUtf8(at, nameSize);
        at += nameSize;
        const char kind = *at++;
        QVariant value;
        if (kind == IntegerValue) {
            value = QVariant(qlonglong(readRaw<qint64>(at)));
        } else if (kind == RealValue) {
            value = QVariant(readRaw<double>(at));
        } else if (kind == TextValue || kind == BytesValue) {
            const int size = int(readRaw<quint32>(at));
            value = kind == TextValue ? QVariant(QString::fromUtf8(at, size))
                                      : QVariant(QByteArray(at, size));
            at += size;
        }
        QSqlField field(name, kind == NullValue ? QVariant::String : value.type());
        field.setValue(value);
        record.append(field);
    }
    return record;
}

// One empty record for every row that holds none: a QSqlRecord made anew allocates.
const QSqlRecord &noRecord()
{
    static const QSqlRecord empty;
    return empty;
}

QByteArray packOf(const UndoHistory::Row &row)
{
    if (!row.packed.isEmpty() || !row.present)
        return row.packed;
    return Packer(row.record).pack(row.record);
}

QSqlRecord recordOf(const UndoHistory::Row &row)
{
    return row.packed.isEmpty() ? row.record : unpack(row.packed);
}

// The row as a step keeps it: packed.
UndoHistory::Row packedRow(UndoHistory::Row row)
{
    row.packed = packOf(row);
    row.record = noRecord();
    return row;
}

// Two rows are the same when every column holds the same value, of the same kind
// (NULL is not an empty text).
bool sameRow(const UndoHistory::Row &a, const UndoHistory::Row &b)
{
    return a.present == b.present && (!a.present || packOf(a) == packOf(b));
}

// "SELECT * FROM qmra WHERE id BETWEEN ? AND ? ORDER BY id"
QString readRangeSql(int selector)
{
    return QStringLiteral("SELECT * FROM %1 WHERE id BETWEEN ? AND ? ORDER BY id")
        .arg(tableName(selector));
}

QString deleteRangeSql(int selector)
{
    return QStringLiteral("DELETE FROM %1 WHERE id BETWEEN ? AND ?").arg(tableName(selector));
}

// From this many rows of one table on, with ids close together, their range is read at once.
const int RangeReadRows = 64;

// Whether the query's current row holds the row's names and values.
bool sameValues(const QSqlQuery &query, const Packer &packer, const UndoHistory::Row &row)
{
    return packer.pack(query) == packOf(row);
}

// Whether every row (sorted by id) is stored as expected, each read by its id; nothing when
// the catalogue could not be read (`error` says why).
std::optional<bool> sameOneByOne(const QSqlDatabase &db, int selector,
                                 const QVector<const UndoHistory::Row *> &rows, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(readRowSql(selector))) {
        *error = sqlErrorText(query.lastError());
        return std::nullopt;
    }
    for (const UndoHistory::Row *expected : rows) {
        query.addBindValue(expected->id);
        if (!query.exec()) {
            *error = sqlErrorText(query.lastError());
            return std::nullopt;
        }
        UndoHistory::Row stored = *expected;
        stored.packed.clear();
        stored.present = query.next();
        if (stored.present)
            stored.record = query.record();
        query.finish();
        if (!sameRow(stored, *expected))
            return false;
    }
    return true;
}

// The same by one read of the rows' id range. `stepOnly` tells whether the range holds no
// other row.
std::optional<bool> sameInRange(const QSqlDatabase &db, int selector,
                                const QVector<const UndoHistory::Row *> &rows, bool *stepOnly,
                                QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(readRangeSql(selector))) {
        *error = sqlErrorText(query.lastError());
        return std::nullopt;
    }
    query.addBindValue(rows.first()->id);
    query.addBindValue(rows.last()->id);
    if (!query.exec()) {
        *error = sqlErrorText(query.lastError());
        return std::nullopt;
    }
    // The rows of one table were all read by SELECT *: their columns are the table's, the
    // packed rows name them.
    const QSqlRecord columns = query.record();
    const Packer packer(columns);
    const int idColumn = columns.indexOf(QStringLiteral("id"));
    bool others = false;
    int next = 0;
    while (query.next()) {
        const qlonglong id = query.value(idColumn).toLongLong();
        for (; next < rows.size() && rows[next]->id < id; ++next) {
            if (rows[next]->present)
                return false; // gone
        }
        bool expected = false;
        for (; next < rows.size() && rows[next]->id == id; ++next) {
            expected = true;
            if (!rows[next]->present || !sameValues(query, packer, *rows[next]))
                return false; // added or changed
        }
        others = others || !expected;
    }
    if (query.lastError().isValid()) {
        *error = sqlErrorText(query.lastError());
        return std::nullopt;
    }
    for (; next < rows.size(); ++next) {
        if (rows[next]->present)
            return false;
    }
    *stepOnly = !others;
    return true;
}

// Every row the query gives, as rows of that table that are there.
void appendRows(QSqlQuery &query, int selector, UndoHistory::Rows &rows)
{
    while (query.next()) {
        UndoHistory::Row row;
        row.selector = selector;
        row.record = query.record();
        row.id = row.record.value(QStringLiteral("id")).toLongLong();
        row.present = true;
        rows << row;
    }
}

} // namespace

bool UndoHistory::readBookRows(int selector, qint64 bookId, Rows &rows)
{
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return false;
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (!query.prepare(readRowsSql(selector)))
        return false;
    query.addBindValue(bookId);
    if (!query.exec())
        return false;
    Rows read;
    appendRows(query, selector, read);
    if (query.lastError().isValid())
        return false;
    rows += read;
    return true;
}

UndoHistory::Rows UndoHistory::readRows(int selector, const QVector<qlonglong> &ids, bool packed)
{
    Rows rows;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen())
        return rows;
    auto absent = [selector](qlonglong id) {
        Row row;
        row.selector = selector;
        row.id = id;
        row.record = noRecord();
        return row;
    };
    // Many ids close together in ascending order (an import's) are read as their range,
    // the rows between them that are not asked for skipped.
    const bool dense = ids.size() >= RangeReadRows && std::is_sorted(ids.begin(), ids.end())
                       && ids.last() - ids.first() < 2 * qlonglong(ids.size());
    QSqlQuery query(catalogue.database());
    query.setForwardOnly(true);
    if (dense) {
        if (!query.prepare(readRangeSql(selector)))
            return Rows();
        query.addBindValue(ids.first());
        query.addBindValue(ids.last());
        if (!query.exec())
            return Rows();
        rows.reserve(ids.size());
        int next = 0;
        const QSqlRecord columns = query.record();
        const Packer packer(columns);
        const int idColumn = columns.indexOf(QStringLiteral("id"));
        while (query.next()) {
            const qlonglong id = query.value(idColumn).toLongLong();
            for (; next < ids.size() && ids[next] < id; ++next)
                rows << absent(ids[next]);
            for (; next < ids.size() && ids[next] == id; ++next) {
                Row row = absent(id);
                row.present = true;
                if (packed)
                    row.packed = packer.pack(query);
                else
                    row.record = query.record();
                rows << row;
            }
        }
        if (query.lastError().isValid())
            return Rows();
        for (; next < ids.size(); ++next)
            rows << absent(ids[next]);
        return rows;
    }
    if (!query.prepare(readRowSql(selector)))
        return Rows();
    for (qlonglong id : ids) {
        query.addBindValue(id);
        if (!query.exec())
            return Rows();
        Row row = absent(id);
        row.present = query.next();
        if (row.present && packed)
            row.packed = Packer(query.record()).pack(query);
        else if (row.present)
            row.record = query.record();
        else if (query.lastError().isValid())
            return Rows();
        query.finish();
        rows << row;
    }
    return rows;
}

void UndoHistory::record(const QString &name, qint64 bookId, const Rows &before, const Rows &after)
{
    Step step;
    step.name = name;
    step.bookId = bookId;
    auto find = [](const Rows &rows, int selector, qlonglong id) -> Row {
        if (!rows.isEmpty()) {
            for (const Row &row : rows) {
                if (row.selector == selector && row.id == id)
                    return row;
            }
        }
        Row absent;
        absent.selector = selector;
        absent.id = id;
        absent.record = noRecord();
        return absent;
    };
    for (const Row &was : before) {
        const Row now = find(after, was.selector, was.id);
        if (!sameRow(was, now))
            step.changes << Change{packedRow(was), packedRow(now)};
    }
    // Rows only `after` names were added (one `before` names as absent is counted above).
    step.changes.reserve(step.changes.size() + after.size());
    for (const Row &now : after) {
        const bool named = std::any_of(before.begin(), before.end(), [&](const Row &was) {
            return was.selector == now.selector && was.id == now.id;
        });
        if (!named && now.present)
            step.changes << Change{packedRow(find(before, now.selector, now.id)), packedRow(now)};
    }
    if (step.changes.isEmpty())
        return;
    if (m_groupDepth > 0 && m_groupOpen && !m_undo.isEmpty()) {
        // The rows meet the group's step: the first before and the last after stand.
        Step &last = m_undo.last();
        for (const Change &change : qAsConst(step.changes)) {
            bool merged = false;
            for (Change &held : last.changes) {
                if (held.after.selector == change.before.selector
                    && held.after.id == change.before.id) {
                    held.after = change.after;
                    merged = true;
                }
            }
            if (!merged)
                last.changes << change;
        }
        m_redo.clear();
        changed();
        return;
    }
    m_groupOpen = m_groupDepth > 0;
    m_undoRefused = false;
    m_undo << step;
    while (m_undo.size() > Depth)
        m_undo.removeFirst();
    m_redo.clear();
    changed();
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_undoRefused = false;
    changed();
}

void UndoHistory::dropUndoStep()
{
    if (!m_undoRefused || m_undo.isEmpty())
        return;
    m_undo.removeLast();
    m_undoRefused = false;
    // The group open now no longer ends with a step of its own.
    m_groupOpen = false;
    changed();
}

void UndoHistory::changed() const
{
    if (m_onChange)
        m_onChange();
}

UndoHistory::Outcome UndoHistory::undo()
{
    if (m_undo.isEmpty())
        return Outcome();
    const Outcome outcome = apply(m_undo.last(), true);
    if (outcome.result == Result::Done)
        m_redo << m_undo.takeLast();
    // A failure (a busy or full catalogue) may pass; a refusal stands until the rows are
    // put back.
    if (outcome.result != Result::Failed)
        m_undoRefused = outcome.result == Result::Refused;
    changed();
    return outcome;
}

UndoHistory::Outcome UndoHistory::redo()
{
    if (m_redo.isEmpty())
        return Outcome();
    const Outcome outcome = apply(m_redo.last(), false);
    if (outcome.result == Result::Done) {
        m_undo << m_redo.takeLast();
        m_undoRefused = false;
    }
    changed();
    return outcome;
}

UndoHistory::Outcome UndoHistory::apply(const Step &step, bool backwards)
{
    Outcome outcome;
    outcome.bookId = step.bookId;
    outcome.name = step.name;
    outcome.result = Result::Failed;
    CatalogueConnection catalogue;
    if (!catalogue.isOpen()) {
        outcome.error = catalogue.errorText();
        return outcome;
    }
    CatalogueWrite write(catalogue.database(), m_cache, step.bookId);
    if (!write.begin()) {
        outcome.error = write.errorText();
        return outcome;
    }
    // Under the lock: every row must still be stored as the step left it. The rows of each
    // table are looked at in id order; an import's step holds its rows under consecutive
    // ids, which one read of their range gives faster than a statement per row.
    QVector<QVector<const Row *>> expectedRows(CatalogueSchema::TableCount);
    QSet<qint64> books;
    for (const Change &change : step.changes) {
        const Row &expected = backwards ? change.after : change.before;
        if (expected.selector == 0)
            books.insert(expected.id);
        expectedRows[expected.selector] << &expected;
    }
    // Per table: the range of ids was read and holds no row but the step's.
    QVector<bool> rangeHoldsStepOnly(CatalogueSchema::TableCount, false);
    for (int selector = 0; selector < CatalogueSchema::TableCount; ++selector) {
        QVector<const Row *> &rows = expectedRows[selector];
        if (rows.isEmpty())
            continue;
        std::stable_sort(rows.begin(), rows.end(),
                         [](const Row *a, const Row *b) { return a->id < b->id; });
        const qlonglong first = rows.first()->id;
        const qlonglong last = rows.last()->id;
        const bool dense = rows.size() >= RangeReadRows && last - first < 2 * qlonglong(rows.size());
        const std::optional<bool> same =
            dense ? sameInRange(catalogue.database(), selector, rows,
                                &rangeHoldsStepOnly[selector], &outcome.error)
                  : sameOneByOne(catalogue.database(), selector, rows, &outcome.error);
        if (!same)
            return outcome;
        if (!*same) {
            outcome.result = Result::Refused;
            return outcome; // the write rolls back as it ends
        }
    }
    // A table whose rows all go, alone in their range, goes in one statement.
    QVector<bool> deleteRange(CatalogueSchema::TableCount, false);
    for (int selector = 0; selector < CatalogueSchema::TableCount; ++selector)
        deleteRange[selector] = rangeHoldsStepOnly[selector];
    for (const Change &change : step.changes) {
        const Row &from = backwards ? change.after : change.before;
        const Row &to = backwards ? change.before : change.after;
        if (!from.present || to.present)
            deleteRange[from.selector] = false;
    }
    for (int selector = 0; selector < CatalogueSchema::TableCount; ++selector) {
        if (!deleteRange[selector])
            continue;
        QSqlQuery remove(catalogue.database());
        if (!remove.prepare(deleteRangeSql(selector))) {
            outcome.error = sqlErrorText(remove.lastError());
            return outcome;
        }
        remove.addBindValue(expectedRows[selector].first()->id);
        remove.addBindValue(expectedRows[selector].last()->id);
        if (!remove.exec()) {
            outcome.error = sqlErrorText(remove.lastError());
            return outcome;
        }
        write.changed(remove.numRowsAffected());
    }
    QHash<QString, QSqlQuery> prepared;
    for (const Change &change : step.changes) {
        const Row &from = backwards ? change.after : change.before;
        const Row &to = backwards ? change.before : change.after;
        if ((!from.present && !to.present) || deleteRange[from.selector])
            continue;
        const QSqlRecord record = to.present ? recordOf(to) : QSqlRecord();
        const QString sql = !to.present ? deleteRowSql(from.selector)
                            : !from.present ? insertRowSql(to.selector, record)
                                            : updateRowSql(to.selector, record);
        if (!prepared.contains(sql)) {
            QSqlQuery made(catalogue.database());
            if (!made.prepare(sql)) {
                outcome.error = sqlErrorText(made.lastError());
                return outcome;
            }
            prepared.insert(sql, made);
        }
        QSqlQuery &query = prepared[sql];
        if (!to.present) {
            query.addBindValue(from.id);
        } else {
            const bool insert = !from.present;
            for (int i = 0; i < record.count(); ++i)
                query.addBindValue(record.value(i));
            if (!insert)
                query.addBindValue(to.id);
        }
        if (!query.exec()) {
            outcome.error = sqlErrorText(query.lastError());
            return outcome;
        }
        write.changed(query.numRowsAffected());
        query.finish();
    }
    if (!write.commit()) {
        outcome.error = write.errorText();
        return outcome;
    }
    // The list knows of one book's change; a step over several books is read anew.
    if (m_cache && books.size() > 1)
        m_cache->invalidate();
    outcome.result = Result::Done;
    return outcome;
}
