#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite: the native tests with
# CTest, then the web build and its browser tests (CELLKEEP_SKIP_WEB=1 leaves those out).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)" "$@")
[ "${CELLKEEP_SKIP_WEB:-0}" = 1 ] || scripts/web-test.sh
