#include "core/list/bookfilter.h"
#include "core/model/tocomplete.h"

#include "core/model/bookfields.h"
#include "core/store/catalogue.h"
#include "core/store/catalogueschema.h"
#include "core/store/foldedlike.h"
#include "core/store/sqlitehandle.h"
#include "core/model/isbn.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>

namespace {

// %1 the function, %2 to %5 the title, original title, publisher and ISBN columns, %6 the
// authors' table, %7 its name column, %8 the ISBN rule's function, %9 the function that
// leaves out hyphens and spaces. The values: the text three times; the text as an ISBN by
// the search's rule twice (NULL when it is not one, so the rule is not run on every row);
// the text without hyphens and spaces (NULL when nothing else is left); the text again.
const char *const FilterSql =
    "SELECT id FROM qmrmain WHERE %1(?, %2) OR %1(?, %3) OR %1(?, %4)"
    " OR (? IS NOT NULL AND %1(?, %8(%5)))"
    " OR %9(?, %5)"
    " OR id IN (SELECT id_m FROM %6 WHERE %1(?, %7))";
constexpr int OriginalTitleField = 1;
constexpr int PublisherField = 5;

QString filterSql()
{
    const DetailSchema &authors = DetailSchemas[AuthorsTable];
    return QString::fromLatin1(FilterSql)
        .arg(QLatin1String(FoldedLikeName), QLatin1String(BookFields[TitleField].column),
             QLatin1String(BookFields[OriginalTitleField].column),
             QLatin1String(BookFields[PublisherField].column),
             QLatin1String(BookFields[IsbnField].column), QLatin1String(authors.table),
             QLatin1String(authors.fields[0].column), QLatin1String(Isbn::SqlFunctionName),
             QLatin1String(FoldedLikeUnhyphenatedName));
}

QString containing(const QString &text)
{
    return QLatin1Char('%') + text + QLatin1Char('%');
}

} // namespace

namespace BookFilter {

std::optional<std::vector<qint64>> matchingIds(const QSqlDatabase &db, const QString &text, bool *busy,
                                            Rule rule)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Read from the driver's error, not noted in ListReads: the filter runs on a thread of
    // its own, and its waits hold up no window.
    auto failed = [&] {
        if (busy) {
            const int code = query.lastError().nativeErrorCode().toInt() & 0xff;
            *busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        }
        return std::nullopt;
    };
    if (busy)
        *busy = false;
    QString sql;
    if (text.isEmpty())
        sql = QStringLiteral("SELECT id FROM qmrmain WHERE ") + ToComplete::sqlCondition();
    else if (rule == Rule::ToComplete)
        sql = QStringLiteral("SELECT id FROM (%1) JOIN qmrmain USING (id) WHERE %2").arg(filterSql(), ToComplete::sqlCondition());
    else
        sql = filterSql();
    if (!query.prepare(sql))
        return failed();
    if (!text.isEmpty()) {
        const QString isbn = Isbn::searchPhrase(text);
        const QVariant asIsbn = isbn.isEmpty() ? QVariant(QVariant::String) : QVariant(containing(isbn));
        QString unhyphenated = text;
        unhyphenated.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
        const QVariant asText =
            unhyphenated.isEmpty() ? QVariant(QVariant::String) : QVariant(containing(unhyphenated));
        const QVariant contained = containing(text);
        for (const QVariant &value : {contained, contained, contained, asIsbn, asIsbn, asText, contained})
            query.addBindValue(value);
    }
    if (!query.exec())
        return failed();
    std::vector<qint64> ids;
    while (query.next())
        ids.push_back(query.value(0).toLongLong());
    if (query.lastError().isValid())
        return failed();
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

} // namespace BookFilter

// Lives on the runner's thread; opens the catalogue there for each text.
class BookFilterRunner::Worker : public QObject
{
    Q_OBJECT

public:
    // A connection belongs to the thread that made it, so each worker has its own.
    Worker(std::shared_ptr<std::atomic<int>> latest)
        : m_latest(std::move(latest)),
          m_connection(QStringLiteral("quillmere-filter-%1").arg(quintptr(this)))
    {
    }
    ~Worker() override
    {
        if (QSqlDatabase::contains(m_connection))
            QSqlDatabase::removeDatabase(m_connection);
    }

public slots:
    void run(int generation, const QString &text, int rule);

signals:
    void done(int generation, const QString &text, const std::vector<qint64> &ids, bool ok, bool busy);

private:
    static int stillWanted(void *context);

    std::shared_ptr<std::atomic<int>> m_latest;
    QString m_connection;
    int m_generation = 0;
};

int BookFilterRunner::Worker::stillWanted(void *context)
{
    auto *worker = static_cast<Worker *>(context);
    // Non-zero interrupts the statement.
    return worker->m_latest->load() != worker->m_generation;
}

void BookFilterRunner::Worker::run(int generation, const QString &text, int rule)
{
    if (m_latest->load() != generation)
        return;
    m_generation = generation;
    const QString &name = m_connection;
    std::optional<std::vector<qint64>> ids;
    bool busy = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QLatin1String(CatalogueConnection::FileName));
        // Only reads: a catalogue file is never made by the filter.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open() && InstallFoldedLike(db) && Isbn::installSqlFunction(sqliteHandle(db))) {
            sqlite3 *handle = sqliteHandle(db);
            if (handle)
                sqlite3_progress_handler(handle, 1000, &Worker::stillWanted, this);
            ids = BookFilter::matchingIds(db, text, &busy, BookFilter::Rule(rule));
            if (handle)
                sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        }
        db.close();
    }
    if (m_latest->load() != generation)
        return;
    emit done(generation, text, ids.value_or(std::vector<qint64>()), ids.has_value(), busy);
}

BookFilterRunner::BookFilterRunner(QObject *parent)
    : QObject(parent), m_thread(new QThread(this)), m_latest(std::make_shared<std::atomic<int>>(0))
{
    qRegisterMetaType<std::vector<qint64>>("std::vector<qint64>");
    m_worker = new Worker(m_latest);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &Worker::done, this,
            [this](int generation, const QString &text, const std::vector<qint64> &ids, bool ok, bool busy) {
                if (generation != m_generation)
                    return;
                m_busy = false;
                emit found(text, ids, ok, busy);
            });
    m_thread->start();
}

BookFilterRunner::~BookFilterRunner()
{
    cancel();
    m_thread->quit();
    m_thread->wait();
}

void BookFilterRunner::request(const QString &text, BookFilter::Rule rule)
{
    m_latest->store(++m_generation);
    m_busy = true;
    QMetaObject::invokeMethod(m_worker, "run", Qt::QueuedConnection, Q_ARG(int, m_generation),
                              Q_ARG(QString, text), Q_ARG(int, int(rule)));
}

void BookFilterRunner::cancel()
{
    m_latest->store(++m_generation);
    m_busy = false;
}

#include "bookfilter.moc"
