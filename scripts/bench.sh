#!/usr/bin/env bash
# Builds Release, runs every benchmark and prints each engine-to-anchor ratio
# against its target. Extra arguments go to the benchmark binary
# (e.g. --benchmark_filter=Tween); BENCH_REPETITIONS sets the repetitions
# whose medians the ratios use (default 5), BUILD_DIR the build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
reps=${BENCH_REPETITIONS:-5}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bride_bench bride

out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$build/bride_bench" --benchmark_repetitions="$reps" --benchmark_display_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@"

if ! command -v jq >/dev/null; then
  echo "jq is not installed (apt-get install jq): the ratios are in the x_ counters above" >&2
  exit 0
fi

echo
echo "Ratios (medians of $reps repetitions, anchors measured in the same run):"
jq -r '
  def ns: .real_time * ({"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[.time_unit]);
  # One run of a case: its median when repeated, else its only run.
  def run($name):
    [.benchmarks[] | select(.run_name == $name + "/manual_time")] as $all
    | ([$all[] | select(.aggregate_name == "median")] + [$all[] | select(.run_type == "iteration")])
    | .[0];
  def peak($name; $field):
    [.benchmarks[] | select(.run_name == $name + "/manual_time" and .run_type == "iteration") | .[$field]]
    | max;
  def round2: . * 100 | round / 100;
  def row($what; $value; $target):
    if $value == null then empty
    else [$what, ($value | round2 | tostring), "<= \($target)",
          (if $value <= $target then "met" else "MISSED" end)]
    end;
  def info($what; $value):
    if $value == null then empty else [$what, ($value | round2 | tostring), "-", "info"] end;
  def ratio($a; $b): if $a == null or $b == null then null else ($a | ns) / ($b | ns) end;
  # Opening net of the engine construction timed in the same iterations.
  def net($cold; $parse):
    if $cold == null or $parse == null then null else ($cold.net_us * 1e3) / ($parse | ns) end;
  . as $r
  | (["case", "value", "target", ""]),
    row("tweens: engine / plain loop"; ratio($r | run("BM_TweenEngine"); $r | run("BM_TweenPlainLoop")); 2),
    row("tweens: engine / tweeny"; ratio($r | run("BM_TweenEngine"); $r | run("BM_TweenLibrary")); 0.2),
    row("routines: scheduler / heap"; ratio($r | run("BM_RoutineScheduler"); $r | run("BM_RoutineHeapAnchor")); 1),
    info("routines: whole engine frame / heap"; ratio($r | run("BM_RoutineEngineFrame"); $r | run("BM_RoutineHeapAnchor"))),
    (["shipped", "synthetic"][] as $c
      | row("scene \($c): cold open net of engine / simdjson";
            net($r | run("BM_SceneOpenCold/\($c)"); $r | run("BM_SceneSimdjson/\($c)")); 5),
        info("scene \($c): cold open net us per object"; ($r | run("BM_SceneOpenCold/\($c)") | .us_per_object?)),
        info("scene \($c): cold open net / simdjson with a reused parser";
            net($r | run("BM_SceneOpenCold/\($c)"); $r | run("BM_SceneSimdjsonReused/\($c)"))),
        info("scene \($c): engine construction us"; ($r | run("BM_SceneEngineConstruct/\($c)") | if . == null then null else ns / 1e3 end)),
        info("scene \($c): warm reopen (cached parse) / simdjson";
            ratio($r | run("BM_SceneOpenWarm/\($c)"); $r | run("BM_SceneSimdjson/\($c)")))),
    row("process: bride run wall ms"; ($r | run("BM_ProcessRunOpenSplash") | .wall_ms?); 30),
    row("process: bride run peak RSS MB"; ($r | peak("BM_ProcessRunOpenSplash"; "peak_rss_MB")); 20),
    info("game road: times faster than real time"; ($r | run("BM_GameRoad") | .x_realtime?)),
    row("game road: 5000 / times faster than real time"; ($r | run("BM_GameRoad") | .x_realtime_target?); 1),
    row("game road: peak RSS MB"; ($r | peak("BM_GameRoad"; "peak_rss_MB")); 30),
    info("game road: wall ms"; ($r | run("BM_GameRoad") | .wall_ms?)),
    info("game road floor: program start ms"; ($r | run("BM_GameRoadFloorProgram") | .wall_ms?)),
    info("game road floor: program and engine ms"; ($r | run("BM_GameRoadFloorEngine") | .wall_ms?))
  | @tsv
' "$out" | column -t -s $'\t'
