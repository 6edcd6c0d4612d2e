#!/usr/bin/env bash
# The whole test suite: installs and builds, starts a private MariaDB, runs every test (CTest), builds the
# platform files for Windows and runs their tests under Wine, builds the whole program for Windows (its
# libraries from Debian's sources, cached outside the clone) and runs its demo under Wine as one test, then
# runs the suite again under
# AddressSanitizer + UndefinedBehaviorSanitizer and the fuzz targets for a bounded time (KYM_FUZZ_SECONDS in
# all, 120 by default, shared among the targets). The database is stopped at the end, also when tests fail or
# the run is interrupted.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
RUN_DIR="$ROOT/.run/test-$$"
FUZZ_SECONDS=${KYM_FUZZ_SECONDS:-120}

bash scripts/setup.sh "$ROOT/build"

cleanup() { bash scripts/testdb.sh stop "$RUN_DIR/db" || true; rm -rf "$RUN_DIR"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
# The status of the start is checked before its exports are used: a database that does not start stops
# everything here, its own error already on the standard error stream.
DB_ENV=$(bash scripts/testdb.sh start "$RUN_DIR/db") || {
    echo "test: the test database did not start; stopping" >&2
    exit 1
}
eval "$DB_ENV"

# Runs CTest in a build folder and keeps its summary line for the closing count.
SUMMARIES=()
run_ctest() {
    local log="$RUN_DIR/ctest-$(basename "$1").log"
    ctest --test-dir "$1" --output-on-failure -j2 2>&1 | tee "$log"
    local status=${PIPESTATUS[0]}
    SUMMARIES+=("$(grep -E 'tests passed, [0-9]+ tests failed out of' "$log" | tail -n 1)")
    return "$status"
}

echo "== tests"
run_ctest "$ROOT/build"

echo "== platform files built for Windows, tests under Wine"
bash scripts/windows.sh 2>&1 | tee "$RUN_DIR/windows.log"
SUMMARIES+=("$(grep -E 'tests passed, [0-9]+ tests failed out of' "$RUN_DIR/windows.log" | tail -n 1)")

echo "== the program for Windows, and its demo under Wine"
windows_ok=0
if bash scripts/windows-programa.sh && bash scripts/demo.sh --windows "$ROOT/build" "$ROOT/.run/demo-windows"; then
    windows_ok=1
fi
SUMMARIES+=("$((windows_ok * 100))% tests passed, $((1 - windows_ok)) tests failed out of 1")

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/setup.sh "$ROOT/build-asan" -DKYM_SANITIZE=ON -DKYM_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 run_ctest "$ROOT/build-asan"

echo "== fuzz targets (${FUZZ_SECONDS}s in all)"
bash scripts/fuzz.sh "$FUZZ_SECONDS"

passed=0 failed=0
for line in "${SUMMARIES[@]}"; do
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*tests passed, ([0-9]+) tests failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad)) failed=$((failed + bad))
done
echo "tests: $passed passed, $failed failed"
((failed == 0))
