// The studio opening, its two pages, the exit popup, the rate link and the
// backdrop cycler.
#include "platform/audio.h"
#include "studio/screen_class.h"
#include "studio_test_support.h"

namespace bride {
namespace {

using StudioNavigation = StudioTest;

// Aspect ratio alone does not decide the class. 640x2000 is narrow although it is far more
// elongated than 1080x2160, which is not, and 641x960, one pixel wider than 640, falls on the
// other side.
TEST(StudioScreenClass, NarrowScreensAreTheSmallOnesAndAFewTallPhones) {
  struct Case {
    int w, h;
    bool narrow;
  };
  const Case cases[] = {
      {600, 1024, true},   {640, 2000, true},   {720, 1280, true},  {1080, 1920, true},
      {1440, 2560, true},  {1200, 1920, true},  {641, 960, false},  {1080, 2160, false},
      {1080, 2340, false}, {1920, 1080, false}, {720, 1600, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isNarrowScreen(c.w, c.h), c.narrow) << c.w << "x" << c.h;
}

TEST_F(StudioNavigation, TheOpeningShowsTheGemsThenSlidesThePanelAndTheBackdropIn) {
  // Time scale, pause, volume and multi-touch are all set away from their expected values first,
  // so the checks after open() show that the opening itself resets them.
  engine.timeScale = 0.5f;
  engine.audio().setPaused(true);
  engine.audio().setVolume(0.2f);
  engine.input().multiTouch = true;
  open();
  EXPECT_EQ(label(), "0") << "no gems stored yet";
  EXPECT_EQ(engine.timeScale, 1);
  EXPECT_FALSE(engine.audio().paused());
  EXPECT_EQ(engine.audio().volume(), 1);
  EXPECT_FALSE(engine.input().multiTouch);

  GameObject& side = any("SidePanels");
  GameObject& backdrop = any("BG");
  // run() rounds to whole frames at 60 a second: 0.68 s becomes 41 frames, about 0.683 s, just
  // short of the panel's start at 0.7 s. The later waits add up from there, so changing one shifts
  // every check below it.
  run(0.68);
  EXPECT_EQ(side.position().x, -5);
  run(0.05);
  EXPECT_GT(side.position().x, -5) << "moving from 0.7 s";
  EXPECT_NEAR(backdrop.position().x, -0.4f, 1e-6f);
  run(0.1);
  EXPECT_GT(backdrop.position().x, -0.4f) << "moving from 0.8 s, while the panel still is";
  EXPECT_LT(side.position().x, -2 - 1e-3f);
  run(0.27);  // 1.1 s
  EXPECT_NEAR(backdrop.position().x, 1.1f, 1e-3f);
  run(0.2);  // 1.3 s
  EXPECT_NEAR(side.position().x, -2, 1e-3f);
  EXPECT_EQ(errors(), std::vector<std::string>{});

  // The same engine opens the scene a second time, now with a stored total for the label to pick
  // up.
  prefs().setInt("GemsTotal", 250);
  open();
  EXPECT_EQ(label(), "250");
}

class WideStudio : public StudioTest {
 protected:
  // The engine takes its screen size when it is constructed, so a wide screen needs its own
  // fixture. 1080x2160 is one of the sizes the table above lists as not narrow.
  WideStudio() : StudioTest(1080, 2160) {}
};

TEST_F(WideStudio, TheBackdropEndsFurtherRightOnAWideScreen) {
  open();
  run(1.2);
  EXPECT_NEAR(any("BG").position().x, 1.59f, 1e-3f);
}

TEST_F(StudioNavigation, NextShowsTheReviewPageAndBackReturnsToStyling) {
  open();
  run(1.5);
  // The hair close-up leaves the bride at scale 2, which makes the zoom back to 0.8 visible once
  // Next is pressed.
  press("Hair_Panel_Button");
  run(1);
  press("NextButton");
  EXPECT_TRUE(playing(4));
  EXPECT_FALSE(any("Hair_Panel").activeSelf());
  GameObject& bride = any("Bride");
  GameObject& submit = any("Submit_Button");
  run(0.25);
  expectNear(bride.localScale, {2, 2, 0}, "not yet zooming out");
  run(0.33);
  EXPECT_NEAR(any("BackButton").position().x, -5, 1e-3f) << "Back waits for 0.6 s";
  // This is a single frame: 15 + 20 + 1 frames make 36, exactly 0.6 s after the press.
  run(0.02);  // 0.6 s
  EXPECT_NEAR(any("SidePanels").position().x, -5, 1e-3f);
  expectNear(bride.localPosition, {-0.41f, -1.66f, 0}, "full body");
  expectNear(bride.localScale, {0.8f, 0.8f, 0}, "full body");
  EXPECT_NEAR(any("NextButton").position().x, 5, 1e-3f);
  run(0.15);
  EXPECT_GT(any("BackButton").position().x, -5);
  run(0.15);  // 0.9 s
  EXPECT_NEAR(any("BackButton").position().x, -2, 1e-3f);
  expectNear(submit.localPosition, {0.29f, -9.44f, 0}, "Submit shown");

  press("BackButton");
  run(0.6);
  EXPECT_NEAR(any("SidePanels").position().x, -2, 1e-3f);
  EXPECT_NEAR(any("NextButton").position().x, 2, 1e-3f);
  EXPECT_NEAR(any("BackButton").position().x, -5, 1e-3f);
  expectNear(submit.localPosition, {0.29f, -14.45f, 0}, "Submit hidden");
  EXPECT_FALSE(any("Hair_Panel").activeSelf()) << "Back reopens no panel";
  expectNear(bride.localScale, {0.8f, 0.8f, 0}, "nor zooms");
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(StudioNavigation, TheExitPopupOpensOverADimmerAndClosesToNothing) {
  open();
  GameObject& popup = any("ExitPopup");
  GameObject& dim = any("Dim");
  press("ExitButton");
  EXPECT_TRUE(dim.activeSelf());
  EXPECT_TRUE(popup.activeSelf());
  run(0.45);
  expectNear(popup.localScale, {0.9694799f, 0.8285662f, 1}, "open");

  // The dimmer outlasts the shrinking popup: it is still on 24 frames after the press and off by
  // frame 27.
  press("Cross");
  run(0.4);
  EXPECT_TRUE(dim.activeSelf());
  run(0.05);
  expectNear(popup.localScale, {0, 0, 0}, "closed");
  EXPECT_FALSE(dim.activeSelf());
  EXPECT_TRUE(popup.activeSelf()) << "stays active at scale 0";

  // The phone's back key opens and closes it the same way.
  EXPECT_TRUE(engine.back());
  EXPECT_TRUE(dim.activeSelf());
  // Half a second lets the opening finish before the second back key asks for the close.
  run(0.5);
  EXPECT_TRUE(engine.back());
  run(0.5);
  EXPECT_FALSE(dim.activeSelf());
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(StudioNavigation, ConfirmingExitGoesBackToTheThemeBoardThroughLoading) {
  open();
  press("ExitButton");
  press("Yes");
  // The destination is recorded at the press itself, while the scene changes only on the next
  // frame.
  EXPECT_EQ(record().Scene_Name, "Selection");
  engine.frame(1.0 / 60);
  EXPECT_EQ(engine.sceneName(), "Loading");
  // The two waits bracket the change: Loading still stands after 267 frames and has given way to
  // the theme board after 273.
  run(4.45);
  EXPECT_EQ(engine.sceneName(), "Loading");
  run(0.1);
  EXPECT_EQ(engine.sceneName(), "Selection");
}

TEST_F(StudioNavigation, RateOpensTheStorePage) {
  open();
  press("RateButton");
  EXPECT_TRUE(playing(5));
  // Comparing the whole list also proves that one press asks for exactly one link.
  EXPECT_EQ(engine.device().takeLinks(), std::vector<std::string>{engine.device().storePage()});
}

TEST_F(StudioNavigation, TheCyclerStepsThroughTheBackdropsAndWrapsRound) {
  open();
  const char* shown[] = {"Backdrops/Beach", "Backdrops/Hall", "Backdrops/Garden",
                         "Backdrops/Beach"};
  // bg_no holds the index of the backdrop the next press will show, not the current one: after
  // Garden, index 2, it is back at 0.
  const int next[] = {1, 2, 0, 1};
  for (int i = 0; i < 4; ++i) {
    press("CycleButton");
    EXPECT_EQ(any("BG").need<SpriteRenderer>().sprite, shown[i]) << "press " << i + 1;
    EXPECT_EQ(studio().bg_no, next[i]);
  }

  // With no backdrops listed, a press keeps the last one shown and logs no error.
  studio().Background_Sprite.clear();
  press("CycleButton");
  EXPECT_EQ(any("BG").need<SpriteRenderer>().sprite, "Backdrops/Beach");
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bride
