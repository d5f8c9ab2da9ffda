#!/usr/bin/env bash
# Builds the libraries the web build links (SDL2, FreeType, SDL2_ttf, SDL2_mixer, the SQLite
# amalgamation) for wasm from Debian's source packages into build-web/deps/. A second run finds
# the stamp and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
DEPS=$ROOT/build-web/deps
PREFIX=$DEPS/prefix
STAMP=$PREFIX/.built-v2
[ -f "$STAMP" ] && exit 0
export NODE_PATH=/usr/share/nodejs
JOBS=$(nproc)
mkdir -p "$DEPS/src" "$PREFIX"

fetch() {  # source package name -> unpacked folder
  local pkg=$1
  local dir
  dir=$(ls -d "$DEPS/src/$pkg"-*/ 2>/dev/null | head -1 || true)
  if [ -z "$dir" ]; then
    (cd "$DEPS/src" && apt-get source -q --download-only "$pkg" >/dev/null 2>&1 &&
      dpkg-source -x --skip-patches "$(ls "${pkg}"_*.dsc | head -1)" >/dev/null)
    dir=$(ls -d "$DEPS/src/$pkg"-*/ | head -1)
  fi
  echo "${dir%/}"
}

cm() {  # source dir, build name, extra cmake flags...
  local src=$1 name=$2; shift 2
  emcmake cmake -S "$src" -B "$DEPS/build-$name" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$DEPS/$name.configure.log" 2>&1 || {
      echo "web-deps: configuring $name failed, see $DEPS/$name.configure.log" >&2; exit 1; }
  cmake --build "$DEPS/build-$name" -j"$JOBS" >"$DEPS/$name.build.log" 2>&1 &&
    cmake --install "$DEPS/build-$name" >>"$DEPS/$name.build.log" 2>&1 || {
      echo "web-deps: building $name failed, see $DEPS/$name.build.log" >&2; exit 1; }
  echo "web-deps: $name built"
}

SDL=$(fetch libsdl2)
FT=$(fetch freetype)
TTF=$(fetch libsdl2-ttf)
MIX=$(fetch libsdl2-mixer)
SQL=$(fetch sqlite3)

# The four builds are independent but for the order SDL -> ttf/mixer and FreeType -> ttf.
cm "$SDL" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF &
cm "$FT" freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
(cd "$SQL" && { [ -f sqlite3.c ] || { ./configure >"$DEPS/sqlite.configure.log" 2>&1 &&
  make sqlite3.c >"$DEPS/sqlite.build.log" 2>&1; }; } && mkdir -p "$PREFIX/sqlite" &&
  cp sqlite3.c sqlite3.h "$PREFIX/sqlite/" && echo "web-deps: sqlite amalgamation made") &
wait
cm "$TTF" sdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF &
cm "$MIX" sdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF &
wait
for lib in libSDL2.a libfreetype.a libSDL2_ttf.a libSDL2_mixer.a; do
  [ -f "$PREFIX/lib/$lib" ] || { echo "web-deps: $lib missing after the build" >&2; exit 1; }
done
[ -f "$PREFIX/sqlite/sqlite3.c" ] || { echo "web-deps: sqlite3.c missing" >&2; exit 1; }
touch "$STAMP"
