#ifndef QUILLMERE_IMPORTWRITER_H
#define QUILLMERE_IMPORTWRITER_H

#include "core/model/bookfields.h"
#include "core/store/cataloguewrite.h"
#include "core/import/importmapping.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <memory>

// Writes an import's books and detail rows into an open catalogue in one write transaction.
// It takes the write lock first (BEGIN IMMEDIATE), waiting for another program's write as
// long as a backup does; every text it does not fill is stored as '', never NULL, as the
// window stores it. Nothing is kept unless commit() succeeds.
class ImportWriter
{
public:
    explicit ImportWriter(QSqlDatabase db);
    ~ImportWriter();
    ImportWriter(const ImportWriter &) = delete;
    ImportWriter &operator=(const ImportWriter &) = delete;

    // False with errorText() set when the lock could not be had or a statement not prepared.
    bool begin();
    // The new book's id (64-bit: a catalogue's ids may be beyond 2^31), 0 on failure.
    qint64 addBook(const ImportBook &book);
    bool addDetail(int table, qint64 bookId, const QStringList &values);
    bool commit();
    // Undoes everything written (also done when the writer goes without a commit).
    void rollback();

    // Keeps the id of every row it inserts, table by table, for an undo step (only when
    // asked: at millions of rows they take memory).
    void keepInsertedIds() { m_keepIds = true; }
    // The ids it inserted into a table (selector 0 the books, 1 to 3 the detail tables),
    // in the order inserted.
    const QVector<qint64> &insertedIds(int selector) const { return m_inserted[selector]; }

    QString errorText() const { return m_error; }
    // The lock was not had because another program held the catalogue.
    bool busy() const { return m_busy; }

private:
    bool failed(const QSqlQuery &query);

    QSqlDatabase m_db;
    int m_previousTimeout = -1;
    std::unique_ptr<CatalogueWrite> m_write;
    QSqlQuery m_insertBook;
    QSqlQuery m_insertDetail[DetailTableCount];
    QString m_error;
    bool m_busy = false;
    bool m_keepIds = false;
    QVector<qint64> m_inserted[DetailTableCount + 1];
};

#endif
