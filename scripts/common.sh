# Shared by the project's scripts: installs what a fresh Debian machine lacks and builds.
# Source it; it expects ROOT (the project's root) to be set.

QUILLMERE_PACKAGES="cmake make g++ pkg-config qtbase5-dev libqt5sql5-sqlite qttools5-dev-tools qttools5-dev libsqlite3-dev libxlsxwriter-dev libzip-dev libc-l10n python3-stdnum libqt5charts5-dev libqt5svg5-dev"

ensure_packages() {
    local missing=()
    local pkg
    for pkg in $QUILLMERE_PACKAGES "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_tree DIR BUILD_TYPE [cmake options...]; BUILD_TARGETS limits what is built.
build_tree() {
    local dir="$1" type="$2"
    shift 2
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    local targets=()
    [ -n "${BUILD_TARGETS:-}" ] && targets=(--target $BUILD_TARGETS)
    cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}

# The installation test checks the menu entry and the metainfo with Debian's validators.
QUILLMERE_PACKAGES="$QUILLMERE_PACKAGES desktop-file-utils appstream"
