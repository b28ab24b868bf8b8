// A whole game as a headless `bride run` plays it (tests/scripts/game_road.bride,
// seeded): how many times faster than real time it runs, wall time from spawn
// to exit against the game time it plays, and its peak resident memory. Two
// floors beside it split the wall time: starting the program (`bride --help`)
// and starting the engine on an empty script.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/process_util.h"

namespace {

using namespace bride::bench;
namespace fs = std::filesystem;

constexpr double kRealTimeTarget = 5000;  // at least this many times faster than real time
constexpr double kRssTargetMb = 30;

const fs::path kRoadScript = fs::path(BRIDE_CONTENT_DIR) / ".." / "tests/scripts/game_road.bride";

// The road script with its game time printed at the end, in a folder of its own.
class RoadCopy {
 public:
  RoadCopy() {
    char pattern[] = "/tmp/bride-game-bench-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::ifstream in(kRoadScript);
    if (!in) throw std::runtime_error("cannot read " + kRoadScript.string());
    std::ostringstream text;
    text << in.rdbuf() << "\nprint time\n";
    std::ofstream(path()) << text.str();
    std::ofstream(dir_ / "empty.bride") << "";
  }
  ~RoadCopy() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path() const { return (dir_ / "road.bride").string(); }
  std::string emptyPath() const { return (dir_ / "empty.bride").string(); }

 private:
  fs::path dir_;
};

// Mean wall seconds of one run, or a negative number after a failed run.
double timeRuns(benchmark::State& st, const std::vector<std::string>& argv) {
  double total = 0;
  for (auto _ : st) {
    int status;
    double s = spawnAndWait(argv, status);
    if (status != 0) {
      st.SkipWithError(("exit status " + std::to_string(status)).c_str());
      return -1;
    }
    st.SetIterationTime(s);
    total += s;
  }
  return total / static_cast<double>(st.iterations());
}

void BM_GameRoad(benchmark::State& st) {
  RoadCopy road;
  const std::vector<std::string> argv{BRIDE_EXE, "run", "--seed", "7", road.path()};
  // Its last printed line is the game time at the end of the road.
  std::string out = outputOf(std::string(BRIDE_EXE) + " run --seed 7 " + road.path());
  std::string last = out.substr(out.find_last_of('\n', out.size() - 2) + 1);
  double gameSeconds = std::atof(last.c_str());
  if (gameSeconds <= 0) {
    st.SkipWithError(("the road did not play through: " + out).c_str());
    return;
  }
  long peakKb = peakRssKb(argv);
  double wall = timeRuns(st, argv);
  if (wall <= 0) return;
  double multiple = gameSeconds / wall;
  st.counters["game_s"] = gameSeconds;
  st.counters["wall_ms"] = wall * 1e3;
  st.counters["x_realtime"] = multiple;
  // Below 1 when the target is met.
  st.counters["x_realtime_target"] = kRealTimeTarget / multiple;
  if (peakKb < 0) return;
  double peakMb = static_cast<double>(peakKb) / 1024.0;
  st.counters["peak_rss_MB"] = peakMb;
  st.counters["x_rss_target"] = peakMb / kRssTargetMb;
}
BENCHMARK(BM_GameRoad)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loading the program and its shared libraries, and nothing else.
void BM_GameRoadFloorProgram(benchmark::State& st) {
  double wall = timeRuns(st, {BRIDE_EXE, "--help"});
  if (wall > 0) st.counters["wall_ms"] = wall * 1e3;
}
BENCHMARK(BM_GameRoadFloorProgram)->UseManualTime()->Unit(benchmark::kMillisecond);

// The program plus the engine made and torn down (content catalogues read),
// with no scene opened.
void BM_GameRoadFloorEngine(benchmark::State& st) {
  RoadCopy road;
  double wall = timeRuns(st, {BRIDE_EXE, "run", road.emptyPath()});
  if (wall > 0) st.counters["wall_ms"] = wall * 1e3;
}
BENCHMARK(BM_GameRoadFloorEngine)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
