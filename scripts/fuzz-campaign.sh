#!/usr/bin/env bash
# A long fuzzing campaign: every libFuzzer target, one after the other, until it has run RUNS inputs or for
# SECONDS at most, each on a corpus of its own grown from its seeds; then a table of executions and crashes
# per target. The targets are built optimised with AddressSanitizer (leak checks on) and
# UndefinedBehaviorSanitizer in build-fuzz-campaign/. Run it at low priority on a shared machine:
#   nice -n 19 bash scripts/fuzz-campaign.sh [RUNS [SECONDS]]   defaults: 10000000 inputs, 10800 s per target
# KYM_FUZZ_JOBS (default 1) targets run at once. Crashes, leaks, time-outs and out-of-memory inputs are kept
# in build-fuzz-campaign/artifacts/; the status is not zero when any target had one.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${1:-10000000}
SECONDS_MAX=${2:-10800}
BUILD="$ROOT/build-fuzz-campaign"
ARTIFACTS="$BUILD/artifacts"
CC=clang CXX=clang++ bash "$ROOT/scripts/setup.sh" "$BUILD" -DKYM_FUZZ=ON -DKYM_BUILD_QT=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
mkdir -p "$ARTIFACTS"
shopt -s nullglob
targets=("$BUILD"/fuzz/fuzz_*)
((${#targets[@]})) || { echo "fuzz-campaign: no targets were built" >&2; exit 1; }

JOBS=${KYM_FUZZ_JOBS:-1}

# Runs one target and writes its table row to $BUILD/campaign-NAME.row.
campaign() {
    local target=$1 name corpus seeds log start status=0 elapsed executions crashes found
    name=$(basename "$target"); name=${name#fuzz_}
    corpus="$BUILD/corpus-$name"
    mkdir -p "$corpus"
    seeds="$ROOT/fuzz/seeds/$name"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
    log="$BUILD/campaign-$name.log"
    echo "fuzz-campaign: $name (up to $RUNS inputs or ${SECONDS_MAX}s)"
    start=$(date +%s)
    "$target" -runs="$RUNS" -max_total_time="$SECONDS_MAX" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$ARTIFACTS/$name-" "$corpus" 2>"$log" || status=$?
    elapsed=$(($(date +%s) - start))
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    found=("$ARTIFACTS/$name"-{crash,leak,timeout,oom}-*)
    crashes=${#found[@]}
    if ((status != 0 && crashes == 0)); then crashes=1; fi # stopped by a sanitizer report without an artifact
    ((crashes == 0)) || tail -n 40 "$log"
    printf '%-16s %14s %9s %8s\n' "$name" "${executions:-?}" "$elapsed" "$crashes" >"$BUILD/campaign-$name.row"
}

rm -f "$BUILD"/campaign-*.row
for target in "${targets[@]}"; do
    while (($(jobs -rp | wc -l) >= JOBS)); do wait -n || true; done
    campaign "$target" &
done
wait

printf '%-16s %14s %9s %8s\n' target executions seconds crashes
crashed=0
for target in "${targets[@]}"; do
    name=$(basename "$target"); name=${name#fuzz_}
    row=$(cat "$BUILD/campaign-$name.row" 2>/dev/null || printf '%-16s %14s %9s %8s' "$name" '?' '?' 1)
    echo "$row"
    [ "$(awk '{print $4}' <<<"$row")" = 0 ] || crashed=1
done
exit "$crashed"
