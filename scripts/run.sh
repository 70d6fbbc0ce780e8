#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmere in DIR (default: the current
# directory), where its catalogue qmrmain.db and the compiled translations live.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"
RUN_TARGETS="quillmere translations manual"

DIR="$(realpath -m "${1:-$PWD}")"
# Qt's own Polish texts (standard buttons, the print dialog) for a Polish locale.
ensure_packages qttranslations5-l10n
BUILD="$ROOT/build"
# The whole program: the translations and the manual too (the icon is built into it); the
# program finds the manual in manual/ beside itself, which is where the build puts it.
BUILD_TARGETS="$RUN_TARGETS" build_tree "$BUILD" RelWithDebInfo
mkdir -p "$DIR"
cp "$BUILD"/*.qm "$DIR"/
cd "$DIR"
# Only the build, for the check that it leaves the manual where the program looks.
if [ "${QUILLMERE_RUN_BUILD_ONLY:-0}" = 1 ]; then
    exit 0
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "$BUILD/quillmere"
fi

# No display: Qt's VNC platform. It listens on every interface and asks no password, so the
# program runs in a network namespace of its own that has nothing but loopback, and socat
# forwards 127.0.0.1:PORT of this machine into it: only local viewers can connect.
ensure_packages socat iproute2 util-linux
PORT="${QUILLMERE_VNC_PORT:-5900}"
export QT_QPA_PLATFORM="vnc:size=1100x720:port=$PORT"
# Started in the background of a script, the program ignores SIGINT, so Ctrl-C would reach
# only the forwarder. Ctrl-C, SIGTERM or SIGHUP to this script, and its end, stop both here
# and wait for them, so that nothing is left running or listening.
APP=""
FORWARD=""
stop() {
    trap - INT TERM HUP EXIT
    local pid
    for pid in $FORWARD $APP; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    # Each by its id: a plain "wait" passes over a child that is stopped just then.
    for pid in $FORWARD $APP; do
        wait "$pid" 2>/dev/null || true
    done
}
trap 'stop; exit 130' INT
trap 'stop; exit 143' TERM
trap 'stop; exit 129' HUP
trap stop EXIT
# Each process id is kept on the line that starts it: a signal between the two would leave
# stop() waiting on a program it never stopped.
if [ "$(id -u)" -eq 0 ]; then
    unshare --net sh -c 'ip link set lo up && exec "$0"' "$BUILD/quillmere" & APP=$!
    ENTER=(nsenter --net=/proc/$APP/ns/net)
else
    unshare --map-root-user --net sh -c 'ip link set lo up && exec "$0"' "$BUILD/quillmere" & APP=$!
    ENTER=(nsenter --preserve-credentials --user=/proc/$APP/ns/user --net=/proc/$APP/ns/net)
fi
socat TCP-LISTEN:"$PORT",bind=127.0.0.1,reuseaddr,fork \
    EXEC:"${ENTER[*]} socat STDIO TCP\:127.0.0.1\:$PORT" & FORWARD=$!
echo "No display found: Quillmere runs on Qt's VNC platform."
echo "Connect a VNC viewer to 127.0.0.1:$PORT (for example: vncviewer 127.0.0.1:$PORT)."
wait "$APP"
