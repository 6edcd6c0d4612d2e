#!/usr/bin/env bash
# A throwaway MariaDB server for the tests and the demo, on a free 127.0.0.1 port.
#   scripts/testdb.sh start DIR   starts it and prints the KYM_TEST_DB_* variables as shell exports
#   scripts/testdb.sh stop DIR    stops it and removes its data folder
# The root account and the named account "kym" share one password, as the program expects: the database
# module logs in as root and the settings connection as the file's user, both with the file's password.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:?start or stop}
DIR=${2:?state folder}
PASSWORD=kym-senha-teste

free_port() {
    python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 20000))
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()
PY
}

case "$cmd" in
start)
    rm -rf "$DIR"; mkdir -p "$DIR"
    DATA="$DIR/data"; SOCK="$DIR/mysqld.sock"; PORT=$(free_port)
    mariadb-install-db --no-defaults --datadir="$DATA" --user=root --auth-root-authentication-method=normal \
        --skip-test-db >"$DIR/install.log" 2>&1
    mariadbd --no-defaults --datadir="$DATA" --user=root --bind-address=127.0.0.1 --port="$PORT" \
        --socket="$SOCK" --pid-file="$DIR/mysqld.pid" --skip-name-resolve --innodb-buffer-pool-size=64M \
        --max-connections=500 --log-error="$DIR/error.log" >/dev/null 2>&1 &
    for _ in $(seq 1 120); do
        mariadb-admin --no-defaults --socket="$SOCK" -uroot ping >/dev/null 2>&1 && break
        sleep 0.25
    done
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
export KYM_TEST_DB_PORT=$PORT
export KYM_TEST_DB_NAME=kym
export KYM_TEST_DB_USER=kym
export KYM_TEST_DB_PASSWORD=$PASSWORD
export KYM_TEST_DB_SOCKET=$SOCK
export KYM_TEST_SCHEMA=$ROOT/tests/fixtures/schema.sql
ENV
    cat "$DIR/env"
    ;;
stop)
    if [ -f "$DIR/mysqld.pid" ]; then
        pid=$(cat "$DIR/mysqld.pid")
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 80); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -rf "$DIR"
    ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
