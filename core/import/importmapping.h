#ifndef QUILLMERE_IMPORTMAPPING_H
#define QUILLMERE_IMPORTMAPPING_H

#include "core/model/bookfields.h"
#include "core/import/importformat.h"

#include <QString>
#include <QStringList>

// One record of a file as a book: its fields (empty where the file gives none), its
// authors' names in order, and the id the export gave it.
struct ImportBook
{
    QString values[BookFieldCount];
    QStringList authors;
    qint64 sourceId = 0;
    bool hasSourceId = false;
};

// Turns records into books by a mapping: the export's formula protection taken off again,
// Goodreads' ="…" wrappers, line-break tags and its 0 for an unknown number of copies.
class ImportMapper
{
public:
    // `authorsFromFile`: the authors come from the export's authors.csv, so the books'
    // Authors column is not read. `workbook`: the records are a workbook's cells, which are
    // text as they are (nothing was protected from formulas).
    ImportMapper(const ImportMapping &mapping, bool authorsFromFile, bool workbook = false);

    ImportBook book(const QStringList &fields) const;
    // A detail file's field as stored (the export's protection taken off; a workbook's cell
    // as it is).
    static QString detailValue(const QString &field, bool workbook = false);

    // Columns of `header` that go nowhere and were not left out on purpose, by header.
    QStringList leftOutColumns(const QStringList &header) const;

private:
    QString value(const QString &text, int field) const;

    const ImportMapping &m_mapping;
    bool m_authorsFromFile;
    bool m_keepApostrophes;
};

#endif
