#!/usr/bin/env bash
# Memory per cell: the peak resident size of a driven run (launch, SECONDS of play, quit) on a
# board of 10,000 cells minus that on 1,000 cells, over the 9,000 cells between, for each binary
# given, alternated round by round (figures vary with the machine's load).
#
#   bench/memory.sh [BINARY...]      default: build/cellkeep     (ROUNDS=3, SECONDS_RUN=10)
#
# Prints one line per binary and round: "BINARY: 1k <KB> 10k <KB> -> <KB per cell>".
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS="${ROUNDS:-3}"
SECONDS_RUN="${SECONDS_RUN:-10}"
[ $# -gt 0 ] || set -- build/cellkeep
WORK="$(mktemp -d -t cellkeep-memory.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
python3 bench/peer_level.py 100 10 "$WORK/1k.json" >/dev/null
python3 bench/peer_level.py 100 100 "$WORK/10k.json" >/dev/null

peak() {  # binary level -> peak RSS in KB
  local data="$WORK/data"
  rm -rf "$data"
  mkdir -p "$data"
  printf '{"cmd":"launch","scene":1}\n{"cmd":"run","seconds":%s}\n{"cmd":"quit"}\n' "$SECONDS_RUN" |
    /usr/bin/time -f "%M" -o "$WORK/rss" "$1" drive --data-dir "$data" --level "$2" >/dev/null 2>&1
  cat "$WORK/rss"
}

for ((r = 1; r <= ROUNDS; r++)); do
  for bin in "$@"; do
    small=$(peak "$bin" "$WORK/1k.json")
    big=$(peak "$bin" "$WORK/10k.json")
    echo "$bin: 1k $small 10k $big -> $(python3 -c "print(round(($big - $small) / 9000, 2))") KB per cell"
  done
done
