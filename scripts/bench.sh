#!/usr/bin/env bash
# Installs what is missing, builds the benchmark in Release in its own build folder and runs
# it on the offscreen platform: scripts/bench.sh [N ...] [options] (sizes in books, default
# 1000 10000 100000; "scripts/bench.sh --help" lists the options). Prints one table per size
# and a summary line, and writes bench-results.json in the current directory. Besides the
# window's actions it imports as many CSV rows as each size has books (import_empty,
# import_full: "--only import_empty,import_full" runs just those), and a file of 50 short bad
# rows per book (5,000,000 at 100,000 books) as the window does (import_short_rows: the
# preview's count, then the import) and as --import does in a child process
# (import_short_rows_cli), each with its peak memory above its start. It reports
# against the targets but asserts no time, and it is not part of the tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

ensure_packages
BUILD="$ROOT/build-bench"
build_tree "$BUILD" Release -DQUILLMERE_BUILD_BENCH=ON -DQUILLMERE_BUILD_TESTS=OFF
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
exec "$BUILD/bench/quillmere_bench" "$@"
