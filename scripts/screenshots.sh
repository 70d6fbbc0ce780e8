#!/usr/bin/env bash
# Screenshots of every form, in English and in Polish, with the desktop fonts of Debian's
# desktops (DejaVu Sans 9 pt, Noto Sans 10 pt, Cantarell 11 pt) under Xvfb at 96 dpi, with
# the VNC fallback's own font and style, and of the program itself started under Xvfb; then
# at 144 and 192 dpi (the desktop's Xft.dpi, as GNOME on X11 sets it) at the form sizes
# Automatic, 150 % and 200 %, and on a 1366x768 screen at Automatic:
#
#   scripts/screenshots.sh [OUTDIR]      (default: screenshots/ in the project, git-ignored)
#
# Each run writes <lang>-<font>-<form>.png (<lang>-<screen>-<size>-<font>-<form>.png for the
# other screens); look at every one: each text must be whole.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

OUT="$(realpath -m "${1:-$ROOT/screenshots}")"
ensure_packages xvfb xauth imagemagick fonts-dejavu-core fonts-noto-core fonts-cantarell \
    qttranslations5-l10n iproute2 util-linux x11-xserver-utils libqt5svg5
BUILD="$ROOT/build"
BUILD_TARGETS="quillmere formshots translations" build_tree "$BUILD" RelWithDebInfo -DQUILLMERE_BUILD_TESTS=ON
SHOTS="$BUILD/tests/formshots"
mkdir -p "$OUT"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
cp "$BUILD"/*.qm "$WORK"/
cd "$WORK"

XVFB=(xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96")
for lang in en_US pl_PL; do
    short="${lang%%_*}"
    LOCALE=(env -u QT_QPA_PLATFORM LANG="$lang.UTF-8" LC_ALL="$lang.UTF-8")
    for font in "DejaVu Sans:9" "Noto Sans:10" "Cantarell:11"; do
        family="${font%%:*}"
        points="${font##*:}"
        name="$(echo "$family$points" | tr -d ' ' | tr 'A-Z' 'a-z')"
        "${LOCALE[@]}" "${XVFB[@]}" "$SHOTS" "$OUT" "$short-$name" "$family" "$points"
    done
    # The VNC fallback of scripts/run.sh with its own font and style; the VNC platform listens
    # on every interface, so it runs where there is no network but loopback.
    "${LOCALE[@]}" QT_QPA_PLATFORM="vnc:size=1100x720:port=5909" \
        unshare --map-root-user --net sh -c 'ip link set lo up && exec "$0" "$@"' \
        "$SHOTS" "$OUT" "$short-vnc"
    # The program itself, started as a user starts it, with the platform's default font.
    "${LOCALE[@]}" "${XVFB[@]}" sh -c '"$0" & app=$!; sleep 3;
        import -window root -crop 1037x673+0+0 "$1"; kill "$app"' \
        "$BUILD/quillmere" "$OUT/$short-program.png"
    echo "wrote $OUT/$short-program.png"
done

# Other screens: the X server keeps the Xft.dpi resource (-noreset) that xrdb sets for it.
on_screen() {
    local size="$1" dpi="$2"
    shift 2
    xvfb-run -a -s "-screen 0 ${size}x24 -dpi $dpi -noreset" \
        sh -c 'echo "Xft.dpi: $0" | xrdb -nocpp -merge && exec "$@"' "$dpi" "$@"
}
for lang in en_US pl_PL; do
    short="${lang%%_*}"
    LOCALE=(env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR LANG="$lang.UTF-8" LC_ALL="$lang.UTF-8")
    for screen in "2560x1440:144" "2560x1600:192" "1366x768:96"; do
        size="${screen%%:*}"
        dpi="${screen##*:}"
        for form_size in 0 150 200; do
            [ "$size" = 1366x768 ] && [ "$form_size" != 0 ] && continue
            label="$([ "$form_size" = 0 ] && echo auto || echo "$form_size")"
            for font in "DejaVu Sans:9" "Noto Sans:10" "Cantarell:11"; do
                family="${font%%:*}"
                points="${font##*:}"
                name="$(echo "$family$points" | tr -d ' ' | tr 'A-Z' 'a-z')"
                on_screen "$size" "$dpi" "${LOCALE[@]}" "$SHOTS" "$OUT" \
                    "$short-${size}at${dpi}-$label-$name" "$family" "$points" "$form_size"
            done
        done
    done
done
