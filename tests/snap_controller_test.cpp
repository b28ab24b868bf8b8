// The snap carousel over small fixture scenes: three items 400 wide with a
// gap of 100 (pitch 500, half pitch 250, snaps at 500, 0 and -500), focused
// scale 1, unfocused 0.7, shade 0.5.
#include "selection/snap_controller.h"

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"

namespace bride {
namespace {

// Drives SnapController through a real Engine: a test runs engine.frame(0) to lay the scene out,
// moves the content or presses a button, runs frames, then reads back the controller's fields and
// the items' scales and shades. The scene objects are the shared state, so a position written
// through content() is what the controller finds on its next frame. SnapColumnTest and SnapFewTest
// reuse the helpers by passing another scene name to the constructor.
class SnapTest : public ::testing::Test {
 protected:
  // openFirst is checked with EXPECT because gtest's ASSERT macros return from the function and
  // cannot be used in a constructor.
  explicit SnapTest(std::string_view scene = "Snap")
      : engine(EngineConfig{fixturePath("behaviours"), 1, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
    EXPECT_TRUE(engine.openFirst(scene));
  }
  // The frame counts in the tests rest on this fixed step: 12 frames are 0.2 s, 25 are about 0.417
  // s.
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
  }
  // The controller sits on the view's first child, the content that moves. The named view must be
  // in the open scene, as the pointer found is dereferenced at once.
  SnapController& snap(std::string_view view = "Row") {
    return engine.findAny(view)->child(0).need<SnapController>();
  }
  GameObject& content(std::string_view view = "Row") { return engine.findAny(view)->child(0); }
  float scaleOf(int k, std::string_view view = "Row") {
    return content(view).child(static_cast<std::size_t>(k)).localScale.x;
  }
  // Red stands for the whole shade as long as the image is tinted grey.
  float shadeOf(int k) {
    return content().child(static_cast<std::size_t>(k)).child(0).need<Image>().color.r;
  }
  void press(std::string_view button) {
    EXPECT_EQ(engine.press(*engine.findAny(button)), std::nullopt);
  }

  Engine engine;
};

TEST_F(SnapTest, SetupLaysOutOneRowOfCellsAndTheSnaps) {
  engine.frame(0);
  SnapController& s = snap();
  // The content is 3 * 400 + 2 * 100 = 1400 long; less the view's 400 and halved, that puts the
  // outer snaps at 500 and -500.
  EXPECT_EQ(s.snapPositions, (std::vector<float>{500, 0, -500}));
  EXPECT_FLOAT_EQ(s.currentCharCheckTemp, 250);
  EXPECT_EQ(s.listOfCharacters.size(), 3u);
  // The grid's empty cell size was filled from the fields and made one row.
  const auto& grid = content().need<GridLayout>();
  EXPECT_EQ(grid.cellSize, (Vec3{400, 600, 0}));
  EXPECT_EQ(grid.spacing, (Vec3{100, 0, 0}));
  EXPECT_EQ(grid.startAxis, 1);
  EXPECT_EQ(grid.fixedCount, 1);
  EXPECT_EQ(engine.findAny("Row")->need<Rect>().size, (Vec3{400, 600, 0}));
  EXPECT_EQ(content().need<Rect>().size, (Vec3{1400, 600, 0}));
  // Item 0 lies at -500 in the content, so it is centred when the content stands at 500: the two
  // add up to 0.
  EXPECT_EQ(content().child(0).localPosition, (Vec3{-500, 0, 0}));
  EXPECT_EQ(content().child(2).localPosition, (Vec3{500, 0, 0}));
  // Item 0 is centred, focused and bright; the others small and shaded.
  EXPECT_FLOAT_EQ(content().localPosition.x, 500);
  EXPECT_FLOAT_EQ(scaleOf(0), 1);
  EXPECT_FLOAT_EQ(scaleOf(1), 0.7f);
  EXPECT_FLOAT_EQ(shadeOf(2), 0.5f);
  EXPECT_EQ(s.currentCharacter, 0);
}

TEST_F(SnapTest, CatchRangesOverlapByOneUnitAndTheLowerIndexWins) {
  engine.frame(0);
  struct Case {
    float x;
    int snap;
  };
  // A range runs from s + 250 down to, but not including, s - 251. At 249.5 both snap 0 and snap 1
  // could take the content, and snap 0 gets it; beyond the outer ranges the answer is -1.
  for (Case c : std::vector<Case>{{750, 0},
                                  {750.5f, -1},
                                  {500, 0},
                                  {250, 0},  // s(0) - h: still snap 0's, the overlap
                                  {249.5f, 0},
                                  {249, 1},  // s(0) - h - 1 belongs to the next snap
                                  {0, 1},
                                  {-250, 1},
                                  {-250.5f, 1},
                                  {-251, 2},
                                  {-750, 2},
                                  {-751, -1}})
    EXPECT_EQ(snap().snapAt(c.x), c.snap) << "at " << c.x;
}

TEST_F(SnapTest, AGlideEndsExactlyOnItsSnapAtRestWithOnlyTheFocusedItemLarge) {
  engine.frame(0);
  SnapController& s = snap();
  content().localPosition.x = 130;  // inside snap 1's catch range
  frames(1);
  EXPECT_TRUE(s.lerping);
  EXPECT_EQ(s.currentCharacter, 1);
  EXPECT_FLOAT_EQ(content().localPosition.x, 104) << "a fifth of the way each frame";
  content().child(2).localScale = {0.95f, 0.95f, 1};  // whatever it was
  // Losing a fifth a frame would still leave a remainder after 100 frames, so the exact zero below
  // needs the glide to finish by placing the content on its snap. The cap keeps an endless glide
  // from hanging the test.
  int n = 0;
  while (s.lerping && n < 100) frames(1), ++n;
  EXPECT_FALSE(s.lerping);
  EXPECT_EQ(content().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(engine.findAny("Row")->need<ScrollView>().velocity, (Vec3{}));
  EXPECT_FLOAT_EQ(scaleOf(0), 0.7f);
  EXPECT_FLOAT_EQ(scaleOf(2), 0.7f);
  frames(30);  // at rest it stays put, the focused item full size
  EXPECT_EQ(content().localPosition, (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(scaleOf(1), 1);
}

TEST_F(SnapTest, SpeedOneJumpsInOneFrameAndSpeedZeroNeverArrives) {
  engine.frame(0);
  SnapController& s = snap();
  s.lerpingSpeed = 1;
  // Snap 2 at -500 catches -380, and a speed of 1 covers the remaining 120 in one step.
  content().localPosition.x = -380;
  frames(1);
  EXPECT_FALSE(s.lerping);
  EXPECT_FLOAT_EQ(content().localPosition.x, -500);

  s.lerpingSpeed = 0;
  content().localPosition.x = -130;
  frames(600);
  EXPECT_TRUE(s.lerping);
  EXPECT_FLOAT_EQ(content().localPosition.x, -130);
}

TEST_F(SnapTest, StepButtonsMoveOneItemWithALockAndStopAtTheEnds) {
  engine.frame(0);
  SnapController& s = snap();
  press("Backward");
  EXPECT_FALSE(s.buttonPressed) << "nothing before the first";
  press("Forward");
  EXPECT_TRUE(s.buttonPressed);
  EXPECT_EQ(s.newLerpPosition, (Vec3{0, 0, 0}));
  frames(12);  // 0.2 s: still locked
  press("Forward");
  EXPECT_EQ(s.newLerpPosition, (Vec3{0, 0, 0})) << "a second step inside the lock does nothing";
  // 12 + 13 frames make 0.417 s since the first step. The refused press in between must not start
  // the lock anew, or it would still hold here.
  frames(13);  // past 0.4 s
  EXPECT_FALSE(s.buttonPressed);
  press("Forward");
  EXPECT_EQ(s.newLerpPosition, (Vec3{-500, 0, 0}));
  // A full second lets lock and glide run out, so the next press is refused for want of a further
  // item and not because of the lock.
  frames(60);
  EXPECT_EQ(s.currentCharacter, 2);
  EXPECT_FLOAT_EQ(content().localPosition.x, -500);
  press("Forward");
  EXPECT_FALSE(s.buttonPressed) << "nothing after the last";
  press("Backward");
  EXPECT_EQ(s.newLerpPosition, (Vec3{0, 0, 0}));
}

TEST_F(SnapTest, ANeighbourOfTheCentredItemHasTheShadeWhicheverItemIsCentred) {
  engine.frame(0);
  SnapController& s = snap();
  s.lerpingSpeed = 1;
  struct Case {
    float x;
    int centred;
    std::vector<int> neighbours;
  };
  for (const Case& c : std::vector<Case>{{500, 0, {1}}, {0, 1, {0, 2}}, {-500, 2, {1}}}) {
    content().localPosition.x = c.x;
    frames(2);
    EXPECT_EQ(s.currentCharacter, c.centred);
    EXPECT_FLOAT_EQ(shadeOf(c.centred), 1) << "centred " << c.centred;
    for (int k : c.neighbours) EXPECT_FLOAT_EQ(shadeOf(k), 0.5f) << "centred " << c.centred;
  }
  // Half a pitch away the shade is halfway too (1 - 0.5 * 0.5).
  s.lerpingSpeed = 0;
  // Items 0 and 1 now stand at -250 and 250, equally far from the centre. Speed 0 keeps snap 0
  // from pulling the content away before the shades are read.
  content().localPosition.x = 250;
  frames(1);
  EXPECT_FLOAT_EQ(shadeOf(0), 0.75f);
  EXPECT_FLOAT_EQ(shadeOf(1), 0.75f);
}

TEST_F(SnapTest, WithShadeEqualToTheUnfocusedScaleTheShadeFollowsTheScale) {
  engine.frame(0);
  SnapController& s = snap();
  s.shadePercentage = 0.7f;
  for (float d : {0.f, 125.f, 250.f, 400.f, 500.f, 900.f})
    EXPECT_FLOAT_EQ(s.shadeAt(d), s.scaleAt(d)) << "at " << d;
  EXPECT_FLOAT_EQ(s.scaleAt(500), 0.7f);
  EXPECT_FLOAT_EQ(s.scaleAt(900), 0.7f) << "never below the unfocused scale";
}

TEST_F(SnapTest, PressesTakeOverAGlideOutsideTheStepLock) {
  engine.frame(0);
  SnapController& s = snap();
  // At 0.05 the first frame covers 200 * 0.05 = 10 units, so the glide is still far from 500 when
  // the press comes.
  s.lerpingSpeed = 0.05f;
  content().localPosition.x = 300;  // snap 0's: it glides toward 500
  frames(1);
  ASSERT_TRUE(s.lerping);
  engine.input().pointerDown({100, 100, 0});
  frames(2);
  // The glide aimed at where the content was and ended there.
  EXPECT_TRUE(s.holdingRect);
  EXPECT_FALSE(s.lerping);
  const float held = content().localPosition.x;
  frames(30);
  EXPECT_FLOAT_EQ(content().localPosition.x, held);
  engine.input().pointerUp({100, 100, 0});
  frames(1);
  EXPECT_FALSE(s.holdingRect);
  EXPECT_TRUE(s.lerping);
  EXPECT_EQ(s.newLerpPosition, (Vec3{500, 0, 0}));
}

class SnapColumnTest : public SnapTest {
 protected:
  SnapColumnTest() : SnapTest("SnapColumn") {}
};

TEST_F(SnapColumnTest, AColumnCentresItemKAtMinusItsSnap) {
  engine.frame(0);
  SnapController& s = snap("Column");
  // Four items: L = 2700 (cells 600 tall), pitch 700, snaps 1050, 350, -350, -1050.
  EXPECT_EQ(s.snapPositions, (std::vector<float>{1050, 350, -350, -1050}));
  EXPECT_EQ(content("Column").need<Rect>().size, (Vec3{400, 2700, 0}));
  const auto& grid = content("Column").need<GridLayout>();
  EXPECT_EQ(grid.startAxis, 0);
  EXPECT_EQ(grid.spacing, (Vec3{0, 100, 0}));
  // The content goes down to -1050 to bring item 0, which lies at 1050 in it, to the centre.
  EXPECT_FLOAT_EQ(content("Column").localPosition.y, -1050);
  EXPECT_EQ(content("Column").child(0).localPosition, (Vec3{0, 1050, 0})) << "item 0 on top";
  s.ForwardButtonPressed();
  EXPECT_EQ(s.newLerpPosition, (Vec3{0, -350, 0}));
  frames(60);
  EXPECT_EQ(s.currentCharacter, 1);
  EXPECT_FLOAT_EQ(content("Column").localPosition.y, -350);
  EXPECT_FLOAT_EQ(scaleOf(1, "Column"), 1);
  EXPECT_FLOAT_EQ(scaleOf(0, "Column"), 0.7f);
  // The catch scan runs over the snaps; the item is counted from the other end.
  content("Column").localPosition.y = 1000;
  // 1000 lies in the range of snap 0 at 1050, and with four items that snap centres item 4 - 1 - 0
  // = 3.
  frames(60);
  EXPECT_EQ(s.currentCharacter, 3);
}

class SnapFewTest : public SnapTest {
 protected:
  SnapFewTest() : SnapTest("SnapFew") {}
};

TEST_F(SnapFewTest, OneItemSkipsItsNeighboursNoneDoesNothingShortShadesAreAnError) {
  engine.frame(0);
  // Taking the log empties it, so the last check of this test sees later errors alone and shows
  // that this one is not repeated frame after frame.
  const auto errs = errorLines(engine.log().take());
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("shadeImages holds 2 image(s) for 3 items"), std::string::npos) << errs[0];

  SnapController& one = snap("One");
  EXPECT_EQ(one.snapPositions, (std::vector<float>{0}));
  // A single snap is both first and last, so a step either way has no target and must not set the
  // lock.
  one.ForwardButtonPressed();
  one.BackwardButtonPressed();
  frames(30);
  EXPECT_FALSE(one.buttonPressed);
  EXPECT_EQ(content("One").localPosition, (Vec3{0, 0, 0}));
  EXPECT_FLOAT_EQ(scaleOf(0, "One"), 1);

  SnapController& none = snap("None");
  none.ForwardButtonPressed();
  frames(30);
  EXPECT_TRUE(none.snapPositions.empty());
  EXPECT_FALSE(none.lerping);
  EXPECT_FALSE(none.buttonPressed);

  // The carousel whose shade images ran short snaps on, unshaded.
  SnapController& shortOne = snap("Short");
  // Shading goes off for the whole carousel, not just for the item without an image.
  EXPECT_FALSE(shortOne.shadeUnfocusedCharacters);
  shortOne.ForwardButtonPressed();
  frames(60);
  EXPECT_EQ(shortOne.currentCharacter, 1);
  EXPECT_EQ(errorLines(engine.log().take()), std::vector<std::string>{});
}

}  // namespace
}  // namespace bride
