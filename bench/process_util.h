// Whole-process measurements shared by the benchmarks that run `bride`: wall
// time from spawn to reaped exit, the child's own peak resident memory, and
// what a run prints.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/temp_dir.h"

extern char** environ;

namespace bride::bench {

inline std::vector<char*> cArgs(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Wall seconds from spawn to reaped exit, and the exit status. posix_spawn
// rather than fork, so the bench process's own size does not add page-table
// copying to the child's start.
inline double spawnAndWait(const std::vector<std::string>& argv, int& status) {
  std::vector<char*> args = cArgs(argv);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  int err = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  status = -1;
  if (err != 0) return 0;
  int ws = 0;
  if (::waitpid(pid, &ws, 0) != pid) return 0;
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
  return s;
}

inline long vmHwmKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The child's own peak resident size, read while it is held at its exit.
// wait4's ru_maxrss cannot serve: exec folds the peak of the address space it
// replaces into it, and a spawned child's is (or copies) this bench process.
inline long peakRssKb(const std::vector<std::string>& argv) {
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

// What a shell command prints on standard output; empty if it cannot run.
inline std::string outputOf(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
  ::pclose(p);
  return out;
}

// Mean wall seconds of one run over the benchmark's iterations, each spawned
// and reaped; a negative number after a run that failed (the benchmark is then
// marked with its exit status).
inline double timeRuns(benchmark::State& st, const std::vector<std::string>& argv) {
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
  return st.iterations() == 0 ? -1 : total / static_cast<double>(st.iterations());
}

using bride::TempDir;

}  // namespace bride::bench
