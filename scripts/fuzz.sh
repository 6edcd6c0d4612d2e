#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs every target on its seed corpus, sharing a
# bounded time among them (CI's run; scripts/fuzz-campaign.sh runs the long one).
#   scripts/fuzz.sh [TOTAL_SECONDS]   default 120, split evenly, at least 10 seconds per target
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TOTAL_SECONDS=${1:-120}
BUILD="$ROOT/build-fuzz"
CC=clang CXX=clang++ bash "$ROOT/scripts/setup.sh" "$BUILD" -DKYM_FUZZ=ON -DKYM_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=Debug
shopt -s nullglob
targets=("$BUILD"/fuzz/fuzz_*)
((${#targets[@]})) || { echo "fuzz: no targets were built" >&2; exit 1; }
SECONDS_EACH=$((TOTAL_SECONDS / ${#targets[@]}))
((SECONDS_EACH >= 10)) || SECONDS_EACH=10
for target in "${targets[@]}"; do
    name=$(basename "$target"); name=${name#fuzz_}
    corpus="$BUILD/corpus-$name"
    mkdir -p "$corpus"
    seeds="$ROOT/fuzz/seeds/$name"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    echo "fuzz $name (${SECONDS_EACH}s)"
    "$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$BUILD/" "$corpus" 2>"$BUILD/fuzz-$name.log" || { tail -n 60 "$BUILD/fuzz-$name.log"; exit 1; }
done
