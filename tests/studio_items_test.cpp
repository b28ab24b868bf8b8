// Category panels and the catalogue item handlers of the studio.
#include "studio_test_support.h"

namespace bride {
namespace {

using StudioItems = StudioTest;

struct HandlerCase {
  const char* handler;
  const char* freeItem;     // an item number that is not premium
  const char* premiumItem;  // one that is
  int layer;
  const char* folder;  // catalogue sprites are folder + "/" + item name
  bool hidesBase;      // turns the base outfit layer (10) off
  bool marker;         // keeps the dress-worn marker
};

// One free and one premium item per handler, each through the generic panel's
// two buttons, renamed and rebound to the handler under test.
TEST_F(StudioItems, EachHandlerPutsItsCatalogueOnItsLayerAndLocksItsPremiumNumbers) {
  const HandlerCase cases[] = {
      {"dressup_btn", "Dress_3", "Dress_2", 0, "Dress", true, true},
      {"top_btn", "Top_3", "Top_2", 3, "Top", true, true},
      {"bottom_btn", "Bottom_3", "Bottom_2", 15, "Bottom", false, true},
      {"shoes_btn", "Shoes_3", "Shoes_2", 2, "Shoes", false, false},
      {"bag_btn", "Bag_3", "Bag_2", 5, "Bags", false, false},
      {"hair_btn", "Hair_4", "Hair_3", 1, "Hair", false, false},
      {"eyeshade_btn", "Eyes_3", "Eyes_2", 8, "Eyes", false, false},
      {"lipstick_btn", "Lips_4", "Lips_3", 9, "Lips", false, false},
      {"bindi_btn", "Bindi_3", "Bindi_2", 11, "Bindi", false, false},
      {"earing_btn", "Earring_4", "Earring_3", 7, "Earrings", false, false},
      {"necklace_btn", "Necklace_4", "Necklace_3", 6, "Necklace", false, false},
      {"managlsutar_btn", "Mangalsutra_4", "Mangalsutra_3", 12, "Mangalsutra", false, false},
      {"headnecklace_btn", "HeadNecklace_3", "HeadNecklace_2", 13, "HeadNecklace", false, false},
      {"nosering_btn", "NoseRing_3", "NoseRing_2", 14, "NoseRing", false, false},
      {"flower_btn", "Flower_3", "Flower_2", 16, "Flower", false, false},
      {"crown_btn", "Crown_5", "Crown_2", 15, "Crown", false, false},
  };
  for (const HandlerCase& c : cases) {
    SCOPED_TRACE(c.handler);
    open();
    auto item = [&](const char* slot, const char* name) -> GameObject& {
      GameObject& b = any(slot);
      b.setName(name);
      b.need<Image>().sprite = std::string("Icons/") + name;
      Binding bind;
      bind.type = "Velmora_Dressup";
      bind.handler = c.handler;
      b.need<Button>().onClick = {bind};
      return b;
    };
    // Pressed by object: some names also stand on the fixture's own panels.
    GameObject& freeItem = item("Item_A", c.freeItem);
    GameObject& premiumItem = item("Item_B", c.premiumItem);
    record().DressWear = "untouched";
    const std::string freeSprite = std::string(c.folder) + "/" + c.freeItem;
    const std::string premiumSprite = std::string(c.folder) + "/" + c.premiumItem;

    press(freeItem);
    EXPECT_EQ(layerSprite(c.layer).sprite, freeSprite);
    EXPECT_TRUE(layerSprite(c.layer).enabled());
    EXPECT_EQ(layerSprite(10).enabled(), !c.hidesBase);
    // The marker takes the dress layer's sprite as it was before the change.
    EXPECT_EQ(record().DressWear, c.marker ? "Dress_1" : "untouched");

    press(premiumItem);  // not bought: the shown balance of 0 cannot pay 100
    EXPECT_EQ(layerSprite(c.layer).sprite, freeSprite);
    EXPECT_EQ(record().DressWear, c.marker ? "Dress_1" : "untouched");
    EXPECT_TRUE(any("PricePanel").activeSelf());

    prefs().setInt(std::string(c.premiumItem) + "_buyindianwedding", 1);
    press(premiumItem);
    EXPECT_EQ(layerSprite(c.layer).sprite, premiumSprite);
    EXPECT_EQ(errors(), std::vector<std::string>{});
  }
}

TEST_F(StudioItems, AFreeDressHighlightsItsButtonResetsTheOthersAndSparklesOverTheDress) {
  open();
  press("Dress_02");  // "02" is not the premium number "2": compared as text
  EXPECT_EQ(layerSprite(0).sprite, "Dress/Dress_02");
  expectNear(any("Dress_02").localScale, {1.14f, 1.1f, 1}, "highlighted");

  press("Dress_3");
  EXPECT_EQ(layerSprite(0).sprite, "Dress/Dress_3");
  EXPECT_FALSE(layerSprite(10).enabled());
  EXPECT_EQ(record().DressWear, "Dress_02");
  expectNear(any("Dress_3").localScale, {1.14f, 1.1f, 1}, "pressed");
  expectNear(any("Dress_02").localScale, {1, 1, 1}, "earlier highlight reset");
  EXPECT_EQ(studio().Selected_Save.get(), &any("Dress_3"));
  EXPECT_TRUE(playing(1));
  auto& sparkles = any("Sparkles").need<ParticleEffect>();
  EXPECT_TRUE(sparkles.playing());
  EXPECT_EQ(sparkles.shapeFrom.get(), &layer(0));
  EXPECT_EQ(sparkles.order, layerSprite(0).order + 1);

  // Whatever the category, the sparkles spread over the dress layer.
  press("Hair_Panel_Button");
  press("Hair_4");
  EXPECT_EQ(sparkles.shapeFrom.get(), &layer(0));
}

TEST_F(StudioItems, ABrideWithNoDressSpriteStillCountsAsDressedOnceADressIsOn) {
  open();
  layerSprite(0).sprite.clear();
  press("Dress_3");
  EXPECT_EQ(record().DressWear, "Dress_3");
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(StudioItems, ACategoryButtonOpensItsPanelPeeksTheStripAndZoomsTheBride) {
  open();
  GameObject& price = any("PricePanel");
  price.setActive(true);
  price.setPosition({0, 0.5f, 0});
  any("Dress_Panel_Button").need<Image>().sprite = "Side/Dress_Panel_Button_Select";
  GameObject& hairPanel = any("Hair_Panel");
  auto& strip = any("HairScroll").need<ScrollView>();

  press("Hair_Panel_Button");
  EXPECT_TRUE(playing(2));
  EXPECT_EQ(face("Dress_Panel_Button"), "Side/Dress_Panel_Button");
  EXPECT_EQ(face("Hair_Panel_Button"), "Side/Hair_Panel_Button_Select");
  EXPECT_FALSE(any("Dress_Panel").activeSelf());
  EXPECT_TRUE(hairPanel.activeSelf());

  run(0.2);
  EXPECT_NEAR(hairPanel.position().y, -5.25f, 0.06f) << "halfway in, linear";
  run(0.1);
  EXPECT_NEAR(price.position().y, 8, 1e-3f) << "gem popup hidden in 0.3 s";
  run(0.1);
  EXPECT_NEAR(hairPanel.position().y, -3.5f, 1e-3f);
  EXPECT_NEAR(any("Dress_Panel").position().y, -7, 1e-3f);
  EXPECT_NEAR(strip.normalized.x, 0.3f, 1e-6f) << "the peek waits half a second";
  run(0.1);
  expectNear(any("Bride").localPosition, {-0.02f, -12.4f, 0}, "face close-up");
  expectNear(any("Bride").localScale, {2, 2, 0}, "face close-up");
  run(0.4);
  EXPECT_NEAR(strip.normalized.x, 0.5f, 0.03f) << "halfway back along the strip";
  run(0.45);
  EXPECT_NEAR(strip.normalized.x, 0, 1e-6f);

  press("Dress_Panel_Button");
  run(0.5);
  EXPECT_TRUE(any("Dress_Panel").activeSelf());
  EXPECT_FALSE(hairPanel.activeSelf());
  expectNear(any("Bride").localPosition, {-0.41f, -1.66f, 0}, "full body");
  expectNear(any("Bride").localScale, {0.8f, 0.8f, 0}, "full body");

  // A button that names no panel and no view closes every panel and leaves
  // the bride where she is.
  press("Odd_Panel_Button");
  run(0.5);
  EXPECT_FALSE(any("Dress_Panel").activeSelf());
  EXPECT_FALSE(hairPanel.activeSelf());
  expectNear(any("Bride").localScale, {0.8f, 0.8f, 0}, "unchanged");
  EXPECT_EQ(face("Odd_Panel_Button"), "Side/Odd_Panel_Button_Select");
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(StudioItems, AMissingLinkIsLoggedByNameAndTheStudioGoesOn) {
  open();
  studio().MakeupScroll.pop_back();  // the hair panel has no scroll view listed
  press("Hair_Panel_Button");
  auto errs = errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("MainPanel_Btn: MakeupScroll[1] is missing"), std::string::npos)
      << errs[0];

  engine.destroy(any("PricePanel"));
  press("Dress_Panel_Button");
  errs = errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_NE(errs[0].find("PricePanel points to a destroyed object"), std::string::npos) << errs[0];

  run(0.1);
  press("Top_4");
  EXPECT_EQ(layerSprite(3).sprite, "Shirts/Top_4");
}

}  // namespace
}  // namespace bride
