#!/usr/bin/env bash
# A throwaway MariaDB server for the tests and the demo, on a free 127.0.0.1 port.
#   scripts/testdb.sh start DIR     starts it and prints the KYM_TEST_DB_* variables as shell exports
#   scripts/testdb.sh restart DIR   stops the server and starts it again on the same port, data kept
#   scripts/testdb.sh stop DIR      stops it and removes its data folder
# KYM_TESTDB_PORT, when set, is the port to start on instead of a free one.
# Nothing depends on host-name look-ups: a machine that cannot resolve its own name (or "localhost") still
# gets its server. When the server cannot be installed or started, the tail of the installer's output or of
# the server's error log goes to the standard error stream, nothing is printed on the standard output, and
# the status is not zero: callers capture the output, check the status, then eval it.
# The root account and the named account "kym" share one password, as the program expects: the database
# module logs in as root and the settings connection as the file's user, both with the file's password.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:?start, restart or stop}
DIR=${2:?state folder}
PASSWORD=kym-senha-teste
DATA="$DIR/data"
SOCK="$DIR/mysqld.sock"

free_port() {
    python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

# Prints the last lines of a log to the standard error stream, then fails the script.
fail_with_log() {
    local what=$1 log=$2
    {
        echo "testdb: $what"
        if [ -s "$log" ]; then
            echo "--- last lines of $log"
            tail -n 30 "$log"
            echo "---"
        fi
    } >&2
    exit 1
}

# Stops the server whose pid file is in DIR, if any, and waits until it is gone.
stop_server() {
    [ -f "$DIR/mysqld.pid" ] || return 0
    local pid
    pid=$(cat "$DIR/mysqld.pid")
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 120); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$DIR/mysqld.pid"
}

# Starts mariadbd on the port saved in DIR and waits until it answers; fails with its error log otherwise.
launch_server() {
    local port pid
    port=$(cat "$DIR/port")
    mariadbd --no-defaults --datadir="$DATA" --user=root --bind-address=127.0.0.1 --port="$port" \
        --socket="$SOCK" --pid-file="$DIR/mysqld.pid" --skip-name-resolve --innodb-buffer-pool-size=64M \
        --max-connections=500 --log-error="$DIR/error.log" >>"$DIR/mariadbd.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 240); do
        # Status 0 whenever the server answers, "access denied" included.
        mariadb-admin --no-defaults --socket="$SOCK" -uroot ping >/dev/null 2>&1 && return 0
        kill -0 "$pid" 2>/dev/null || fail_with_log "the MariaDB server stopped while starting" "$DIR/error.log"
        sleep 0.25
    done
    kill "$pid" 2>/dev/null || true
    fail_with_log "the MariaDB server did not answer within 60 seconds" "$DIR/error.log"
}

case "$cmd" in
start)
    rm -rf "$DIR"; mkdir -p "$DIR"
    echo "${KYM_TESTDB_PORT:-$(free_port)}" >"$DIR/port"
    # A half-started server is stopped again when anything below fails.
    trap 'status=$?; [ "$status" -eq 0 ] || stop_server; exit "$status"' EXIT
    # --force skips the installer's look-up of this machine's name (resolveip), which refuses to install
    # where neither that name nor "localhost" resolves; --skip-name-resolve makes accounts by address.
    mariadb-install-db --no-defaults --datadir="$DATA" --user=root --auth-root-authentication-method=normal \
        --skip-test-db --skip-name-resolve --force >"$DIR/install.log" 2>&1 \
        || fail_with_log "mariadb-install-db could not make the data folder" "$DIR/install.log"
    launch_server
    # Every root account that the installer made gets the password, so that no host-specific entry
    # without it shadows 'root'@'%'.
    for host in $(mariadb --no-defaults --socket="$SOCK" -uroot -N -e "SELECT host FROM mysql.user WHERE user='root' AND host <> 'localhost'"); do
        mariadb --no-defaults --socket="$SOCK" -uroot -e "ALTER USER 'root'@'$host' IDENTIFIED BY '$PASSWORD'" 2>/dev/null || true
    done
    mariadb --no-defaults --socket="$SOCK" -uroot <<SQL
CREATE USER 'root'@'%' IDENTIFIED BY '$PASSWORD';
GRANT ALL ON *.* TO 'root'@'%' WITH GRANT OPTION;
CREATE USER 'kym'@'%' IDENTIFIED BY '$PASSWORD';
GRANT ALL ON *.* TO 'kym'@'%';
CREATE DATABASE kym CHARACTER SET latin1;
ALTER USER 'root'@'localhost' IDENTIFIED BY '$PASSWORD';
SQL
    mariadb --no-defaults --socket="$SOCK" -uroot -p"$PASSWORD" kym <"$ROOT/tests/fixtures/schema.sql"
    cat >"$DIR/env" <<ENV
export KYM_TEST_DB_HOST=127.0.0.1
export KYM_TEST_DB_PORT=$(cat "$DIR/port")
export KYM_TEST_DB_NAME=kym
export KYM_TEST_DB_USER=kym
export KYM_TEST_DB_PASSWORD=$PASSWORD
export KYM_TEST_DB_SOCKET=$SOCK
export KYM_TEST_SCHEMA=$ROOT/tests/fixtures/schema.sql
ENV
    cat "$DIR/env"
    ;;
restart)
    [ -f "$DIR/port" ] || { echo "testdb: no server was started in $DIR" >&2; exit 1; }
    stop_server
    launch_server
    ;;
stop)
    stop_server
    rm -rf "$DIR"
    ;;
*) echo "usage: $0 start|restart|stop DIR" >&2; exit 2 ;;
esac
