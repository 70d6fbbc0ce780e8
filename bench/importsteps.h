#ifndef QUILLMERE_BENCH_IMPORTSTEPS_H
#define QUILLMERE_BENCH_IMPORTSTEPS_H

#include "harness.h"

// The import's steps at one size: a CSV file of as many rows as the catalogue has books
// (captions as headers, two authors each, every field a user's spreadsheet fills) imported
// into an empty catalogue, then into a copy of the generated one, where every row is
// compared with its books. Each runs once and notes its peak memory above the start.
void runImportSteps(SizeResult &size, const BenchOptions &options);

// Writes that CSV file of `rows` rows; false when it cannot.
bool writeImportRows(const QString &path, int rows);

// The catalogue exported to one .xlsx workbook, and that workbook imported into an empty
// catalogue (every book and detail row); each notes its peak memory above the start
// (target <= 300 MB at 100,000 books).
void runWorkbookSteps(SizeResult &size, const BenchOptions &options);

#endif
