#!/usr/bin/env bash
# scripts/run.sh builds the whole program: after its build the manual of each language is in
# manual/ beside the program, where Help -> Help looks, and the translations are in the
# folder it starts in. The manual's pages and a picture are taken away first, so only
# run.sh's own build can bring them back.
#
# Usage: run_sh_builds_the_manual.sh SOURCE_DIR BUILD_DIR
# run.sh builds in SOURCE_DIR/build, so the check runs only from that build tree (exit 77,
# skipped, from any other).
set -uo pipefail
SOURCE="$(realpath "$1")"
BUILD="$(realpath "$2")"
[ "$BUILD" = "$(realpath -m "$SOURCE/build")" ] || { echo "SKIP: run.sh builds in $SOURCE/build"; exit 77; }
[ -x "$BUILD/quillmere" ] || { echo "SKIP: the program is not built in $BUILD"; exit 77; }

START="$(mktemp -d)"
trap 'rm -rf "$START"' EXIT
for language in en pl; do
    rm -f "$BUILD/manual/$language/index.html" "$BUILD/manual/$language/pictures/about.png"
done
if ! QUILLMERE_RUN_BUILD_ONLY=1 bash "$SOURCE/scripts/run.sh" "$START" >"$START/build.log" 2>&1; then
    echo "FAIL: run.sh's build failed"
    tail -20 "$START/build.log"
    exit 1
fi
FAILED=0
for language in en pl; do
    for file in index.html pictures/about.png pictures/main-description.png; do
        [ -s "$BUILD/manual/$language/$file" ] || { echo "FAIL: no $BUILD/manual/$language/$file"; FAILED=1; }
    done
done
for qm in quillmere_pl.qm quillmere_en.qm; do
    [ -s "$START/$qm" ] || { echo "FAIL: no $qm where the program starts"; FAILED=1; }
done
# The folder the program looks in first is manual/ beside itself.
grep -q 'filePath(QStringLiteral("manual"))' "$SOURCE/forms/help/helpwindow.cpp" \
    || { echo "FAIL: the program no longer looks in manual/ beside itself"; FAILED=1; }
[ "$FAILED" = 0 ] && echo "run.sh's build leaves the manual beside the program"
exit "$FAILED"
