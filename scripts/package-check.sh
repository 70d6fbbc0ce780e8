#!/usr/bin/env bash
# Checks the Debian package the way a user meets it: builds it with scripts/package.sh (or
# takes DEB), runs lintian on it (no errors allowed), installs it with apt, validates the
# installed menu entry and metainfo, starts Quillmere the way the menu entry does with a
# fresh home under a Polish locale (offscreen: the catalogue is made in the data folder;
# under Xvfb: the window's texts read back by OCR are Polish), checks that "quillmere" from
# a terminal still works in the current directory, then purges the package and checks that
# nothing of it is left.
#     scripts/package-check.sh [DEB]
# It installs and removes the package quillmere system-wide (as root, or with sudo). A
# Quillmere already installed on the machine is the user's: the check then says so and
# skips, so it never replaces or removes it. Once it has installed its own, it purges it
# on the way out, whatever step failed. scripts/test.sh runs it after the tests (about two
# minutes with the build).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

if dpkg-query -W -f='${Status}' quillmere 2>/dev/null | grep -q "install ok installed"; then
    echo "Quillmere is installed on this machine: the package check is skipped, so that it is not replaced or removed."
    exit 0
fi

ensure_packages lintian desktop-file-utils appstream xvfb xauth x11-utils imagemagick \
    tesseract-ocr tesseract-ocr-pol
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

WORK="$(mktemp -d)"
APP=""
INSTALLED=0
cleanup() {
    if [ -n "$APP" ]; then kill "$APP" 2>/dev/null || true; fi
    # Our own installation goes even when a step failed.
    if [ "$INSTALLED" = 1 ] && dpkg-query -W -f='${Status}' quillmere 2>/dev/null | grep -q "installed"; then
        echo "purging the package installed by this check"
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quillmere >/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "== $*"; }

if [ $# -ge 1 ]; then
    DEB="$(realpath "$1")"
else
    step "building the package"
    DEB="$("$ROOT/scripts/package.sh" "$WORK/out" | tail -n 1)"
fi
[ -f "$DEB" ] || fail "no package at $DEB"
echo "$DEB"

step "lintian"
# Errors fail the check; the remaining tags are listed.
lintian --fail-on error --display-info "$DEB" || fail "lintian reports errors"

step "apt install"
INSTALLED=1
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$DEB" >/dev/null
dpkg-query -W -f='${Status}\n' quillmere | grep -q "install ok installed" || fail "not installed"
mapfile -t FILES < <(dpkg-query -L quillmere | while read -r path; do [ -d "$path" ] || echo "$path"; done)
for path in "${FILES[@]}"; do
    [ -e "$path" ] || fail "missing after install: $path"
done

DESKTOP="$(printf '%s\n' "${FILES[@]}" | grep '^/usr/share/applications/.*\.desktop$')"
METAINFO="$(printf '%s\n' "${FILES[@]}" | grep '^/usr/share/metainfo/.*\.metainfo\.xml$')"
ID="$(basename "$DESKTOP" .desktop)"
step "validators ($ID)"
desktop-file-validate "$DESKTOP" || fail "desktop-file-validate"
appstreamcli validate --no-net "$METAINFO" || fail "appstreamcli validate"
[ -f "/usr/share/icons/hicolor/scalable/apps/$ID.svg" ] || fail "no icon named $ID"
grep -qx "Icon=$ID" "$DESKTOP" || fail "the menu entry names another icon"

# The command line the menu runs (the entry has no field codes and no quoting).
EXEC="$(sed -n 's/^Exec=//p' "$DESKTOP")"
[ -x "$EXEC" ] || fail "Exec= names no installed program: $EXEC"

# start_as_menu HOME PLATFORM: starts the menu's command in a folder of its own with a
# fresh home and a Polish locale; the process id is left in APP.
start_as_menu() {
    mkdir -p "$1" "$WORK/elsewhere"
    (cd "$WORK/elsewhere" && exec env -u XDG_DATA_HOME HOME="$1" LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 \
        QT_QPA_PLATFORM="$2" "$EXEC" >"$1.log" 2>&1) &
    APP=$!
}
stop_app() {
    kill "$APP" 2>/dev/null || true
    wait "$APP" 2>/dev/null || true
    APP=""
}

step "menu entry, offscreen: the catalogue in the data folder"
HOME1="$WORK/home one"
start_as_menu "$HOME1" offscreen
DATA="$HOME1/.local/share/quillmere"
for _ in $(seq 100); do [ -s "$DATA/qmrmain.db" ] && break; sleep 0.1; done
sleep 1
kill -0 "$APP" 2>/dev/null || fail "Quillmere did not stay up: $(cat "$HOME1.log")"
stop_app
[ "$(head -c 15 "$DATA/qmrmain.db")" = "SQLite format 3" ] || fail "no catalogue in $DATA"
[ "$(readlink -f "$DATA/quillmere_pl.qm")" = /usr/share/quillmere/translations/quillmere_pl.qm ] ||
    fail "the Polish translation is not linked into $DATA"
[ -z "$(ls -A "$WORK/elsewhere")" ] || fail "files made in the folder the menu started from"

step "menu entry, Xvfb: a Polish window"
cat >"$WORK/shot.sh" <<'SHOT'
set -eu
for _ in $(seq 100); do
    xwininfo -root -tree 2>/dev/null | grep -q '"Quillmere": ("quillmere"' && break
    sleep 0.1
done
sleep 1
import -window root "$1"
SHOT
HOME2="$WORK/home two"
xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
    env -u XDG_DATA_HOME HOME="$1" LANG=pl_PL.UTF-8 LC_ALL=pl_PL.UTF-8 QT_QPA_PLATFORM=xcb "$2" >"$1.log" 2>&1 &
    app=$!
    sh "$3" "$4"; status=$?
    kill "$app"; wait "$app" 2>/dev/null
    exit "$status"' sh "$HOME2" "$EXEC" "$WORK/shot.sh" "$WORK/shot.png" || fail "no window under Xvfb"
convert "$WORK/shot.png" -resize 400% -colorspace Gray -threshold 65% "$WORK/big.png"
tesseract "$WORK/big.png" "$WORK/ocr" -l pol+eng --psm 11 >/dev/null 2>&1
for word in Plik Pomoc Wydawca Autorzy Zapisz Nowy; do
    grep -qw "$word" "$WORK/ocr.txt" || fail "\"$word\" not read on the window: $(tr '\n' ' ' <"$WORK/ocr.txt")"
done
for word in File Publisher Authors Save; do
    ! grep -qw "$word" "$WORK/ocr.txt" || fail "English \"$word\" on the window"
done
[ -s "$HOME2/.local/share/quillmere/qmrmain.db" ] || fail "no catalogue under Xvfb"

step "terminal: quillmere works in the current directory"
HOME3="$WORK/home three"
mkdir -p "$HOME3" "$WORK/my books"
(cd "$WORK/my books" && exec env -u XDG_DATA_HOME HOME="$HOME3" QT_QPA_PLATFORM=offscreen quillmere \
    >"$HOME3.log" 2>&1) &
APP=$!
for _ in $(seq 100); do [ -s "$WORK/my books/qmrmain.db" ] && break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null || fail "quillmere did not stay up: $(cat "$HOME3.log")"
stop_app
[ -s "$WORK/my books/qmrmain.db" ] || fail "no catalogue in the current directory"
[ ! -e "$HOME3/.local/share/quillmere" ] || fail "quillmere alone made the data folder"

step "apt purge"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quillmere >/dev/null
! dpkg-query -W -f='${Status}\n' quillmere 2>/dev/null | grep -q "installed" || fail "still installed"
for path in "${FILES[@]}" /usr/share/quillmere /usr/share/doc/quillmere; do
    [ ! -e "$path" ] || fail "left after purge: $path"
done
echo "package check passed: $(basename "$DEB")"
