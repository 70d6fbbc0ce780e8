#ifndef QUILLMERE_BENCH_FLOOR_H
#define QUILLMERE_BENCH_FLOOR_H

#include "harness.h"

// Measures, for every step of `size`, the same database work done directly with QtSql on a
// connection of its own that stays open, with statements prepared beforehand, and stores
// it as the step's floor. Runs on the catalogue in the current directory, after the window
// steps (it writes to the catalogue too).
void measureFloors(SizeResult &size, const BenchOptions &options);

#endif
