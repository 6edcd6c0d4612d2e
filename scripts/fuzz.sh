#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a bounded time on its seed corpus.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
SECONDS_EACH=${1:-60}
BUILD="$ROOT/build-fuzz"
CC=clang CXX=clang++ bash "$ROOT/scripts/setup.sh" "$BUILD" -DKYM_FUZZ=ON -DKYM_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=Debug
shopt -s nullglob
for target in "$BUILD"/fuzz/fuzz_*; do
    name=$(basename "$target"); name=${name#fuzz_}
    corpus="$BUILD/corpus-$name"
    mkdir -p "$corpus"
    seeds="$ROOT/fuzz/seeds/$name"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    echo "fuzz $name"
    "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" \
        2>"$BUILD/fuzz-$name.log" || { tail -n 60 "$BUILD/fuzz-$name.log"; exit 1; }
done
