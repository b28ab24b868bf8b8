// What 10,000 controller routines cost per 60 fps frame while each loops on a
// wait of its own length, against a plain min-heap of self-rescheduling
// callbacks with the same wake times; the engine cases report their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/engine.h"

namespace {

using namespace bride::bench;

constexpr int kRoutines = 10'000;
constexpr double kDt = 1 / 60.0;
constexpr double kEpsilon = 1e-6;  // the scheduler's own tolerance on due times

// Drawn once from a fixed seed so both sides wait the same lengths.
const std::vector<double>& waits() {
  static const std::vector<double> w = [] {
    std::mt19937_64 gen(42);
    std::uniform_real_distribution<double> d(0.1, 2.0);
    std::vector<double> out(kRoutines);
    for (double& x : out) x = d(gen);
    return out;
  }();
  return w;
}

void report(benchmark::State& st, double mean, std::uint64_t wakes) {
  st.counters["wakes_per_frame"] =
      static_cast<double>(wakes) / static_cast<double>(st.iterations());
  st.counters["ns_per_routine"] = mean * 1e9 / kRoutines;
}

struct Entry {
  double at;
  std::uint64_t seq;
  std::function<void()> fn;
};
struct Later {
  bool operator()(const Entry& a, const Entry& b) const {
    return a.at > b.at || (a.at == b.at && a.seq > b.seq);
  }
};

struct Heap {
  std::priority_queue<Entry, std::vector<Entry>, Later> q;
  double now = 0;
  std::uint64_t seq = 0;
  std::uint64_t wakes = 0;
};

// Kept to 16 bytes so std::function stores it in place, as a small lambda would be.
struct Tick {
  Heap* heap;
  float wait;
  std::uint32_t id;
  void operator()() const {
    ++heap->wakes;
    heap->q.push(Entry{heap->now + wait, heap->seq++, *this});
  }
};

void BM_RoutineHeapAnchor(benchmark::State& st) {
  Heap h;
  for (int i = 0; i < kRoutines; ++i) {
    float w = static_cast<float>(waits()[i]);
    h.q.push(Entry{w, h.seq++, Tick{&h, w, static_cast<std::uint32_t>(i)}});
  }
  double total = 0;
  for (auto _ : st) {
    timed(st, total, [&] {
      h.now += kDt;
      const double due = h.now + kEpsilon;
      while (!h.q.empty() && h.q.top().at <= due) {
        Entry e = std::move(const_cast<Entry&>(h.q.top()));
        h.q.pop();
        e.fn();
      }
    });
  }
  double mean = total / static_cast<double>(st.iterations());
  anchors()["heap"] = mean;
  report(st, mean, h.wakes);
}
BENCHMARK(BM_RoutineHeapAnchor)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One shared count, as the anchor's callbacks keep, so neither side touches
// per-routine state beyond what its scheduling needs.
std::uint64_t gWakes = 0;

class BenchLooper : public bride::Controller {
 public:
  void start() override { startRoutine("Loop", Loop(every)); }
  double every = 1;

 private:
  static bride::Routine Loop(double d) {
    for (;;) {
      co_await bride::wait(d);
      ++gWakes;
    }
  }
};

struct World {
  std::unique_ptr<bride::Engine> engine;
  std::uint64_t wakes() const { return gWakes; }
};

World makeWorld() {
  World w;
  bride::EngineConfig cfg;
  cfg.contentDir = BRIDE_CONTENT_DIR;
  cfg.seed = 7;
  cfg.screenWidth = 1080;
  cfg.screenHeight = 1920;
  w.engine = std::make_unique<bride::Engine>(cfg, nullptr);
  w.engine->controllers().add<BenchLooper>("BenchLooper");
  const bride::ControllerType* type = w.engine->controllers().find("BenchLooper");
  for (int i = 0; i < kRoutines; ++i) {
    bride::GameObject& obj = w.engine->create("r");
    auto& ctl = static_cast<BenchLooper&>(obj.attach(type->make()));
    ctl.every = waits()[i];
  }
  // Runs every start, which begins each routine's first wait.
  w.engine->frame(0);
  return w;
}

void BM_RoutineScheduler(benchmark::State& st) {
  World w = makeWorld();
  bride::RoutineScheduler& r = w.engine->routines();
  if (r.liveCount() != kRoutines) st.SkipWithError("routines did not all start");
  std::uint64_t before = w.wakes();
  double total = 0;
  for (auto _ : st) {
    timed(st, total, [&] {
      r.beginFrame();
      r.advance(kDt);
      r.step();
    });
  }
  double mean = total / static_cast<double>(st.iterations());
  report(st, mean, w.wakes() - before);
  ratioTo(st, "x_heap", "heap", mean);
}
BENCHMARK(BM_RoutineScheduler)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RoutineEngineFrame(benchmark::State& st) {
  World w = makeWorld();
  std::uint64_t before = w.wakes();
  double total = 0;
  for (auto _ : st) timed(st, total, [&] { w.engine->frame(kDt); });
  double mean = total / static_cast<double>(st.iterations());
  report(st, mean, w.wakes() - before);
  ratioTo(st, "x_heap", "heap", mean);
}
BENCHMARK(BM_RoutineEngineFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
