#ifndef QUILLMERE_REPORT_H
#define QUILLMERE_REPORT_H

#include <QString>

#include <functional>

class QSqlDatabase;
class QTextStream;

// Writes the HTML report of the catalogue's books into a text stream: the head, one block
// per book (its basic data, then the chosen detail sections: authors, editions, borrows,
// always in that order), the end. Labels are Polish and go through the translator in
// context "Drukuj"; the section headings do not. Every value is escaped.
class ReportWriter
{
public:
    enum Scope { CurrentBook, AllBooks };

    // Which detail sections follow each book's basic data.
    struct Sections
    {
        bool authors = false;
        bool editions = false;
        bool borrows = false;
    };

    ReportWriter(QTextStream &out, Sections sections);

    // Told after each book block with the number of blocks written and the number of books
    // to write; returning false stops the report there (see wasStopped).
    using Progress = std::function<bool(int written, int total)>;
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    // True when the progress function stopped the report: it then has no end and is not to
    // be printed.
    bool wasStopped() const { return m_stopped; }
    // The book blocks written so far.
    int booksWritten() const { return m_written; }

    // The whole report for the catalogue in the working directory: head, the book `recId`
    // or all books, end. When the catalogue cannot be opened, "all books" gets an empty
    // report, while "current book" stops after the head and returns false: that report is
    // not to be printed. recId 0 names no book, so no block is written. A report stopped by
    // the progress function returns false too.
    bool write(Scope scope, qint64 recId);

    // The books the whole report for `scope` and `recId` would hold (see write()): 0 when
    // the catalogue cannot be read.
    static int bookCount(Scope scope, qint64 recId);
    // A sample of the whole report of all books, to tell its length before writing it: the
    // head, the blocks of at most `sampleBooks` books spread evenly over the catalogue in the
    // order the whole report takes them, and the end. Returns the books sampled (0 when the
    // catalogue cannot be read).
    int writeSample(int sampleBooks);

    // The pieces, for callers that hold an open connection themselves.
    void writeHead();
    void writeEnd();
    // One block for `recId`, empty values when the book is gone; false when the
    // statement fails (nothing written then).
    bool writeCurrentBook(const QSqlDatabase &db, qint64 recId);
    // One block per book in the order the database returns them; false when the
    // statement fails.
    bool writeAllBooks(const QSqlDatabase &db);

    // "Quillmere Printing from database - " (translated) and the maker's web address.
    static QString pageTitle();
    // The value with &, <, > and " replaced by their character entities.
    static QString escaped(const QString &value);

private:
    // False when the progress function says stop.
    bool wroteBook(int total);

    QTextStream &m_out;
    Sections m_sections;
    Progress m_progress;
    bool m_stopped = false;
    int m_written = 0;
};

#endif
