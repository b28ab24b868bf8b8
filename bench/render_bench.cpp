// What drawing a busy screen costs on the CPU (there is no GPU here): a window
// frame (the frame drawer's bands, the upload of its rows to a texture as the
// window does and the copy onto a software renderer's 1080x1920 target
// texture), and a headless screenshot
// with its PNG, against SDL's own blended fill of the same rectangles, the
// least that drawing them through SDL's blitter could cost.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "art/fonts.h"
#include "bench/bench_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/media/frame_drawer.h"
#include "platform/media/renderer.h"
#include "shell/pref_keys.h"
#include "tests/temp_dir.h"

namespace {

using namespace bride::bench;

constexpr int kW = 1080, kH = 1920;
constexpr int kSprites = 320, kLabels = 120;

void report(benchmark::State& st, double total, double targetMs) {
  double mean = total / static_cast<double>(st.iterations());
  st.counters["ms"] = mean * 1e3;
  st.counters["target_ms"] = targetMs;
  if (double a = anchors()["fill"]; a > 0) st.counters["x_fill"] = mean / a;
}

std::string fixtureContent() {
  return (std::filesystem::path(BRIDE_CONTENT_DIR).parent_path() / "tests/fixtures/render")
      .string();
}

// A busy screen: a backdrop, a few hundred icons, stars, cards and buttons at
// the sizes their descriptors give (some tinted, some see-through, a few
// pulsed larger or turned) and labels over them.
struct Busy {
  std::unique_ptr<bride::Engine> engine;
  std::vector<SDL_FRect> rects;  // every drawn item's screen rectangle, in drawing order
  std::vector<SDL_Color> colors;

  Busy() {
    bride::EngineConfig cfg{fixtureContent(), 3, kW, kH};
    engine = std::make_unique<bride::Engine>(cfg, nullptr);
    const bride::Camera& cam = engine->camera();
    const float ppu = cam.pixelsPerUnit;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto add = [&](bride::Vec3 at, float w, float h, SDL_Color c) {
      bride::Vec3 p = cam.worldToScreen(at);
      rects.push_back({p.x - w * ppu / 2, p.y - h * ppu / 2, w * ppu, h * ppu});
      colors.push_back(c);
    };
    bride::GameObject& back = engine->create("Backdrop");
    back.add<bride::SpriteRenderer>().sprite = "Bench/Backdrop";
    add({0, 0, 0}, 6, 10, {253, 226, 236, 255});
    struct Kind {
      const char* sprite;
      float w, h, share;
    };
    const Kind kinds[] = {{"Bench/Icon", 0.7f, 0.7f, 0.6f},
                          {"Bench/Star", 0.8f, 0.8f, 0.2f},
                          {"Bench/Card", 1.2f, 1.6f, 0.15f},
                          {"Bench/Button", 2, 0.6f, 0.05f}};
    for (int i = 0; i < kSprites; ++i) {
      float pick = next();
      const Kind* k = &kinds[0];
      for (const Kind& kind : kinds) {
        k = &kind;
        if ((pick -= kind.share) < 0) break;
      }
      bride::GameObject& o = engine->create("Sprite");
      auto& s = o.add<bride::SpriteRenderer>();
      s.sprite = k->sprite;
      s.order = 1 + i % 7;
      if (i % 4 == 1) s.color = {0.8f, 0.9f, 1, 1};
      if (i % 3 == 2) s.color.a = 0.8f;
      float scale = i % 10 == 3 ? 1.1f : 1;
      if (i % 20 == 7) o.localRotation.z = 15;
      o.localScale = {scale, scale, 1};
      o.localPosition = {(next() - 0.5f) * 5, (next() - 0.5f) * 9, 0};
      add(o.localPosition, k->w * scale, k->h * scale, {200, 80, 120, 204});
    }
    TTF_Init();
    std::string fontError;
    TTF_Font* font =
        TTF_OpenFont(bride::art::fontFile(bride::art::Face::Regular, fontError).c_str(),
                     static_cast<int>(0.3f * ppu));
    for (int i = 0; i < kLabels; ++i) {
      bride::GameObject& o = engine->create("Label");
      auto& t = o.add<bride::Text>();
      t.text = "Item " + std::to_string(i);
      t.size = 0.3f;
      t.order = 8;
      o.localPosition = {(next() - 0.5f) * 4.5f, (next() - 0.5f) * 9, 0};
      int w = 0, h = 0;
      if (font) TTF_SizeUTF8(font, t.text.c_str(), &w, &h);
      add(o.localPosition, w / ppu, h / ppu, {40, 30, 40, 255});
    }
    if (font) TTF_CloseFont(font);
    TTF_Quit();
  }
};

struct SoftwareTarget {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{
      SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface};
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
  SDL_Texture* target =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
  // The window's own texture, which gets the frame's changed rows.
  SDL_Texture* frame =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
  SoftwareTarget() {
    SDL_SetRenderTarget(renderer, target);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
  }
  ~SoftwareTarget() {
    SDL_DestroyTexture(frame);
    SDL_DestroyTexture(target);
    SDL_DestroyRenderer(renderer);
  }
  // A frame as the window shows it: drawn, its changed rows copied to the
  // texture as they are drawn, the texture copied to the target.
  void draw(bride::FrameDrawer& drawer, bride::Engine& engine) {
    bool locked = false;
    drawer.setRowSink([&](int, int, int y0, int y1) {
      const SDL_Rect rows{0, y0, kW, y1 - y0};
      bride::FrameDrawer::RowTarget to;
      locked = SDL_LockTexture(frame, &rows, &to.pixels, &to.pitch) == 0;
      return locked ? to : bride::FrameDrawer::RowTarget{};
    });
    drawer.update(engine, kW, kH);
    if (locked) SDL_UnlockTexture(frame);
    SDL_RenderCopy(renderer, frame, nullptr, nullptr);
    SDL_RenderFlush(renderer);
  }
};

// The window's steady state: the first frames paint the sprites and labels.
void settle(bride::FrameDrawer& drawer, bride::Engine& engine, SoftwareTarget& t) {
  for (int i = 0; i < 60; ++i) t.draw(drawer, engine);
}

void BM_RenderFillAnchor(benchmark::State& st) {
  Busy busy;
  SoftwareTarget t;
  double total = 0;
  for (auto _ : st) {
    timed(st, total, [&] {
      for (std::size_t i = 0; i < busy.rects.size(); ++i) {
        const SDL_Color c = busy.colors[i];
        SDL_SetRenderDrawBlendMode(t.renderer,
                                   c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(t.renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(t.renderer, &busy.rects[i]);
      }
      SDL_RenderFlush(t.renderer);
    });
  }
  anchors()["fill"] = total / static_cast<double>(st.iterations());
  st.counters["rects"] = static_cast<double>(busy.rects.size());
}
BENCHMARK(BM_RenderFillAnchor)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderWindowFrame(benchmark::State& st) {
  Busy busy;
  SoftwareTarget t;
  bride::FrameDrawer scene;
  settle(scene, *busy.engine, t);
  double total = 0;
  for (auto _ : st) {
    timed(st, total, [&] {
      scene.invalidate();  // every pixel drawn again, as when a scene opens
      t.draw(scene, *busy.engine);
    });
  }
  st.counters["drawn"] = scene.stats().objectsDrawn;
  report(st, total, 8);
}
BENCHMARK(BM_RenderWindowFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// A frame on which nothing changed: the scene is walked and nothing drawn.
void BM_RenderUnchangedFrame(benchmark::State& st) {
  Busy busy;
  SoftwareTarget t;
  bride::FrameDrawer scene;
  settle(scene, *busy.engine, t);
  double total = 0;
  for (auto _ : st) timed(st, total, [&] { scene.update(*busy.engine, kW, kH); });
  st.counters["composited"] = scene.stats().composited ? 1 : 0;
  report(st, total, 0.5);
}
BENCHMARK(BM_RenderUnchangedFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// The main menu at rest, as the player sees it after its opening: the bride
// breathing, the title pulsing and glinting, drawn on every frame. Its cost in
// processor time, every drawing thread counted, is what the idle menu costs.
// Argument 0: a first visit, the how-to-play popup over all that; 1: a
// returning player, who sees it.
void BM_RenderMenuFrame(benchmark::State& st) {
  bride::Engine engine(bride::EngineConfig{BRIDE_CONTENT_DIR, 0, kW, kH}, nullptr);
  bride::registerGameControllers(engine.controllers());
  if (st.range(0) == 1) engine.prefs().setInt(bride::keys::HowToPlaySeen, 1);
  if (!engine.openFirst("MainMenu")) {
    st.SkipWithError("no MainMenu");
    return;
  }
  bride::FrameDrawer drawer;
  for (int i = 0; i < 6 * 60; ++i) {  // its opening, and its art painted
    engine.frame(1.0 / 60);
    drawer.update(engine, kW, kH);
  }
  double total = 0;
  std::clock_t cpu = 0;
  long rows = 0;
  for (auto _ : st) {
    engine.frame(1.0 / 60);
    const std::clock_t c0 = std::clock();
    timed(st, total, [&] { drawer.update(engine, kW, kH); });
    cpu += std::clock() - c0;
    rows += drawer.changedRows().second - drawer.changedRows().first;
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["cpu_ms"] = 1e3 * static_cast<double>(cpu) / CLOCKS_PER_SEC / n;
  st.counters["rows"] = static_cast<double>(rows) / n;
  st.counters["painted"] = drawer.stats().spritesPainted;
  report(st, total, 1);
}
BENCHMARK(BM_RenderMenuFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderScreenshot(benchmark::State& st) {
  Busy busy;
  bride::TempDir dir("bride-render-bench");
  std::string path = (dir / "shot.png").string();
  std::string error;
  for (int i = 0; i < 3; ++i)
    if (!bride::writeScreenshot(*busy.engine, path, error)) {
      st.SkipWithError(error.c_str());
      return;
    }
  double total = 0;
  for (auto _ : st) timed(st, total, [&] { bride::writeScreenshot(*busy.engine, path, error); });
  st.counters["png_kb"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
  report(st, total, 50);
}
BENCHMARK(BM_RenderScreenshot)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
