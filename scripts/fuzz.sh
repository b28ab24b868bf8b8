#!/usr/bin/env bash
# Runs the fuzz targets (fuzz/: the script language, the scene loader, the
# stored date text) for a while each and reports what they found.
#   scripts/fuzz.sh [SECONDS] [TARGET ...]   default: 25 seconds each, every target
#   FUZZ_WORKERS=N                           fuzzing processes per target (default 1)
# Builds the fuzz preset first (clang++-14; ./run.sh test installs it). Each
# target starts from its committed seeds (fuzz/corpus/TARGET) plus what earlier
# runs kept (build-fuzz/corpus/TARGET); a run goes on past a finding, saves
# each one under build-fuzz/findings/TARGET/ and exits 1 if there was any.
# A finding replays with: build-fuzz/fuzz_TARGET FILE
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-25}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(script scene date)
workers=${FUZZ_WORKERS:-1}
# (libFuzzer takes 0 seconds as no limit, so at least 1.)
case "$seconds:$workers" in
  *[!0-9:]* | 0:* | :* | *: | *:0)
    sed -n '2,10p' "$0"
    exit 2
    ;;
esac

if ! command -v clang++-14 >/dev/null; then
  echo "fuzz.sh: clang++-14 is missing (./run.sh test installs it)" >&2
  exit 2
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

status=0
total=0
for t in "${targets[@]}"; do
  exe=build-fuzz/fuzz_$t
  [ -x "$exe" ] || {
    echo "fuzz.sh: no target \"$t\" (script, scene, date)" >&2
    exit 2
  }
  work=build-fuzz/corpus/$t
  found=build-fuzz/findings/$t
  log=build-fuzz/logs/$t.log
  mkdir -p "$work" "$found" "$(dirname "$log")"
  marker=$(mktemp)
  # Fork mode: the jobs share the corpus, and a crash, hang or memory blow-up
  # is saved and the run goes on.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$exe" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -dict="fuzz/$t.dict" \
    -artifact_prefix="$found/" "$work" "fuzz/corpus/$t" >"$log" 2>&1 || true
  # The fork mode's last progress line: "#EXECS: cov: ... exec/s RATE ...".
  execs=$(grep -oE '^#[0-9]+:' "$log" | tail -1 | tr -d '#:')
  execs=${execs:-0}
  total=$((total + execs))
  new=$(find "$found" -type f -newer "$marker" | wc -l)
  echo "fuzz $t: $execs executions in ${seconds} s ($((execs / (seconds > 0 ? seconds : 1)))/s)," \
    "$new new finding(s); log $log"
  if [ "$new" -gt 0 ]; then
    status=1
    find "$found" -type f -newer "$marker" -printf '  %p\n' | head -20
    grep -E 'ERROR: |runtime error|SUMMARY|deadly signal|timeout after' "$log" | sort | uniq -c |
      head -20
  fi
  rm -f "$marker"
done
echo "fuzz: $total executions in all"
exit $status
