#!/usr/bin/env bash
# The whole test suite: installs and builds, starts a private MariaDB, runs every test (CTest), then runs
# the suite again under AddressSanitizer + UndefinedBehaviorSanitizer and the fuzz targets for a bounded
# time. The database is stopped at the end, also when tests fail or the run is interrupted.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$ROOT"
RUN_DIR="$ROOT/.run/test-$$"
FUZZ_SECONDS=${KYM_FUZZ_SECONDS:-60}

bash scripts/setup.sh "$ROOT/build"

cleanup() { bash scripts/testdb.sh stop "$RUN_DIR/db" || true; rm -rf "$RUN_DIR"; }
trap cleanup EXIT
trap 'exit 130' INT TERM
eval "$(bash scripts/testdb.sh start "$RUN_DIR/db")"

echo "== tests"
ctest --test-dir "$ROOT/build" --output-on-failure -j2

echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
bash scripts/setup.sh "$ROOT/build-asan" -DKYM_SANITIZE=ON -DKYM_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build-asan" --output-on-failure -j2

echo "== fuzz targets (${FUZZ_SECONDS}s each)"
bash scripts/fuzz.sh "$FUZZ_SECONDS"
