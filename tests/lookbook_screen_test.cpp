// The lookbook screen over the shipped content with looks put in its store by
// hand: a full lookbook of fifty draws only the cards near the one in view; a
// sprite the catalogue no longer has leaves its layer bare; a refused save is
// told to the player.
#include "selection/lookbook_screen.h"

#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "selection/snap_controller.h"

namespace bride {
namespace {

// A lookbook whose last save was refused.
class RefusingLooks : public LookStore {
 public:
  // The refusal is set from the start, so the screen finds a save already refused when it opens.
  RefusingLooks() { refusal_ = "cannot save a look in lookbook.sqlite: disk full"; }
  Look add(Look look) override { return look; }
  std::vector<Look> newest() const override { return looks; }
  // Filled by the test before the engine takes the store over; add() puts nothing here.
  std::vector<Look> looks;
};

// Only the id and the layers vary between looks. Equal totals go with the outcome "tie", and the
// date is what the screen shows as 3 February 2025.
Look look(int i, std::vector<std::string> layers = {"Dress/Wedding_1"}) {
  Look l;
  l.id = i;
  l.theme = "IndianWedding";
  l.layers = std::move(layers);
  l.playerTotal = 12;
  l.rivalTotal = 12;
  l.outcome = "tie";
  l.savedAt = "2025-02-03T04:05:06";
  return l;
}

class LookbookScreenTest : public ::testing::Test {
 protected:
  LookbookScreenTest() : engine(EngineConfig{BRIDE_CONTENT_DIR, 1, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
  }
  // Kept out of the constructor so that a test can fill or replace the store first. A failed
  // ASSERT leaves just this function, not the test that called it.
  void open() {
    ASSERT_TRUE(engine.openFirst("Lookbook"));
    for (int i = 0; i < 3; ++i) engine.frame(1.0 / 60);
  }
  GameObject& card(std::size_t k) { return engine.findAny("Cards")->child(k); }

  Engine engine;
};

TEST_F(LookbookScreenTest, FiftyLooksDrawOnlyTheCardsNearTheOneInView) {
  // Ten more than the store keeps, so the screen gets 50 cards.
  for (int i = 0; i < 60; ++i) engine.looks().add(look(i));
  open();
  ASSERT_EQ(engine.findAny("Cards")->childCount(), LookStore::kKept);
  EXPECT_EQ(engine.findAny("Counter")->need<Text>().text, "1 / 50");
  // All fifty card objects exist; what is switched on and off is the first child of a card. With
  // card 0 in view, card 2 is on and card 3 is off.
  EXPECT_TRUE(card(2).child(0).activeSelf());
  EXPECT_FALSE(card(3).child(0).activeSelf());
  auto& snap = engine.findAny("Cards")->need<SnapController>();
  snap.lerpingSpeed = 1;
  snap.ForwardButtonPressed();
  // Half a second for the move to card 1, which puts card 3 two places away and so within the
  // window.
  for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60);
  EXPECT_EQ(snap.currentCharacter, 1);
  EXPECT_TRUE(card(3).child(0).activeSelf()) << "the window follows the card in view";
  EXPECT_EQ(engine.findAny("Counter")->need<Text>().text, "2 / 50");
  EXPECT_EQ(card(0).child(0).child(2).need<Text>().text, "Indian Wedding");
  EXPECT_EQ(errorLines(engine.log().take()), std::vector<std::string>{});
}

TEST_F(LookbookScreenTest, ASpriteNoLongerInTheCatalogueLeavesItsLayerBare) {
  // The place of a layer in this list is the place of its child under Bride: 0 has a sprite, 1
  // names one that is gone, 2 is empty. Child 17 lies past the four given.
  engine.looks().add(look(1, {"Dress/Wedding_2", "Hair/GoneForGood", "", "Shoes/Shoes_1"}));
  open();
  GameObject& bride = *card(0).findChild("Face")->findChild("Bride");
  EXPECT_TRUE(bride.child(0).need<SpriteRenderer>().enabled());
  EXPECT_EQ(bride.child(0).need<SpriteRenderer>().sprite, "Dress/Wedding_2");
  EXPECT_FALSE(bride.child(1).need<SpriteRenderer>().enabled());
  EXPECT_FALSE(bride.child(2).need<SpriteRenderer>().enabled());
  EXPECT_FALSE(bride.child(17).need<SpriteRenderer>().enabled()) << "layers past the look's";
  EXPECT_EQ(card(0).findChild("Face")->findChild("Outcome")->need<Text>().text, "A tie");
  EXPECT_EQ(card(0).findChild("Face")->findChild("Date")->need<Text>().text, "3 February 2025");
  EXPECT_FALSE(engine.findAny("Notice")->activeSelf());
}

TEST_F(LookbookScreenTest, ARefusedSaveIsToldAndTheKeptLooksStillShow) {
  auto refusing = std::make_unique<RefusingLooks>();
  // Set before the move, since the engine owns the store afterwards.
  refusing->looks = {look(4)};
  engine.setLooks(std::move(refusing));
  open();
  EXPECT_TRUE(engine.findAny("Notice")->activeInHierarchy());
  EXPECT_EQ(engine.findAny("Counter")->need<Text>().text, "1 / 1");
  // A single look has no neighbour on either side, so both buttons are off.
  EXPECT_FALSE(engine.findAny("ForwardButton")->need<Button>().interactable);
  EXPECT_FALSE(engine.findAny("BackwardButton")->need<Button>().interactable);
}

TEST(LookbookDates, ReadTheSavedDateOrKeepTheTextAsItIs) {
  // The time of day is dropped and the month spelled out; text that is no such date comes back
  // unchanged, the empty one included.
  EXPECT_EQ(LookbookScreen::dateText("2025-12-31T23:59:59"), "31 December 2025");
  EXPECT_EQ(LookbookScreen::dateText("yesterday"), "yesterday");
  EXPECT_EQ(LookbookScreen::dateText(""), "");
}

}  // namespace
}  // namespace bride
