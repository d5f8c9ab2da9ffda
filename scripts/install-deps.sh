#!/usr/bin/env bash
# Installs the Debian packages Cellkeep builds and runs with; does nothing when all are present.
set -euo pipefail
PKGS=(g++ cmake make ccache pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  libglm-dev nlohmann-json3-dev libsqlite3-dev libcli11-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
  chromium libpng-dev
  clang libclang-rt-dev llvm python3)  # the reliability step: sanitizers, fuzzing, kill storm
# --web: also what the web build and its browser tests need (scripts/web.sh).
if [ "${1:-}" = "--web" ]; then
  PKGS+=(emscripten dpkg-dev python3 python3-fonttools chromium gzip)
  # a machine may bring its own node and npm; Debian's are taken only where there are none
  command -v node >/dev/null || PKGS+=(nodejs)
  command -v npm >/dev/null || PKGS+=(npm)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
# The web build builds its libraries from Debian's source packages: apt needs their index.
if [ "${1:-}" = "--web" ] && ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "adding Debian's source package index (for the web build's libraries)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/cellkeep-deb-src.sources >/dev/null
  else
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $SUDO tee /etc/apt/sources.list.d/cellkeep-deb-src.list >/dev/null
  fi
  $SUDO apt-get update -q >/dev/null
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y --no-install-recommends "${missing[@]}" || {
  $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; }
