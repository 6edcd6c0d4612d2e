#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing) and builds it.
#   scripts/setup.sh [BUILD_DIR [extra cmake arguments...]]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PACKAGES=(cmake g++ make pkg-config qt6-base-dev libmariadb-dev libcurl4-openssl-dev libxml2-dev libssl-dev
          libpng-dev libsqlite3-dev mariadb-server mariadb-client fonts-liberation xvfb xauth x11-utils xdotool
          clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev openssl procps imagemagick locales
          qt6-translations-l10n libreoffice-calc-nogui python3)

source "$ROOT/scripts/pacotes.sh"
instalar_pacotes setup "${PACKAGES[@]}"

BUILD_DIR=${1:-"$ROOT/build"}
shift || true
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$BUILD_DIR" -j2
