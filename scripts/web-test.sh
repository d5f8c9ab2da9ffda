#!/usr/bin/env bash
# Builds the web version and runs its tests: the wasm driver against the native one (needs
# build/cellkeep, from scripts/build.sh) and the page in headless Chromium on a phone viewport.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/web.sh --build
cd tests/web
[ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund --loglevel=error
npm test --silent
