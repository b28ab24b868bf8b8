// What a whole `bride run` of a one-line script costs the player's device:
// wall time from spawn to exit and the child's peak resident memory, with the
// bare cost of spawning a process that does nothing shown beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/process_util.h"

namespace {

using namespace bride::bench;
namespace fs = std::filesystem;

constexpr double kWallTargetMs = 30;
constexpr double kRssTargetMb = 20;

class ScriptFile {
 public:
  explicit ScriptFile(const std::string& text) {
    char pattern[] = "/tmp/bride-process-bench-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::ofstream(dir_ / "open.bride") << text;
  }
  ~ScriptFile() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path() const { return (dir_ / "open.bride").string(); }

 private:
  fs::path dir_;
};

void measure(benchmark::State& st, const std::vector<std::string>& argv, bool withTargets) {
  long peakKb = peakRssKb(argv);
  double total = 0;
  for (auto _ : st) {
    int status;
    double s = spawnAndWait(argv, status);
    if (status != 0) {
      st.SkipWithError(("exit status " + std::to_string(status)).c_str());
      break;
    }
    st.SetIterationTime(s);
    total += s;
  }
  if (st.iterations() == 0) return;
  double wallMs = total * 1e3 / static_cast<double>(st.iterations());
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
