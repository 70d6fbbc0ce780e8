#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless through ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

# What the test of run.sh's VNC run needs besides the build.
ensure_packages socat iproute2 util-linux procps
BUILD="$ROOT/build"
build_tree "$BUILD" RelWithDebInfo -DQUILLMERE_BUILD_TESTS=ON
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
