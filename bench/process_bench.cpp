// What a whole `bride run` of a one-line script costs the player's device:
// wall time from spawn to exit and the child's peak resident memory, with the
// bare cost of spawning a process that does nothing shown beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

struct Run {
  double seconds;
  long maxRssKb;
  int status;
};

// posix_spawn rather than fork, so the bench process's own size does not add
// page-table copying to the child's start.
Run spawnAndWait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = Clock::now();
  pid_t pid;
  int err = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (err != 0) return {0, 0, -1};
  int status = 0;
  struct rusage ru {};
  if (::wait4(pid, &status, 0, &ru) != pid) return {0, 0, -1};
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  return {s, ru.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

void measure(benchmark::State& st, const std::vector<std::string>& argv, bool withTargets) {
  double total = 0;
  long peakKb = 0;
  for (auto _ : st) {
    Run r = spawnAndWait(argv);
    if (r.status != 0) {
      st.SkipWithError(("exit status " + std::to_string(r.status)).c_str());
      break;
    }
    st.SetIterationTime(r.seconds);
    total += r.seconds;
    peakKb = std::max(peakKb, r.maxRssKb);
  }
  if (st.iterations() == 0) return;
  double wallMs = total * 1e3 / static_cast<double>(st.iterations());
  double peakMb = static_cast<double>(peakKb) / 1024.0;
  st.counters["wall_ms"] = wallMs;
  st.counters["peak_rss_MB"] = peakMb;
  if (withTargets) {
    st.counters["x_wall_target"] = wallMs / kWallTargetMs;
    st.counters["x_rss_target"] = peakMb / kRssTargetMb;
  }
}

void BM_ProcessSpawnFloor(benchmark::State& st) { measure(st, {"/bin/true"}, false); }
BENCHMARK(BM_ProcessSpawnFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProcessRunOpenSplash(benchmark::State& st) {
  ScriptFile script("open Splash\n");
  measure(st, {BRIDE_EXE, "run", script.path()}, true);
}
BENCHMARK(BM_ProcessRunOpenSplash)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
