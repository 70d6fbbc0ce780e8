#!/usr/bin/env bash
# Installs what is missing, builds Quillmere for /usr with Debian's compiler and linker
# flags in its own build folder (build-package/), and makes the Debian package
# quillmere_<version>_<arch>.deb with CPack in OUTDIR (default: the current directory):
#     scripts/package.sh [OUTDIR]
# Install it with "apt install ./quillmere_<version>_<arch>.deb".
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

OUT="$(realpath -m "${1:-$PWD}")"
# dpkg-shlibdeps (dpkg-dev) and file work out the libraries the package depends on; the
# manual's pictures of the forms are drawn with a desktop font.
ensure_packages dpkg-dev file fonts-dejavu-core
BUILD="$ROOT/build-package"

# The release date in the changelog and the metainfo is the last commit's, so building the
# same source again gives the same files.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$ROOT" rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH="$(git -C "$ROOT" log -1 --format=%ct)"
    export SOURCE_DATE_EPOCH
fi

# Hardening as Debian builds its own packages (stack protector, fortify, relro, bindnow).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
BUILD_TARGETS="quillmere translations manual quillmere_compressed_docs" build_tree "$BUILD" RelWithDebInfo \
    -DQUILLMERE_BUILD_TESTS=OFF -DQUILLMERE_BUILD_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"

rm -f "$BUILD"/quillmere_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
mkdir -p "$OUT"
for deb in "$BUILD"/quillmere_*.deb; do
    cp "$deb" "$OUT/"
    echo "$OUT/$(basename "$deb")"
done
