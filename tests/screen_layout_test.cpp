// The engine's screen layout: the camera fits the design frame into the safe
// area (the screen less its cutouts and the banner's strip) on every shape,
// anchors pin objects to the safe area's edges and follow them when they move,
// a cover anchor fills the screen, and a bad anchor in content is named.
#include <gtest/gtest.h>

#include <string>

#include "engine_test_util.h"
#include "platform/components.h"

namespace bride {
namespace {

constexpr float kTol = 0.01f;

struct Shape {
  const char* name;
  int w, h;
  bool banner;
};
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

class FrameFit : public ::testing::TestWithParam<Shape> {};

// The frame's corners land inside the safe area, it touches two opposite
// edges (as large as it fits) and stands in the middle of the other two.
TEST_P(FrameFit, TheWholeFrameStandsAsLargeAsItFitsInTheSafeArea) {
  const Shape& s = GetParam();
  Engine engine(EngineConfig{fixturePath("content"), 1, s.w, s.h}, nullptr);
  if (s.banner) engine.ads().showTopBanner();
  engine.layout().update();

  const Insets cut = engine.device().cutout();
  const float banner = engine.ads().topBannerHeight(s.w, s.h);
  if (s.banner)
    EXPECT_GT(banner, 100) << "a banner takes a strip";
  else
    EXPECT_EQ(banner, 0);
  const float left = cut.left, right = s.w - cut.right, top = cut.top + banner,
              bottom = s.h - cut.bottom;
  const Camera& cam = engine.camera();
  const Vec3 lt = cam.worldToScreen({-kFrameWidth / 2, kFrameHeight / 2, 0});
  const Vec3 rb = cam.worldToScreen({kFrameWidth / 2, -kFrameHeight / 2, 0});
  EXPECT_GE(lt.x, left - kTol);
  EXPECT_LE(rb.x, right + kTol);
  EXPECT_GE(lt.y, top - kTol);
  EXPECT_LE(rb.y, bottom + kTol);
  const bool fillsWidth = std::abs(lt.x - left) < 0.5f && std::abs(rb.x - right) < 0.5f;
  const bool fillsHeight = std::abs(lt.y - top) < 0.5f && std::abs(rb.y - bottom) < 0.5f;
  EXPECT_TRUE(fillsWidth || fillsHeight);
  EXPECT_NEAR(lt.x - left, right - rb.x, 0.5f);
  EXPECT_NEAR(lt.y - top, bottom - rb.y, 0.5f);

  // A tap is read back through the same camera.
  const Vec3 back = cam.screenToWorld(cam.worldToScreen({1.25f, -3.5f, 0}));
  EXPECT_NEAR(back.x, 1.25f, 1e-4);
  EXPECT_NEAR(back.y, -3.5f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameFit,
                         ::testing::Values(Shape{"Phone9x16", 1080, 1920, false},
                                           Shape{"Phone9x16Banner", 1080, 1920, true},
                                           Shape{"Phone9x19_5Banner", 1080, 2340, true},
                                           Shape{"Phone9x20", 1080, 2400, false},
                                           Shape{"Phone9x20Banner", 1080, 2400, true},
                                           Shape{"Phone9x21Banner", 1080, 2520, true},
                                           Shape{"Tablet3x4Banner", 1536, 2048, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cutouts, OnlyPhonesLongerThan18x9HaveThem) {
  EXPECT_EQ(cutoutInsetsFor(1080, 1920), Insets{});
  EXPECT_EQ(cutoutInsetsFor(1080, 2160), Insets{});
  EXPECT_EQ(cutoutInsetsFor(1536, 2048), Insets{});
  EXPECT_EQ(cutoutInsetsFor(1080, 2400), (Insets{96, 0, 48, 0}));
  EXPECT_EQ(cutoutInsetsFor(1080, 2340), (Insets{96, 0, 48, 0}));
  // A phone that says otherwise is believed.
  Device d;
  d.width = 1080;
  d.height = 2400;
  d.cutoutOverride = Insets{};
  EXPECT_EQ(d.cutout(), Insets{});
}

class AnchorTest : public ::testing::Test {
 protected:
  AnchorTest() : engine(EngineConfig{fixturePath("content"), 1, 1080, 2400}, nullptr) {}

  GameObject& open() {
    EXPECT_TRUE(engine.openFirst("Anchors")) << testing::PrintToString(engine.log().take());
    return *engine.findAny("TopBar");
  }
  // Where the safe area's edges stand beyond the frame's, in world units.
  Vec3 pushLeftTop() const {
    Edges safe = engine.layout().safeWorld();
    return {safe.left + kFrameWidth / 2, safe.top - kFrameHeight / 2, 0};
  }
  Vec3 pushRightBottom() const {
    Edges safe = engine.layout().safeWorld();
    return {safe.right - kFrameWidth / 2, safe.bottom + kFrameHeight / 2, 0};
  }
  Vec3 at(const char* name) { return engine.findAny(name)->position(); }

  Engine engine;
};

void expectNear(Vec3 got, Vec3 want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

TEST_F(AnchorTest, ObjectsStandAsFarFromTheSafeEdgesAsContentPutThemFromTheFrames) {
  engine.ads().showTopBanner();
  open();
  const Vec3 lt = pushLeftTop(), rb = pushRightBottom();
  // A tall phone: the safe area reaches beyond the frame above and below.
  EXPECT_GT(lt.y, 0.2f);
  EXPECT_LT(rb.y, -0.2f);
  expectNear(at("TopBar"), Vec3{-2, 4.5f} + lt, "pinned left and top");
  expectNear(at("Exit"), Vec3{-1.5f, 4.5f} + lt, "inside a pinned object");
  expectNear(at("Corner"), Vec3{2, -4.5f} + rb, "pinned right and bottom");
  expectNear(at("Centred"), {0.5f, 0.5f}, "centred stays");
  expectNear(at("Loose"), {1, 1}, "no anchor stays");
  // The top bar's top edge is below the banner on screen.
  const Vec3 px = engine.camera().worldToScreen(at("TopBar"));
  EXPECT_GT(px.y, engine.device().cutout().top + engine.ads().topBannerHeight(1080, 2400));
}

TEST_F(AnchorTest, ASafeAreaThatChangesMovesPinnedObjectsAndKeepsWhatCodeDid) {
  GameObject& bar = open();
  engine.frame(1.0 / 60);
  const Vec3 before = pushLeftTop();
  // Code moves the bar; then the banner shows, on the next frame's layout.
  bar.setPosition(bar.position() + Vec3{0.75f, 0});
  engine.ads().showTopBanner();
  const Vec3 stillHere = bar.position();
  engine.frame(1.0 / 60);
  const Vec3 after = pushLeftTop();
  EXPECT_LT(after.y, before.y) << "the banner takes the top strip";
  expectNear(bar.position(), stillHere + (after - before), "moved by the edge's move");
  expectNear(at("Corner"), Vec3{2, -4.5f} + pushRightBottom(), "the other corner follows too");
  // A copy stands where its original stands and moves with the edges too.
  GameObject& twin = engine.copy(bar, nullptr);
  expectNear(twin.position(), bar.position(), "a copy keeps the place");
  engine.device().cutoutOverride = Insets{};
  engine.frame(1.0 / 60);
  expectNear(twin.position(), bar.position(), "and follows the edges with it");
}

TEST_F(AnchorTest, ACoverAnchorScalesItsSpriteUpToFillTheScreen) {
  engine.ads().showTopBanner();
  open();
  const Edges screen = engine.layout().screenWorld();
  GameObject& back = *engine.findAny("Backdrop");
  const float s = back.localScale.x;
  EXPECT_GT(s, 1.1f) << "a 6 x 10.4 backdrop is short for a 20:9 screen";
  EXPECT_FLOAT_EQ(back.localScale.y, s);
  EXPECT_LE(-3 * s, screen.left + kTol);
  EXPECT_GE(3 * s, screen.right - kTol);
  EXPECT_LE(-5.2f * s, screen.bottom + kTol);
  EXPECT_GE(5.2f * s, screen.top - kTol);
  // A floor hanging from its top edge grows downward to the screen's bottom.
  GameObject& floor = *engine.findAny("Floor");
  EXPECT_GT(floor.localScale.y, 1.2f);
  EXPECT_NEAR(floor.position().y - floor.localScale.y, screen.bottom, 1e-3);

  // On the 9:16 screen it was made for it keeps its size.
  Engine plain(EngineConfig{fixturePath("content"), 1, 1080, 1920}, nullptr);
  ASSERT_TRUE(plain.openFirst("Anchors"));
  EXPECT_FLOAT_EQ(plain.findAny("Backdrop")->localScale.x, 1);
}

TEST(AnchorContent, AnEdgeThatIsNoneOfTheWordsIsNamedWithItsPlace) {
  Engine engine(EngineConfig{fixturePath("content"), 1, 1080, 1920}, nullptr);
  try {
    engine.content().buildSceneFile(engine, fixturePath("content/broken/bad_anchor.json"));
    FAIL() << "built a scene with a bad anchor";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.where(), "/objects/0/components/0/x");
    EXPECT_NE(std::string(e.what()).find("\"left\", \"center\" or \"right\""), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace bride
