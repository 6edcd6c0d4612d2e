#!/usr/bin/env bash
# The program's main job on an already built tree, against a private MariaDB with the demo's data and the
# simulated Farmácia Popular service on loopback:
#   scripts/demo.sh [--headless] BUILD_DIR [STATE_DIR]
#   scripts/demo.sh --windows [BUILD_DIR [STATE_DIR]]
# With a display (and without --headless) it opens the window and prints what to type. Without one it starts
# a virtual display and types as an operator types, with real key events: a cancellation that the service
# accepts, one that it refuses, the history listing both and the "last result" action. It writes a picture of
# each step into STATE_DIR (default .run/demo), prints one line per step and exits non-zero as soon as a step
# does not happen. The headless run is bounded by KYM_DEMO_LIMITE seconds (default 60). Everything it started
# is stopped at the end, also on failure or interruption.
#
# --windows runs the same steps, always typed, against the Windows program (dist/cancelar-fp-windows-x64, made
# by scripts/windows-programa.sh) under Wine: unpacked in "C:\Farmácia Popular\Cancelar FP\", with Brazilian
# regional settings, its service call going through the proxy set in the Windows settings (a CONNECT proxy
# on loopback); BUILD_DIR (default build) is the Linux build that gives the simulated service and the proxy.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

HEADLESS=0 PASSO=0 WINDOWS=0
case ${1:-} in
--headless) HEADLESS=1 && shift ;;
--windows) WINDOWS=1 HEADLESS=1 && shift ;;
esac
[ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || HEADLESS=1
if ((WINDOWS)); then
    BUILD=$(cd "${1:-$ROOT/build}" && pwd)
    STATE=${2:-"$ROOT/.run/demo-windows"}
    LIMITE=${KYM_DEMO_LIMITE:-240}
    MODO=--windows
else
    BUILD=$(cd "${1:?usage: $0 [--headless] BUILD_DIR [STATE_DIR]}" && pwd)
    STATE=${2:-"$ROOT/.run/demo"}
    LIMITE=${KYM_DEMO_LIMITE:-60}
    MODO=--headless
fi

# The headless run is bounded as a whole; on expiry the script gets SIGTERM and its traps stop everything.
if ((HEADLESS)) && [ -z "${KYM_DEMO_LIMITADO:-}" ]; then
    KYM_DEMO_LIMITADO=1 exec timeout --foreground --kill-after=15 "$LIMITE" bash "$0" "$MODO" "$BUILD" "$STATE"
fi

DIST="$ROOT/dist/cancelar-fp-windows-x64"
if ((WINDOWS)); then
    PRECISA=("$DIST/cancelar-fp.exe" "$BUILD/tests/servico-simulado" "$BUILD/tests/proxy-connect")
    COMO="bash scripts/windows-programa.sh and bash scripts/setup.sh $BUILD"
else
    PRECISA=("$BUILD/app/cancelar-fp" "$BUILD/tests/servico-simulado")
    COMO="bash scripts/setup.sh $BUILD"
fi
for f in "${PRECISA[@]}"; do
    [ -x "$f" ] || [ -f "$f" ] || { echo "demo: $f is missing; build first ($COMO)" >&2; exit 2; }
done
mkdir -p "$STATE"
STATE=$(cd "$STATE" && pwd)
rm -rf "$STATE"/[0-9][0-9]-* "$STATE/falha.png" "$STATE/app" "$STATE/wine"
# The program reads its settings from, and writes its message log into, the folder of its executable: a
# copy of its own keeps the build folder untouched and lets several demos run side by side. Under Wine that
# folder is in a Windows prefix of the demo's own, with an accent and a blank in its name.
if ((WINDOWS)); then
    export WINEPREFIX="$STATE/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    APP="$WINEPREFIX/drive_c/Farmácia Popular/Cancelar FP"
    CLASSE=cancelar-fp.exe
else
    APP="$STATE/app"
    CLASSE=cancelar-fp
fi
mkdir -p "$APP"
if ((WINDOWS)); then cp -r "$DIST"/. "$APP/"; else cp "$BUILD/app/cancelar-fp" "$APP/"; fi

INICIO=$SECONDS
PROG="" SERVICO="" XVFB="" PROXY=""
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    for p in $PROG $SERVICO $PROXY; do kill "$p" 2>/dev/null || true; done
    if ((WINDOWS)); then wineserver -k 2>/dev/null || true; fi
    for p in $PROG $SERVICO $PROXY; do wait "$p" 2>/dev/null || true; done
    kill "$XVFB" 2>/dev/null || true
    wait "$XVFB" 2>/dev/null || true
    bash "$ROOT/scripts/testdb.sh" stop "$STATE/db" || true
    mv "$APP"/farma_pop_*.xml "$STATE"/ 2>/dev/null || true # a session's message log outlives the copy
    rm -rf "$APP" "$STATE/wine" "$STATE/tela.png" "$STATE/display" "$STATE/xdg" "$STATE/locales"
    exit "$status"
}
trap cleanup EXIT
trap 'echo "demo: stopped at step $PASSO (interrupted, or over ${LIMITE}s without a display)" >&2; exit 124' INT TERM

falhar() {
    echo "demo: FAILED: $*" >&2
    if [ -n "$XVFB" ]; then
        import -window root "$STATE/falha.png" 2>/dev/null &&
            echo "demo: the screen at that moment: $STATE/falha.png" >&2
    fi
    if [ -s "$STATE/programa.log" ]; then
        echo "demo: the program's output:" >&2
        tail -n 20 "$STATE/programa.log" >&2
    fi
    exit 1
}

# --- database, simulated service, settings files
# The start's status is checked before its exports are used; its own error is already on stderr.
DB_ENV=$(bash "$ROOT/scripts/testdb.sh" start "$STATE/db") || falhar "the test database did not start"
eval "$DB_ENV"
# The demo's data is UTF-8 whatever the locale; the client would otherwise read it in the locale's charset.
sql() {
    mariadb --no-defaults --default-character-set=utf8mb4 --socket="$KYM_TEST_DB_SOCKET" -uroot \
        -p"$KYM_TEST_DB_PASSWORD" "$KYM_TEST_DB_NAME" "$@"
}
sql <"$ROOT/scripts/demo.sql"

"$BUILD/tests/servico-simulado" >"$STATE/servico.port" 2>"$STATE/servico.log" &
SERVICO=$!
for _ in $(seq 1 100); do [ -s "$STATE/servico.port" ] && break; sleep 0.1; done
[ -s "$STATE/servico.port" ] || falhar "the simulated service did not start (see $STATE/servico.log)"
URL="https://127.0.0.1:$(head -n 1 "$STATE/servico.port")"
if ((WINDOWS)); then
    # The service is reached through the proxy of the Windows settings, which alone knows where it is: it
    # tunnels every call to the simulated service. Loopback never goes through a proxy, so the service is
    # named by a host that does not resolve.
    "$BUILD/tests/proxy-connect" "$STATE/proxy.log" "$(head -n 1 "$STATE/servico.port")" >"$STATE/proxy.port" \
        2>"$STATE/proxy.err" &
    PROXY=$!
    for _ in $(seq 1 100); do [ -s "$STATE/proxy.port" ] && break; sleep 0.1; done
    [ -s "$STATE/proxy.port" ] || falhar "the CONNECT proxy did not start (see $STATE/proxy.err)"
    URL="https://servico.farmacia.invalid:$(head -n 1 "$STATE/servico.port")"
fi
# The branch's own URL row points the program at it.
sql -e "INSERT INTO filial_config_fp_url (filial_id, homologacao, producao) VALUES
    (1, '$URL/farmaciahomologa/services/ServicoSolicitacaoWS', '$URL/farmaciapopular/services/ServicoSolicitacaoWS')"

hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
SERVIDOR_BANCO=$KYM_TEST_DB_HOST
# On Windows "localhost" is resolved by the program itself, to this machine's own address: used when that address
# is one the private server listens on.
if ((WINDOWS)) && getent ahostsv4 "$(hostname)" 2>/dev/null | awk 'NR == 1 { exit !($1 == "127.0.0.1") }'; then
    SERVIDOR_BANCO=localhost
fi
printf '[connection]\r\nDatabaseIP=%s\r\nDatabasename=%s\r\nUsuario=%s\r\nSenha=%s\r\n' \
    "$(hex "$SERVIDOR_BANCO:$KYM_TEST_DB_PORT")" "$(hex "$KYM_TEST_DB_NAME")" "$(hex "$KYM_TEST_DB_USER")" \
    "$(hex "$KYM_TEST_DB_PASSWORD")" >"$APP/connection.conf"
printf '[FilialMatriz]\r\nusa_fislogica=0\r\n[log]\r\nfarmpop=1\r\n[venda]\r\ncor=$804000\r\n' >"$APP/sistema_kym.ini"

if ((WINDOWS)); then
    # Wine takes the regional settings from LC_ALL and the file names' encoding from that host locale: without
    # a UTF-8 one "Farmácia" would not survive. Compiled privately, as the Windows tests do.
    export LOCPATH="$STATE/locales"
    mkdir -p "$LOCPATH"
    localedef -i pt_BR -f UTF-8 "$LOCPATH/pt_BR.UTF-8" >/dev/null 2>&1 || falhar "cannot compile pt_BR.UTF-8"
    export LC_ALL=pt_BR.UTF-8 TZ=BRT3
    DISPLAY= wineboot -i >"$STATE/wineboot.log" 2>&1 || falhar "the Wine prefix was not made (see $STATE/wineboot.log)"
    # The screens ask for Arial, which Wine lacks: its metric twin, as on Windows. The proxy as the Windows
    # settings hold it, for the current user, with a bypass list that does not name the service.
    registro() { DISPLAY= wine reg add "$@" /f >>"$STATE/wineboot.log" 2>&1 || falhar "reg add $*"; }
    registro 'HKCU\Software\Wine\Fonts\Replacements' /v Arial /t REG_SZ /d 'Liberation Sans'
    INTERNET='HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings'
    PROXY_ENDERECO="127.0.0.1:$(head -n 1 "$STATE/proxy.port")" PROXY_EXCECOES='*.intranet'
    registro "$INTERNET" /v ProxyEnable /t REG_DWORD /d 1
    registro "$INTERNET" /v ProxyServer /t REG_SZ /d "$PROXY_ENDERECO"
    registro "$INTERNET" /v ProxyOverride /t REG_SZ /d "$PROXY_EXCECOES"
    # Windows keeps them twice; WinHTTP reads the connection's binary record (Wine reads only that): version,
    # change counter, kind (1 direct | 2 proxy), then each text after its length, little-endian.
    dword() { printf '%02x%02x%02x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
    texto() { dword ${#1} && printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
    registro "$INTERNET\Connections" /v DefaultConnectionSettings /t REG_BINARY \
        /d "$(dword 0x46)$(dword 1)$(dword 3)$(texto "$PROXY_ENDERECO")$(texto "$PROXY_EXCECOES")$(dword 0)$(printf '0%.0s' {1..64})"
    # Those commands ran without a display; the program must start a Wine session of its own, which has one.
    wineserver -w
fi

if ((!HEADLESS)); then
    cat <<EOF
Demo: the window opens on the demo's pharmacy (simulated service at $URL). Type as the operator:
  Usuário: 1, Enter                José da Conceição (operator 2 has registration problems)
  Nº Autorização: 123456789, Enter the sale recorded locally: its two products are listed
  Tab, Tab, Tab, Tab, 1, Enter, Enter
                                   into the grid, to the first product's "Qtde", a new quantity, posted
  Alt+E                            sends the cancellation: the success dialog
  Alt+A, 987654321, Enter, Alt+E   a sale the service does not know: the refusal dialog
  Alt+H, then Esc                  the history of the cancellations sent: both sends, newest first
  Alt+X                            shows the last result again
7891000000038 is a product that is not in the sale. Each request and reply is logged as farma_pop_*.xml
next to the program; they are kept in $STATE when the window closes.
EOF
    "$APP/cancelar-fp" >"$STATE/programa.log" 2>&1 &
    PROG=$!
    wait "$PROG" || true
    PROG=""
    exit 0
fi

# --- headless: a virtual display of its own, the program on it
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$STATE/xdg"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# -noreset: by default the server resets when its last client leaves (here the checks below), and a client
# that connects during the reset, as the program may, is refused and Qt aborts.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$STATE/display" >"$STATE/xvfb.log" 2>&1 &
XVFB=$!
for _ in $(seq 1 100); do [ -s "$STATE/display" ] && break; sleep 0.1; done
[ -s "$STATE/display" ] || falhar "the virtual display did not start (see $STATE/xvfb.log)"
DISPLAY=":$(head -n 1 "$STATE/display")"
export DISPLAY
# The display is named once it listens; on a loaded machine a first client may still find it not answering.
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || falhar "the virtual display $DISPLAY does not answer (see $STATE/xvfb.log)"
xdotool mousemove 0 0 # out of the way: hints follow the pointer

if ((WINDOWS)); then
    wine "$APP/cancelar-fp.exe" >"$STATE/programa.log" 2>&1 &
else
    "$APP/cancelar-fp" >"$STATE/programa.log" 2>&1 &
fi
PROG=$!

# One line per step: its number, what happened and the picture that shows it.
relatar() { printf ' %d. %s%s\n' "$PASSO" "$1" "${2:+  [$2]}"; }

# The program's visible windows, one a line: id, tab, title. The title is read from _NET_WM_NAME, always
# UTF-8; under the C locale Qt fills the older WM_NAME with UTF-8 bytes marked as Latin-1.
janelas() {
    local w
    for w in $(xdotool search --onlyvisible --classname "$CLASSE" 2>/dev/null); do
        printf '%s\t%s\n' "$w" "$(LC_ALL=C.UTF-8 xprop -id "$w" -notype _NET_WM_NAME 2>/dev/null |
            sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p')"
    done
}
# The id of the first visible window whose title matches the regular expression.
janela() { janelas | awk -F '\t' -v re="$1" '$2 ~ re { print $1; achou = 1; exit } END { exit !achou }'; }
titulo() { janelas | awk -F '\t' -v w="$1" '$1 == w { print $2 }'; }
PRINCIPAL=""

# Waits until the command succeeds. Stops the demo when the program ends, when a window other than the
# main one, the progress window and the expected dialog (regular expression, optional) shows up, or after
# TEMPO seconds.
esperar() {
    local oque=$1 tempo=$2 permitida=$3
    shift 3
    local fim=$((SECONDS + tempo))
    until "$@" >/dev/null; do
        kill -0 "$PROG" 2>/dev/null || falhar "$oque: the program ended"
        local outra
        outra=$(janelas | cut -f 2 | grep -v -e 'Filial:' -e '^Aguarde\.\.\.$' ${permitida:+-e "$permitida"} |
            head -n 1 || true)
        [ -z "$outra" ] || falhar "$oque: a window \"$outra\" showed up instead"
        ((SECONDS < fim)) || falhar "$oque did not happen within ${tempo}s"
        sleep 0.1
    done
}

# Keys to a window, which gets the X focus first: no window manager runs on the virtual display to give it
# back to the main window when a dialog closes.
teclas() {
    local w=$1
    shift
    xdotool windowfocus --sync "$w" 2>/dev/null || true
    xdotool "$@"
}

# A picture of the main window, with whatever dialog is over it.
GEOMETRIA=""
foto() { import -window root -crop "$GEOMETRIA" +repage "$STATE/$1"; }
# Signature of the pixels of an area of the main window (WxH+X+Y in its own coordinates).
assinatura() {
    import -window "$PRINCIPAL" "$STATE/tela.png" 2>/dev/null || return 1
    convert "$STATE/tela.png" -crop "$1" +repage -format '%#' info:
}
# True when an area of the main window shows something dark: text, not an empty field or row. # Another window may be named after the area.
tem_texto() {
    local media
    import -window "${2:-$PRINCIPAL}" "$STATE/tela.png" 2>/dev/null || return 1
    media=$(convert "$STATE/tela.png" -crop "$1" +repage -colorspace Gray -threshold 40% -format '%[fx:mean]' info:)
    awk -v m="$media" 'BEGIN { exit !(m < 0.99) }'
}

# Areas of the main window (its layout is fixed): the operator's name, the grid's rows of 18 pixels, the
# "Qtde Cancelar" cell of the first row.
NOME=176x15+173+73
linha() { echo "515x16+22+$((235 + 18 * ($1 - 1)))"; }
CANCELAR_1=80x16+454+235
# The history window's grid: the date of row n (rows of 20 pixels), in the window's own coordinates. The
# first row is selected, light text on a dark bar, so the rows after it are the ones read.
linha_historico() { echo "120x10+14+$((82 + 20 * ($1 - 1)))"; }

# The two files of the message log that one send wrote, moved next to the pictures.
guardar_log() {
    local passo=$1 env resp
    env=$(ls "$APP"/farma_pop_env_*.xml 2>/dev/null | head -n 1)
    resp=$(ls "$APP"/farma_pop_resp_*.xml 2>/dev/null | head -n 1)
    [ -n "$env" ] || falhar "step $passo: the message log holds no request"
    [ -n "$resp" ] || falhar "step $passo: the message log holds no reply"
    mv "$env" "$STATE/$passo-envio.xml"
    mv "$resp" "$STATE/$passo-resposta.xml"
}
# The values of one element of a logged message, one a line.
campo() { grep -ao "<$1[^>]*>[^<]*" "$2" | sed 's/.*>//' || true; }
resumo_pedido() {
    local f=$1
    echo "$(campo nuAutorizacao "$f") with $(paste -d' ' <(campo coCodigoBarra "$f") <(campo qtDevolvida "$f") |
        sed 's/ / x/' | paste -sd, - | sed 's/,/, /g')"
}
resumo_resposta() {
    local f=$1 situacao
    situacao=$(campo inSituacaoEstorno "$f")
    printf '%s "%s"' "$situacao" "$(campo descMensagemErro "$f")"
    if [ "$situacao" = 00E ] || [ "$situacao" = 01E ]; then
        paste -d' ' <(campo coCodigoBarra "$f") <(campo qtEstornada "$f") | sed 's/\.0$//; s/ / cancelled /' |
            paste -sd, - | sed 's/,/, /g; s/^/: /'
    fi
}

# Waits for the outcome dialog (by its window title). A dialog that keeps its buttons for ESPERA seconds
# must ignore an early Alt+O; its picture is taken once they are free, and Alt+O ("&Ok") closes it.
dialogo() {
    local titulo=$1 espera=$2 arquivo=$3 d
    esperar "the dialog \"$titulo\"" 20 "^$titulo\$" janela "^$titulo\$"
    d=$(janela "^$titulo\$")
    if ((espera > 0)); then
        sleep 1
        teclas "$d" key alt+o
        sleep 0.3
        [ -n "$(janela "^$titulo\$")" ] || falhar "the dialog \"$titulo\" closed during its ${espera}s wait"
        sleep "$((espera - 1))"
    fi
    sleep 0.3
    foto "$arquivo"
    teclas "$d" key alt+o
    local fim=$((SECONDS + 5))
    while [ -n "$(janela "^$titulo\$")" ]; do
        ((SECONDS < fim)) || falhar "the dialog \"$titulo\" did not close with Alt+O"
        sleep 0.1
        teclas "$d" key alt+o
    done
}

echo "Demo: the program under a virtual display, typed as an operator types; pictures and logged messages in $STATE"

PASSO=1
# Wine's first start in a new prefix takes longer than a program's.
esperar "the main window" $((WINDOWS ? 90 : 20)) "" janela 'Filial:'
PRINCIPAL=$(janela 'Filial:')
GEOMETRIA=$(xwininfo -id "$PRINCIPAL" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width/ { w = $NF } /Height/ { h = $NF } END { print w "x" h "+" x "+" y }')
foto 01-tela.png
onde=""
((WINDOWS)) && onde=" from C:\\Farmácia Popular\\Cancelar FP\\, its database at $SERVIDOR_BANCO:$KYM_TEST_DB_PORT"
relatar "window open: \"$(titulo "$PRINCIPAL")\"$onde" 01-tela.png

PASSO=2
teclas "$PRINCIPAL" type 1
teclas "$PRINCIPAL" key Return
esperar "the operator's name" 10 "" tem_texto "$NOME"
foto 02-operador.png
relatar "operator: 1, Enter: the operator's name is shown" 02-operador.png

PASSO=3
teclas "$PRINCIPAL" type 123456789
teclas "$PRINCIPAL" key Return
esperar "the sale's products" 10 "" tem_texto "$(linha 1)"
linhas=1
while ((linhas < 10)) && tem_texto "$(linha $((linhas + 1)))"; do linhas=$((linhas + 1)); done
foto 03-venda.png
separador=""
((WINDOWS)) && separador=" (stored as 123.456.789: the regional settings' separator)"
relatar "authorisation: 123456789, Enter: the sale recorded locally$separador lists $linhas products" 03-venda.png

PASSO=4
# From the bar code edit: Tab to the quantity edit, Tab into the grid (first cell), two cells on to "Qtde".
ANTES=$(assinatura "$CANCELAR_1")
quantidade_mudou() { [ "$(assinatura "$CANCELAR_1")" != "$ANTES" ]; }
teclas "$PRINCIPAL" key Tab Tab Tab Tab
teclas "$PRINCIPAL" type 1
teclas "$PRINCIPAL" key Return Return
esperar "the new quantity to cancel" 10 "" quantidade_mudou
foto 04-quantidade.png
relatar "quantity: Tab to the first product's \"Qtde\", 1, Enter, Enter: its \"Qtde Cancelar\" follows" \
    04-quantidade.png

PASSO=5
teclas "$PRINCIPAL" key alt+e
dialogo Informação 5 05-sucesso.png
guardar_log 05
pedido=$(resumo_pedido "$STATE/05-envio.xml")
resposta=$(resumo_resposta "$STATE/05-resposta.xml")
[ "$(campo nuAutorizacao "$STATE/05-envio.xml")" = 123456789 ] ||
    falhar "the request does not carry the authorisation typed: $pedido"
[ "$(campo qtDevolvida "$STATE/05-envio.xml" | head -n 1)" = 30 ] ||
    falhar "the changed quantity did not leave: $pedido"
[ "$(campo inSituacaoEstorno "$STATE/05-resposta.xml")" = 00E ] || falhar "the service did not accept: $resposta"
# The request log is in the Windows Latin page: the pharmacy's login, "farmácia.demo", has its "á" as one byte.
LC_ALL=C grep -q $'>farm\xe1cia.demo<' "$STATE/05-envio.xml" ||
    falhar "the request log does not hold the pharmacy's login in Windows-1252"
via=""
if ((WINDOWS)); then
    # The call went through the proxy of the Windows settings.
    tunel=$(head -n 1 "$STATE/proxy.log" 2>/dev/null || true)
    [ -n "$tunel" ] || falhar "the call did not go through the proxy of the Windows settings"
    via=" through the settings' proxy (CONNECT $tunel)"
fi
relatar "send (Alt+E): sent $pedido$via, logged in Windows-1252; reply $resposta; dialog \"Informação\" ignored \
Alt+O during its 5s wait" \
    05-sucesso.png

PASSO=6
teclas "$PRINCIPAL" key alt+a
teclas "$PRINCIPAL" type 987654321
teclas "$PRINCIPAL" key Return alt+e
dialogo Erro 3 06-recusa.png
guardar_log 06
pedido=$(resumo_pedido "$STATE/06-envio.xml")
resposta=$(resumo_resposta "$STATE/06-resposta.xml")
case $(campo inSituacaoEstorno "$STATE/06-resposta.xml") in
00E | 01E | "") falhar "the service did not refuse: $resposta" ;;
esac
relatar "refusal: Alt+A, 987654321, Enter, Alt+E: sent $pedido; reply $resposta; dialog \"Erro\" after its 3s wait" \
    06-recusa.png

PASSO=7
HISTORICO="Histórico de cancelamentos enviados"
teclas "$PRINCIPAL" key alt+h
esperar "the history window" 10 "^$HISTORICO\$" janela "^$HISTORICO\$"
h=$(janela "^$HISTORICO\$")
# One row per send: the two sends above, and nothing after them.
esperar "the history's second row" 10 "^$HISTORICO\$" tem_texto "$(linha_historico 2)" "$h"
! tem_texto "$(linha_historico 3)" "$h" || falhar "the history lists more than the two sends"
import -window "$h" "$STATE/07-historico.png"
teclas "$h" key Escape
fim=$((SECONDS + 5))
while [ -n "$(janela "^$HISTORICO\$")" ]; do
    ((SECONDS < fim)) || falhar "the history window did not close with Esc"
    sleep 0.1
done
relatar "history (Alt+H): two rows listed, the two sends, and none after them; Esc closes it" 07-historico.png

PASSO=8
teclas "$PRINCIPAL" key alt+x
dialogo Erro 0 08-ultimo-retorno.png
! ls "$APP"/farma_pop_*.xml >/dev/null 2>&1 || falhar "\"last result\" sent the cancellation again"
relatar "last result (Alt+X): dialog \"Erro\" again, nothing sent" 08-ultimo-retorno.png

PASSO=9
teclas "$PRINCIPAL" key alt+f
fim=$((SECONDS + 10))
while kill -0 "$PROG" 2>/dev/null; do
    ((SECONDS < fim)) || falhar "the program did not end after \"&Fechar\" (Alt+F)"
    sleep 0.1
done
status=0
wait "$PROG" || status=$?
PROG=""
((status == 0)) || falhar "the program ended with status $status"
relatar "close (Alt+F): the program ended with status 0"
echo "All steps done in $((SECONDS - INICIO))s."
