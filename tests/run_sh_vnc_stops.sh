#!/usr/bin/env bash
# scripts/run.sh without a display runs the program on Qt's VNC platform, in a network
# namespace of its own, behind a socat forwarder on 127.0.0.1. Ctrl-C (SIGINT to the
# script's process group, as a terminal sends it) and SIGTERM to the script alone must each
# end the program, the forwarder and the script, and leave nothing listening; so must the
# program ending by itself. run.sh waits for what it stopped, so it ends only after them.
#
# Usage: run_sh_vnc_stops.sh SOURCE_DIR BUILD_DIR
# run.sh builds the program in SOURCE_DIR/build before it starts it, so the test runs only
# from that build tree, where everything is built already and run.sh's build finds nothing
# to do. Exits 77 (skipped) when the tree or the machine cannot run it.
set -uo pipefail
SOURCE="$(realpath "$1")"
BUILD="$(realpath "$2")"
FAILED=0

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    FAILED=1
}

[ "$BUILD" = "$(realpath -m "$SOURCE/build")" ] \
    || skip "run.sh builds in $SOURCE/build, and this is $BUILD"
[ -x "$BUILD/quillmere" ] || skip "the program is not built in $BUILD"
for tool in socat ip unshare nsenter ss pgrep; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done
if [ "$(id -u)" -eq 0 ]; then
    unshare --net true 2>/dev/null || skip "no network namespaces on this machine"
else
    unshare --map-root-user --net true 2>/dev/null || skip "no user namespaces on this machine"
fi

listening() {
    [ -n "$(ss -Hltn "sport = :$1")" ]
}

# A port nobody listens on, away from the VNC default 5900 that a real run may hold.
free_port() {
    local port _
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 40000))
        listening "$port" || { echo "$port"; return 0; }
    done
    return 1
}

# Job control: run.sh gets a process group of its own, as in a terminal, with SIGINT not
# ignored.
set -m

# stop_case NAME SIGNAL TARGET EXPECTED_STATUS [slow]; TARGET "group", "script" or
# "program" (the program alone, as when it quits by itself).
stop_case() {
    local name="$1" signal="$2" target="$3" expected="$4" slow="${5:-}"
    local port work pid status i greeting before after failed_before="$FAILED"
    FAILED=0
    port="$(free_port)" || skip "no free port found"
    work="$(mktemp -d)"
    before="$(stat -c %Y "$BUILD/quillmere")"
    echo "== $name (port $port)"

    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM QUILLMERE_VNC_PORT="$port" \
        "$SOURCE/scripts/run.sh" "$work/catalogue" >"$work/run.log" 2>&1 </dev/null &
    pid=$!

    for i in $(seq 1200); do
        listening "$port" && break
        if ! kill -0 "$pid" 2>/dev/null; then
            fail "$name: run.sh ended before it listened"
            cat "$work/run.log"
            rm -rf "$work"
            return
        fi
        sleep 0.1
    done
    listening "$port" || fail "$name: nothing listens on $port after 120 s"

    # A viewer connects: the forwarder reaches the program, which greets with its protocol
    # version (until the program's server is up, the forwarder closes the connection). The
    # connection stays open while the script is stopped.
    greeting=""
    for i in $(seq 200); do
        exec 3<>"/dev/tcp/127.0.0.1/$port" || break
        read -r -t 5 greeting <&3 || true
        [[ "$greeting" == RFB\ * ]] && break
        exec 3<&-
        sleep 0.1
    done
    [[ "$greeting" == RFB\ * ]] || fail "$name: no VNC greeting through the forwarder"
    [ -n "$(pgrep -g "$pid" -x quillmere)" ] || fail "$name: the program is not in run.sh's process group"

    # "slow": the program is held stopped when the signal comes, so it cannot end until it
    # is let go; run.sh must still be waiting for it then.
    local program
    program="$(pgrep -g "$pid" -x quillmere)"
    if [ "$slow" = slow ]; then
        [ "$(echo "$program" | wc -w)" -eq 1 ] || fail "$name: no single program to hold: '$program'"
        kill -STOP "$program"
    fi
    case "$target" in
    group) kill -s "$signal" -- "-$pid" ;;
    script) kill -s "$signal" "$pid" ;;
    program) kill -s "$signal" "$program" ;;
    esac
    if [ "$slow" = slow ]; then
        sleep 1
        if ! kill -0 "$pid" 2>/dev/null && kill -0 "$program" 2>/dev/null; then
            fail "$name: run.sh ended while its program $program still ran"
        fi
        kill -CONT "$program"
    fi

    for i in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || [ -n "$(pgrep -g "$pid")" ] || listening "$port" || break
        sleep 0.1
    done
    exec 3<&-
    if kill -0 "$pid" 2>/dev/null; then
        fail "$name: run.sh still runs 20 s after SIG$signal"
    fi
    wait "$pid" 2>/dev/null
    status=$?
    [ "$status" -eq "$expected" ] || fail "$name: run.sh ended with status $status, not $expected"
    if [ -n "$(pgrep -g "$pid")" ]; then
        fail "$name: processes of run.sh are left:"
        ps -o pid,ppid,stat,args -p "$(pgrep -d, -g "$pid")"
    fi
    listening "$port" && fail "$name: something still listens on $port"
    after="$(stat -c %Y "$BUILD/quillmere")"
    [ "$before" = "$after" ] || fail "$name: run.sh rebuilt the program; build the tree before testing"

    if [ "$FAILED" -ne 0 ]; then
        # Nothing of a failed run outlives the test.
        pkill -KILL -g "$pid" 2>/dev/null || true
        echo "-- run.sh output:"
        cat "$work/run.log"
    else
        echo "ok"
    fi
    rm -rf "$work"
    [ "$failed_before" -eq 0 ] || FAILED=1
}

stop_case "Ctrl-C" INT group 130
stop_case "SIGTERM to the script" TERM script 143
stop_case "SIGHUP to the script" HUP script 129
stop_case "SIGTERM to the script, the program slow to end" TERM script 143 slow
# The program takes SIGTERM as a request to close its window, and ends with status 0.
stop_case "the program ends by itself" TERM program 0

[ "$FAILED" -eq 0 ] && echo "PASS"
exit "$FAILED"
