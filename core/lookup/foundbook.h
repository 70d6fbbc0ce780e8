#ifndef QUILLMERE_FOUNDBOOK_H
#define QUILLMERE_FOUNDBOOK_H

#include <QMap>
#include <QString>
#include <QStringList>

// What one online service knows of a book: texts for some of the book's fields (by their
// index in BookFields) and its authors' names, first name first. Nothing here is stored
// until the user chooses it.
struct FoundBook
{
    QString service;           // the service's name as a user reads it
    QMap<int, QString> fields; // BookFields index -> text; fields the service left out are absent
    QStringList authors;

    bool isEmpty() const { return fields.isEmpty() && authors.isEmpty(); }
};

#endif
