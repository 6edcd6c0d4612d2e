#!/usr/bin/env bash
# The program's main job on an embedded default: builds it, starts a private MariaDB with demo data and a
# simulated Farmácia Popular service on loopback, writes connection.conf and sistema_kym.ini next to the
# executable and opens the window. With no display
# it runs under a virtual display for KYM_DEMO_SECONDS (default 20), writes a screenshot and stops.
# Stopping it (closing the window, Ctrl+C) stops everything it started.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
RUN_DIR="$ROOT/.run/demo"
BUILD="$ROOT/build"

bash scripts/setup.sh "$BUILD"
EXE_DIR="$BUILD/app"

PIDS=()
cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    bash scripts/testdb.sh stop "$RUN_DIR/db" || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The status of the start is checked before its exports are used: a database that does not start stops
# everything here, its own error already on the standard error stream.
DB_ENV=$(bash scripts/testdb.sh start "$RUN_DIR/db") || {
    echo "run: the test database did not start; stopping" >&2
    exit 1
}
eval "$DB_ENV"
mariadb --no-defaults --socket="$KYM_TEST_DB_SOCKET" -uroot -p"$KYM_TEST_DB_PASSWORD" "$KYM_TEST_DB_NAME" \
    <scripts/demo.sql

# The simulated Farmácia Popular service on loopback; the branch's URL row points at it.
"$BUILD/tests/servico-simulado" >"$RUN_DIR/servico.port" 2>"$RUN_DIR/servico.log" &
PIDS+=($!)
for _ in $(seq 1 100); do [ -s "$RUN_DIR/servico.port" ] && break; sleep 0.1; done
SERVICE="https://127.0.0.1:$(head -n 1 "$RUN_DIR/servico.port")"
mariadb --no-defaults --socket="$KYM_TEST_DB_SOCKET" -uroot -p"$KYM_TEST_DB_PASSWORD" "$KYM_TEST_DB_NAME" -e "
    INSERT INTO filial_config_fp_url (filial_id, homologacao, producao) VALUES
        (1, '$SERVICE/farmaciahomologa/services/ServicoSolicitacaoWS',
            '$SERVICE/farmaciapopular/services/ServicoSolicitacaoWS')"

hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
printf '[connection]\r\nDatabaseIP=%s\r\nDatabasename=%s\r\nUsuario=%s\r\nSenha=%s\r\n' \
    "$(hex "$KYM_TEST_DB_HOST:$KYM_TEST_DB_PORT")" "$(hex "$KYM_TEST_DB_NAME")" "$(hex "$KYM_TEST_DB_USER")" \
    "$(hex "$KYM_TEST_DB_PASSWORD")" >"$EXE_DIR/connection.conf"
printf '[FilialMatriz]\r\nusa_fislogica=0\r\n[log]\r\nfarmpop=1\r\n[venda]\r\ncor=$804000\r\n' \
    >"$EXE_DIR/sistema_kym.ini"

echo "Demo: operator 1 (José; operator 2 has registration problems), authorisation 123456789 (recorded locally,"
echo "      products 7891000000014 and 7891000000021; 7891000000038 is not in the sale). Service: $SERVICE"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$EXE_DIR/cancelar-fp"
else
    SHOT="$ROOT/.run/demo-screenshot.png"
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
        "$1" & prog=$!
        sleep "$2"
        import -window root "$3" 2>/dev/null || xwd -root -silent >"${3%.png}.xwd"
        kill $prog; wait $prog 2>/dev/null || true' _ "$EXE_DIR/cancelar-fp" "${KYM_DEMO_SECONDS:-20}" "$SHOT"
    echo "Screenshot: $SHOT"
fi
