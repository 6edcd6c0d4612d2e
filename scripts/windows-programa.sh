#!/usr/bin/env bash
# The program for Windows, built here: every library it links is cross-built with mingw-w64 from Debian's own
# source packages (no binary from anywhere else), then cancelar-fp.exe from the project's sources, and a
# folder that holds all it needs, zipped:
#   dist/cancelar-fp-windows-x64/      the .exe, its DLLs, the Qt platform plugin and Qt's translation
#   dist/cancelar-fp-windows-x64.zip
#
# The libraries go to a cache outside the clone (KYM_WINDOWS_CACHE, /var/cache/cancelar-fp-windows by
# default), each in a folder of its own keyed by its source version, its recipe below, the toolchain and the
# keys of what it is built on: a second run rebuilds nothing that did not change. One line of progress per
# library, with its time. On a fresh machine it installs what it needs itself, the deb-src lines included.
#   scripts/windows-programa.sh [--bibliotecas] [extra cmake arguments for the program...]
#     --bibliotecas   build (or find in the cache) the libraries only
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
CACHE=${KYM_WINDOWS_CACHE:-/var/cache/cancelar-fp-windows}
JOBS=${KYM_JOBS:-2}
TOOLCHAIN="$ROOT/cmake/mingw-w64-x86_64.cmake"
BUILD_DIR="$ROOT/build-windows-programa"
DIST="$ROOT/dist/cancelar-fp-windows-x64"
MINGW=x86_64-w64-mingw32
SO_BIBLIOTECAS=0
if [ "${1:-}" = --bibliotecas ]; then
    SO_BIBLIOTECAS=1
    shift
fi

diga() { echo "windows-programa: $*"; }
falha() {
    echo "windows-programa: $*" >&2
    exit 1
}

# ---- what the build needs on this machine -------------------------------------------------------------------
source "$ROOT/scripts/pacotes.sh"
PACKAGES=(cmake ninja-build make perl pkg-config dpkg-dev xz-utils zip g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64
          binutils-mingw-w64-x86-64 libz-mingw-w64-dev qt6-base-dev qt6-base-dev-tools qt6-translations-l10n tcl)
instalar_pacotes windows-programa "${PACKAGES[@]}"

# Source packages need deb-src lines beside the deb ones; made once from the machine's own sources.
if [ -z "$(apt-cache showsrc qt6-base 2>/dev/null | head -n 1)" ]; then
    diga "adding the deb-src lines of the machine's Debian sources"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        grep -q '^Types:.*\bdeb\b' "$f" || continue
        sed -E 's/^Types:.*/Types: deb-src/' "$f" | $SUDO tee "/etc/apt/sources.list.d/cancelar-fp-src-$(basename "$f")" >/dev/null
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -nE 's/^deb (.*)/deb-src \1/p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/cancelar-fp-src.list >/dev/null
    fi
    $SUDO apt-get update -qq
    [ -n "$(apt-cache showsrc qt6-base 2>/dev/null | head -n 1)" ] || falha "no deb-src source reaches qt6-base"
fi

mkdir -p "$CACHE/fontes"
# ---- Debian source packages ---------------------------------------------------------------------------------
# fonte PACKAGE: the .dsc of the newest version the mirror has, downloaded once into the cache. The newest
# security version is sometimes listed but not yet on the mirror: then the previous one is taken, and said.
declare -A VERSAO DSC
fonte() {
    local pacote=$1 versoes v arquivo
    mapfile -t versoes < <(apt-cache showsrc "$pacote" | sed -n 's/^Version: //p' | sort -u | sort -r -V)
    ((${#versoes[@]})) || falha "Debian has no source package $pacote"
    for v in "${versoes[@]}"; do
        arquivo="$CACHE/fontes/${pacote}_${v#*:}.dsc"
        if [ ! -f "$arquivo" ]; then
            (cd "$CACHE/fontes" && apt-get source --download-only -qq "$pacote=$v" >/dev/null 2>&1) || {
                diga "$pacote $v is not on the mirror; trying the previous version"
                continue
            }
        fi
        VERSAO[$pacote]=$v DSC[$pacote]=$arquivo
        return 0
    done
    falha "no version of $pacote could be downloaded"
}

# ---- the libraries ------------------------------------------------------------------------------------------
# Each recipe runs in the unpacked source with $P, its install prefix; the prefixes of the libraries built
# before it are in $PREFIXO_<name>. All are built with the same "-posix" compilers as the program, so one C++
# and one threads runtime serve them all.
CC_W=$MINGW-gcc-posix
CXX_W=$MINGW-g++-posix
cmake_w() { cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" "$@"; }

receita_qt6_base() {
    # Only Core, Gui, Widgets and the Windows platform plugin; the host tools (moc, uic, rcc) are Debian's.
    # Debian's source lacks the tablet headers; dynamic OpenGL stays on unless the input is said to be none;
    # Direct2D keeps its default (off breaks the platform plugin's link); Debian's cross patch turns
    # androiddeployqt on. Qt's bundled zlib, PNG, FreeType, HarfBuzz and PCRE2: no other Windows library.
    cmake_w -S . -B _b -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DFEATURE_tabletevent=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_androiddeployqt=OFF \
        -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_testlib=OFF \
        -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF \
        -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_zstd=OFF -DFEATURE_system_zlib=OFF \
        -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_system_libb2=OFF
    cmake --build _b --parallel "$JOBS"
    cmake --install _b
}

receita_openssl() {
    # Only the libraries (libcrypto-3-x64.dll, libssl-3-x64.dll) and their headers: no programs, no engines.
    ./Configure mingw64 shared no-tests no-engine --prefix="$P" --libdir=lib CC="$CC_W" AR=$MINGW-ar \
        RANLIB=$MINGW-ranlib RC=$MINGW-windres
    make -j"$JOBS" build_libs
    make install_dev install_runtime_libs
}

receita_libpng() {
    # zlib is Debian's own Windows build (libz-mingw-w64-dev).
    cmake_w -S . -B _b -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF
    cmake --build _b --parallel "$JOBS"
    cmake --install _b
}

receita_libxml2() {
    # The reader parses UTF-8 and UTF-16 replies from memory: no iconv, network, compression or extras.
    cmake_w -S . -B _b -DBUILD_SHARED_LIBS=ON -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF \
        -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_TESTS=OFF \
        -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_MODULES=OFF
    cmake --build _b --parallel "$JOBS"
    cmake --install _b
}

receita_curl() {
    # HTTP(S) only, over the OpenSSL above (so TLS behaves as on Linux), named libcurl-4.dll as the program
    # expects; loaded by the program on its first service call.
    cmake_w -S . -B _b -DBUILD_SHARED_LIBS=ON -DLIBCURL_OUTPUT_NAME=libcurl-4 -DBUILD_CURL_EXE=OFF \
        -DBUILD_TESTING=OFF -DHTTP_ONLY=ON -DCURL_USE_OPENSSL=ON -DCURL_USE_SCHANNEL=OFF \
        -DOPENSSL_ROOT_DIR="$PREFIXO_openssl" -DCURL_ZLIB=ON -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF \
        -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DENABLE_MANUAL=OFF -DCURL_CA_BUNDLE=none \
        -DCURL_CA_PATH=none
    cmake --build _b --parallel "$JOBS"
    cmake --install _b
}

receita_mariadb() {
    # Connector/C alone: the libmariadb/ folder of the server's source. Every authentication plug-in a MySQL or
    # MariaDB server may ask for is built into the DLL, so there is no plug-in folder to ship; TLS through
    # Windows' own Schannel; no curl, no tests. Its CMake files write no pkg-config file on Windows: the one
    # the project finds Connector/C by is written here (the import library is liblibmariadb.dll.a).
    cmake_w -S libmariadb -B _b -DWITH_UNIT_TESTS=OFF -DWITH_CURL=OFF -DCMAKE_DISABLE_FIND_PACKAGE_CURL=ON -DWITH_SSL=SCHANNEL \
        -DWITH_EXTERNAL_ZLIB=ON -DCLIENT_PLUGIN_DIALOG=STATIC -DCLIENT_PLUGIN_CLIENT_ED25519=STATIC \
        -DCLIENT_PLUGIN_CACHING_SHA2_PASSWORD=STATIC -DCLIENT_PLUGIN_SHA256_PASSWORD=STATIC \
        -DCLIENT_PLUGIN_MYSQL_CLEAR_PASSWORD=STATIC -DCLIENT_PLUGIN_PVIO_SHMEM=STATIC \
        -DCLIENT_PLUGIN_AUTH_GSSAPI_CLIENT=OFF -DCLIENT_PLUGIN_ZSTD=OFF -DCLIENT_PLUGIN_REMOTE_IO=OFF
    cmake --build _b --parallel "$JOBS"
    cmake --install _b
    mkdir -p "$P/lib/pkgconfig"
    printf '%s\n' "prefix=$P" 'Name: libmariadb' 'Description: MariaDB Connector/C' \
        "Version: $(sed -n 's/^SET(CPACK_PACKAGE_VERSION_MAJOR \([0-9]*\)).*/\1/p' libmariadb/CMakeLists.txt)" \
        'Libs: -L${prefix}/lib/mariadb -llibmariadb' 'Cflags: -I${prefix}/include/mariadb' \
        >"$P/lib/pkgconfig/libmariadb.pc"
}

receita_sqlite3() {
    # The single-file form (sqlite3.c) made by the source tree's own tools, built for this machine, then
    # compiled into one DLL with the options Debian's own library has that matter here.
    mkdir _host
    (cd _host && ../configure --disable-tcl --disable-readline && make sqlite3.c)
    mkdir -p "$P/bin" "$P/lib/pkgconfig" "$P/include"
    $CC_W -O2 -shared -DSQLITE_THREADSAFE=1 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_SECURE_DELETE \
        -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_RTREE -DSQLITE_MAX_DEFAULT_PAGE_SIZE=32768 \
        _host/sqlite3.c -o "$P/bin/libsqlite3-0.dll" -Wl,--out-implib,"$P/lib/libsqlite3.dll.a"
    cp _host/sqlite3.h src/sqlite3ext.h "$P/include/"
    printf '%s\n' "prefix=$P" 'Name: SQLite' 'Description: SQL database engine' "Version: $(cat VERSION)" \
        'Libs: -L${prefix}/lib -lsqlite3' 'Cflags: -I${prefix}/include' >"$P/lib/pkgconfig/sqlite3.pc"
}

# biblioteca NAME SOURCE-PACKAGE [NAMES IT IS BUILT ON...]: builds NAME from the source package, or finds it in
# the cache; sets PREFIXO_<NAME> and adds the prefix to PREFIXOS. A recipe sees only the prefixes of what it is
# built on, so that what it finds is what its key says.
PREFIXOS=()
declare -A CHAVE PASTA
biblioteca() {
    local nome=$1 pacote=$2 dep chave pasta inicio status deps=()
    shift 2
    fonte "$pacote"
    chave="$pacote ${VERSAO[$pacote]} $(declare -f "receita_$nome" cmake_w) $(sha256sum <"$TOOLCHAIN")"
    for dep in "$@"; do
        chave+=" ${CHAVE[$dep]}"
        deps+=("${PASTA[$dep]}")
    done
    chave=$(sha256sum <<<"$chave" | cut -c1-16)
    CHAVE[$nome]=$chave
    pasta="$CACHE/$nome-${VERSAO[$pacote]#*:}-$chave"
    PASTA[$nome]=$pasta
    printf -v "PREFIXO_$nome" '%s' "$pasta"
    PREFIXOS+=("$pasta")
    if [ -f "$pasta/.pronta" ]; then
        diga "$pacote ${VERSAO[$pacote]}: in the cache"
        return 0
    fi
    inicio=$SECONDS
    rm -rf "$pasta" "$CACHE/trabalho-$nome"
    mkdir -p "$CACHE/trabalho-$nome"
    dpkg-source --no-check -x "${DSC[$pacote]}" "$CACHE/trabalho-$nome/src" >/dev/null 2>&1 ||
        falha "could not unpack ${DSC[$pacote]}"
    # Not a condition's operand, so that the recipe stops at its first failing command.
    set +e
    (
        set -e
        cd "$CACHE/trabalho-$nome/src"
        P=$pasta
        export KYM_WINDOWS_PREFIXOS
        KYM_WINDOWS_PREFIXOS=$(IFS=:; echo "${deps[*]}")
        "receita_$nome"
    ) >"$CACHE/trabalho-$nome.log" 2>&1
    status=$?
    set -e
    if ((status != 0)); then
        tail -n 40 "$CACHE/trabalho-$nome.log" >&2
        falha "$pacote ${VERSAO[$pacote]} did not build; the whole log is $CACHE/trabalho-$nome.log"
    fi
    touch "$pasta/.pronta"
    rm -rf "$CACHE/trabalho-$nome"
    diga "$pacote ${VERSAO[$pacote]}: built in $(((SECONDS - inicio) / 60)) min $(((SECONDS - inicio) % 60)) s"
}

biblioteca openssl openssl
biblioteca libpng libpng1.6
biblioteca libxml2 libxml2
biblioteca curl curl openssl
biblioteca mariadb mariadb
biblioteca sqlite3 sqlite3
biblioteca qt6_base qt6-base

((SO_BIBLIOTECAS)) && exit 0

# ---- the program --------------------------------------------------------------------------------------------
export KYM_WINDOWS_PREFIXOS
KYM_WINDOWS_PREFIXOS=$(IFS=:; echo "${PREFIXOS[*]}")
inicio=$SECONDS
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_PREFIX_PATH="$PREFIXO_qt6_base" -DKYM_BUILD_TESTS=OFF -DKYM_BUILD_BENCH=OFF "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target cancelar-fp
diga "cancelar-fp.exe: built in $((SECONDS - inicio)) s"

# ---- the folder handed over ---------------------------------------------------------------------------------
# The .exe and every DLL it loads, found by following the import tables from the .exe, from libcurl (which
# the program loads by name on its first service call, so no import table names it) and from Qt's plug-ins.
# What none of the folders below holds is Windows' own.
rm -rf "$DIST" "$DIST.zip"
mkdir -p "$DIST/platforms" "$DIST/styles"
PASTAS_DLL=("${PREFIXOS[@]/%//bin}" "${PREFIXOS[@]/%//lib}" "${PREFIXOS[@]/%//lib/mariadb}"
            /usr/$MINGW/lib "$(dirname "$($CXX_W -print-file-name=libstdc++-6.dll)")")
achar_dll() {
    local pasta
    for pasta in "${PASTAS_DLL[@]}"; do
        [ -f "$pasta/$1" ] && { echo "$pasta/$1"; return 0; }
    done
    return 1
}
copiar_com_dependencias() { # FILE DEST-FOLDER
    local dll origem
    cp "$1" "$2/"
    for dll in $($MINGW-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
        [ -f "$DIST/$dll" ] && continue
        origem=$(achar_dll "$dll") || continue
        copiar_com_dependencias "$origem" "$DIST"
    done
}
copiar_com_dependencias "$BUILD_DIR/app/cancelar-fp.exe" "$DIST"
CURL_DLL=$(sed -n 's/^KYM_CURL_LIBRARY:STRING=//p' "$BUILD_DIR/CMakeCache.txt")
copiar_com_dependencias "$(achar_dll "$CURL_DLL")" "$DIST" || falha "$CURL_DLL was not built"
copiar_com_dependencias "$PREFIXO_qt6_base/plugins/platforms/qwindows.dll" "$DIST/platforms"
for estilo in "$PREFIXO_qt6_base"/plugins/styles/*.dll; do
    [ -f "$estilo" ] && copiar_com_dependencias "$estilo" "$DIST/styles"
done
# Qt's own texts (context menus, standard buttons) in Portuguese, from Debian's translations.
cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$DIST/"
$MINGW-strip --strip-unneeded "$DIST"/*.exe "$DIST"/*.dll "$DIST"/*/*.dll
(cd "$(dirname "$DIST")" && zip -qr "$(basename "$DIST").zip" "$(basename "$DIST")")
diga "$(basename "$DIST"): $(find "$DIST" -type f | wc -l) files, $(du -sm "$DIST" | cut -f1) MB; zip $(du -m "$DIST.zip" | cut -f1) MB"
