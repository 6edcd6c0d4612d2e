#!/usr/bin/env bash
# The platform files built for Windows (mingw-w64) and their tests run under Wine: from a folder with accents
# and blanks ("C:\Farmácia Popular\"), in a zone other than UTC, under Brazilian, English and French regional
# settings. Installs what it needs (only what is missing), uses a throwaway Wine prefix, and ends with one
# line "windows (Wine): N tests passed, M tests failed out of T"; the exit status is 0 only when all passed.
#   scripts/windows.sh [extra cmake arguments...]     (builds in build-windows/, or in $KYM_BUILD_WINDOWS)
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR="${KYM_BUILD_WINDOWS:-$ROOT/build-windows}"

PACKAGES=(cmake make g++-mingw-w64-x86-64 wine wine64 libgtest-dev libcurl4-openssl-dev libssl-dev locales)
source "$ROOT/scripts/pacotes.sh"
instalar_pacotes windows "${PACKAGES[@]}"

cmake -S "$ROOT/tests/windows" -B "$BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j2

WORK=$(mktemp -d /tmp/kym-windows-XXXXXX)
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all DISPLAY= WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# Wine takes the regional settings from LC_ALL, and its file names' encoding from the host locale of that
# name: without it "Farmácia" would not survive. The locales are compiled privately, as the tests do.
export LOCPATH="$WORK/locales"
mkdir -p "$LOCPATH"
for l in pt_BR en_US fr_FR; do
    localedef -i "$l" -f UTF-8 "$LOCPATH/$l.UTF-8" >/dev/null 2>&1 || { echo "windows: cannot compile $l.UTF-8"; exit 1; }
done

LC_ALL=en_US.UTF-8 wineboot -i >"$WORK/wineboot.log" 2>&1 || { cat "$WORK/wineboot.log"; exit 1; }
# N: is a network drive, as a share of the pharmacy's server mapped at a counter: Wine takes a drive's folder from
# the prefix's dosdevices link and its type from HKLM\Software\Wine\Drives, read when its session starts.
mkdir -p "$WORK/compartilhamento"
ln -s "$WORK/compartilhamento" "$WINEPREFIX/dosdevices/n:"
LC_ALL=en_US.UTF-8 wine reg add 'HKLM\Software\Wine\Drives' /v n: /d network /f >>"$WORK/wineboot.log" 2>&1 ||
    { cat "$WORK/wineboot.log"; exit 1; }
export KYM_UNIDADE_REDE=N:
PASTA="$WINEPREFIX/drive_c/Farmácia Popular"
mkdir -p "$PASTA/bibliotecas"
cp "$BUILD_DIR/testes-windows.exe" "$PASTA/"
# In a folder of their own: the loading tests need one the system does not search.
cp "$BUILD_DIR/teste-biblioteca.dll" "$BUILD_DIR/teste-dependencia.dll" "$PASTA/bibliotecas/"

# The address the Linux resolver gives this machine's name, for the Windows look-up to match.
ENDERECO=$(getent ahostsv4 "$(hostname)" 2>/dev/null | awk 'NR == 1 { print $1 }' || true)

passed=0 failed=0
# run LOCALE WINDOWS-LOCALE [gtest arguments...]
run() {
    local log="$WORK/$2.log" status=0
    echo "== Windows tests under Wine, regional settings $2"
    # A Wine session still up from the previous start keeps its service processes, started under that
    # start's regional settings, and they may write those settings back into the registry while the tests
    # read theirs. Each run gets a session of its own.
    wineserver -w
    set +o pipefail
    LC_ALL="$1" TZ=BRT3 KYM_LOCALIDADE="$2" KYM_ENDERECO_ESPERADO="$ENDERECO" \
        wine "$PASTA/testes-windows.exe" "${@:3}" 2>&1 | tr -d '\r' | tee "$log"
    status=${PIPESTATUS[0]}
    set -o pipefail
    local ok bad
    ok=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\.$/\1/p' "$log")
    bad=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:$/\1/p' "$log")
    ok=${ok:-0} bad=${bad:-0}
    # A crash or a start that never reached the tests counts as one failure.
    if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then bad=1; fi
    passed=$((passed + ok)) failed=$((failed + bad))
}
run pt_BR.UTF-8 pt-BR
run en_US.UTF-8 en-US --gtest_filter='SeparadorMilhar.*'
run fr_FR.UTF-8 fr-FR --gtest_filter='SeparadorMilhar.*'

echo "windows (Wine): $passed tests passed, $failed tests failed out of $((passed + failed))"
if [ "$failed" -ne 0 ] || [ "$passed" -eq 0 ]; then
    echo "windows: FAILED"
    exit 1
fi
echo "windows: passed"
