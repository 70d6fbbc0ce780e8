#!/usr/bin/env bash
# scripts/package-check.sh leaves a Quillmere the user installed alone, and purges its own
# installation even when a later step fails; *.deb files that scripts/package.sh writes into
# the checkout are ignored by git. apt-get, dpkg-query, lintian and sudo are stand-ins on
# PATH that record what they were asked: nothing is installed or removed on this machine.
#
# Usage: package_check_guards.sh SOURCE_DIR
set -uo pipefail
SOURCE="$(realpath "$1")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
FAILED=0
fail() {
    echo "FAIL: $*"
    FAILED=1
}

STUBS="$WORK/bin"
mkdir -p "$STUBS"
# The stand-ins keep the package's state in $STATE and log every call to $LOG.
cat >"$STUBS/dpkg-query" <<'STUB'
#!/bin/sh
echo "dpkg-query $*" >>"$LOG"
for last; do :; done
case "$*" in
*-L*) exit 0 ;; # an installed package whose file list cannot be read: a failing step
esac
if [ "$last" = quillmere ]; then
    [ "$(cat "$STATE")" = installed ] || exit 1
fi
printf 'install ok installed'
STUB
cat >"$STUBS/apt-get" <<'STUB'
#!/bin/sh
echo "apt-get $*" >>"$LOG"
case "$*" in
*install*.deb*) echo installed >"$STATE" ;;
*purge*quillmere*) echo purged >"$STATE" ;;
esac
STUB
printf '#!/bin/sh\necho "lintian $*" >>"$LOG"\n' >"$STUBS/lintian"
printf '#!/bin/sh\nexec "$@"\n' >"$STUBS/sudo"
chmod +x "$STUBS"/*
touch "$WORK/quillmere_1.0_amd64.deb"

# run_check STATE: runs the check with the package in that state; output in $WORK/out.
run_check() {
    echo "$1" >"$WORK/state"
    : >"$WORK/log"
    env PATH="$STUBS:$PATH" STATE="$WORK/state" LOG="$WORK/log" \
        bash "$SOURCE/scripts/package-check.sh" "$WORK/quillmere_1.0_amd64.deb" >"$WORK/out" 2>&1
}

echo "== a Quillmere the user installed"
run_check installed
status=$?
[ "$status" -eq 0 ] || fail "the check failed ($status) instead of skipping"
grep -q "Quillmere is installed on this machine: the package check is skipped" "$WORK/out" ||
    fail "the check did not say that it skipped: $(cat "$WORK/out")"
! grep -q '^apt-get' "$WORK/log" || fail "apt-get was run: $(grep '^apt-get' "$WORK/log")"
[ "$(cat "$WORK/state")" = installed ] || fail "the user's Quillmere is gone"

echo "== a step after the installation fails"
run_check absent
status=$?
[ "$status" -ne 0 ] || fail "the check passed although a step failed"
grep -q '^apt-get install .*quillmere_1.0_amd64.deb' "$WORK/log" || fail "the check never installed: $(cat "$WORK/out")"
grep -q '^apt-get purge .*quillmere' "$WORK/log" || fail "its own installation was not purged"
[ "$(cat "$WORK/state")" = purged ] || fail "the package is left installed"

echo "== *.deb is ignored by git"
if command -v git >/dev/null && git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$SOURCE" check-ignore -q quillmere_1.0_amd64.deb || fail "*.deb is not in .gitignore"
else
    grep -qx '\*\.deb' "$SOURCE/.gitignore" || fail "*.deb is not in .gitignore"
fi

[ "$FAILED" -eq 0 ] && echo "PASS"
exit "$FAILED"
