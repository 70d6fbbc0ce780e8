#ifndef QUILLMERE_BOOKIMPORT_H
#define QUILLMERE_BOOKIMPORT_H

#include "core/import/importsource.h"
#include "core/undo/undohistory.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// A row left out because it could not be read as a book.
struct ImportProblem
{
    QString file; // empty for the file chosen, else a detail file's name
    qint64 row = 0;
    QString reason;
};

struct ImportSummary
{
    // Duplicates' row numbers and problems kept to be named; the rest are only counted, so
    // a file of millions of bad rows takes no more memory than one of a thousand.
    static constexpr int KeptRows = 1000;

    // The import did not run or was undone: why (empty when it ran to its end).
    QString failure;
    bool cancelled = false;
    // The catalogue was held by another program for longer than the import waits.
    bool busy = false;
    // The failure is the file's: it could not be opened or read to its end.
    bool fileUnreadable = false;
    qint64 imported = 0;
    qint64 firstBookId = 0;     // the first book added, 0 when none
    QVector<qint64> duplicates; // row numbers of the first rows skipped as duplicates
    qint64 duplicateCount = 0;  // all of them
    QVector<ImportProblem> problems; // the first problems
    qint64 problemCount = 0;         // all of them
    qint64 blankRows = 0;            // rows of only delimiters and blanks, skipped
    QStringList leftOutColumns;      // headers of columns that go nowhere
    QStringList leftOutFiles;        // detail files not found or not readable, with why
    QString note;                    // the source's note, shown with the counts

    void addDuplicate(qint64 row);
    void addProblem(const QString &file, qint64 row, const QString &reason);

    bool succeeded() const { return failure.isEmpty() && !cancelled; }
    // Imported, but something of the file did not come in: rows with problems, columns or
    // detail files.
    bool leftSomethingOut() const
    {
        return problemCount > 0 || !leftOutColumns.isEmpty() || !leftOutFiles.isEmpty();
    }
    // What the user reads at the end. At most `listed` row numbers and problems are named
    // (the rest are counted); -1 names all that were kept.
    QString text(int listed = 50) const;
};

namespace BookImport {

// Rows the preview shows.
constexpr int PreviewRows = 20;

// Reads the start of the file: guesses the encoding, the delimiter and the columns, and
// finds the export's detail files. False with `error` set when the file cannot be read, is
// empty, or is no text. A `delimiter` given is taken instead of the guess (and the columns
// guessed from the header it gives).
bool inspect(const QString &path, ImportSource &source, QString &error, QChar delimiter = QChar());

// The first records of the file as the source reads it (the header first when it has one).
bool preview(const ImportSource &source, QVector<QStringList> &records, QString &error,
             int count = PreviewRows + 1);

// Called now and then with the bytes read so far and in all; returns false to cancel.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Imports the file into the catalogue in the working directory, in one transaction: all of
// it, or (after a failure or a cancel) nothing. The transaction takes the write lock first,
// waiting as long as a backup does for another program's write. `added`, when given, gets
// the rows the import inserted, read inside its transaction (the rows of its undo step:
// none another program stored before or after it).
ImportSummary run(const ImportSource &source, const Progress &progress = {},
                  UndoHistory::Rows *added = nullptr);

// What run() would do, without writing: the rows it would add, skip as duplicates and
// leave out as problems. The export's detail files are not read.
ImportSummary count(const ImportSource &source, const Progress &progress = {});

} // namespace BookImport

#endif
