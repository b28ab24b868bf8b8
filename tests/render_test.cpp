// Frames drawn headless from the small scenes in tests/fixtures/render, read
// back pixel by pixel: where sprites land, what covers what, blending, mirror,
// fill, labels, sparkles and the ad placeholders, and the PNG written from them;
// the sizes sprites are painted at; and what the game's own screens paint as
// they open.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/media/frame_drawer.h"
#include "platform/media/renderer.h"
#include "runner/script_runner.h"
#include "temp_dir.h"

namespace bride {
namespace {

// A 200x400 screen and a frame of its shape: 40 pixels to the world unit, the
// origin at pixel (100, 200).
constexpr int kW = 200, kH = 400;
constexpr float kFrameW = 5, kFrameH = 10;

// A copy of a drawn frame's pixels.
struct Frame {
  std::vector<std::uint32_t> px;
  RenderStats stats;

  static Frame of(const FrameDrawer& d) {
    Frame f;
    f.px.assign(d.pixels(), d.pixels() + static_cast<std::size_t>(d.width()) * d.height());
    f.stats = d.stats();
    return f;
  }
  Rgba8 at(int x, int y) const {
    const std::uint32_t p = px[static_cast<std::size_t>(y) * kW + x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
            static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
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

bool near(Rgba8 a, Rgba8 b, int tol = 4) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::string str(Rgba8 c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}
bool isBackground(Rgba8 c) {
  return near(c, kSceneBackground, 2);
}
bool isDark(Rgba8 c) {
  return c.r + c.g + c.b < 300;
}

constexpr Rgba8 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};
constexpr Rgba8 kBack = kSceneBackground;

class RenderTest : public ::testing::Test {
 protected:
  RenderTest()
      : engine(EngineConfig{fixturePath("render"), 1, kW, kH, kFrameW, kFrameH}, nullptr) {}

  void open(const char* scene) {
    ASSERT_TRUE(engine.openFirst(scene)) << scene;
    engine.frame(1.0 / 60);
  }
  // A frame drawn by the same drawer as the frames before it, as in the window.
  Frame draw() {
    scene.update(engine, kW, kH);
    return Frame::of(scene);
  }

  Engine engine;
  FrameDrawer scene;
};

struct Probe {
  const char* scene;
  const char* what;
  int x, y;
  Rgba8 want;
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
    Rgba8 got = draw().at(p.x, p.y);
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

// The same scene drawn whole by a drawer of its own, as a screenshot is.
Frame drawnAfresh(Engine& engine) {
  FrameDrawer fresh;
  fresh.setStills(true);
  fresh.update(engine, kW, kH);
  return Frame::of(fresh);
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
    scene.invalidate();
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
  scene.invalidate();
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
    scene.update(engine, kW, kH);
    EXPECT_FALSE(scene.stats().composited) << c.what << ": nothing changed yet";
    c.apply(*engine.findActive("Plain"));
    Frame after = draw();
    EXPECT_TRUE(after.stats.composited) << c.what;
    EXPECT_EQ(differing(after, drawnAfresh(engine)), 0) << c.what;
    scene.update(engine, kW, kH);
    EXPECT_FALSE(scene.stats().composited) << c.what << ": and then nothing more";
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

TEST_F(RenderTest, AnArtLargerThanAnyScreenIsPaintedOnlyWhereItShowsUntilItMoves) {
  // 2400x1800 pixels of art on a 200x400 screen: at rest only the part on
  // the screen (and a margin) is painted, the same pixels as the whole.
  open("Wide");
  const long long whole = 2400ll * 1800 * 4;
  Frame cut = draw();
  EXPECT_EQ(cut.stats.spritesPainted, 1);
  EXPECT_LT(cut.stats.spriteBytes, whole / 20);
  EXPECT_EQ(cut.count(0, 0, kW, kH, isBackground), 0);
  EXPECT_EQ(differing(cut, drawnAfresh(engine)), 0);
  // Sliding, it is painted whole at once, so no edge of a part shows, and is
  // kept whole.
  GameObject& backdrop = *engine.findActive("Backdrop");
  for (int i = 1; i <= 4; ++i) {
    backdrop.localPosition.x -= 1.5f;
    Frame slid = draw();
    EXPECT_EQ(slid.stats.spritesPainted, i == 1 ? 1 : 0) << "step " << i;
    EXPECT_EQ(slid.count(0, 0, kW, kH, isBackground), 0) << "step " << i;
  }
  EXPECT_GE(scene.stats().spriteBytes, whole);
  backdrop.localPosition.x += 6;
  draw();
  Frame back = draw();
  EXPECT_EQ(back.stats.spritesPainted, 0);
  EXPECT_EQ(differing(back, cut), 0) << "the whole painting shows the same there";
}

// How a sprite is shown frame by frame: its scale, and how far it has moved
// across, for `frames` frames.
struct Shown {
  float scale;
  int frames = 1;
  float x = 0;
};
struct Sizing {
  const char* what;
  std::vector<Shown> steps;
  bool stills;     // drawn as screenshots are, every frame as if at rest
  int paintings;   // made in all, at most
  long long side;  // the painting's side at the end, in pixels
};
void PrintTo(const Sizing& c, std::ostream* os) {
  *os << c.what;
}

// A pop-in from `from` to 1 over `frames` frames of game time, then at rest.
std::vector<Shown> popIn(float from, int frames, float overshoot = 1) {
  std::vector<Shown> steps{{from}};
  for (int i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    steps.push_back({from + (overshoot - from) * t});
  }
  steps.push_back({1, 3});
  return steps;
}

class Sizes : public RenderTest, public ::testing::WithParamInterface<Sizing> {};

// Px/Red is 80 pixels square at its catalogue size here. Its painting holds
// its side squared, and at most a third more in the halved levels it was
// drawn from while shown smaller.
TEST_P(Sizes, ASpriteIsPaintedAtTheSizeItRestsAtAndWholeWhileItGrows) {
  const Sizing& c = GetParam();
  open("Alone");
  scene.setStills(c.stills);
  GameObject& pop = *engine.findActive("Pop");
  int paintings = 0;
  Frame last;
  for (const Shown& s : c.steps)
    for (int i = 0; i < s.frames; ++i) {
      pop.localScale = {s.scale, s.scale, 1};
      pop.localPosition.x = s.x;
      last = draw();
      EXPECT_LE(last.stats.spritesPainted, 1);
      paintings += last.stats.spritesPainted;
    }
  EXPECT_LE(paintings, c.paintings);
  EXPECT_GE(last.stats.spriteBytes, c.side * c.side * 4);
  EXPECT_LE(last.stats.spriteBytes, c.side * c.side * 4 * 4 / 3);
  EXPECT_EQ(differing(last, drawnAfresh(engine)), 0) << "as sharp as one first shown so";
}

INSTANTIATE_TEST_SUITE_P(
    RenderTest, Sizes,
    ::testing::Values(
        Sizing{"at rest at a quarter", {{0.25f, 3}}, false, 1, 20},
        Sizing{"at rest at nothing, at a sixteenth", {{0, 3}}, false, 1, 5},
        Sizing{"popping in from 0.05 to 1", popIn(0.05f, 12), false, 2, 80},
        Sizing{"popping in from 0 past 1 and back", popIn(0, 6, 1.1f), false, 2, 80},
        Sizing{"waiting at 0, then popping in",
               {{0, 30}, {0.35f}, {0.8f}, {1.1f}, {1, 3}},
               false,
               2,
               80},
        Sizing{"moving at a quarter",
               {{0.25f}, {0.25f, 1, 0.5f}, {0.25f, 1, 1}, {0.25f, 3, 1.5f}},
               false,
               1,
               20},
        Sizing{"zoomed from a quarter to twice",
               {{0.25f, 2}, {0.5f}, {1}, {1.5f}, {2, 3}},
               false,
               3,
               160},
        Sizing{"a quarter, then larger in a screenshot", {{0.25f}, {0.5f}}, true, 2, 40}),
    [](const auto& info) {
      return caseName({"", info.param.what, 0, 0, {}}).substr(1);
    });

TEST_F(RenderTest, ASpriteTooLargeToPaintWholeIsPaintedOnce) {
  // 120 units wide is 4800 pixels here: painted coarser, as large as is
  // painted at all, and not again on every frame for falling short.
  open("Alone");
  GameObject& strip = engine.create("Long");
  strip.add<SpriteRenderer>().sprite = "Px/Long";
  int paintings = 0;
  for (float k : {1.f, 1.f, 1.f, 1.5f, 2.f, 2.f, 2.f}) {
    strip.localScale = {k, k, 1};
    paintings += draw().stats.spritesPainted;
  }
  EXPECT_EQ(paintings, 3) << "red and blue, then blue at rest at twice its size";
}

TEST_F(RenderTest, AFadeReachesATintedSpriteOnLaterFrames) {
  open("Layers");
  // Later frames draw only what changes: the fade of the tinted sprite.
  for (int i = 0; i < 3; ++i) draw();
  SpriteRenderer* tinted = engine.findActive("Tinted")->get<SpriteRenderer>();
  for (float a : {0.25f, 0.75f, 1.f}) {
    tinted->color.a = a;
    const auto white = static_cast<std::uint8_t>(std::lround(255 * (1 - a)));
    const Rgba8 got = draw().at(160, 280);
    EXPECT_TRUE(near(got, {white, 255, white, 255})) << "alpha " << a << ": " << str(got);
  }
}

TEST_F(RenderTest, TheChangedRowsHoldEveryPixelThatChanged) {
  // The window and the page copy only these rows to the screen: a pixel that
  // changed outside them would stay stale there.
  struct Change {
    const char* what;
    std::function<void(GameObject&)> apply;
  };
  const Change changes[] = {
      {"moved down", [](GameObject& o) { o.localPosition.y -= 0.6f; }},
      {"turned", [](GameObject& o) { o.localRotation.z += 20; }},
      {"faded", [](GameObject& o) { o.get<SpriteRenderer>()->color.a = 0.4f; }},
  };
  for (const Change& c : changes) {
    open("Placement");
    draw();
    EXPECT_EQ(scene.changedRows(), std::pair(0, kH)) << c.what << ": the first frame is new";
    Frame before = draw();
    EXPECT_EQ(scene.changedRows().first, scene.changedRows().second) << c.what << ": at rest";
    c.apply(*engine.findActive("Plain"));
    Frame after = draw();
    const auto [y0, y1] = scene.changedRows();
    EXPECT_LT(y0, y1) << c.what;
    EXPECT_LT(y1 - y0, kH) << c.what << ": only the rows around the sprite";
    int outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW && (y < y0 || y >= y1); ++x)
        outside += before.px[static_cast<std::size_t>(y) * kW + x] ==
                           after.px[static_cast<std::size_t>(y) * kW + x]
                       ? 0
                       : 1;
    EXPECT_EQ(outside, 0) << c.what << ": pixels changed outside rows " << y0 << ".." << y1;
  }
  // Drawn at another size, the whole frame is new.
  scene.update(engine, kW / 2, kH / 2);
  EXPECT_EQ(scene.changedRows(), std::pair(0, kH / 2));
  EXPECT_EQ(scene.width(), kW / 2);
}

TEST_F(RenderTest, WhatMovesUnderAnOpaqueSheetIsNotDrawnAgain) {
  // A popup over an animated screen: the sheet covers pixels 20..180 x 80..240,
  // the red square under it 60..140 x 120..200.
  open("Covered");
  draw();
  draw();
  GameObject& under = *engine.findActive("Under");
  under.localPosition.x += 0.3f;
  under.localRotation.z += 10;
  Frame still = draw();
  EXPECT_FALSE(still.stats.composited) << "moved, but out of sight";
  // Sticking out below the sheet: only the rows below it are drawn again.
  under.localPosition.y -= 1.5f;
  Frame out = draw();
  EXPECT_TRUE(out.stats.composited);
  EXPECT_GE(scene.changedRows().first, 240);
  EXPECT_TRUE(near(out.at(100, 250), kRed)) << str(out.at(100, 250));
  EXPECT_EQ(differing(out, drawnAfresh(engine)), 0);
  // Taken away, the sheet shows the square where it is now.
  engine.findActive("Sheet")->setActive(false);
  Frame bare = draw();
  EXPECT_TRUE(near(bare.at(110, 200), kRed)) << str(bare.at(110, 200));
  EXPECT_EQ(differing(bare, drawnAfresh(engine)), 0);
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
  auto sparkled = [](Rgba8 c) { return !isBackground(c); };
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

  using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;
  SurfacePtr loaded(IMG_Load(path.c_str()), SDL_FreeSurface);
  ASSERT_TRUE(loaded) << IMG_GetError();
  SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0),
                  SDL_FreeSurface);
  ASSERT_TRUE(argb);
  ASSERT_EQ(argb->w, kW);
  ASSERT_EQ(argb->h, kH);
  // Every pixel, read back through the image library's own decoder.
  const Frame direct = drawnAfresh(engine);
  int differ = 0;
  for (int y = 0; y < kH; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < kW; ++x)
      differ +=
          (row[x] & 0xFFFFFFu) == (direct.px[static_cast<std::size_t>(y) * kW + x] & 0xFFFFFFu) ? 0
                                                                                                : 1;
  }
  EXPECT_EQ(differ, 0);

  EXPECT_FALSE(writeScreenshot(engine, (dir / "no" / "such" / "x.png").string(), error));
  EXPECT_NE(error.find("no/such/x.png"), std::string::npos) << error;
}

// The game's own screens drawn frame by frame as the window draws them, on a
// small phone: what pops in, slides and twinkles as a screen opens is painted
// as it first shows and once more as it grows, and nothing once it idles.
TEST(RenderGame, AnOpeningScreenPaintsWhatPopsInOnceMoreAndNothingOnceItIdles) {
  struct Opening {
    const char* what;
    std::vector<std::string> lines;  // runner lines that open it
    int frames;                      // until it stands idle
  };
  const Opening openings[] = {
      {"the main menu, its buttons popping in",
       {"set pref HowToPlaySeen int 1", "set record Scene_Name Selection", "open MainMenu"},
       150},
      {"the theme board", {"open Selection"}, 60},
      {"the contestant popup popping in",
       {"set record ThemeName muslimgirl", "open SelectionScreen"},
       60},
  };
  for (const Opening& o : openings) {
    Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 1, 270, 600}, nullptr);
    registerGameControllers(engine.controllers());
    std::ostringstream out, err;
    ScriptRunner runner(engine, out, err);
    for (const std::string& line : o.lines) ASSERT_TRUE(runner.runLine(line, 1)) << err.str();
    FrameDrawer drawer;
    drawer.update(engine, 270, 600);
    const int first = drawer.stats().spritesPainted;
    int later = 0;
    for (int f = 1; f < o.frames + 120; ++f) {
      ASSERT_TRUE(runner.runLine("frame", 1)) << err.str();
      drawer.update(engine, 270, 600);
      const int n = drawer.stats().spritesPainted;
      later += n;
      if (f >= o.frames) {
        EXPECT_EQ(n, 0) << o.what << ": frame " << f << " is idle";
      }
    }
    // What shows later (a flash, a star) is painted later too; what pops in
    // is painted once more as it grows, never on every frame of it.
    EXPECT_GT(first, 0) << o.what;
    EXPECT_LE(later, first) << o.what;
  }
}

// On a phone's full screen the studio's backdrop is painted only where it
// shows, but the bride's close-up is not: put on while zoomed in, her hair
// zooms back out with her without being painted again (painting her layers
// whole then would stall the zoom for the better part of a second).
TEST(RenderGame, TheBridesCloseUpZoomsBackOutWithoutPaintingHerAgain) {
  constexpr int kPhoneW = 1080, kPhoneH = 2400;
  Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 1, kPhoneW, kPhoneH}, nullptr);
  registerGameControllers(engine.controllers());
  std::ostringstream out, err;
  ScriptRunner runner(engine, out, err);
  FrameDrawer drawer;
  // Runs `line`, then `frames` frames drawn one by one; the pixels painted.
  auto play = [&](const std::string& line, int frames) {
    long long painted = 0;
    EXPECT_TRUE(runner.runLine(line, 1)) << err.str();
    for (int f = 0; f < frames; ++f) {
      EXPECT_TRUE(runner.runLine("frame", 1)) << err.str();
      drawer.update(engine, kPhoneW, kPhoneH);
      painted += drawer.stats().pixelsPainted;
    }
    return painted;
  };
  play("set record ThemeName indianwedding", 0);
  const long long opening = play("open IndianWedding", 150);
  play("press #Hair_Panel_Button", 60);
  EXPECT_GT(play("press #Hair_1", 30), 2'000'000) << "the hair painted at the close-up's size";
  // The dress panel zooms out: only its icons are painted.
  const long long zoomingOut = play("press #Dress_Panel_Button", 60);
  EXPECT_LT(zoomingOut, 1'500'000);
  EXPECT_GT(opening, 0);
}

}  // namespace
}  // namespace bride
