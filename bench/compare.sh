#!/usr/bin/env bash
# Cellkeep against the reference peer (a model of the board tick on another engine, headless):
# the same boards, the same game time, peer and Cellkeep alternated round by round, then the
# ratios. The peer's board is written as a Cellkeep level by its own generator.
#
#   bench/compare.sh                  3 rounds, boards 48 (6x8, 3600 game s) and 10000 (100x100, 600 s)
#   ROUNDS=1 SIZES=10000 GAME_SECONDS=60 bench/compare.sh     shorter
#   PEER=/path/to/peer                where the peer lives (default ../shared/peers/godot beside the repo)
#   CELLKEEP=/path/to/cellkeep        which build to measure (default build/cellkeep)
#
# Prints one line per run and, per board, the best of the rounds for each side and the ratios:
#   10000 cells: cellkeep 123.4x, peer 1.1x, peer-manager 2.6x -> 112x the peer, 47x its better variant
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
PEER="${PEER:-$ROOT/../../shared/peers/godot}"
[ -d "$PEER" ] || PEER=/work/shared/peers/godot
ROUNDS="${ROUNDS:-3}"
SIZES="${SIZES:-48 10000}"
CELLKEEP="${CELLKEEP:-build/cellkeep}"
[ -x "$CELLKEEP" ] || scripts/build.sh -j"${JOBS:-6}" --target cellkeep >/dev/null
WORK="$(mktemp -d -t cellkeep-compare.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

for size in $SIZES; do
  case "$size" in
    48) dims=(6 8) secs=${GAME_SECONDS:-3600} ;;
    10000) dims=(100 100) secs=${GAME_SECONDS:-600} ;;
    *) echo "unknown size $size (48 or 10000)" >&2; exit 2 ;;
  esac
  frames=$(python3 -c "print(round($secs * 60))")
  python3 "$PEER/genlevel.py" "${dims[0]}" "${dims[1]}" "$WORK/board$size.json" >/dev/null
  : >"$WORK/ck$size" ; : >"$WORK/pn$size" ; : >"$WORK/pm$size"
  for ((r = 1; r <= ROUNDS; r++)); do
    line=$(python3 bench/drive_speed.py "$CELLKEEP" "$WORK/board$size.json" "$secs")
    echo "round $r cellkeep $size cells: $line"
    python3 -c "import json,sys; print(json.loads(sys.argv[1])['speed'])" "$line" >>"$WORK/ck$size"
    for v in nodes manager; do
      out=$(SIZES=$size FRAMES=$frames "$PEER/run.sh" "$v" 2>/dev/null)
      echo "round $r $out"
      sed -n 's/.*cells: \([0-9.]*\)x.*/\1/p' <<<"$out" >>"$WORK/p${v:0:1}$size"
    done
  done
  python3 - "$size" "$WORK/ck$size" "$WORK/pn$size" "$WORK/pm$size" <<'PY'
import sys
size = sys.argv[1]
best = [max(float(x) for x in open(f).read().split()) for f in sys.argv[2:]]
ck, nodes, manager = best
print(f"{size} cells: cellkeep {ck:g}x, peer {nodes:g}x, peer-manager {manager:g}x -> "
      f"{ck / nodes:.1f}x the peer, {ck / max(nodes, manager):.1f}x its better variant")
PY
done
