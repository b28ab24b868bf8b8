// What the windowed game costs while the player looks at a screen and does
// nothing: `bride play` under a virtual X display (xvfb-run), opened on one
// scene, its processor share over 20 s once the scene has settled, its
// resident memory at the end, and the 95th-percentile frame time while the
// main menu animates. Each case is one whole-process run; without xvfb-run
// the cases say so and measure nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_util.h"

namespace {

using namespace bride::bench;
using Clock = std::chrono::steady_clock;

constexpr double kSettleSeconds = 6;  // the scene opens and paints its art
// Then the player does nothing for 20 s; BRIDE_BENCH_IDLE_SECONDS shortens it
// (for the test that only checks that every benchmark runs).
double idleSeconds() {
  const char* s = std::getenv("BRIDE_BENCH_IDLE_SECONDS");
  return s && std::atof(s) > 0 ? std::atof(s) : 20;
}
constexpr double kIdleTargetPct = 5;  // of one core
constexpr double kStudioTargetMb = 150;

bool haveXvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The bride process xvfb-run started for this run: the one whose command line
// names this run's data folder.
pid_t findBride(const std::string& dataDir) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string c;
    if (!std::getline(comm, c) || c != "bride") continue;
    std::ifstream cmd(entry.path() / "cmdline");
    std::string line((std::istreambuf_iterator<char>(cmd)), std::istreambuf_iterator<char>());
    if (line.find(dataDir) != std::string::npos) return static_cast<pid_t>(std::stol(name));
  }
  return -1;
}

// User and system seconds the process has run, all its threads together.
double cpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::stoll(f);
    if (i == 15) {
      stime = std::stoll(f);
      break;
    }
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long rssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct WindowRun {
  double cpuPct = -1;  // of one core, over the idle span
  double rssMb = -1;   // at the end of it
  std::string output;  // what the game printed
  int status = -1;
};

// Plays `scene` in a 1080x1920 window for the settle and idle spans.
WindowRun playWindow(const std::string& scene, bool stats) {
  WindowRun run;
  TempDir dir("bride-window-bench");
  const std::string data = (dir / "data").string();
  const std::string log = (dir / "out.txt").string();
  const double seconds = kSettleSeconds + idleSeconds() + 2;
  std::vector<std::string> argv = {"/usr/bin/env",
                                   "xvfb-run",
                                   "-a",
                                   "-s",
                                   "-screen 0 1080x1920x24",
                                   "env",
                                   "SDL_AUDIODRIVER=dummy",
                                   BRIDE_EXE,
                                   "play",
                                   "--open",
                                   scene,
                                   "--data",
                                   data,
                                   "--seconds",
                                   std::to_string(seconds)};
  if (stats) argv.push_back("--stats");
  std::vector<char*> args = cArgs(argv);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t xvfb = -1;
  const int err = posix_spawn(&xvfb, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) return run;
  const auto start = Clock::now();
  pid_t bride = -1;
  while (bride < 0 && Clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bride = findBride(data);
  }
  if (bride > 0) {
    std::this_thread::sleep_until(start + std::chrono::duration<double>(kSettleSeconds));
    const double cpu0 = cpuSeconds(bride);
    const auto t0 = Clock::now();
    std::this_thread::sleep_until(t0 + std::chrono::duration<double>(idleSeconds()));
    const double cpu1 = cpuSeconds(bride);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const long kb = rssKb(bride);
    if (cpu0 >= 0 && cpu1 >= 0) run.cpuPct = (cpu1 - cpu0) / wall * 100;
    if (kb > 0) run.rssMb = static_cast<double>(kb) / 1024;
  }
  int ws = 0;
  if (::waitpid(xvfb, &ws, 0) == xvfb) run.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
  std::ifstream in(log);
  run.output.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return run;
}

void idle(benchmark::State& st, const char* scene, bool memoryTarget) {
  if (!haveXvfb()) {
    for (auto _ : st) st.SetIterationTime(0);
    st.SetLabel("not measured: xvfb-run is not installed (Debian package xvfb)");
    return;
  }
  WindowRun run;
  for (auto _ : st) {
    run = playWindow(scene, false);
    st.SetIterationTime(idleSeconds());
  }
  if (run.status != 0 || run.cpuPct < 0) {
    st.SkipWithError(("the window did not play: " + run.output).c_str());
    return;
  }
  st.counters["cpu_pct"] = run.cpuPct;
  st.counters["x_cpu_target"] = run.cpuPct / kIdleTargetPct;
  st.counters["rss_MB"] = run.rssMb;
  if (memoryTarget) st.counters["x_rss_target"] = run.rssMb / kStudioTargetMb;
}

void BM_WindowIdleMainMenu(benchmark::State& st) {
  idle(st, "MainMenu", false);
}
BENCHMARK(BM_WindowIdleMainMenu)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowIdleThemeBoard(benchmark::State& st) {
  idle(st, "Selection", false);
}
BENCHMARK(BM_WindowIdleThemeBoard)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

void BM_WindowIdleStudio(benchmark::State& st) {
  idle(st, "IndianWedding", true);
}
BENCHMARK(BM_WindowIdleStudio)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

// The frame time is the window's own: the work of each displayed frame after
// the first second, as `--stats` reports it when the game quits.
void BM_WindowMenuFrameP95(benchmark::State& st) {
  if (!haveXvfb()) {
    for (auto _ : st) st.SetIterationTime(0);
    st.SetLabel("not measured: xvfb-run is not installed (Debian package xvfb)");
    return;
  }
  WindowRun run;
  for (auto _ : st) {
    run = playWindow("MainMenu", true);
    st.SetIterationTime(idleSeconds());
  }
  const std::string key = "95th percentile after the first second ";
  const std::size_t at = run.output.find(key);
  if (run.status != 0 || at == std::string::npos) {
    st.SkipWithError(("no frame times: " + run.output).c_str());
    return;
  }
  st.counters["p95_frame_ms"] = std::stod(run.output.substr(at + key.size()));
  st.counters["cpu_pct"] = run.cpuPct;
}
BENCHMARK(BM_WindowMenuFrameP95)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
