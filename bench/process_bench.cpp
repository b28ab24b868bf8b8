// What a whole `bride run` of a one-line script costs the player's device:
// wall time from spawn to exit and the child's peak resident memory, with the
// bare cost of spawning a process that does nothing shown beside it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/process_util.h"

namespace {

using namespace bride::bench;

constexpr double kWallTargetMs = 30;
constexpr double kRssTargetMb = 20;

// A one-line script in a folder of its own.
class ScriptFile {
 public:
  explicit ScriptFile(const std::string& text) { std::ofstream(path()) << text; }
  std::string path() const { return (dir_ / "open.bride").string(); }

 private:
  TempDir dir_{"bride-process-bench"};
};

void measure(benchmark::State& st, const std::vector<std::string>& argv, bool withTargets) {
  long peakKb = peakRssKb(argv);
  double wall = timeRuns(st, argv);
  if (wall <= 0) return;
  double wallMs = wall * 1e3;
  st.counters["wall_ms"] = wallMs;
  if (withTargets) st.counters["x_wall_target"] = wallMs / kWallTargetMs;
  if (peakKb < 0) return;
  double peakMb = static_cast<double>(peakKb) / 1024.0;
  st.counters["peak_rss_MB"] = peakMb;
  if (withTargets) st.counters["x_rss_target"] = peakMb / kRssTargetMb;
}

void BM_ProcessSpawnFloor(benchmark::State& st) {
  measure(st, {"/bin/true"}, false);
}
BENCHMARK(BM_ProcessSpawnFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProcessRunOpenSplash(benchmark::State& st) {
  ScriptFile script("open Splash\n");
  measure(st, {BRIDE_EXE, "run", script.path()}, true);
}
BENCHMARK(BM_ProcessRunOpenSplash)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
