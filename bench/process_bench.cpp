// What a whole `bride run` of a one-line script costs the player's device:
// wall time from spawn to exit and the child's peak resident memory, with the
// bare cost of spawning a process that does nothing shown beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ptrace.h>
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

std::vector<char*> cArgs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Wall time from spawn to reaped exit, and the exit status. posix_spawn rather
// than fork, so the bench process's own size does not add page-table copying
// to the child's start.
double spawnAndWait(const std::vector<std::string>& argv, int& status) {
  std::vector<char*> args = cArgs(argv);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = Clock::now();
  pid_t pid;
  int err = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  status = -1;
  if (err != 0) return 0;
  int ws = 0;
  if (::waitpid(pid, &ws, 0) != pid) return 0;
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  return s;
}

long vmHwmKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The child's own peak resident size, read while it is held at its exit.
// wait4's ru_maxrss cannot serve: exec folds the peak of the address space it
// replaces into it, and a spawned child's is (or copies) this bench process.
long peakRssKb(const std::vector<std::string>& argv) {
  std::vector<char*> args = cArgs(argv);
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int ws = 0;
  if (::waitpid(pid, &ws, 0) != pid || !WIFSTOPPED(ws)) return -1;  // held at its exec
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  ::ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long kb = -1;
  for (;;) {
    if (::waitpid(pid, &ws, 0) != pid) return -1;
    if (WIFEXITED(ws) || WIFSIGNALED(ws)) break;
    long sig = 0;
    if ((ws >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
      kb = vmHwmKb(pid);
    else if (WIFSTOPPED(ws))
      sig = WSTOPSIG(ws);
    ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(sig));
  }
  return kb;
}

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
