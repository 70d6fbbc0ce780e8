#include "testsupport.h"

#include <zip.h>

#include "core/store/catalogue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

const DetailTableNames DetailTables[3] = {
    {"qmra", "tableWidget_Autorzy", "pushButton_AUT_NOWY", "pushButton", "pushButton_AUT_USUN",
     {"imie_nazw", "narod", "spec", "rozdz"}},
    {"qmrp", "tableWidget_Wydania", "pushButton_WYD_NOWY", "pushButton_PUB_SAVE",
     "pushButton_WYD_USUN", {"data_wyd", "wyd", "jezyk", "numer_wyd", "kraj_wyd"}},
    {"qmrb", "tableWidget_BIBLIO_WypoIN", "pushButton_BIBLIO_Nowy", "pushButton_B_SAVE",
     "pushButton_BIBLIO_USUN", {"osoba", "data_wyp", "data_odd", "stan_wyp", "stan_odd"}},
};

ScratchDir::ScratchDir()
    : m_previous(QDir::currentPath()), m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
      m_previousConfig(qgetenv("XDG_CONFIG_HOME"))
{
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        qFatal("cannot enter a scratch directory");
    if (!m_config.isValid() || !qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())))
        qFatal("cannot make a scratch settings folder");
}

ScratchDir::~ScratchDir()
{
    QDir::setCurrent(m_previous);
    if (m_hadConfig)
        qputenv("XDG_CONFIG_HOME", m_previousConfig);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

OtherProgram::OtherProgram(const QStringList &arguments) : m_process(new QProcess)
{
    m_process->setWorkingDirectory(QDir::currentPath());
    m_process->start(QStringLiteral(QUILLMERE_CATALOGUE_CHILD), arguments);
    if (!m_process->waitForStarted())
        qFatal("cannot start %s: %s", QUILLMERE_CATALOGUE_CHILD,
               qPrintable(m_process->errorString()));
}

OtherProgram::~OtherProgram()
{
    if (!m_process->waitForFinished(20000))
        m_process->kill();
    m_process->waitForFinished();
    delete m_process;
}

bool OtherProgram::waitFor(const QString &line)
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        while (m_process->canReadLine()) {
            if (QString::fromUtf8(m_process->readLine()).trimmed() == line)
                return true;
        }
        if (m_process->state() == QProcess::NotRunning && !m_process->canReadLine())
            return false;
        m_process->waitForReadyRead(50);
    }
    return false;
}

QString OtherProgram::errors()
{
    return QString::fromLocal8Bit(m_process->readAllStandardError());
}

namespace {

const char *const FixtureConnection = "fixture";

// A short-lived connection of its own, so fixtures never share state with the program.
class FixtureDb
{
public:
    FixtureDb()
    {
        if (!QSqlDatabase::contains(QLatin1String(FixtureConnection)))
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(FixtureConnection));
        m_db = QSqlDatabase::database(QLatin1String(FixtureConnection), false);
        m_db.setDatabaseName(QStringLiteral("qmrmain.db"));
        if (!m_db.open())
            qFatal("fixture: cannot open qmrmain.db: %s", qPrintable(m_db.lastError().text()));
    }
    ~FixtureDb() { m_db.close(); }
    QSqlDatabase m_db;
};

QSqlQuery run(QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!query.prepare(sql))
        qFatal("fixture: cannot prepare %s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qFatal("fixture: %s failed: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

qint64 insertDetail(const QString &table, const QStringList &columns, qint64 bookId,
                 const QStringList &texts)
{
    QStringList names{QStringLiteral("id_m")};
    QStringList marks{QStringLiteral("?")};
    QVariantList values{bookId};
    for (int i = 0; i < columns.size(); ++i) {
        names << columns[i];
        marks << QStringLiteral("?");
        values << QVariant(texts.value(i).isNull() ? QStringLiteral("") : texts.value(i));
    }
    FixtureDb fixture;
    QSqlQuery query = run(fixture.m_db,
                          QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          values);
    return query.lastInsertId().toLongLong();
}

} // namespace

QStringList Fixture::bookColumns()
{
    return {"tytul",      "tytul_oryg", "gatunek",       "ilosc",       "rok_wyd",
            "wydawnictwo", "jezyk_wydania", "opis",       "WL_ImieNazw", "WL_Adres",
            "MZ_Nazwa",   "MZ_Adres",   "MZ_WWW",        "INFO_IloscStr", "INFO_Format",
            "INFO_Oprawa", "INFO_Ocena", "ISBN"};
}

void Fixture::createCatalogue()
{
    const QVector<CatalogueFailure> failures = CreateDatabase();
    if (!failures.isEmpty())
        qFatal("fixture: creating the catalogue failed: %s", qPrintable(failures.first().text));
}

qint64 Fixture::addBook(const QMap<QString, QString> &fields, qint64 id)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    if (id > 0) {
        names << QStringLiteral("id");
        marks << QStringLiteral("?");
        values << id;
    }
    for (const QString &column : bookColumns()) {
        names << column;
        marks << QStringLiteral("?");
        // A null QString would store NULL; fixtures hold empty strings like the program does.
        const QString value = fields.value(column);
        values << QVariant(value.isNull() ? QStringLiteral("") : value);
    }
    FixtureDb fixture;
    QSqlQuery query = run(fixture.m_db,
                          QStringLiteral("INSERT INTO qmrmain (%1) VALUES (%2)")
                              .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          values);
    return query.lastInsertId().toLongLong();
}

qint64 Fixture::addBook(const QString &title, qint64 id)
{
    return addBook({{QStringLiteral("tytul"), title}}, id);
}

qint64 Fixture::addAuthor(qint64 bookId, const QStringList &texts)
{
    return insertDetail(QStringLiteral("qmra"), {"imie_nazw", "narod", "spec", "rozdz"}, bookId,
                        texts);
}

qint64 Fixture::addEdition(qint64 bookId, const QStringList &texts)
{
    return insertDetail(QStringLiteral("qmrp"), {"data_wyd", "wyd", "jezyk", "numer_wyd", "kraj_wyd"},
                        bookId, texts);
}

qint64 Fixture::addBorrow(qint64 bookId, const QStringList &texts)
{
    return insertDetail(QStringLiteral("qmrb"),
                        {"osoba", "data_wyp", "data_odd", "stan_wyp", "stan_odd"}, bookId, texts);
}

void Fixture::exec(const QString &sql, const QVariantList &values)
{
    FixtureDb fixture;
    run(fixture.m_db, sql, values);
}

QList<QVariantList> Fixture::rows(const QString &sql, const QVariantList &values)
{
    FixtureDb fixture;
    QSqlQuery query = run(fixture.m_db, sql, values);
    QList<QVariantList> result;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        result << row;
    }
    return result;
}

QVariant Fixture::value(const QString &sql, const QVariantList &values)
{
    const QList<QVariantList> result = rows(sql, values);
    return result.isEmpty() || result.first().isEmpty() ? QVariant() : result.first().first();
}

QMap<QString, QString> Fixture::book(qint64 id)
{
    FixtureDb fixture;
    QSqlQuery query = run(fixture.m_db, QStringLiteral("SELECT * FROM qmrmain WHERE id = ?"), {id});
    QMap<QString, QString> result;
    if (query.next()) {
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            result.insert(record.fieldName(i), query.value(i).toString());
    }
    return result;
}

QStringList Fixture::hostileValues()
{
    return {QStringLiteral("semi;colon"),
            QStringLiteral("com,ma"),
            QStringLiteral("tab\there"),
            QStringLiteral("say \"hi\""),
            QStringLiteral("\""),
            QStringLiteral("\"\""),
            QStringLiteral("cr\ronly"),
            QStringLiteral("lf\nonly"),
            QStringLiteral("crlf\r\nline"),
            QStringLiteral("\r\n"),
            QStringLiteral("=1+2"),
            QStringLiteral("+48 600 100 200"),
            QStringLiteral("-5"),
            QStringLiteral("@SUM(A1:A2)"),
            QStringLiteral("'=already quoted"),
            QStringLiteral("''+two"),
            QStringLiteral("'plain apostrophe"),
            QStringLiteral("0012345"),
            QStringLiteral("0306406152"),
            QStringLiteral("9.78E+12"),
            QStringLiteral("Zażółć gęślą jaźń ŁÓDŹ"),
            QStringLiteral("日本語 العربية Ελληνικά עברית 🙂"),
            QString(),
            QStringLiteral(" leading blank"),
            QStringLiteral("trailing blank "),
            QString(65536, QLatin1Char('d')) + QStringLiteral("\r\nend")};
}

void Fixture::addHostileBooks(const QStringList &values)
{
    const QStringList columns = bookColumns();
    // Each value once in every book field, shifted so each field meets each value.
    for (int b = 0; b < values.size(); ++b) {
        QMap<QString, QString> fields;
        for (int c = 0; c < columns.size(); ++c)
            fields[columns[c]] = values[(b + c) % values.size()];
        const qint64 id = addBook(fields);
        addAuthor(id, {values[b], values[(b + 1) % values.size()], values[(b + 2) % values.size()], values[(b + 3) % values.size()]});
        if (b % 2)
            addAuthor(id, {values[(b + 4) % values.size()], QString(), QString(), QString()});
        addEdition(id, values.mid(b % 20, 5));
        addBorrow(id, values.mid((b + 3) % 20, 5));
    }
    // A book without authors, and a NULL stored where the program stores empty strings.
    exec(QStringLiteral("INSERT INTO qmrmain (tytul) VALUES ('no authors')"));
}

bool writeZip(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const auto &part : parts) {
        // libzip reads the data when the file is closed: it stays alive in `parts` till then.
        zip_source_t *source = zip_source_buffer(zip, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        if (!source || zip_file_add(zip, part.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

SmallDisk::SmallDisk(const QString &path, const QByteArray &size)
    : m_path(QDir(path).absolutePath())
{
    QDir().mkpath(m_path);
    m_current = QDir::current().absolutePath() == m_path;
    const QByteArray options = "size=" + size + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
    // The working directory still is the directory under the mount: enter it again.
    if (m_current)
        QDir::setCurrent(m_path);
}

SmallDisk::~SmallDisk()
{
    if (!m_mounted)
        return;
    if (m_current)
        QDir::setCurrent(QDir::rootPath());
    ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    if (m_current)
        QDir::setCurrent(m_path);
}

QString SmallDisk::unusable() const
{
    return m_mounted ? QString()
                     : QStringLiteral("cannot mount a small tmpfs to fill (%1); "
                                      "the test needs root and a kernel that allows it")
                           .arg(m_error);
}

void SmallDisk::fill(qint64 keep)
{
    QFile filler(m_path + QLatin1String("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("cannot create the filler");
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    if (keep > 0)
        filler.resize(qMax<qint64>(0, filler.size() - keep));
}

void SmallDisk::empty()
{
    QFile::remove(m_path + QLatin1String("/filler"));
}

FileLockHolder::FileLockHolder(const QString &path) : m_process(new QProcess)
{
    m_process->start(QStringLiteral(QUILLMERE_CATALOGUE_CHILD),
                     {QStringLiteral("flock"), QDir(path).absolutePath()});
    if (!m_process->waitForStarted() || !m_process->waitForReadyRead(20000) ||
        m_process->readLine().trimmed() != "held")
        m_error = QStringLiteral("the child did not take the lock: %1")
                      .arg(QString::fromLocal8Bit(m_process->readAllStandardError()));
}

FileLockHolder::~FileLockHolder()
{
    // Its standard input closed, it lets go and ends.
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(20000))
        m_process->kill();
    m_process->waitForFinished();
    delete m_process;
}
