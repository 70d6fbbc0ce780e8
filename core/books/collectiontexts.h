#ifndef QUILLMERE_COLLECTIONTEXTS_H
#define QUILLMERE_COLLECTIONTEXTS_H

#include "core/store/cataloguestamp.h"

#include <QStringList>

// The series (or shelves) the catalogue's books already have, for completing what the user
// types. Spellings that differ only in letter case are one entry, written as most books
// have it ("Regał B03" on five books and "regał b03" on one offer only the first), so a
// completion leads back to the common spelling. Read again only when the catalogue
// changed since the last read.
class CollectionTexts
{
public:
    explicit CollectionTexts(int field) : m_field(field) {}

    // The texts in alphabetical order (letter case ignored); `changed` says whether they
    // differ from what the last call gave.
    QStringList texts(bool *changed = nullptr);
    // Read from the catalogue now, whatever its stamp.
    static QStringList read(int field);

private:
    int m_field;
    CatalogueStamp m_stamp;
    QStringList m_texts;
};

#endif
