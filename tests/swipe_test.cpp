// The swipe page switchers over a fixture scene: a three-page `swipe` with
// indicators and page buttons (pages at 0, 0.5 and 1 on its bar), a four-page
// `swipeScript`, and switchers with one page and with none.
#include "selection/swipe.h"

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "selection/swipe_script.h"

namespace bride {
namespace {

class SwipeTest : public ::testing::Test {
 protected:
  SwipeTest() : engine(EngineConfig{fixturePath("behaviours"), 1, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
    EXPECT_TRUE(engine.openFirst("Swipe"));
    engine.frame(0);
    engine.log().take();
  }
  void frames(int n = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  swipe& pager() { return engine.findAny("Pages")->need<swipe>(); }
  float& bar(std::string_view name = "Bar") {
    return engine.findAny(name)->need<Scrollbar>().value;
  }
  GameObject& page(int i) { return engine.findAny("Pages")->child(static_cast<std::size_t>(i)); }
  GameObject& dot(int i) { return engine.findAny("Dots")->child(static_cast<std::size_t>(i)); }
  void aim(float value) {
    bar() = value;
    pager().scroll_pos = value;
  }

  Engine engine;
};

TEST_F(SwipeTest, WindowsAreOpenHalfAStepEitherSideAndTheBorderHoldsNoPage) {
  EXPECT_EQ(pager().pos, (std::vector<float>{0, 0.5f, 1}));
  struct Case {
    float value;
    int page;
  };
  for (Case c : std::vector<Case>{{0, 0},
                                  {0.2f, 0},
                                  {0.25f, -1},
                                  {0.3f, 1},
                                  {0.74f, 1},
                                  {0.75f, -1},
                                  {1, 2},
                                  {1.24f, 2},
                                  {1.25f, -1},
                                  {-0.25f, -1}})
    EXPECT_EQ(pager().pageAt(c.value), c.page) << "at " << c.value;

  // On a border nothing is pulled and nothing grows, frame after frame.
  aim(0.25f);
  const Vec3 before = page(0).localScale;
  frames(30);
  EXPECT_FLOAT_EQ(bar(), 0.25f);
  EXPECT_EQ(page(0).localScale, before);
}

TEST_F(SwipeTest, ThePullIsATenthOfTheWayEachFrameWhateverTheFrameTime) {
  aim(0.4f);
  frames(1);
  EXPECT_FLOAT_EQ(bar(), 0.41f);
  frames(1, 1.0 / 20);
  EXPECT_FLOAT_EQ(bar(), 0.419f);
  frames(120);
  EXPECT_NEAR(bar(), 0.5f, 1e-4f);
}

TEST_F(SwipeTest, TheFocusedPageAndIndicatorGrowTheOthersShrinkAndTheLogSaysWhichOnce) {
  // Opening focused page 0 for one frame: pages 1 and 2 and their
  // indicators went a tenth of the way to 0.8.
  EXPECT_FLOAT_EQ(page(1).localScale.x, 0.98f);
  aim(0.5f);
  frames(1);
  EXPECT_FLOAT_EQ(page(1).localScale.x, 0.982f);
  EXPECT_FLOAT_EQ(page(0).localScale.x, 0.98f);
  EXPECT_FLOAT_EQ(page(0).localScale.z, 0) << "the depth scale goes to 0";
  EXPECT_FLOAT_EQ(dot(1).localScale.x, 1.002f);
  EXPECT_FLOAT_EQ(dot(2).localScale.y, 0.962f);
  EXPECT_EQ(dot(1).need<Image>().color, (Color{224 / 255.f, 82 / 255.f, 138 / 255.f, 1}));
  EXPECT_EQ(dot(0).need<Image>().color, (Color{1, 1, 1, 128 / 255.f}));
  frames(200);
  EXPECT_NEAR(page(2).localScale.x, 0.8f, 1e-4f);
  EXPECT_NEAR(dot(1).localScale.x, 1.2f, 1e-4f);
  EXPECT_EQ(engine.log().take(), std::vector<std::string>{"Current Selected Level1"});
  aim(1);
  frames(5);
  EXPECT_EQ(engine.log().take(), std::vector<std::string>{"Current Selected Level2"});
}

TEST_F(SwipeTest, ATapStepsByTheFrameTimeBesideThePullForOneSecondAndNamesTheButtonDot) {
  ASSERT_EQ(engine.press(*engine.findAny("Go_2")), std::nullopt);
  swipe& s = pager();
  EXPECT_TRUE(s.runIt);
  EXPECT_EQ(s.btnNumber, 2);
  EXPECT_FLOAT_EQ(s.scroll_pos, 1);
  EXPECT_EQ(engine.findAny("PageButtons")->child(2).name(), "clicked");
  frames(1);
  // The tap step (1/60 of the way), then the pull (a tenth of what is left).
  const float tapped = 1.f / 60;
  EXPECT_FLOAT_EQ(bar(), tapped + (1 - tapped) * 0.1f);
  EXPECT_EQ(engine.findAny("PageButtons")->child(2).name(), ".");
  frames(60);
  EXPECT_FALSE(s.runIt);
  EXPECT_FLOAT_EQ(s.time, 0);
  frames(120);
  EXPECT_NEAR(bar(), 1, 1e-4f);
  EXPECT_EQ(engine.findAny("PageButtons")->child(2).name(), ".") << "for good";

  // The same button tapped again still answers.
  ASSERT_EQ(engine.press(engine.findAny("PageButtons")->child(2)), std::nullopt);
  EXPECT_TRUE(s.runIt);
  EXPECT_EQ(s.btnNumber, 2);
}

TEST_F(SwipeTest, WhileThePointerIsHeldThePullStopsAndFollowsTheBar) {
  aim(0);
  engine.input().pointerDown({50, 50, 0});
  frames(1);
  bar() = 0.6f;  // the player drags the pages
  frames(10);
  EXPECT_FLOAT_EQ(bar(), 0.6f);
  EXPECT_FLOAT_EQ(pager().scroll_pos, 0.6f);
  engine.input().pointerUp({50, 50, 0});
  frames(1);
  EXPECT_FLOAT_EQ(bar(), 0.59f) << "let go, it is pulled to page 1";
}

TEST_F(SwipeTest, ThePagesFollowTheBarAndADragMovesTheBar) {
  // Three pages 4 wide in a viewport 4 wide: the content stands at 4 for
  // page 0, 0 for page 1 and -4 for page 2.
  GameObject& pages = *engine.findAny("Pages");
  EXPECT_FLOAT_EQ(pages.localPosition.x, 4);
  EXPECT_EQ(page(2).localPosition, (Vec3{4, 0, 0})) << "the grid lines the pages up";
  ASSERT_EQ(engine.press(*engine.findAny("Go_1")), std::nullopt);
  frames(240);
  EXPECT_NEAR(bar(), 0.5f, 1e-4f);
  EXPECT_NEAR(pages.localPosition.x, 0, 1e-3f);
  // A drag of three units to the left (576 pixels) carries the bar 3/8 on.
  engine.input().pointerDown({540, 960, 0});
  frames(1);
  engine.input().pointerMove({340, 960, 0});
  frames(1);
  engine.input().pointerMove({-36, 960, 0});
  frames(1);
  EXPECT_NEAR(bar(), 0.875f, 1e-3f);
  EXPECT_NEAR(pages.localPosition.x, -3, 1e-3f);
  frames(1);  // held still a frame: the aim has caught up with the bar
  EXPECT_FLOAT_EQ(pager().scroll_pos, bar());
  engine.input().pointerUp({-36, 960, 0});
  frames(240);
  EXPECT_NEAR(bar(), 1, 1e-3f) << "let go, it is pulled to the last page";
  EXPECT_NEAR(pages.localPosition.x, -4, 1e-2f);
}

TEST_F(SwipeTest, TheStripScalesOnlyItsPagesTowardSixAndFiveTenths) {
  auto& strip = engine.findAny("Tiles")->need<swipeScript>();
  EXPECT_EQ(strip.pos.size(), 4u);
  EXPECT_FLOAT_EQ(strip.pos[1], 1.f / 3);
  GameObject& tiles = *engine.findAny("Tiles");
  frames(300);
  EXPECT_NEAR(tiles.child(0).localScale.x, 0.6f, 1e-4f);
  EXPECT_NEAR(tiles.child(3).localScale.y, 0.5f, 1e-4f);
  EXPECT_EQ(engine.log().take(), std::vector<std::string>{});
}

TEST_F(SwipeTest, OnePageOrNoneDoesNothing) {
  GameObject& only = engine.findAny("OnePage")->child(0);
  const Vec3 scale = only.localScale;
  ASSERT_EQ(engine.press(only), std::nullopt);
  frames(120);
  EXPECT_FLOAT_EQ(bar("LonelyBar"), 0.3f);
  EXPECT_FLOAT_EQ(bar("EmptyBar"), 0.6f);
  EXPECT_EQ(only.localScale, scale);
  EXPECT_EQ(only.name(), "OnlyPage");
  auto& lonely = engine.findAny("OnePage")->need<swipeScript>();
  EXPECT_FALSE(lonely.runIt);
  EXPECT_TRUE(lonely.pos.empty());
  EXPECT_EQ(errorLines(engine.log().take()), std::vector<std::string>{});
}

}  // namespace
}  // namespace bride
