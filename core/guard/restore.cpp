#include "core/guard/restore.h"
#include "core/settings/systemmessages.h"

#include "core/guard/backup.h"
#include "core/settings/backupsettings.h"
#include "core/guard/cataloguefile.h"
#include "core/guard/catalogueupgrade.h"
#include "core/store/schemaversions.h"
#include "core/store/sideconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

const char *const SchemaSql = "SELECT type, name, tbl_name, sql FROM sqlite_master";
const char *const TableColumnsSql =
    "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)";
const char *const IntegrityCheckSql = "PRAGMA integrity_check(5)";
const char *const CountBooksSql = "SELECT count(*) FROM qmrmain";
const char *const SequenceTable = "sqlite_sequence";

constexpr int HeaderSize = 100;
constexpr int PageSizeOffset = 16;
constexpr int ChangeCounterOffset = 24;
constexpr int PageCountOffset = 28;
constexpr int VersionValidForOffset = 92;

quint32 bigEndian(const QByteArray &bytes, int offset)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.constData()) + offset;
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

// A statement of the schema as SQLite keeps it, without blanks and case: two declarations
// that differ only there declare the same thing (the columns are compared one by one too).
QString normalised(const QString &sql)
{
    QString text = sql.toLower();
    text.remove(QRegularExpression(QStringLiteral("\\s+")));
    return text;
}

struct Column
{
    QString name, type, notNull, defaultValue, key, hidden;
    QString shown; // the name as declared
    bool operator==(const Column &o) const
    {
        return name == o.name && type == o.type && notNull == o.notNull &&
               defaultValue == o.defaultValue && key == o.key && hidden == o.hidden;
    }
};

// A database's schema: sqlite_master by name, and the columns of each table.
struct Schema
{
    struct Entry
    {
        QString type, name, table, sql;
    };
    QVector<Entry> entries;
    QHash<QString, Entry> byName; // lower-case names
    QHash<QString, QVector<Column>> columns;
    QString error;

    static Schema read(const QSqlDatabase &db)
    {
        Schema schema;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QLatin1String(SchemaSql))) {
            schema.error = CatalogueFile::explain(query.lastError());
            return schema;
        }
        while (query.next()) {
            Entry entry{query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString()};
            schema.entries << entry;
            schema.byName.insert(entry.name.toLower(), entry);
        }
        for (const Entry &entry : qAsConst(schema.entries)) {
            if (entry.type != QLatin1String("table"))
                continue;
            QSqlQuery columns(db);
            columns.setForwardOnly(true);
            columns.prepare(QLatin1String(TableColumnsSql));
            columns.addBindValue(entry.name);
            if (!columns.exec()) {
                schema.error = CatalogueFile::explain(columns.lastError());
                return schema;
            }
            QVector<Column> list;
            while (columns.next())
                list << Column{columns.value(0).toString().toLower(),
                               columns.value(1).toString().toLower(),
                               columns.value(2).toString(), columns.value(3).toString(),
                               columns.value(4).toString(), columns.value(5).toString(),
                               columns.value(0).toString()};
            schema.columns.insert(entry.name.toLower(), list);
        }
        return schema;
    }
};

// A schema the program has made (see SchemaVersions), read back from an empty catalogue
// made in memory.
Schema madeSchema(int version)
{
    SideConnection memory(QStringLiteral(":memory:"), SideConnection::ReadWrite, 0);
    {
        QSqlQuery query(memory.database());
        for (const QString &sql : SchemaVersions::create(version))
            query.exec(sql);
    }
    Schema own = Schema::read(memory.database());
    // The sequence of the autoincrement ids comes with the first book.
    own.byName.insert(QLatin1String(SequenceTable),
                      {QStringLiteral("table"), QLatin1String(SequenceTable),
                       QLatin1String(SequenceTable),
                       QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)")});
    return own;
}

const Schema &shippedSchema(int version)
{
    static const QVector<Schema> schemas = [] {
        QVector<Schema> list;
        for (int v = 1; v <= SchemaVersions::Current; ++v)
            list << madeSchema(v);
        return list;
    }();
    return schemas[version - 1];
}

// The schema a backup's header says it has, as a version the program made (0, and why not,
// when there is none). Files without a stamp may have any shape the releases before it
// made: the last of them, its indexes optional as with every schema.
int stampedVersion(const QString &path, const QSqlDatabase &db, QString *problem)
{
    qint64 applicationId = 0;
    qint64 userVersion = 0;
    if (!SchemaVersions::readStamp(db, &applicationId, &userVersion, problem))
        return 0;
    if (SchemaVersions::isNewer(applicationId, userVersion)) {
        *problem = CatalogueRestore::tr("The backup %1 was made by a newer version of Quillmere "
                                        "(its schema is %2; this version knows up to %3); it "
                                        "was not restored.")
                       .arg(path).arg(userVersion).arg(SchemaVersions::Current);
        return 0;
    }
    if (applicationId == SchemaVersions::ApplicationId && userVersion > 0)
        return int(userVersion);
    if ((applicationId == 0 || applicationId == SchemaVersions::ApplicationId) && userVersion == 0)
        return SchemaVersions::LastUnstamped;
    *problem = CatalogueRestore::tr("The file %1 is not a Quillmere catalogue: its header marks it "
                                    "as another program's.").arg(path);
    return 0;
}

// Why the candidate's schema is not the catalogue's (empty when it is).
QString schemaProblem(const QString &path, const Schema &found, const QSqlDatabase &db)
{
    // Code first: a trigger or a view is named whatever else is wrong.
    for (const Schema::Entry &entry : found.entries) {
        if (entry.type == QLatin1String("trigger"))
            return CatalogueRestore::tr("The backup holds a trigger named %1; it was not restored.")
                .arg(entry.name);
        if (entry.type == QLatin1String("view"))
            return CatalogueRestore::tr("The backup holds a view named %1; it was not restored.")
                .arg(entry.name);
    }
    QString stampProblem;
    const int version = stampedVersion(path, db, &stampProblem);
    if (version == 0)
        return stampProblem;
    const Schema &own = shippedSchema(version);
    QStringList tables;
    for (const Schema::Entry &entry : own.entries)
        if (entry.type == QLatin1String("table") && entry.name != QLatin1String(SequenceTable))
            tables << entry.name;
    for (const QString &table : qAsConst(tables)) {
        if (!found.byName.contains(table.toLower()))
            return CatalogueRestore::tr("The file %1 is not a Quillmere catalogue: it has no table %2.")
                .arg(path, table);
    }
    for (const Schema::Entry &entry : found.entries) {
        const QString key = entry.name.toLower();
        const auto mine = own.byName.constFind(key);
        if (entry.type == QLatin1String("table") &&
            (mine == own.byName.constEnd() || mine->type != entry.type)) {
            return CatalogueRestore::tr("The backup holds a table named %1, which is not part "
                                        "of a catalogue; it was not restored.").arg(entry.name);
        }
    }
    for (const QString &table : qAsConst(tables)) {
        const QString key = table.toLower();
        const QVector<Column> expected = own.columns.value(key);
        const QVector<Column> present = found.columns.value(key);
        for (const Column &column : expected) {
            const auto same = std::find_if(present.begin(), present.end(),
                                           [&](const Column &c) { return c.name == column.name; });
            if (same == present.end())
                return CatalogueRestore::tr("The file %1 is not a Quillmere catalogue: its table %2 "
                                            "has no column %3.").arg(path, table, column.shown);
            if (!(*same == column))
                return CatalogueRestore::tr("The backup's column %1 of table %2 is declared \"%3\" "
                                            "instead of \"%4\"; it was not restored.")
                    .arg(column.shown, table,
                         same->type + QLatin1String(same->key != QLatin1String("0") ? " primary key" : ""),
                         column.type + QLatin1String(column.key != QLatin1String("0") ? " primary key" : ""));
        }
        for (const Column &column : present)
            if (std::none_of(expected.begin(), expected.end(),
                             [&](const Column &c) { return c.name == column.name; }))
                return CatalogueRestore::tr("The backup's table %1 has a column %2, which a "
                                            "catalogue does not have; it was not restored.")
                    .arg(table, column.shown);
        // Constraints, defaults, collations: anything else in the declaration.
        if (normalised(found.byName.value(key).sql) != normalised(own.byName.value(key).sql))
            return CatalogueRestore::tr("The backup's table %1 is not declared as a catalogue's "
                                        "is; it was not restored.").arg(table);
    }
    // Indexes last: a column declared otherwise brings one of SQLite's own.
    for (const Schema::Entry &entry : found.entries) {
        if (entry.type != QLatin1String("index"))
            continue;
        const auto mine = own.byName.constFind(entry.name.toLower());
        if (mine == own.byName.constEnd() || mine->type != entry.type)
            return CatalogueRestore::tr("The backup holds an index named %1, which is not the "
                                        "program's; it was not restored.").arg(entry.name);
        if (normalised(entry.sql) != normalised(mine->sql) ||
            entry.table.toLower() != mine->table.toLower())
            return CatalogueRestore::tr("The backup's index %1 is not the program's; it was not "
                                        "restored.").arg(entry.name);
    }
    const auto sequence = found.byName.constFind(QLatin1String(SequenceTable));
    if (sequence != found.byName.constEnd() &&
        normalised(sequence->sql) != normalised(own.byName.value(QLatin1String(SequenceTable)).sql))
        return CatalogueRestore::tr("The backup holds a table named %1, which is not part of a "
                                    "catalogue; it was not restored.").arg(sequence->name);
    return QString();
}

// Looks at the file before SQLite does: an SQLite header that matches the file's length.
QString headerProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return CatalogueRestore::tr("The file %1 does not exist.").arg(path);
    if (!info.isFile())
        return CatalogueRestore::tr("%1 is not a file.").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CatalogueRestore::tr("The file %1 cannot be read: %2").arg(path, SystemMessages::fileError(file));
    if (file.size() == 0)
        return CatalogueRestore::tr("The file %1 is empty.").arg(path);
    const QByteArray header = file.read(HeaderSize);
    if (!header.startsWith(QByteArray("SQLite format 3", 16)))
        return CatalogueRestore::tr("The file %1 is not an SQLite database.").arg(path);
    const QString truncated =
        CatalogueRestore::tr("The file %1 is cut short or damaged: it is not a whole SQLite "
                             "database. Take another backup.").arg(path);
    if (header.size() < HeaderSize)
        return truncated;
    quint32 pageSize = quint32(uchar(header[PageSizeOffset])) << 8 | uchar(header[PageSizeOffset + 1]);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return truncated;
    const qint64 size = file.size();
    if (size < qint64(pageSize) || size % pageSize != 0)
        return truncated;
    // The page count in the header counts when it was written by the same change as the
    // header's counter; it must then be the file's.
    const quint32 pages = bigEndian(header, PageCountOffset);
    if (bigEndian(header, VersionValidForOffset) == bigEndian(header, ChangeCounterOffset) &&
        qint64(pages) != size / pageSize)
        return truncated;
    for (const char *suffix : {"-wal", "-journal"}) {
        const QFileInfo beside(path + QLatin1String(suffix));
        if (beside.exists() && beside.size() > 0)
            return CatalogueRestore::tr("The file %1 has %2 beside it: changes that are not in the "
                                        "file itself, or a program that still has it open. Close "
                                        "that program (or open the file once with the sqlite3 "
                                        "shell) and try again.")
                .arg(path, beside.fileName());
    }
    return QString();
}

// The backup, open for reading in one read transaction: checked and copied on the same
// connection, so a change of the file in between cannot slip through.
class Candidate
{
public:
    explicit Candidate(const QString &path) : m_path(path)
    {
        m_error = headerProblem(path);
        if (!m_error.isEmpty())
            return;
        m_connection.reset(new SideConnection(QFileInfo(path).absoluteFilePath(),
                                              SideConnection::ReadOnly, 0));
        if (!m_connection->isOpen()) {
            m_error = CatalogueRestore::tr("The file %1 cannot be opened: %2")
                          .arg(path, CatalogueFile::explain(m_connection->database().lastError()));
            return;
        }
        if (!CatalogueFile::makeDefensive(m_connection->database())) {
            m_error = CatalogueRestore::tr("The file %1 cannot be checked safely with this SQLite "
                                           "library; it was not restored.").arg(path);
            return;
        }
        QSqlDatabase db = m_connection->database();
        if (!db.transaction()) {
            m_error = damaged(CatalogueFile::explain(db.lastError()));
            return;
        }
        const Schema found = Schema::read(db);
        if (!found.error.isEmpty()) {
            m_error = damaged(found.error);
            return;
        }
        m_error = schemaProblem(path, found, db);
        if (!m_error.isEmpty())
            return;
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QLatin1String(IntegrityCheckSql))) {
            m_error = damaged(CatalogueFile::explain(query.lastError()));
            return;
        }
        QStringList problems;
        while (query.next())
            problems << query.value(0).toString();
        if (problems != QStringList{QStringLiteral("ok")}) {
            m_error = damaged(problems.mid(0, 3).join(QLatin1String("; ")));
            return;
        }
        if (!query.exec(QLatin1String(CountBooksSql)) || !query.next()) {
            m_error = damaged(CatalogueFile::explain(query.lastError()));
            return;
        }
        m_books = query.value(0).toInt();
    }
    ~Candidate()
    {
        if (m_connection && m_connection->isOpen())
            m_connection->database().rollback();
    }

    QString error() const { return m_error; }
    int books() const { return m_books; }
    QSqlDatabase database() const { return m_connection->database(); }

private:
    QString damaged(const QString &why) const
    {
        return CatalogueRestore::tr("The file %1 is damaged: %2").arg(m_path, why);
    }

    QString m_path;
    std::unique_ptr<SideConnection> m_connection;
    QString m_error;
    int m_books = 0;
};

} // namespace

QString CatalogueRestore::check(const QString &path, int *books)
{
    const Candidate candidate(path);
    if (books && candidate.error().isEmpty())
        *books = candidate.books();
    return candidate.error();
}

CatalogueRestore::Result CatalogueRestore::restore(const QString &path, const BackupSettings &settings)
{
    Result result;
    const QString source = QFileInfo(path).absoluteFilePath();
    struct stat chosen;
    struct stat catalogue;
    if (::stat(QFile::encodeName(source).constData(), &chosen) == 0 &&
        ::stat(QFile::encodeName(CatalogueFile::path()).constData(), &catalogue) == 0 &&
        chosen.st_dev == catalogue.st_dev && chosen.st_ino == catalogue.st_ino) {
        result.error = tr("%1 is the catalogue itself; there is nothing to restore.").arg(path);
        return result;
    }
    const Candidate candidate(source);
    result.error = candidate.error();
    if (!result.error.isEmpty())
        return result;
    result.books = candidate.books();

    const bool existed = CatalogueFile::exists();
    const QString folder = settings.folderPath();
    // Once the write lock is held: the catalogue replaced goes to the backup folder first.
    bool unsaved = false;
    const auto backUpCurrent = [&]() -> QString {
        if (!existed)
            return QString();
        const QString refused = CatalogueUpgrade::refusedReplacement();
        if (!refused.isEmpty())
            return refused;
        const CatalogueBackup::Result copy = CatalogueBackup::backUp(folder, CatalogueBackup::Manual);
        unsaved = !copy.ok;
        if (!copy.ok)
            return tr("The catalogue was not replaced, since it could not be backed up first. %1")
                .arg(copy.error);
        result.previousCopy = copy.path;
        return QString();
    };
    const QString error = CatalogueFile::replaceWith(candidate.database(), backUpCurrent);
    if (!error.isEmpty()) {
        result.error = unsaved ? error : tr("The restore failed: %1").arg(error);
        return result;
    }
    // The restored file carries the backup's change counter: the next close backs it up.
    CatalogueBackup::forgetLastBackup(folder);
    // A backup of an older schema is brought to the current one; one that cannot be now
    // is at the next opening.
    CatalogueUpgrade::afterRestore();
    result.ok = true;
    return result;
}
