// Tops and bottoms worn together in place of the dress, their clear buttons,
// and the day-6 top task.
#include "studio_test_support.h"

namespace bride {
namespace {

using StudioTwoPiece = StudioTest;

// Layer 0 carries the dress, layer 3 the top and layer 4 the bottom. One press on a top turns both
// two-piece layers on, even though no bottom was chosen.
TEST_F(StudioTwoPiece, AFreeTopIsLoadedByItsIconAndWornInsteadOfTheDress) {
  open();
  // The popup is put on view by hand, so the check for y 8 at the end passes only if the press
  // sends it away.
  GameObject& price = any("PricePanel");
  price.setActive(true);
  price.setPosition({0, 0.5f, 0});
  // Top_5 gets the selected look by hand, so its plain face and scale of 1 later show that
  // choosing Top_4 reset it.
  any("Top_5").need<Image>().sprite = "SquareIcon_Selected";
  any("Top_5").localScale = {1.14f, 1.1f, 1};
  // Reading the log also empties it; otherwise the exact comparison after the press would include
  // what opening wrote.
  lines();

  press("Top_4");
  EXPECT_EQ(layerSprite(3).sprite, "Shirts/Top_4");
  EXPECT_TRUE(layerSprite(3).enabled());
  EXPECT_TRUE(layerSprite(4).enabled());
  EXPECT_FALSE(layerSprite(0).enabled());
  EXPECT_EQ(record().DressWear, "Top_4");
  EXPECT_EQ(face("Top_4"), "SquareIcon_Selected");
  expectNear(any("Top_4").localScale, {1.14f, 1.1f, 1}, "selected");
  EXPECT_EQ(face("Top_5"), "SquareIcon");
  expectNear(any("Top_5").localScale, {1, 1, 1}, "reset");
  auto& sparkles = any("Sparkles").need<ParticleEffect>();
  EXPECT_EQ(sparkles.shapeFrom.get(), &layer(3));
  EXPECT_EQ(sparkles.order, 14);
  EXPECT_TRUE(sparkles.playing());
  EXPECT_EQ(lines(), (std::vector<std::string>{"Top_4", "3rd cond"}));
  run(0.3);
  EXPECT_NEAR(price.position().y, 8, 1e-3f) << "gem popup hidden";
}

// The sprite goes on in every case. DressWear is what separates bought from merely tried on: it
// takes the top's name or becomes empty.
TEST_F(StudioTwoPiece, APremiumTopIsShownButCountsAsWornOnlyWhenBought) {
  struct Case {
    const char* name;
    const char* key;  // set to 1 beforehand
    const char* marker;
    const char* verdict;
  };
  const Case cases[] = {
      {"not bought", nullptr, "", "2nd cond"},
      {"bought", "Top_5_buy", "Top_5", "ist cond"},
      // The two-piece purchase test has no theme in its key.
      {"bought under a theme key", "Top_5_buyindianwedding", "", "2nd cond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stored keys outlive a reopening of the studio, so a purchase from one round would leak into
    // the next.
    prefs().remove("Top_5_buy");
    prefs().remove("Top_5_buyindianwedding");
    if (c.key) prefs().setInt(c.key, 1);
    open();
    // Starting from a worn dress shows that an unbought top clears DressWear instead of leaving it
    // alone.
    record().DressWear = "Dress_1";
    lines();
    press("Top_5");
    EXPECT_EQ(layerSprite(3).sprite, "Shirts/Top_5");
    EXPECT_EQ(record().DressWear, c.marker);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Top_5", "Top_5", c.verdict}));
  }
}

TEST_F(StudioTwoPiece, ClearButtonsPutThePlainPiecesBackAndUnmarkTheBride) {
  open();
  press("Top_4");
  press("Bottom_2");
  EXPECT_EQ(layerSprite(4).sprite, "Bottoms/Skirt_2") << "loaded by its icon's name";
  EXPECT_EQ(record().DressWear, "Skirt_2");
  EXPECT_EQ(any("Sparkles").need<ParticleEffect>().shapeFrom.get(), &layer(4));

  press("ClearBtn_Top");
  EXPECT_TRUE(playing(6));
  EXPECT_EQ(layerSprite(3).sprite, "Shirt_Default");
  EXPECT_EQ(layerSprite(4).sprite, "Bottoms/Skirt_2");
  // One field marks both pieces, so clearing the top empties it although the skirt is still on
  // layer 4.
  EXPECT_EQ(record().DressWear, "");
  for (const char* top : {"Top_4", "Top_5", "Top_7"}) {
    EXPECT_EQ(face(top), "SquareIcon") << top;
    expectNear(any(top).localScale, {1, 1, 1}, top);
  }
  EXPECT_EQ(face("Bottom_2"), "SquareIcon_Selected") << "the other panel keeps its choice";

  press("ClearBtn_Bottom");
  EXPECT_EQ(layerSprite(4).sprite, "Bottom_Default");
  EXPECT_TRUE(layerSprite(3).enabled());
  EXPECT_TRUE(layerSprite(4).enabled());
  EXPECT_FALSE(layerSprite(0).enabled());
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(StudioTwoPiece, ATopWithNoSpriteUnderItsIconNameLeavesTheLayerEmptyAndSaysWhich) {
  open();
  // A top that loads goes on first, so the empty sprite and empty DressWear below come from the
  // failed load.
  press("Top_4");
  press("Top_7");
  EXPECT_EQ(layerSprite(3).sprite, "");
  EXPECT_EQ(record().DressWear, "");
  auto errs = errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("Shirts_fun: no sprite \"Shirts/Top_7\""), std::string::npos) << errs[0];
}

// In the first case Top_4 takes the missing counter to 1, Top_5 adds nothing and writes no second
// note, clearing sets 0, and the next Top_4 counts again. A counter already at 1 when the studio
// opens stays 1 even through the clear button.
TEST_F(StudioTwoPiece, WearingATopOnDaySixOfTheHippieWeekCountsOnceUntilItIsCleared) {
  struct Case {
    const char* name;
    const char* theme;
    int day;
    int before;  // "UseTop" when the studio opens; -1 absent
    // "UseTop" after: a top, another top, clearing, a top again (-1 absent)
    int after[4];
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"the task's day", "Hippie", 6, -1, {1, 1, 0, 1}, {"UseTop =1", "Removetop0", "UseTop =1"}},
      {"already counted on an earlier visit", "Hippie", 6, 1, {1, 1, 1, 1}, {}},
      {"another day", "Hippie", 5, -1, {-1, -1, -1, -1}, {}},
      {"another theme", "indianwedding", 6, -1, {-1, -1, -1, -1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    record().ThemeName = c.theme;
    prefs().setInt("Day", c.day);
    prefs().remove("UseTop");
    if (c.before >= 0) prefs().setInt("UseTop", c.before);
    open();
    lines();
    std::vector<std::string> notes;
    const char* steps[] = {"Top_4", "Top_5", "ClearBtn_Top", "Top_4"};
    for (int i = 0; i < 4; ++i) {
      press(steps[i]);
      int want = c.after[i];
      // A missing key reads as 0, so has() is what tells never written (-1) from taken back (0).
      EXPECT_EQ(prefs().has("UseTop"), want >= 0) << steps[i];
      if (want >= 0) {
        EXPECT_EQ(prefs().getInt("UseTop"), want) << steps[i];
      }
      for (std::string& l : lines())
        if (l.starts_with("UseTop") || l.starts_with("Removetop")) notes.push_back(std::move(l));
    }
    EXPECT_EQ(notes, c.notes);
  }
}

}  // namespace
}  // namespace bride
