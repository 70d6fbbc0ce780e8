#ifndef QUILLMERE_ISBNSCAN_H
#define QUILLMERE_ISBNSCAN_H

#include "core/books/recordediting.h"
#include "core/store/isbnindex.h"

#include <QString>

// Adding books by ISBN, one code at a time as a barcode scanner or the keyboard enters
// them: each code is checked (Isbn::check), looked up by the one rule of telling ISBNs
// apart (an ISBN-10 and its ISBN-13 are one book), and a new one is stored as a book with
// only its ISBN, in its ISBN-13 form hyphenated, through the record editing's write of a
// new book, as one step of the undo history. A code already in the catalogue is a
// question settled by settle(). Counts what it did while it lives.
class IsbnScan
{
public:
    enum class Result {
        Added,     // a new book was stored
        CopyAdded, // the book's Amount was raised by one
        Opened,    // the book is to be opened (nothing written)
        Skipped,   // nothing written
        Refused,   // not an ISBN, or a wrong check digit: nothing written
        Duplicate, // already in the catalogue: settle() decides
        Failed     // the catalogue could not be read or written
    };
    enum class Choice { AddCopy, Open, Skip };

    struct Entry
    {
        QString code;      // as entered, trimmed
        QString isbn;      // the ISBN as stored for a new book (empty when refused)
        Result result = Result::Refused;
        QString detail;    // Refused, Failed: why, on one line
        qint64 bookId = 0; // the book stored or found
        QString title;     // its title
        QString amount;    // its Amount, as found (Duplicate) or as stored (CopyAdded)
        std::optional<CatalogueFailure> failure; // Failed: the box that says why
    };

    // `index`: the books by ISBN, kept by the writes the record editing makes (see
    // BookListCache); without one the scan keeps its own, read again after every write.
    explicit IsbnScan(RecordEditing &editing, IsbnIndex *index = nullptr)
        : m_editing(editing), m_index(index)
    {
    }

    Entry enter(const QString &code);
    // A Duplicate answered: only AddCopy writes.
    Entry settle(const Entry &duplicate, Choice choice);

    int added() const { return m_added; }
    int copies() const { return m_copies; }
    int refused() const { return m_refused; }

    // The copies a book's Amount stands for: an empty one is one copy; -1 when it is not a
    // number.
    static qlonglong copiesOf(const QString &amount);

private:
    IsbnIndex &index() { return m_index ? *m_index : m_ownIndex; }

    RecordEditing &m_editing;
    IsbnIndex *m_index;
    IsbnIndex m_ownIndex;
    int m_added = 0;
    int m_copies = 0;
    int m_refused = 0;
};

#endif
