#!/usr/bin/env bash
# The web build. Installs what is missing, builds the libraries for wasm once (cached under
# build-web/deps), the game into build-web/site/ and the driver for node into build-web/drive.js,
# then serves the site.
#   scripts/web.sh [--build] [--port N] [--host ADDRESS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_ONLY=0 PORT=8080 HOST=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD_ONLY=1 ;;
    --port) PORT=$2; shift ;;
    --host) HOST=$2; shift ;;
    *) echo "usage: scripts/web.sh [--build] [--port N] [--host ADDRESS]" >&2; exit 2 ;;
  esac
  shift
done

scripts/install-deps.sh --web
scripts/web-deps.sh
export NODE_PATH=/usr/share/nodejs
OUT=$PWD/build-web
PY=/usr/bin/python3  # Debian's, which has fontTools

# The fonts, cut to the characters the game shows (Latin-1 and common punctuation: a fortieth of
# their size). A new list of characters makes them again.
RANGES='U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2212'
mkdir -p "$OUT/fonts"
[ "$(cat "$OUT/fonts/.ranges" 2>/dev/null)" = "$RANGES" ] || rm -f "$OUT/fonts/"*.ttf
for f in DejaVuSans DejaVuSans-Bold; do
  if [ ! -f "$OUT/fonts/$f.ttf" ] || [ "assets/fonts/$f.ttf" -nt "$OUT/fonts/$f.ttf" ]; then
    $PY -m fontTools.subset "assets/fonts/$f.ttf" --output-file="$OUT/fonts/$f.ttf" --no-hinting \
      --layout-features='' --unicodes="$RANGES" 2>/dev/null
  fi
done
echo "$RANGES" >"$OUT/fonts/.ranges"

emcmake cmake -S . -B "$OUT/game" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DCELLKEEP_WEB_DEPS="$OUT/deps/prefix" -DCELLKEEP_WEB_FONTS="$OUT/fonts" >/dev/null
cmake --build "$OUT/game" -j"$(nproc)" --target cellkeep cellkeep_drive

# The site: the program, the page around it, the manifest, icons and the service worker.
SITE=$OUT/site
PAGE=src/platform/web/page
mkdir -p "$SITE"
cp "$OUT/game/cellkeep.js" "$OUT/game/cellkeep.wasm" "$OUT/game/cellkeep.data" "$SITE/"
cp "$PAGE/manifest.webmanifest" "$SITE/"
cp assets/fonts/LICENSE-DejaVu.txt "$SITE/"
if [ ! -f "$SITE/icon-512.png" ] || [ scripts/web-icons.py -nt "$SITE/icon-512.png" ]; then
  $PY scripts/web-icons.py "$SITE"
fi
sed -e "s/@WASM_BYTES@/$(stat -c %s "$SITE/cellkeep.wasm")/" -e "s/@DATA_BYTES@/$(stat -c %s "$SITE/cellkeep.data")/" \
  "$PAGE/index.html" >"$SITE/index.html"
FILES=(./ index.html cellkeep.js cellkeep.wasm cellkeep.data manifest.webmanifest icon-192.png icon-512.png
  icon-maskable-512.png)
VERSION=$(cd "$SITE" && cat "${FILES[@]:1}" | sha256sum | cut -c1-12)
LIST=$(printf '"%s",' "${FILES[@]}")
sed -e "s/@VERSION@/$VERSION/" -e "s|@FILES@|[${LIST%,}]|" "$PAGE/sw.js" >"$SITE/sw.js"
for f in index.html cellkeep.js cellkeep.wasm cellkeep.data manifest.webmanifest sw.js LICENSE-DejaVu.txt; do
  gzip -9 -n -k -f "$SITE/$f"
done
cp "$OUT/game/drive.js" "$OUT/game/drive.wasm" "$OUT/"

total=0
for f in "${FILES[@]:1}"; do
  if [ -f "$SITE/$f.gz" ]; then total=$((total + $(stat -c %s "$SITE/$f.gz"))); else total=$((total + $(stat -c %s "$SITE/$f"))); fi
done
echo "web build: $SITE (wasm $(($(stat -c %s "$SITE/cellkeep.wasm") / 1024)) KB; a first visit transfers $((total / 1024)) KB gzipped)"
echo "driver for node: node $OUT/drive.js drive ..."
[ "$BUILD_ONLY" = 1 ] && exit 0
exec node scripts/web-serve.js "$SITE" "$PORT" "$HOST"
