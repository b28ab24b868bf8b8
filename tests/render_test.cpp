// Frames drawn headless from the small scenes in tests/fixtures/render, read
// back pixel by pixel: where sprites land, what covers what, blending, mirror,
// fill, labels, sparkles and the ad placeholders, and the PNG written from them.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "art/sprite_art.h"
#include "engine_test_util.h"
#include "platform/components.h"
#include "platform/media/renderer.h"
#include "temp_dir.h"

namespace bride {
namespace {

// A 200x400 screen and a frame of its shape: 40 pixels to the world unit, the
// origin at pixel (100, 200).
constexpr int kW = 200, kH = 400;
constexpr float kFrameW = 5, kFrameH = 10;

struct Frame {
  SurfacePtr surface;
  RenderStats stats;

  SDL_Color at(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
    SDL_Color c;
    SDL_GetRGBA(px, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  // Pixels in [x0, x1) x [y0, y1) that pass `test`.
  template <class F>
  int count(int x0, int y0, int x1, int y1, F test) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }
};

bool near(SDL_Color a, SDL_Color b, int tol = 4) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::string str(SDL_Color c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}
bool isBackground(SDL_Color c) {
  return near(c, kSceneBackground, 2);
}
bool isDark(SDL_Color c) {
  return c.r + c.g + c.b < 300;
}

constexpr SDL_Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};
constexpr SDL_Color kBack = kSceneBackground;

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : engine(EngineConfig{fixturePath("render"), 1, kW, kH, kFrameW, kFrameH}, nullptr) {
    target.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    renderer = SDL_CreateSoftwareRenderer(target.get());
    scene = std::make_unique<SceneRenderer>(renderer);
  }
  ~RenderTest() override {
    scene.reset();
    SDL_DestroyRenderer(renderer);
  }

  void open(const char* scene) {
    ASSERT_TRUE(engine.openFirst(scene)) << scene;
    engine.frame(1.0 / 60);
  }
  // A frame drawn by the same renderer as the frames before it, as in the window.
  Frame draw() {
    scene->draw(engine);
    SDL_RenderPresent(renderer);
    Frame f;
    f.surface.reset(SDL_ConvertSurfaceFormat(target.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    f.stats = scene->stats();
    return f;
  }

  Engine engine;
  SurfacePtr target;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneRenderer> scene;
};

struct Probe {
  const char* scene;
  const char* what;
  int x, y;
  SDL_Color want;
};
void PrintTo(const Probe& p, std::ostream* os) {
  *os << p.scene << ": " << p.what;
}
// A case's name from its scene and words: "Shapes", "and not left" make
// Shapes_AndNotLeft.
std::string caseName(const Probe& p) {
  std::string name = std::string(p.scene) + "_";
  bool wordStart = true;
  for (const char* c = p.what; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      wordStart = false;
    } else if (*c != '\'') {
      wordStart = true;
    }
  }
  return name;
}

class Pixels : public RenderTest, public ::testing::WithParamInterface<Probe> {};

TEST_P(Pixels, ShowWhatTheSceneHasThere) {
  const Probe& p = GetParam();
  open(p.scene);
  // The first frame draws the whole scene; later ones only what changed.
  for (int frame = 1; frame <= 3; ++frame) {
    SDL_Color got = draw().at(p.x, p.y);
    EXPECT_TRUE(near(got, p.want)) << p.what << ", frame " << frame << ": at " << p.x << "," << p.y
                                   << " got " << str(got) << ", expected " << str(p.want);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Render, Pixels,
    ::testing::Values(
        Probe{"Placement", "a sprite covers its size at its position", 40, 120, kRed},
        Probe{"Placement", "nothing beside it", 40, 60, kBack},
        Probe{"Placement", "a turned sprite's centre", 160, 120, kBlue},
        Probe{"Placement", "a turned square reaches past its upright edge", 160, 68, kBlue},
        Probe{"Placement", "and leaves its upright corner empty", 196, 84, kBack},
        Probe{"Placement", "a child inside a half-size parent", 40, 280, kRed},
        Probe{"Placement", "is half as big", 70, 280, kBack},
        Probe{"Placement", "under an inactive parent nothing shows", 160, 280, kBack},
        Probe{"Placement", "a disabled renderer draws nothing", 160, 360, kBack},
        Probe{"Clipped", "inside a scroll view's viewport its content shows", 100, 120, kRed},
        Probe{"Clipped", "left of the viewport it is cut off", 50, 120, kBack},
        Probe{"Clipped", "and right of it", 150, 120, kBack},
        Probe{"Clipped", "a nested viewport shows what lies inside both", 120, 120, kBlue},
        Probe{"Clipped", "and cuts off its own content outside it", 95, 120, kRed},
        Probe{"Clipped", "the outer viewport cuts the nested one's content too", 145, 120, kBack},
        Probe{"Clipped", "what is drawn after them is not cut", 180, 280, kBlue},
        Probe{"Layers", "the higher order is on top, though earlier in the tree", 40, 120, kBlue},
        Probe{"Layers", "on an equal order the later object is on top", 160, 120, kRed},
        Probe{"Layers", "half-transparent blue over white blends", 40, 280, {127, 127, 255, 255}},
        Probe{"Layers", "the colour multiplies the sprite", 160, 280, kGreen},
        Probe{"Shapes", "a sprite pivoted at its left edge reaches right", 140, 80, kGreen},
        Probe{"Shapes", "and not left", 60, 80, kBack},
        Probe{"Shapes", "mirrored, it reaches left", 60, 140, kGreen},
        Probe{"Shapes", "and not right", 140, 140, kBack},
        Probe{"Shapes", "a half-filled bar is drawn on its left half", 60, 200, kRed},
        Probe{"Shapes", "and not on its right half", 140, 200, kBack},
        Probe{"Shapes", "turned over, its filled half is on the right", 140, 300, kRed},
        Probe{"Shapes", "and its empty half on the left", 60, 300, kBack}),
    [](const auto& info) { return caseName(info.param); });

TEST_F(RenderTest, LaterFramesDrawTheSameFrameAsTheFirst) {
  // The first frame draws every sprite and label whole; the later ones draw
  // only what changed, which here is nothing.
  for (const char* name : {"Placement", "Shapes", "Layers", "Label"}) {
    open(name);
    Frame first = draw();
    draw();
    Frame third = draw();
    int differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) differ += near(first.at(x, y), third.at(x, y), 0) ? 0 : 1;
    EXPECT_EQ(differ, 0) << name;
  }
}

// The same scene drawn whole by a renderer of its own, for comparison.
Frame drawnAfresh(Engine& engine) {
  Frame f;
  SurfacePtr target(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
  std::string error;
  EXPECT_TRUE(renderToSurface(engine, target.get(), error, &f.stats)) << error;
  f.surface.reset(SDL_ConvertSurfaceFormat(target.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  return f;
}

int differing(const Frame& a, const Frame& b) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) n += near(a.at(x, y), b.at(x, y), 0) ? 0 : 1;
  return n;
}

TEST_F(RenderTest, AWholeRedrawAtRestBlendsReadyCopiesThatMatchTheFilteredDrawing) {
  // Turned, tinted, mirrored and half-filled sprites are filtered as they are
  // drawn until they have stood still for a frame; then a copy at the size
  // shown is made once, and a whole redraw only blends it.
  for (const char* name : {"Placement", "Shapes", "Layers"}) {
    open(name);
    Frame first = draw();
    EXPECT_EQ(first.stats.copiesMade, 0) << name << ": nothing has stood still yet";
    EXPECT_GT(draw().stats.copiesMade, 0) << name;
    scene->invalidate();
    Frame whole = draw();
    EXPECT_TRUE(whole.stats.composited) << name;
    EXPECT_EQ(whole.stats.copiesMade, 0) << name << ": the copies are kept";
    EXPECT_EQ(differing(first, whole), 0) << name;
  }
  // Shrunk below its painting, a sprite is drawn from a halved level; its
  // copy at rest looks the same.
  open("Placement");
  GameObject& plain = *engine.findActive("Plain");
  plain.localScale = {2.4f, 2.4f, 1};
  draw();
  draw();
  plain.localScale = {0.7f, 0.7f, 1};
  Frame filtered = draw();
  draw();
  scene->invalidate();
  EXPECT_EQ(differing(filtered, draw()), 0);
}

TEST_F(RenderTest, AFrameIsDrawnAgainOnlyWhereSomethingChangedAndLooksAsIfDrawnWhole) {
  struct Change {
    const char* what;
    std::function<void(GameObject&)> apply;
  };
  const Change changes[] = {
      {"moved", [](GameObject& o) { o.localPosition.x += 0.6f; }},
      {"turned", [](GameObject& o) { o.localRotation.z += 20; }},
      {"faded", [](GameObject& o) { o.get<SpriteRenderer>()->color.a = 0.4f; }},
      {"recoloured",
       [](GameObject& o) {
         o.get<SpriteRenderer>()->color = {0, 1, 0, 1};
       }},
      {"hidden", [](GameObject& o) { o.setActive(false); }},
  };
  for (const Change& c : changes) {
    open("Placement");
    draw();
    scene->update(engine);
    EXPECT_FALSE(scene->stats().composited) << c.what << ": nothing changed yet";
    c.apply(*engine.findActive("Plain"));
    Frame after = draw();
    EXPECT_TRUE(after.stats.composited) << c.what;
    EXPECT_EQ(differing(after, drawnAfresh(engine)), 0) << c.what;
    scene->update(engine);
    EXPECT_FALSE(scene->stats().composited) << c.what << ": and then nothing more";
  }
}

TEST_F(RenderTest, ASpriteGrowingIsPaintedAgainOnlyOnceItComesToRest) {
  open("Placement");
  EXPECT_EQ(draw().stats.spritesPainted, 2);  // red and blue
  GameObject& plain = *engine.findActive("Plain");
  for (int i = 1; i <= 8; ++i) {
    const float k = 1 + 1.4f * static_cast<float>(i) / 8;
    plain.localScale = {k, k, 1};
    EXPECT_EQ(draw().stats.spritesPainted, 0) << "growing, step " << i;
  }
  EXPECT_EQ(draw().stats.spritesPainted, 1) << "at rest at 2.4 times its size";
  Frame rest = draw();
  EXPECT_EQ(rest.stats.spritesPainted, 0);
  EXPECT_EQ(differing(rest, drawnAfresh(engine)), 0)
      << "as sharp as a sprite first shown at that size";
  // Shrunk back, it is drawn from its larger painting without painting again.
  plain.localScale = {1, 1, 1};
  EXPECT_EQ(draw().stats.spritesPainted, 0);
  EXPECT_EQ(draw().stats.spritesPainted, 0);
}

TEST_F(RenderTest, AFadeReachesATintedSpriteOnLaterFrames) {
  open("Layers");
  // Later frames draw only what changes: the fade of the tinted sprite.
  for (int i = 0; i < 3; ++i) draw();
  SpriteRenderer* tinted = engine.findActive("Tinted")->get<SpriteRenderer>();
  for (float a : {0.25f, 0.75f, 1.f}) {
    tinted->color.a = a;
    const auto white = static_cast<Uint8>(std::lround(255 * (1 - a)));
    const SDL_Color got = draw().at(160, 280);
    EXPECT_TRUE(near(got, {white, 255, white, 255})) << "alpha " << a << ": " << str(got);
  }
}

TEST_F(RenderTest, AFrameGoesIntoItsAreaOnlyAndTheOverlayOverIt) {
  open("Placement");
  // The window's letterbox: the 200x400 screen at half size, 20 px in, 30 down.
  const SDL_Rect area{20, 30, 100, 200};
  auto frame = [&] {
    SDL_RenderPresent(renderer);
    Frame f;
    f.surface.reset(SDL_ConvertSurfaceFormat(target.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    return f;
  };
  const SDL_Color black{0, 0, 0, 255};
  for (int i = 0; i < 3; ++i) {
    SDL_FillRect(target.get(), nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    scene->draw(engine, &area);
    Frame f = frame();
    EXPECT_TRUE(near(f.at(40, 90), kRed)) << "the plain sprite, frame " << i;
    EXPECT_TRUE(near(f.at(21, 31), kBack)) << "the area's top left";
    EXPECT_TRUE(near(f.at(119, 229), kBack)) << "its bottom right";
    for (auto [x, y] : {std::pair{19, 90}, {120, 90}, {60, 29}, {60, 230}, {150, 300}})
      EXPECT_TRUE(near(f.at(x, y), black, 0)) << "outside the area at " << x << "," << y;
  }
  Frame before = frame();
  scene->drawOverlay("frame 1.0 ms\nobjects drawn 3");
  Frame after = frame();
  EXPECT_TRUE(isDark(after.at(29, 39)))
      << "the box at the area's top left: " << str(after.at(29, 39));
  EXPECT_FALSE(isDark(before.at(29, 39)));
  for (auto [x, y] : {std::pair{40, 150}, {110, 220}, {10, 10}, {150, 300}})
    EXPECT_TRUE(near(after.at(x, y), before.at(x, y), 0)) << "untouched at " << x << "," << y;
}

TEST_F(RenderTest, CountsWhatItDrewButNotWhatIsHiddenOrOffScreen) {
  open("Placement");
  // Plain, Turned and Small; not Under (inactive), Off (disabled) or FarAway.
  EXPECT_EQ(draw().stats.objectsDrawn, 3);
}

TEST_F(RenderTest, ALabelsGlyphsLieInItsBox) {
  open("Label");
  Frame f = draw();
  // "Hello", 0.8 units (32 px) high, centred on (100, 120).
  EXPECT_GT(f.count(40, 100, 160, 140, isDark), 150);
  EXPECT_EQ(f.count(0, 0, kW, 90, isDark), 0);
  EXPECT_EQ(f.count(0, 150, kW, kH, isDark), 0);
}

TEST_F(RenderTest, SparklesShowWhilePlayingTheSameWayForTheSameTime) {
  open("Label");
  auto sparkled = [](SDL_Color c) { return !isBackground(c); };
  Frame a = draw();
  Frame b = draw();
  // Around (100, 280): the effect's square, with room for drift and glints.
  const int inside = a.count(50, 220, 150, 340, sparkled);
  EXPECT_GT(inside, 20);
  EXPECT_EQ(a.count(0, 340, kW, kH, sparkled), 0);
  for (int y = 220; y < 340; ++y)
    for (int x = 50; x < 150; ++x) ASSERT_TRUE(near(a.at(x, y), b.at(x, y), 0)) << x << "," << y;

  engine.frame(0.5);
  EXPECT_GT(draw().count(50, 220, 150, 340, sparkled), 20);
  engine.findActive("Sparkles")->get<ParticleEffect>()->stop();
  EXPECT_EQ(draw().count(50, 220, 150, 340, sparkled), 0);
}

TEST_F(RenderTest, AdPlaceholdersCoverTheSceneWhereTheServiceShowsThem) {
  open("Layers");
  Frame before = draw();
  EXPECT_TRUE(near(before.at(100, 5), kBack));

  engine.ads().showTopBanner();
  Frame banner = draw();
  AdPlaceholders p = adPlaceholders(engine);
  ASSERT_TRUE(p.banner);
  const int bannerH = static_cast<int>(p.bannerRect.h);
  EXPECT_FALSE(near(banner.at(5, bannerH / 2), kBack));
  EXPECT_GT(banner.count(0, 0, kW, bannerH, isDark), 20) << "its label";
  EXPECT_TRUE(near(banner.at(40, 120), kBlue)) << "the scene below the strip";

  engine.ads().showMrecBottom();
  Frame mrec = draw();
  EXPECT_FALSE(near(mrec.at(100, kH - 20), kBack));
  EXPECT_GT(mrec.count(0, kH / 2, kW, kH, isDark), 20) << "its label";

  engine.ads().showInterstitial();
  Frame full = draw();
  EXPECT_FALSE(near(full.at(40, 120), kBlue)) << "a full-screen card hides the scene";
  EXPECT_FALSE(near(full.at(160, 280), kGreen));
}

TEST_F(RenderTest, AdPlaceholdersTellWhereTapsLandOnThem) {
  open("Layers");
  AdPlaceholders none = adPlaceholders(engine);
  EXPECT_FALSE(none.covers(100, 5));

  engine.ads().showTopBanner();
  engine.ads().showMrecBottom();
  AdPlaceholders p = adPlaceholders(engine);
  EXPECT_TRUE(p.covers(100, 2));
  EXPECT_FALSE(p.covers(100, p.bannerRect.h + 2));
  EXPECT_TRUE(p.covers(100, kH - 20));
  EXPECT_FALSE(p.covers(2, kH / 2.f)) << "the middle of the screen is the game's";
  EXPECT_FALSE(p.onClose(kW - 10, 10)) << "no close control without a full-screen ad";

  engine.ads().showInterstitial();
  p = adPlaceholders(engine);
  EXPECT_TRUE(p.covers(100, kH / 2.f));
  EXPECT_TRUE(p.onClose(p.closeRect.x + p.closeRect.w / 2, p.closeRect.y + p.closeRect.h / 2));
  EXPECT_FALSE(p.onClose(100, kH / 2.f));
}

TEST_F(RenderTest, AScreenshotIsThePngOfTheFrame) {
  open("Layers");
  TempDir dir("bride-render");
  std::string path = (dir / "shot.png").string();
  std::string error;
  ASSERT_TRUE(writeScreenshot(engine, path, error)) << error;

  SurfacePtr loaded(IMG_Load(path.c_str()));
  ASSERT_TRUE(loaded) << IMG_GetError();
  EXPECT_EQ(loaded->w, kW);
  EXPECT_EQ(loaded->h, kH);
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  Frame file{std::move(argb), {}};
  Frame direct;
  direct.surface.reset(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
  ASSERT_TRUE(renderToSurface(engine, direct.surface.get(), error)) << error;
  for (auto [x, y] : {std::pair{40, 120}, {160, 120}, {40, 280}, {160, 280}, {100, 390}})
    EXPECT_TRUE(near(file.at(x, y), direct.at(x, y), 0))
        << x << "," << y << ": file " << str(file.at(x, y)) << ", drawn " << str(direct.at(x, y));

  EXPECT_FALSE(writeScreenshot(engine, (dir / "no" / "such" / "x.png").string(), error));
  EXPECT_NE(error.find("no/such/x.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace bride
