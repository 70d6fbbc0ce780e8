#ifndef QUILLMERE_STEPNAME_H
#define QUILLMERE_STEPNAME_H

#include "core/undo/undohistory.h"

#include <QString>

// How a step of Undo is named in the Edit menu, in its status notes and in its boxes: by
// what it did, with the book's title as the catalogue holds it after the step. The names
// stand after "Undo", "Undone:" and the like, so in Polish they are nouns ("zapis «…»").
namespace StepName {

enum class Kind { Save, New, Delete, NewRow, DeleteRow, Lend, Returned };

// "Save «Pan Tadeusz»"; the kind alone for an untitled book.
QString of(Kind kind, const QString &title);
// Loans of several books returned at once.
QString returnedLoans(int count);
// An import, by the name of its file.
QString import(const QString &fileName);
// The book filled from an online service, by the service's name.
QString filled(const QString &service, const QString &title);
// Books completed from the online services at once.
QString completed(int count);

// The book's title as the step left it: its row among the step's rows (as it was before
// the step, when the step deleted it), else as stored now; `fallback` when the book cannot
// be read.
QString storedTitle(qint64 bookId, const UndoHistory::Rows &before,
                    const UndoHistory::Rows &after, const QString &fallback);

} // namespace StepName

#endif
