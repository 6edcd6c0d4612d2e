#!/usr/bin/env bash
# scripts/testdb.sh on a machine that cannot resolve its own name, and when the server cannot be installed or
# started: the status, nothing on the standard output, and the server's own error on the standard error.
# Cases that need a private mount and host name (unshare, as root) are skipped where that is not allowed.
set -uo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
TESTDB="$ROOT/scripts/testdb.sh"
WORK=$(mktemp -d)
LISTENER=""
trap '[ -z "$LISTENER" ] || kill "$LISTENER" 2>/dev/null; bash "$TESTDB" stop "$WORK/db" >/dev/null 2>&1; rm -rf "$WORK"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs testdb.sh start; sets STATUS, OUT and ERR.
start_db() {
    "$@" >"$WORK/out" 2>"$WORK/err"
    STATUS=$?
    OUT=$(cat "$WORK/out")
    ERR=$(cat "$WORK/err")
}

expect_failure_showing() {
    local what=$1 text=$2
    [ "$STATUS" -ne 0 ] || fail "$what: status 0"
    [ -z "$OUT" ] || fail "$what: exports printed: $OUT"
    grep -qF -- "$text" <<<"$ERR" || fail "$what: '$text' not on the standard error stream: $ERR"
}

# 1. A port already taken: the server's own bind error, from its error log, and no server left behind.
PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
python3 -c "
import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1); s.bind(('127.0.0.1', $PORT)); s.listen()
time.sleep(600)" &
LISTENER=$!
for _ in $(seq 1 50); do python3 -c "import socket; socket.create_connection(('127.0.0.1', $PORT))" 2>/dev/null && break; sleep 0.1; done
start_db env KYM_TESTDB_PORT="$PORT" bash "$TESTDB" start "$WORK/db"
expect_failure_showing "port taken" "Address already in use"
grep -qF "error.log" <<<"$ERR" || fail "port taken: the error log is not named: $ERR"
pgrep -f -- "--datadir=$WORK/db/data" >/dev/null && fail "port taken: a server was left running"
kill "$LISTENER" 2>/dev/null; LISTENER=""

if ! unshare -mu true 2>/dev/null; then
    echo "SKIP: unshare (private mounts and host name) is not allowed here"
    [ "$failures" -eq 0 ] && exit 77 || exit 1
fi

# 2. Neither this machine's name nor "localhost" resolves: the server still starts and takes logins.
: >"$WORK/hosts"
unshare -mu bash -c '
    set -e
    hostname kym-sem-nome-resolvido
    mount --bind "$1/hosts" /etc/hosts
    if getent hosts localhost >/dev/null; then echo "localhost still resolves" >&2; exit 3; fi
    env=$(bash "$2" start "$1/db")
    eval "$env"
    mariadb --no-defaults -h 127.0.0.1 -P "$KYM_TEST_DB_PORT" -u"$KYM_TEST_DB_USER" -p"$KYM_TEST_DB_PASSWORD" \
        -N -e "SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = \"kym\"" "$KYM_TEST_DB_NAME" \
        >"$1/tables"
    bash "$2" stop "$1/db"
' _ "$WORK" "$TESTDB" >"$WORK/ns.log" 2>&1 || fail "no name resolution: $(tail -n 30 "$WORK/ns.log")"
[ "$(cat "$WORK/tables" 2>/dev/null || echo 0)" -gt 0 ] || fail "no name resolution: schema not loaded"

# 3. The installer fails (its files are missing): its own message, from its output.
mkdir -p "$WORK/vazio"
unshare -m bash -c 'mount --bind "$1/vazio" /usr/share/mysql && exec bash "$2" start "$1/db"' _ "$WORK" "$TESTDB" \
    >"$WORK/out" 2>"$WORK/err"
STATUS=$? OUT=$(cat "$WORK/out") ERR=$(cat "$WORK/err")
expect_failure_showing "installer fails" "install.log"
grep -qi "could not find" <<<"$ERR" || fail "installer fails: the installer's message is missing: $ERR"

[ "$failures" -eq 0 ] && echo "testdb.sh: all cases passed"
exit $((failures > 0))
