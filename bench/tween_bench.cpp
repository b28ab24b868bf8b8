// What a frame of 10,000 live move tweens costs in the engine, against the bare
// easing arithmetic over a flat array and against a general tweening library;
// the engine case reports its ratio to each anchor measured earlier in the run.
#include <benchmark/benchmark.h>
#include <tweeny.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "platform/easing.h"
#include "platform/engine.h"
#include "platform/tweening.h"

namespace {

using namespace bride::bench;

constexpr int kTweens = 10'000;
constexpr float kDt = 1 / 60.f;
// The library's durations are 16-bit milliseconds, so every case uses 60 s and
// rewinds (untimed) before the tweens would end.
constexpr float kDuration = 60.f;
constexpr int kStepsBeforeRewind = 3000;

// Mean seconds per iteration of each anchor's latest run, so later cases in the
// same process can report their ratio.

void perTween(benchmark::State& st, double mean) {
  st.counters["ns_per_tween"] = mean * 1e9 / kTweens;
}

bride::Vec3 startOf(int i) {
  return {static_cast<float>(i % 100), static_cast<float>(i / 100), 0};
}
bride::Vec3 targetOf(int i) {
  return {static_cast<float>(i % 37) - 18, static_cast<float>(i % 53), 0};
}

std::unique_ptr<bride::Engine> makeEngine() {
  bride::EngineConfig cfg;
  cfg.contentDir = BRIDE_CONTENT_DIR;
  cfg.seed = 7;
  cfg.screenWidth = 1080;
  cfg.screenHeight = 1920;
  return std::make_unique<bride::Engine>(cfg, nullptr);
}

std::vector<bride::GameObject*> makeObjects(bride::Engine& e) {
  std::vector<bride::GameObject*> objs;
  objs.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    bride::GameObject& o = e.create("o");
    o.localPosition = startOf(i);
    objs.push_back(&o);
  }
  return objs;
}

struct Plain {
  bride::Vec3 from, to;
  float elapsed, duration;
};

void BM_TweenPlainLoop(benchmark::State& st) {
  std::vector<Plain> items(kTweens);
  for (int i = 0; i < kTweens; ++i) items[i] = {startOf(i), targetOf(i), 0, kDuration};
  std::vector<bride::Vec3> out(kTweens);
  double total = 0;
  int steps = 0;
  for (auto _ : st) {
    if (++steps == kStepsBeforeRewind) {
      steps = 0;
      for (auto& it : items) it.elapsed = 0;
    }
    timed(st, total, [&] {
      for (std::size_t i = 0; i < items.size(); ++i) {
        Plain& it = items[i];
        it.elapsed += kDt;
        out[i] = bride::lerp(it.from, it.to,
                             bride::ease(bride::Ease::OutQuad, it.elapsed / it.duration));
      }
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    });
  }
  double mean = total / static_cast<double>(st.iterations());
  anchors()["plain"] = mean;
  perTween(st, mean);
}
BENCHMARK(BM_TweenPlainLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TweenLibrary(benchmark::State& st) {
  auto engine = makeEngine();
  auto objs = makeObjects(*engine);
  using Tw = tweeny::tween<float, float, float>;
  std::vector<Tw> tw;
  tw.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    bride::Vec3 a = startOf(i), b = targetOf(i);
    bride::GameObject* o = objs[i];
    tw.push_back(tweeny::from(a.x, a.y, a.z)
                     .to(b.x, b.y, b.z)
                     .during(static_cast<std::uint32_t>(kDuration * 1000))
                     .via(tweeny::easing::quadraticOut)
                     .onStep([o](float x, float y, float z) {
                       o->localPosition = {x, y, z};
                       return false;
                     }));
  }
  const float dp = kDt / kDuration;
  double total = 0;
  int steps = 0;
  for (auto _ : st) {
    if (++steps == kStepsBeforeRewind) {
      steps = 0;
      for (auto& t : tw) t.seek(0.f, true);
    }
    timed(st, total, [&] {
      for (auto& t : tw) t.step(dp);
      benchmark::ClobberMemory();
    });
  }
  benchmark::DoNotOptimize(objs.back()->localPosition);
  double mean = total / static_cast<double>(st.iterations());
  anchors()["library"] = mean;
  perTween(st, mean);
}
BENCHMARK(BM_TweenLibrary)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_TweenEngine(benchmark::State& st) {
  auto engine = makeEngine();
  auto objs = makeObjects(*engine);
  bride::TweenSystem& tweens = engine->tweens();
  auto startAll = [&] {
    for (int i = 0; i < kTweens; ++i) {
      bride::TweenOptions opt;
      opt.ease = bride::Ease::OutQuad;
      bride::moveTo(*objs[i], targetOf(i), kDuration, std::move(opt));
    }
    // The first step takes each tween's start value; measure the steady state.
    tweens.step(0);
  };
  startAll();
  if (tweens.liveCount() != kTweens) st.SkipWithError("tweens did not all start");
  double total = 0;
  int steps = 0;
  for (auto _ : st) {
    if (++steps == kStepsBeforeRewind) {
      steps = 0;
      for (int i = 0; i < kTweens; ++i) objs[i]->localPosition = startOf(i);
      startAll();  // each new tween replaces the old one on its object
    }
    timed(st, total, [&] { tweens.step(kDt); });
  }
  benchmark::DoNotOptimize(objs.back()->localPosition);
  double mean = total / static_cast<double>(st.iterations());
  perTween(st, mean);
  ratioTo(st, "x_plain", "plain", mean);
  ratioTo(st, "x_library", "library", mean);
}
BENCHMARK(BM_TweenEngine)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
