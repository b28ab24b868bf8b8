// A whole game as a headless `bride run` plays it (tests/scripts/game_road.bride,
// seeded): how many times faster than real time it runs, wall time from spawn
// to exit against the game time it plays, and its peak resident memory. Two
// floors beside it split the wall time: starting the program (`bride --help`)
// and starting the engine on an empty script.
#include <benchmark/benchmark.h>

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
    std::ifstream in(kRoadScript);
    if (!in) throw std::runtime_error("cannot read " + kRoadScript.string());
    std::ostringstream text;
    text << in.rdbuf() << "\nprint time\n";
    std::ofstream(path()) << text.str();
    std::ofstream(emptyPath()) << "";
  }
  std::string path() const { return (dir_ / "road.bride").string(); }
  std::string emptyPath() const { return (dir_ / "empty.bride").string(); }

 private:
  TempDir dir_{"bride-game-bench"};
};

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
