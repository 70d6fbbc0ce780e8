#ifndef QUILLMERE_REPORTPRINTING_H
#define QUILLMERE_REPORTPRINTING_H

#include <QString>

#include <functional>

class QPrinter;

// Prints a report file as it reads it, a few book blocks at a time (ReportReader,
// ReportPages), so neither the file nor its pages are ever held whole.
namespace ReportPrinting {

// Told after each few book blocks with the number of blocks printed; returning false stops
// the print there.
using Progress = std::function<bool(int printed)>;

enum Result { Printed, Stopped, Unreadable, Failed };

// Prints `fileName` on `printer`. Output to a file is written under a temporary name beside
// it (OutputFile), checked to be whole, synced and renamed once complete: a print that
// stops or fails leaves no file that looks whole, and an older file of that name as it
// was. Failed when the output could not be written, with the reason in *error.
Result print(const QString &fileName, QPrinter &printer, const Progress &progress,
             QString *error = nullptr);

// The pages a report of `totalBooks` books would take, from `sample`, a report of some of
// them (ReportWriter::writeSample), laid out on `printer`'s pages without printing.
int estimatePages(const QString &sample, QPrinter &printer, int totalBooks);

} // namespace ReportPrinting

#endif
