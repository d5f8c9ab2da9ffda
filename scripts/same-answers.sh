#!/usr/bin/env bash
# Checks that this build answers a played session (scripts/answers.py) exactly as another revision
# does: speed work must not change what the game does.
#
#   scripts/same-answers.sh [REF]       build REF (default: main) aside and compare with build/cellkeep
#   BASE=path/to/cellkeep scripts/same-answers.sh   compare with a binary already built
#
# Prints "same answers (N lines)" and exits 0, or shows the first differences and exits 1.
set -euo pipefail
cd "$(dirname "$0")/.."
REF="${1:-main}"
WORK="$(mktemp -d -t cellkeep-same.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
if [ -z "${BASE:-}" ]; then
  mkdir -p "$WORK/src"
  git archive "$REF" | tar -x -C "$WORK/src"
  cmake -S "$WORK/src" -B "$WORK/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCELLKEEP_TESTS=OFF -DCELLKEEP_BENCH=OFF >/dev/null
  cmake --build "$WORK/build" -j"${JOBS:-6}" --target cellkeep >/dev/null
  BASE="$WORK/build/cellkeep"
fi
[ -x build/cellkeep ] || scripts/build.sh -j"${JOBS:-6}" --target cellkeep >/dev/null
python3 scripts/answers.py "$BASE" "$WORK/base.txt" >/dev/null
python3 scripts/answers.py build/cellkeep "$WORK/this.txt" >/dev/null
if cmp -s "$WORK/base.txt" "$WORK/this.txt"; then
  echo "same answers ($(wc -l <"$WORK/this.txt") lines)"
else
  diff "$WORK/base.txt" "$WORK/this.txt" | cut -c1-400 | head -40
  echo "answers differ from ${BASE}" >&2
  exit 1
fi
