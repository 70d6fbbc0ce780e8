#include "core/export/csvexport.h"
#include "core/settings/systemmessages.h"

#include "core/model/bookfields.h"
#include "core/store/catalogue.h"
#include "core/guard/cataloguefile.h"
#include "core/formats/csvformat.h"
#include "core/files/safefile.h"
#include "core/store/sideconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <functional>

const char *const CsvExport::FileNames[FileCount] = {"books.csv", "authors.csv", "editions.csv",
                                                     "loans.csv"};

namespace {

const char Bom[] = "\xEF\xBB\xBF";
const char *const AuthorsSeparator = "; ";
constexpr int FlushChars = 128 * 1024;

QString booksSql()
{
    QStringList columns{QStringLiteral("id")};
    for (const BookField &field : BookFields)
        columns << QLatin1String(field.column);
    return QStringLiteral("SELECT %1 FROM qmrmain ORDER BY id").arg(columns.join(QLatin1String(", ")));
}

// The authors' names by book, in the order the index on id_m gives them: the books and
// their authors are read side by side in one pass each, instead of a lookup per book.
QString authorNamesSql()
{
    const DetailSchema &authors = DetailSchemas[AuthorsTable];
    return QStringLiteral("SELECT id_m, %1 FROM %2 ORDER BY id_m, id")
        .arg(QLatin1String(authors.fields[0].column), QLatin1String(authors.table));
}

QString countSql(int file)
{
    return QStringLiteral("SELECT count(*) FROM %1")
        .arg(QLatin1String(file == 0 ? "qmrmain" : DetailSchemas[file - 1].table));
}

QString detailsSql(int table)
{
    const DetailSchema &schema = DetailSchemas[table];
    QStringList columns{QStringLiteral("id"), QStringLiteral("id_m")};
    for (int i = 0; i < schema.fieldCount; ++i)
        columns << QLatin1String(schema.fields[i].column);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY id")
        .arg(columns.join(QLatin1String(", ")), QLatin1String(schema.table));
}

// Collects the rows' text and hands it to the device in large pieces.
class Writer
{
public:
    Writer(QIODevice *out, QChar delimiter) : m_out(out), m_delimiter(delimiter)
    {
        m_text.reserve(FlushChars + 4096);
    }

    bool start()
    {
        errno = 0;
        return m_out->write(Bom, 3) == 3 || fail();
    }

    bool row(const QStringList &fields)
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (i)
                m_text += m_delimiter;
            m_text += CsvFormat::field(fields.at(i), m_delimiter);
        }
        m_text += QLatin1String("\r\n");
        return m_text.size() < FlushChars || flush();
    }

    bool flush()
    {
        const QByteArray bytes = m_text.toUtf8();
        m_text.clear();
        errno = 0;
        return bytes.isEmpty() || m_out->write(bytes) == bytes.size() || fail();
    }

    QString error() const { return m_error; }

private:
    // The system's reason (a full disk says so), not the device's "Unknown error".
    bool fail()
    {
        const int code = errno;
        m_error = code != 0 ? SafeFile::systemError(code) : SystemMessages::fileError(*m_out);
        return false;
    }

    QIODevice *m_out;
    QChar m_delimiter;
    QString m_text;
    QString m_error;
};

// Hands each row of the query to `row`; `extra`, when given, appends fields of its own to
// each row (it gets the row's id and returns false on failure).
bool readQuery(QSqlDatabase db, const QString &sql, int columns, const CsvExport::RowSink &row,
               QString *error,
               const std::function<bool(qlonglong id, QStringList &fields)> &extra = {})
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql)) {
        *error = CatalogueFile::explain(query.lastError());
        return false;
    }
    QStringList fields;
    fields.reserve(columns + 1);
    while (query.next()) {
        fields.clear();
        for (int i = 0; i < columns; ++i)
            fields << query.value(i).toString();
        if (extra && !extra(query.value(0).toLongLong(), fields)) {
            *error = CatalogueFile::explain(query.lastError());
            return false;
        }
        if (!row(fields))
            return false;
    }
    if (query.lastError().isValid()) {
        *error = CatalogueFile::explain(query.lastError());
        return false;
    }
    return true;
}

// `written`, when given, hears of each row written.
bool writeFile(QSqlDatabase db, int file, QIODevice *out, QChar delimiter, QString *error,
               const std::function<void()> &written = {})
{
    Writer writer(out, delimiter);
    if (!writer.start() || !writer.row(CsvExport::header(file))) {
        *error = writer.error();
        return false;
    }
    const bool read = CsvExport::readRows(db, file, [&](const QStringList &fields) {
        if (writer.row(fields)) {
            if (written)
                written();
            return true;
        }
        *error = writer.error();
        return false;
    }, error);
    if (!read)
        return false;
    if (!writer.flush()) {
        *error = writer.error();
        return false;
    }
    return true;
}

} // namespace

QString CsvExport::idCaption()
{
    return QCoreApplication::translate("BookFields", "Id");
}

QString CsvExport::bookIdCaption()
{
    return QCoreApplication::translate("BookFields", "Book id");
}

QStringList CsvExport::header(int file)
{
    QStringList captions{idCaption()};
    if (file == 0) {
        for (int i = 0; i < BookFieldCount; ++i)
            captions << bookFieldCaption(i);
        captions << QCoreApplication::translate("BookFields", DetailSchemas[AuthorsTable].name);
        return captions;
    }
    const int table = file - 1;
    captions << bookIdCaption();
    for (int i = 0; i < DetailSchemas[table].fieldCount; ++i)
        captions << detailFieldCaption(table, i);
    return captions;
}

bool CsvExport::readRows(QSqlDatabase db, int file, const RowSink &row, QString *error)
{
    if (file > 0) {
        const int table = file - 1;
        return readQuery(db, detailsSql(table), 2 + DetailSchemas[table].fieldCount, row, error);
    }
    QSqlQuery authors(db);
    authors.setForwardOnly(true);
    if (!authors.exec(authorNamesSql())) {
        *error = CatalogueFile::explain(authors.lastError());
        return false;
    }
    bool more = authors.next();
    QStringList names;
    QString readError;
    const bool read = readQuery(
        db, booksSql(), 1 + BookFieldCount, row, error,
        [&](qlonglong id, QStringList &fields) {
            names.clear();
            // Authors of books that no longer exist come before; they belong to no row.
            while (more && authors.value(0).toLongLong() < id)
                more = authors.next();
            while (more && authors.value(0).toLongLong() == id) {
                names << authors.value(1).toString();
                more = authors.next();
            }
            fields << names.join(QLatin1String(AuthorsSeparator));
            if (authors.lastError().isValid()) {
                readError = CatalogueFile::explain(authors.lastError());
                return false;
            }
            return true;
        });
    if (!readError.isEmpty())
        *error = readError;
    return read;
}

bool CsvExport::countRows(QSqlDatabase db, qint64 (&rows)[FileCount], QString *error)
{
    QSqlQuery query(db);
    for (int file = 0; file < FileCount; ++file) {
        if (!query.exec(countSql(file)) || !query.next()) {
            *error = CatalogueFile::explain(query.lastError());
            return false;
        }
        rows[file] = query.value(0).toLongLong();
    }
    return true;
}

bool CsvExport::writeBooks(QSqlDatabase db, QIODevice *out, QChar delimiter, QString *error)
{
    return writeFile(db, 0, out, delimiter, error);
}

bool CsvExport::writeDetails(QSqlDatabase db, int table, QIODevice *out, QChar delimiter,
                             QString *error)
{
    return writeFile(db, table + 1, out, delimiter, error);
}

CsvExport::Result CsvExport::exportCatalogue(const QString &folder, QChar delimiter,
                                             const Progress &progress)
{
    Result result;
    if (!DatabaseFileExists()) {
        result.error = tr("There is no catalogue (%1) in %2.")
                           .arg(QLatin1String(CatalogueConnection::FileName), QDir::currentPath());
        return result;
    }
    const QString target = QDir::current().absoluteFilePath(folder);
    if (!QDir().mkpath(target)) {
        result.error = tr("Cannot make the folder %1.").arg(target);
        return result;
    }
    QStringList temporaries;
    auto fail = [&](const QString &why) {
        for (const QString &path : temporaries)
            SafeFile::discard(path);
        result.error = tr("The export failed: %1").arg(why);
        return result;
    };
    // A connection that can roll back a journal a crash left, unless the file is read-only.
    SideConnection catalogue(CatalogueFile::path(), CatalogueFile::readingMode());
    if (!catalogue.isOpen())
        return fail(CatalogueFile::explain(catalogue.database().lastError()));
    // One read transaction over the four files: they show one state of the catalogue.
    if (!catalogue.database().transaction())
        return fail(CatalogueFile::explain(catalogue.database().lastError()));
    qint64 rows[FileCount] = {};
    if (progress) {
        QString error;
        if (!countRows(catalogue.database(), rows, &error))
            return fail(error);
    }
    const unsigned mode = CatalogueFile::mode();
    for (int i = 0; i < FileCount; ++i) {
        QString error;
        qint64 done = 0;
        const auto rowWritten = [&] {
            if (++done % ProgressEvery == 0)
                progress(i, done, rows[i]);
        };
        if (progress)
            progress(i, 0, rows[i]);
        const QString temporary = SafeFile::createTemporary(
            target, SafeFile::temporaryPrefix(QLatin1String(FileNames[i])), mode, &error);
        if (temporary.isEmpty())
            return fail(error);
        temporaries << temporary;
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(SafeFile::systemError(errno));
        if (!writeFile(catalogue.database(), i, &file, delimiter, &error,
                       progress ? std::function<void()>(rowWritten) : std::function<void()>()))
            return fail(error);
        if (progress)
            progress(i, done, rows[i]);
        // Unbuffered: every byte went to the system as it was written, so closing loses
        // nothing; the sync below reports what the disk refused late.
        file.close();
        if (!SafeFile::sync(temporary, &error))
            return fail(error);
    }
    catalogue.database().rollback();
    for (int i = 0; i < FileCount; ++i) {
        QString error;
        const QString path = target + QLatin1Char('/') + QLatin1String(FileNames[i]);
        if (!SafeFile::replace(temporaries.at(i), path, &error))
            return fail(error);
        result.files << path;
    }
    result.ok = true;
    return result;
}
