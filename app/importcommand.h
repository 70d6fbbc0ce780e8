#ifndef QUILLMERE_IMPORTCOMMAND_H
#define QUILLMERE_IMPORTCOMMAND_H

#include "core/import/bookimport.h"

#include <QString>

class QTextStream;

// quillmere --import FILE [--catalogue DIR]: imports FILE into the catalogue in DIR (the
// working directory when empty; a missing catalogue is created there, as a first start
// does) with the columns recognised without help (the export, Goodreads, caption headers)
// and the window's duplicate rule. Prints the summary on `out`; a failure is one line on
// `err`. Needs no display.
namespace ImportCommand {

enum ExitCode {
    Imported = 0,     // ran to its end; duplicates and blank rows skipped, nothing else
    Unreadable = 1,   // the file is missing, unreadable, empty or no text
    Unrecognised = 2, // no column of the file is recognised
    Failed = 3,       // the catalogue could not be opened or written, or no row to import
    PartlyImported = 4 // imported, with rows, columns or detail files left out (the summary
                       // names them)
};

// `delimiter`: the file's delimiter, or a null QChar to take the one the file suggests.
// `progress` hears how far the import is (bytes of the file read).
int run(const QString &file, const QString &catalogueDir, QTextStream &out, QTextStream &err,
        QChar delimiter = QChar(), const BookImport::Progress &progress = {});

} // namespace ImportCommand

#endif
