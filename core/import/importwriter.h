#ifndef QUILLMERE_IMPORTWRITER_H
#define QUILLMERE_IMPORTWRITER_H

#include "core/model/bookfields.h"
#include "core/store/cataloguewrite.h"
#include "core/import/importmapping.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

// Writes an import's books and detail rows into an open catalogue in one write transaction.
// It takes the write lock first (BEGIN IMMEDIATE), waiting for another program's write as
// long as a backup does; every text it does not fill is stored as '', never NULL, as the
// window stores it. Nothing is kept unless commit() succeeds.
struct sqlite3;
struct sqlite3_stmt;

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
    bool failed(const QSqlError &error);
    // A statement failed with SQLite's `code`: its text as the driver would have given it.
    bool failed(int code, const char *driverText);
    // Binds one text to its mark (an empty one, never NULL: the window never stores NULL,
    // so neither does the import).
    bool bindText(sqlite3_stmt *statement, int mark, const QString &text);
    bool insert(sqlite3_stmt *statement);
    void finalise();

    QSqlDatabase m_db;
    int m_previousTimeout = -1;
    std::unique_ptr<CatalogueWrite> m_write;
    // Prepared once through SQLite itself and reused for every row: no QVariant per value.
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_insertBook = nullptr;
    sqlite3_stmt *m_insertDetail[DetailTableCount] = {};
    // The UTF-8 of the texts bound to each mark (a book has the most marks).
    std::vector<char> m_utf8[BookFieldCount + 1];
    QString m_error;
    bool m_busy = false;
    bool m_keepIds = false;
    QVector<qint64> m_inserted[DetailTableCount + 1];
};

#endif
