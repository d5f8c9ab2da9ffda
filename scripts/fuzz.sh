#!/usr/bin/env bash
# Runs every fuzz target (fuzz/fuzz_*.cpp, built by scripts/sanitize.sh into build-asan/) for a
# while on its seeds from fuzz/corpus/<what>/ and prints one line per target with the runs made.
# A finding stops that target and leaves the input in build-asan/fuzz-findings/; the script then
# fails. Long runs:  scripts/fuzz.sh --seconds 1800 [--only level_file]  (one --only per core)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=10
BUILD=build-asan
ONLY=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) SECONDS_EACH="$2"; shift 2 ;;
    --build) BUILD="$2"; shift 2 ;;
    --only) ONLY="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
if [ ! -d "$BUILD" ] || ! ls "$BUILD"/fuzz_* >/dev/null 2>&1; then
  scripts/sanitize.sh --fuzz-seconds 0 -R '^$' >/dev/null  # builds only
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export CELLKEEP_QUIET=1
mkdir -p "$BUILD/fuzz-findings" "$BUILD/fuzz-corpus"
failed=0
for bin in "$BUILD"/fuzz_*; do
  [ -x "$bin" ] || continue
  what="${bin##*/fuzz_}"
  [ -n "$ONLY" ] && [ "$ONLY" != "$what" ] && continue
  work="$BUILD/fuzz-corpus/$what"
  mkdir -p "$work"
  log="$BUILD/fuzz-$what.log"
  # New inputs go to the work folder; the seeds in the repository stay as they are.
  if "$bin" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
       -print_final_stats=1 \
       -artifact_prefix="$BUILD/fuzz-findings/$what-" "$work" "fuzz/corpus/$what" >"$log" 2>&1; then
    runs=$(grep -h -o 'stat::number_of_executed_units: *[0-9]*' "$log"  | awk '{s+=$2} END {print s+0}')
    echo "fuzz $what: ${SECONDS_EACH} s, $runs runs, no finding"
  else
    failed=1
    echo "fuzz $what: FINDING (see $log and $BUILD/fuzz-findings/)"
    grep -E "ERROR|runtime error|SUMMARY" "$log" | head -5 || true
  fi
done
exit $failed
