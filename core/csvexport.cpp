#include "core/csvexport.h"

#include "core/bookfields.h"
#include "core/catalogue.h"
#include "core/csvformat.h"
#include "core/safefile.h"
#include "core/sideconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

const char *const CsvExport::FileNames[FileCount] = {"books.csv", "authors.csv", "editions.csv",
                                                     "loans.csv"};

namespace {

const char Bom[] = "\xEF\xBB\xBF";
const char *const AuthorsSeparator = "; ";
constexpr int FlushBytes = 256 * 1024;

// The authors' names of each book in id order, joined in SQL so that the books are read in
// one pass.
QString booksSql()
{
    QStringList columns{QStringLiteral("id")};
    for (const BookField &field : BookFields)
        columns << QLatin1String(field.column);
    const DetailSchema &authors = DetailSchemas[AuthorsTable];
    return QStringLiteral("SELECT %1, (SELECT group_concat(%2, ?) FROM (SELECT %2 FROM %3 "
                          "WHERE id_m = qmrmain.id ORDER BY id)) FROM qmrmain ORDER BY id")
        .arg(columns.join(QLatin1String(", ")), QLatin1String(authors.fields[0].column),
             QLatin1String(authors.table));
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
    Writer(QIODevice *out, QChar delimiter) : m_out(out), m_delimiter(delimiter) {}

    bool row(const QStringList &fields)
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (i)
                m_line += m_delimiter;
            m_line += CsvFormat::field(fields.at(i), m_delimiter);
        }
        m_line += QLatin1String("\r\n");
        m_bytes += m_line.toUtf8();
        m_line.clear();
        return m_bytes.size() < FlushBytes || flush();
    }

    bool start() { m_bytes = QByteArray(Bom); return true; }

    bool flush()
    {
        if (!m_bytes.isEmpty() && m_out->write(m_bytes) != m_bytes.size()) {
            m_error = m_out->errorString();
            return false;
        }
        m_bytes.clear();
        return true;
    }

    QString error() const { return m_error; }

private:
    QIODevice *m_out;
    QChar m_delimiter;
    QString m_line;
    QByteArray m_bytes;
    QString m_error;
};

bool writeQuery(QSqlDatabase db, const QString &sql, const QVariantList &values, const QStringList &header,
                QIODevice *out, QChar delimiter, QString *error)
{
    Writer writer(out, delimiter);
    writer.start();
    if (!writer.row(header)) {
        *error = writer.error();
        return false;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text().trimmed();
        return false;
    }
    const int columns = header.size();
    QStringList fields;
    fields.reserve(columns);
    while (query.next()) {
        fields.clear();
        for (int i = 0; i < columns; ++i)
            fields << query.value(i).toString();
        if (!writer.row(fields)) {
            *error = writer.error();
            return false;
        }
    }
    if (query.lastError().isValid()) {
        *error = query.lastError().text().trimmed();
        return false;
    }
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

bool CsvExport::writeBooks(QSqlDatabase db, QIODevice *out, QChar delimiter, QString *error)
{
    return writeQuery(db, booksSql(), {QLatin1String(AuthorsSeparator)}, header(0), out, delimiter,
                      error);
}

bool CsvExport::writeDetails(QSqlDatabase db, int table, QIODevice *out, QChar delimiter,
                             QString *error)
{
    return writeQuery(db, detailsSql(table), {}, header(table + 1), out, delimiter, error);
}

CsvExport::Result CsvExport::exportCatalogue(const QString &folder, QChar delimiter)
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
            QFile::remove(path);
        result.error = tr("The export failed: %1").arg(why);
        return result;
    };
    SideConnection catalogue(QDir::current().absoluteFilePath(QLatin1String(CatalogueConnection::FileName)),
                             SideConnection::ReadOnly);
    if (!catalogue.isOpen())
        return fail(catalogue.errorText().trimmed());
    // One read transaction over the four files: they show one state of the catalogue.
    if (!catalogue.database().transaction())
        return fail(catalogue.errorText().trimmed());
    const unsigned mode = SafeFile::catalogueMode();
    for (int i = 0; i < FileCount; ++i) {
        QString error;
        const QString temporary = SafeFile::createTemporary(
            target, QLatin1Char('.') + QLatin1String(FileNames[i]) + QLatin1Char('-'), mode, &error);
        if (temporary.isEmpty())
            return fail(error);
        temporaries << temporary;
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(file.errorString());
        const bool written = i == 0 ? writeBooks(catalogue.database(), &file, delimiter, &error)
                                    : writeDetails(catalogue.database(), i - 1, &file, delimiter, &error);
        if (!written)
            return fail(error);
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
