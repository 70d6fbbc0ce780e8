#include "core/store/catalogueschema.h"

#include "core/model/bookfields.h"
#include "core/model/collectionfields.h"

const char *const CatalogueSchema::BooksTable = "qmrmain";

namespace {

// Every column but id and id_m is free text; the length is declared, not enforced.
const char *const TextColumnType = " varchar (1024)";
const char *const IdColumn = "id integer primary key autoincrement";
const char *const BookIdColumn = "id_m integer";

// `unspaced` names the one text column (by its index) declared without the blank, as the
// catalogue's ISBN has always been; the declaration is kept as written.
QString createTable(const QString &table, const QStringList &keys, const QStringList &texts,
                    int unspaced = -1)
{
    QStringList columns = keys;
    for (int i = 0; i < texts.size(); ++i)
        columns << texts[i] + QLatin1String(i == unspaced ? " varchar(1024)" : TextColumnType);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, CatalogueSchema::listed(columns));
}

} // namespace

QStringList CatalogueSchema::bookColumns()
{
    QStringList columns;
    for (const BookField &field : BookFields)
        columns << QLatin1String(field.column);
    return columns;
}

QStringList CatalogueSchema::detailColumns(int table)
{
    QStringList columns;
    const DetailSchema &schema = DetailSchemas[table];
    for (int i = 0; i < schema.fieldCount; ++i)
        columns << QLatin1String(schema.fields[i].column);
    return columns;
}

QString CatalogueSchema::tableName(int selector)
{
    if (selector == CollectionSelector)
        return QLatin1String(CollectionTable);
    return QLatin1String(selector == 0 ? BooksTable : DetailSchemas[selector - 1].table);
}

QString CatalogueSchema::bookKeyColumn(int selector)
{
    return QLatin1String(selector == 0 || selector == CollectionSelector ? "id" : "id_m");
}

QStringList CatalogueSchema::collectionColumns()
{
    QStringList columns;
    for (const CollectionField &field : CollectionFields)
        columns << QLatin1String(field.column);
    return columns;
}

QString CatalogueSchema::listed(const QStringList &columns)
{
    return columns.join(QLatin1String(", "));
}

QString CatalogueSchema::assigned(const QStringList &columns)
{
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QLatin1String(" = ?");
    return listed(assignments);
}

QString CatalogueSchema::placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return listed(marks);
}

QString CatalogueSchema::selectBooks()
{
    return QStringLiteral("SELECT id, %1 FROM %2")
        .arg(listed(bookColumns()), QLatin1String(BooksTable));
}

QString CatalogueSchema::selectDetails(int table)
{
    return QStringLiteral("SELECT id, id_m, %1 FROM %2")
        .arg(listed(detailColumns(table)), QLatin1String(DetailSchemas[table].table));
}

QString CatalogueSchema::createBooksTable()
{
    return createTable(QLatin1String(BooksTable), {QLatin1String(IdColumn)}, bookColumns(),
                       IsbnField);
}

QString CatalogueSchema::createDetailTable(int table)
{
    return createTable(QLatin1String(DetailSchemas[table].table),
                       {QLatin1String(IdColumn), QLatin1String(BookIdColumn)},
                       detailColumns(table));
}

QString CatalogueSchema::detailIndexName(int table)
{
    return QLatin1String(DetailSchemas[table].table) + QLatin1String("_id_m");
}

QString CatalogueSchema::createDetailIndex(int table)
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (id_m)")
        .arg(detailIndexName(table), QLatin1String(DetailSchemas[table].table));
}

const char *const CatalogueSchema::BooksIndex = "qmrmain_lookup";

QString CatalogueSchema::createBooksIndex()
{
    // Title, original title, genre, publication date, publisher and ISBN.
    QStringList columns;
    for (int field : {0, 1, 2, 4, 5, int(IsbnField)})
        columns << QLatin1String(BookFields[field].column);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(QLatin1String(BooksIndex), QLatin1String(BooksTable), listed(columns));
}

QStringList CatalogueSchema::indexNames()
{
    QStringList names;
    for (int table = 0; table < DetailTableCount; ++table)
        names << detailIndexName(table);
    names << QLatin1String(BooksIndex);
    return names;
}
