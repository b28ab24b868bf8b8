// Helpers shared by the benchmarks: manual timing of one step, and the
// anchors each engine figure is divided by (measured earlier in the same run).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

namespace bride::bench {

using Clock = std::chrono::steady_clock;

// Mean seconds of each anchor case, by name, filled as the anchors run.
inline std::map<std::string, double>& anchors() {
  static std::map<std::string, double> m;
  return m;
}

// Sets counter to mean / the anchor's mean, when the anchor has run.
inline void ratioTo(benchmark::State& st, const char* counter, const char* anchor, double mean) {
  auto it = anchors().find(anchor);
  if (it != anchors().end() && it->second > 0) st.counters[counter] = mean / it->second;
}

// Times f() as this iteration's manual time and adds it to total.
template <class F>
void timed(benchmark::State& st, double& total, F&& f) {
  auto t0 = Clock::now();
  f();
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  st.SetIterationTime(s);
  total += s;
}

}  // namespace bride::bench
