#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless through ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

# The desktop fonts the forms are checked with, Qt's own Polish texts, an X display on which
# tst_polish starts the program and opens its windows, and what the test of run.sh's VNC run
# needs besides the build; pdftotext reads the printed PDFs back; strace shows the backup tests
# which files are synced before a rename; the sqlite3 shell stands for another program writing
# the catalogue; zlib writes the compressed workbooks the reader is tested against; LibreOffice
# Calc opens the exported workbook.
ensure_packages fonts-dejavu-core fonts-noto-core fonts-cantarell qttranslations5-l10n xvfb xauth xdotool \
    x11-xserver-utils libqt5svg5 \
    socat iproute2 util-linux procps poppler-utils strace python3 sqlite3 zlib1g-dev \
    libreoffice-calc-nogui
BUILD="$ROOT/build"
build_tree "$BUILD" RelWithDebInfo -DQUILLMERE_BUILD_TESTS=ON
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@")

# The Debian package as a user meets it: built, checked by lintian, installed with apt,
# started from its menu entry, purged. It installs and removes the package system-wide, so
# a machine where Quillmere is in use skips it with QUILLMERE_SKIP_PACKAGE_CHECK=1; where
# Quillmere is installed, the check itself says so and skips.
if [ "${QUILLMERE_SKIP_PACKAGE_CHECK:-0}" != 1 ]; then
    bash "$ROOT/scripts/package-check.sh"
fi
