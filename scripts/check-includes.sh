#!/usr/bin/env bash
# The direction between src/ folders: each may include only folders below it.
#   app > ui > economy > units > board > services > engine;  platform > engine
# Prints every include that points up (or sideways into app/platform) and fails when one is not in
# the list of those still waiting to be turned round (KNOWN below). Run it from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
rank() {
  case "$1" in
    engine) echo 0 ;; services) echo 1 ;; board) echo 2 ;; units) echo 3 ;; economy) echo 4 ;;
    ui) echo 5 ;; platform) echo 6 ;; app) echo 7 ;; *) echo -1 ;;
  esac
}
# Upward includes waiting to be turned round (none: keep it so).
KNOWN=""
new=0; known=0
while IFS= read -r line; do
  file=${line%%:*}; inc=${line#*:}
  from=${file#src/}; from_dir=${from%%/*}
  to_dir=${inc%%/*}
  rf=$(rank "$from_dir"); rt=$(rank "$to_dir")
  [ "$rt" -lt 0 ] && continue
  [ "$from_dir" = "$to_dir" ] && continue
  if [ "$rt" -gt "$rf" ] || { [ "$to_dir" = platform ] && [ "$from_dir" != app ]; }; then
    if grep -qxF "$from>$inc" <<<"$KNOWN"; then
      known=$((known + 1)); echo "known   $from -> $inc"
    else
      new=$((new + 1)); echo "UPWARD  $from -> $inc"
    fi
  fi
done < <(grep -rHoE '#include "[a-z]+/[A-Za-z_]+\.h"' src | sed -E 's/#include "(.*)"/\1/')
echo "$known known upward includes, $new new"
[ "$new" -eq 0 ]
