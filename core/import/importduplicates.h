#ifndef QUILLMERE_IMPORTDUPLICATES_H
#define QUILLMERE_IMPORTDUPLICATES_H

#include "core/model/isbn.h"

#include <QString>

#include <functional>
#include <unordered_set>

class QSqlDatabase;

// The books an import compares each row with: those in the catalogue and the rows already
// taken from the file. Two books are the same when their ISBNs are equal (Isbn::normalised), or,
// when a book has no ISBN, when title and first author are equal ignoring case. Only a
// 64-bit hash of each key is kept, so a million books take a few tens of megabytes.
class DuplicateKeys
{
public:
    // The key a book is compared by; empty when it has neither an ISBN nor a title, and so
    // nothing to compare.
    static QString key(const QString &title, const QString &isbn, const QString &firstAuthor);

    // Adds every book of the catalogue. False with `error` set when it cannot be read, or
    // with `error` empty once `goOn` (asked at every book) says to stop.
    bool addCatalogue(QSqlDatabase &db, QString &error, const std::function<bool()> &goOn = {});

    // True when the key was already there; adds it otherwise.
    bool seenBefore(const QString &key);

private:
    std::unordered_set<quint64> m_hashes;
};

#endif
