#!/usr/bin/env bash
# Installs what is missing, builds and starts the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target cellkeep
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. To play on a virtual screen run:  xvfb-run -s '-screen 0 540x960x24' build/cellkeep $*" >&2
  echo "(or take a picture: xvfb-run -s '-screen 0 540x960x24' build/cellkeep --screenshot shot.png --after 3)" >&2
  exit 1
fi
exec build/cellkeep "$@"
