#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: the native tests with
# CTest, then the web build and its browser tests (CELLKEEP_SKIP_WEB=1 leaves those out), then the
# reliability step: the suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/) and a short run of every fuzz target (scripts/sanitize.sh; CELLKEEP_SKIP_SANITIZE=1
# leaves it out). CI runs all of it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
# The reliability suite's figures (kill storm, fault injection) from the run just made.
grep -h -E "^(kill storm|fault injection):" build/Testing/Temporary/LastTest.log || true
[ "${CELLKEEP_SKIP_WEB:-0}" = 1 ] || scripts/web-test.sh
[ "${CELLKEEP_SKIP_SANITIZE:-0}" = 1 ] || scripts/sanitize.sh "$@"
