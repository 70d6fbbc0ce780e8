#!/usr/bin/env bash
# Installs what is missing, builds the benchmark in Release in its own build folder and runs
# it on the offscreen platform: scripts/bench.sh [N ...] [options] (sizes in books, default
# 1000 10000 100000; "scripts/bench.sh --help" lists the options). Prints one table per size
# and a summary line, and writes bench-results.json in the current directory. Besides the
# window's actions it imports as many CSV rows as each size has books (import_empty,
# import_full: "--only import_empty,import_full" runs just those). It reports
# against the targets but asserts no time, and it is not part of the tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

ensure_packages
BUILD="$ROOT/build-bench"
build_tree "$BUILD" Release -DQUILLMERE_BUILD_BENCH=ON -DQUILLMERE_BUILD_TESTS=OFF
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
exec "$BUILD/bench/quillmere_bench" "$@"
