// Unlocking premium items in the studio: gems, rewarded videos, per-theme
// keys and the overlays restored when the studio opens.
#include "studio/velmora_panels_script.h"
#include "studio_test_support.h"

namespace bride {
namespace {

using StudioUnlock = StudioTest;

// The balance is read from the GemLabel text, not from GemsTotal. With 50 stored and 200 shown,
// the price of 150 is met and both end at 50, while "lots" buys nothing although 500 are stored. A
// refused purchase changes neither value.
TEST_F(StudioUnlock, BuyingPaysTheShownPriceFromTheShownBalance) {
  struct Case {
    const char* name;
    int stored;         // "GemsTotal" when the studio opens
    const char* shown;  // the label, if it differs from the stored balance
    bool bought;
    const char* labelAfter;
    int storedAfter;
  };
  // Dress_2's price label reads 150.
  const Case cases[] = {
      {"exactly enough", 150, nullptr, true, "0", 0},
      {"one gem short", 149, nullptr, false, "149", 149},
      {"label is what pays", 50, "200", true, "50", 50},
      {"unreadable label counts as none", 500, "lots", false, "lots", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().setInt("GemsTotal", c.stored);
    prefs().remove("Dress_2_buyindianwedding");
    open();
    // Overwritten after open(), because opening fills the label from GemsTotal.
    if (c.shown) any("GemLabel").need<Text>().text = c.shown;
    record().DressWear = "Dress_1";

    press("Dress_2");
    EXPECT_EQ(label(), c.labelAfter);
    EXPECT_EQ(prefs().getInt("GemsTotal"), c.storedAfter);
    EXPECT_EQ(prefs().has("Dress_2_buyindianwedding"), c.bought);
    EXPECT_EQ(any("Dress_2").child(0).activeSelf(), !c.bought) << "lock overlay";
    EXPECT_EQ(layerSprite(0).sprite, "Dress/Dress_1") << "buying does not dress her";
    EXPECT_EQ(record().DressWear, "Dress_1") << "she still wears what she wore";

    GameObject& popup = any("PricePanel");
    EXPECT_EQ(popup.activeSelf(), !c.bought);
    run(0.3);
    EXPECT_NEAR(popup.position().y, c.bought ? 8.0f : 0.5f, 1e-3f);

    if (c.bought) {
      // The first press only bought the dress; this second one puts it on. The sprite changes, but
      // DressWear keeps its old name.
      press("Dress_2");
      EXPECT_EQ(layerSprite(0).sprite, "Dress/Dress_2");
      EXPECT_EQ(record().DressWear, "Dress_1");
    } else {
      press("Ok");
      run(0.3);
      EXPECT_NEAR(popup.position().y, 8, 1e-3f);
      EXPECT_TRUE(popup.activeSelf()) << "closed out of view";
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
  }
}

// The test stores no gems, so the shown balance is 0. That still covers a price read as 0, and the
// item is recorded as bought and loses its overlay.
TEST_F(StudioUnlock, APriceLabelWithoutDigitsSellsForNothing) {
  open();
  press("Hair_Panel_Button");
  press("Hair_3");
  EXPECT_EQ(prefs().getInt("Hair_3_buyindianwedding"), 1);
  EXPECT_EQ(label(), "0");
  EXPECT_FALSE(any("Hair_3").child(0).activeSelf());
}

// A purchase key is the item, "_buy" and the theme; a video key is the item and the theme. Opening
// restores unlocks from the current theme's keys alone.
TEST_F(StudioUnlock, PurchasesAndVideoUnlocksBelongToOneThemeAndComeBackWhenItOpens) {
  record().ThemeName = "topmodel";
  prefs().setInt("GemsTotal", 300);
  open();
  press("Dress_2");
  EXPECT_EQ(prefs().getInt("Dress_2_buytopmodel"), 1);
  // Written for the other theme while topmodel is current: the next opening has to ignore it, and
  // the one after the theme change has to honour it.
  prefs().setInt("Dress_6indianwedding", 1);

  open();  // the same theme again: the purchase is still there
  EXPECT_FALSE(any("Dress_2").child(0).activeSelf());
  EXPECT_FALSE(any("Dress_6").need<Button>().enabled());

  record().ThemeName = "indianwedding";
  open();
  EXPECT_TRUE(any("Dress_2").child(0).activeSelf());
  EXPECT_TRUE(any("Dress_6").need<Button>().enabled());
  EXPECT_FALSE(any("Dress_6").child(0).activeSelf());
  // Buying Dress_2 left 150 of the 300 gems, exactly its price, so without an emptied label this
  // press would buy it for the second theme too.
  any("GemLabel").need<Text>().text = "0";
  press("Dress_2");
  EXPECT_EQ(layerSprite(0).sprite, "Dress/Dress_1") << "still locked in this theme";
  EXPECT_TRUE(any("PricePanel").activeSelf());
  EXPECT_EQ(prefs().getInt("Dress_2_buytopmodel"), 1) << "never reset";
}

TEST_F(StudioUnlock, OneBrokenListEntryDoesNotKeepTheOtherUnlocksLocked) {
  prefs().setInt("Dress_6indianwedding", 1);
  prefs().setInt("Hair_3_buyindianwedding", 1);
  // Opened without open(), so that the entry can be destroyed before the first frame, in which the
  // unlocks are restored.
  ASSERT_TRUE(engine.openFirst("Studio"));
  engine.destroy(any("Dress_3"));  // entry 1 of Dress_Panel1
  engine.frame(0);
  auto errs = errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("AdsBuys_fun: Dress_Panel1[1] points to a destroyed object"),
            std::string::npos)
      << errs[0];
  EXPECT_TRUE(any("Dress_6").need<Button>().enabled());
  EXPECT_FALSE(any("Hair_3").child(0).activeSelf());
}

TEST_F(StudioUnlock, AVideoUnlocksOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    bool available;
    bool watched;
  };
  const Case cases[] = {
      {"watched", true, true},
      {"closed early", true, false},
      {"no video", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs().remove("Dress_6indianwedding");
    open();
    engine.ads().setVideoAvailable(c.available);
    engine.ads().setVideoOutcome(c.watched ? SimulatedAds::VideoOutcome::Watched
                                           : SimulatedAds::VideoOutcome::Skipped);
    // Empties the ad log, so the list compared later holds just what pressing Video causes.
    engine.ads().take();
    GameObject& item = any("Dress_6");
    // An item locked behind a video has its button disabled and refuses the press, unlike a locked
    // gem item, which takes the press in order to sell.
    EXPECT_EQ(engine.press(item), std::optional<std::string>("button disabled"));

    press("Video");
    run(0.3);
    const bool unlocked = c.available && c.watched;
    EXPECT_EQ(prefs().getInt("Dress_6indianwedding"), unlocked ? 1 : 0);
    EXPECT_FALSE(prefs().has("Dress_6_buyindianwedding"));
    EXPECT_EQ(item.need<Button>().enabled(), unlocked);
    EXPECT_EQ(item.child(0).activeSelf(), !unlocked);
    GameObject& noVideo = any("NoVideoPanel");
    EXPECT_EQ(noVideo.activeSelf(), !c.available);
    if (c.available) {
      EXPECT_EQ(engine.ads().take(), (std::vector<std::string>{"video available", "video show"}));
      // This holds for a video closed early as well: obj points at the item even when nothing was
      // unlocked.
      EXPECT_EQ(studio().obj.get(), &item);
    } else {
      EXPECT_NEAR(noVideo.position().y, 0.5f, 1e-3f);
      press(noVideo.child(0));
      run(0.3);
      EXPECT_NEAR(noVideo.position().y, 8, 1e-3f);
    }
    if (unlocked) {
      press(item);
      EXPECT_EQ(layerSprite(0).sprite, "Dress/Dress_6");
    }
    EXPECT_EQ(errors(), std::vector<std::string>{});
  }
}

TEST_F(StudioUnlock, AVideoThatEndsAfterThePlayerLeftTheThemeUnlocksNothingAndBreaksNothing) {
  open();
  engine.ads().setAutoFinish(false);
  press("Video");
  press("ExitButton");
  press("Yes");  // exit confirmed while the video still shows
  engine.frame(1.0 / 60);
  // Had the scene not changed, the studio would still be there to receive the finished video, and
  // the checks below would not cover a late ending.
  ASSERT_EQ(engine.sceneName(), "Loading");
  engine.ads().finishVideo(true);
  run(0.1);
  EXPECT_FALSE(prefs().has("Dress_6indianwedding"));
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bride
