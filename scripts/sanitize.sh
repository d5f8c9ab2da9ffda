#!/usr/bin/env bash
# The reliability step of the test command: builds everything with clang under AddressSanitizer
# and UndefinedBehaviorSanitizer into build-asan/, runs the whole test suite there (leaks checked
# everywhere but in the GL driver's tests), then each fuzz target for a short while on its seeds.
#   scripts/sanitize.sh [--fuzz-seconds N] [ctest options]   (10 s per target by default; 0: none)
# Long fuzz runs: scripts/fuzz.sh (see the README's reliability section).
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=10
CTEST_ARGS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --fuzz-seconds) FUZZ_SECONDS="$2"; shift 2 ;;
    *) CTEST_ARGS+=("$1"); shift ;;  # the rest goes to ctest
  esac
done
# CI has the machine to itself; on a shared machine six jobs at most unless told otherwise.
if [ -n "${CI:-}" ]; then JOBS="${CELLKEEP_JOBS:-$(nproc)}"; else JOBS="${CELLKEEP_JOBS:-$(( $(nproc) < 6 ? $(nproc) : 6 ))}"; fi
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCELLKEEP_FUZZ=ON -DCELLKEEP_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The GL driver keeps allocations of its own until the process ends: leaks are checked in the
# layers the game owns and not in the platform tests.
(cd build-asan && ASAN_OPTIONS="detect_leaks=1:abort_on_error=0" \
  ctest --output-on-failure -j"$JOBS" -LE platform "${CTEST_ARGS[@]}")
(cd build-asan && ASAN_OPTIONS="detect_leaks=0" \
  ctest --output-on-failure -j"$JOBS" -L platform "${CTEST_ARGS[@]}")

if [ "$FUZZ_SECONDS" -gt 0 ]; then
  scripts/fuzz.sh --seconds "$FUZZ_SECONDS" --build build-asan
fi
