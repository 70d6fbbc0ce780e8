#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quillmere in DIR (default: the current
# directory), where its catalogue qmrmain.db and the compiled translations live.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/scripts/common.sh"

DIR="$(realpath -m "${1:-$PWD}")"
ensure_packages
BUILD="$ROOT/build"
build_tree "$BUILD" RelWithDebInfo
mkdir -p "$DIR"
cp "$BUILD"/*.qm "$DIR"/
cd "$DIR"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    PORT="${QUILLMERE_VNC_PORT:-5900}"
    echo "No display found: Quillmere runs on Qt's VNC platform."
    echo "Connect a VNC viewer to localhost:$PORT (for example: vncviewer localhost:$PORT)."
    export QT_QPA_PLATFORM="vnc:size=1100x720:port=$PORT:addr=127.0.0.1"
fi
exec "$BUILD/quillmere"
