#ifndef QUILLMERE_CSVEXPORT_H
#define QUILLMERE_CSVEXPORT_H

#include <QChar>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;

// The catalogue as four spreadsheet files in the rules of CsvFormat:
//   books.csv    the id, the eighteen fields, and the book's authors' names joined by "; "
//   authors.csv, editions.csv, loans.csv
//                each row's own id, its book's id, and its fields
// The header row holds the captions of core/bookfields.h in the program's language, with
// "Id" and "Book id" (context "BookFields") for the two ids. Rows come in id order and are
// streamed, so memory does not grow with the catalogue.
class CsvExport
{
    Q_DECLARE_TR_FUNCTIONS(CsvExport)

public:
    static constexpr int FileCount = 4; // books, then the detail tables in DetailSchemas order
    static const char *const FileNames[FileCount];

    static QString idCaption();
    static QString bookIdCaption();
    // The header row of a file as a list of captions.
    static QStringList header(int file);

    // Hands the rows of a file (0 books, then the detail tables), header excluded, to
    // `row` in id order; stops when it returns false. False with the reason in *error
    // when the catalogue could not be read (left as it is when `row` stopped).
    using RowSink = std::function<bool(const QStringList &fields)>;
    static bool readRows(QSqlDatabase db, int file, const RowSink &row, QString *error);

    // Writes one file into `out`; false with the reason in *error.
    static bool writeBooks(QSqlDatabase db, QIODevice *out, QChar delimiter, QString *error);
    static bool writeDetails(QSqlDatabase db, int table, QIODevice *out, QChar delimiter,
                             QString *error);

    struct Result
    {
        bool ok = false;
        QString error;     // one line for the user when !ok
        QStringList files; // the files written
    };
    // How far an export is: the rows of `file` (0 books, then the detail tables) written so
    // far, and that file's rows in all. Called as each file starts, now and then, and as it
    // ends.
    using Progress = std::function<void(int file, qint64 done, qint64 total)>;
    // Rows between two calls of a Progress.
    static constexpr int ProgressEvery = 1000;
    // The rows of each file, counted in the read transaction of an export; false with the
    // reason in *error.
    static bool countRows(QSqlDatabase db, qint64 (&rows)[FileCount], QString *error);

    // Writes the four files of the catalogue in the working directory into `folder` (made
    // when missing). All four are written under temporary names and renamed only once all
    // are complete, so a failure leaves no partial file and no file of an earlier export
    // replaced.
    static Result exportCatalogue(const QString &folder, QChar delimiter,
                                  const Progress &progress = {});
};

#endif
