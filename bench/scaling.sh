#!/usr/bin/env bash
# How the cost of a frame grows with the board: boards of the reference peer's layout with 100,
# 1,000, 10,000 and 40,000 cells, each played headless for the same game time, and the exponent
# k of cost ~ cells^k between 1,000 and 40,000 cells (least squares on the logs; 1 is linear).
#
#   bench/scaling.sh                 30 game seconds per board after 5 s of warm-up
#   SECONDS_RUN=60 WARMUP=10 bench/scaling.sh
#   CELLKEEP=/path/to/cellkeep bench/scaling.sh    another build (default build/cellkeep)
set -euo pipefail
cd "$(dirname "$0")/.."
RUN="${SECONDS_RUN:-30}"
WARM="${WARMUP:-5}"
CELLKEEP="${CELLKEEP:-build/cellkeep}"
[ -x "$CELLKEEP" ] || scripts/build.sh -j"${JOBS:-6}" --target cellkeep >/dev/null
WORK="$(mktemp -d -t cellkeep-scaling.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
: >"$WORK/results"
for dims in "10 10" "40 25" "100 100" "200 200"; do
  set -- $dims
  python3 bench/peer_level.py "$1" "$2" "$WORK/board.json" >/dev/null
  line=$(python3 bench/drive_speed.py "$CELLKEEP" "$WORK/board.json" "$RUN" --warmup "$WARM")
  echo "$line" | tee -a "$WORK/results"
done
python3 - "$WORK/results" <<'PY'
import json, math, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
print(f"{'cells':>7} {'x real time':>12} {'us/frame':>10} {'us/frame/cell':>14}")
for r in rows:
    print(f"{r['cells']:>7} {r['speed']:>12g} {r['frame_us']:>10g} {r['frame_us'] / r['cells']:>14.4f}")
pts = [(math.log(r["cells"]), math.log(r["frame_us"])) for r in rows if 1000 <= r["cells"] <= 40000]
n = len(pts)
mx = sum(x for x, _ in pts) / n
my = sum(y for _, y in pts) / n
k = sum((x - mx) * (y - my) for x, y in pts) / sum((x - mx) ** 2 for x, _ in pts)
print(f"exponent (1,000 to 40,000 cells): {k:.2f}")
PY
