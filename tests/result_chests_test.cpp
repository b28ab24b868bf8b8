// The chest room and the task counters the result screen moves: three keys
// pay the three chests they open however fast they are pressed, each chest
// keeps the key it used, a fourth chest counts for the chest tasks but pays
// nothing, and the gem and chest counters move only on their own task day,
// never past their targets. A write the store refuses changes nothing shown.
#include "result_screen_support.h"

namespace bride {
namespace {

class ChestRoom : public ResultScreen {
 protected:
  // A won game with two keys held: the third is collected and the panel
  // closed, so the chest room is open with 1000 gems plus the prize.
  void toChestRoom(int day = 2) {
    prefs().setInt("StartVal", 1);
    prefs().setInt("KeyVal", 2);
    prefs().setInt("GemsTotal", 1000);
    prefs().setInt("Day", day);
    open("24", "19");
    toWinPanel();
    press("CollectGems");
    press("CollectKey");
    run(0.6);
    ASSERT_EQ(press("CloseBtn"), "");
    ASSERT_TRUE(screen().ChestRoomm->activeSelf());
  }
  bool keyShown(int k) { return screen().KeysObject->child(k).activeSelf(); }
};

// Each chest pays the amount on its label onto the stored total, so three
// chests pressed together pay the sum of their three labels.
TEST_F(ChestRoom, ThreeChestsPayTheirLabelsHoweverFastTheyArePressed) {
  for (double gap : {0.0, 0.1, 0.5}) {
    SCOPED_TRACE("presses " + std::to_string(gap) + " s apart");
    make(5);
    toChestRoom();
    const int before = prefs().getInt("GemsTotal");
    int sum = 0;
    for (int slot : {4, 0, 8}) {
      sum += chestAmount(slot);
      EXPECT_EQ(press(chest(slot)), "");
      run(gap);
    }
    EXPECT_EQ(prefs().getInt("KeyVal"), 0);
    run(4);
    EXPECT_EQ(screen().BoxNo, 3);
    EXPECT_EQ(prefs().getInt("GemsTotal"), before + sum);
    EXPECT_EQ(text("GemsText"), std::to_string(before + sum));
    // The room is finished: the arrow in, every chest switched off.
    run(0.6);
    EXPECT_NEAR(screen().Arrow->position().x, screen().ArrrowIn_Dummy->position().x, 1e-4);
    for (int slot = 0; slot < 9; ++slot) EXPECT_FALSE(chest(slot).need<Button>().enabled()) << slot;
    EXPECT_EQ(press("Arrow"), "");
    EXPECT_FALSE(screen().ChestRoomm->activeSelf());
    EXPECT_TRUE(screen().Home_btn->activeSelf());
  }
}

// The key a chest hides 0.47 s after its press is the one it used.
TEST_F(ChestRoom, EachChestHidesTheKeyItUsed) {
  toChestRoom();
  press(chest(0));
  run(0.1);
  press(chest(1));
  run(0.1);
  press(chest(2));
  EXPECT_EQ(screen().noKey, 3);
  runTo(engine->time() + 0.47 - 0.2 + ResultScreen::kFrame);
  EXPECT_FALSE(keyShown(1));
  EXPECT_TRUE(keyShown(2)) << "the second chest's key is still on its way";
  EXPECT_TRUE(keyShown(3));
  run(0.1);
  EXPECT_FALSE(keyShown(2));
  EXPECT_TRUE(keyShown(3));
  run(0.1);
  EXPECT_FALSE(keyShown(3));
  // Each key marked used in the rack, and the counter at the top emptied.
  for (int k = 4; k <= 6; ++k) EXPECT_TRUE(screen().KeysObject->child(k).activeSelf());
  for (int s = 0; s < 3; ++s) EXPECT_FALSE(screen().KeyBar->child(s).activeSelf());
}

// The chest's own animation: the hop, the drop open and the gems' flight.
TEST_F(ChestRoom, AChestDropsOpenAndItsGemsFly) {
  toChestRoom();
  GameObject& c = chest(3);
  GameObject& slot = *c.parent();
  dt = 0.001;
  const double t0 = engine->time();
  press(c);
  EXPECT_FALSE(c.need<Button>().enabled());
  runTo(t0 + 0.47 + 0.3 + 0.012);
  EXPECT_NEAR(c.localPosition.y, -118, 1e-3);
  EXPECT_NEAR(c.localScale.x, 0.3251154, 1e-5);
  EXPECT_FALSE(c.get<Animator>()->enabled());
  runTo(t0 + 2.16 - 0.002);
  EXPECT_FALSE(playing(8));
  runTo(t0 + 2.16 + 0.012);
  EXPECT_TRUE(playing(8));
  runTo(t0 + 2.36 + 0.012);
  EXPECT_NEAR(c.localPosition.y, -193, 1e-3);
  EXPECT_TRUE(c.child(0).activeSelf());
  EXPECT_FALSE(c.child(4).activeSelf());
  EXPECT_FALSE(slot.child(1).activeSelf());
  runTo(t0 + 2.76 + 0.012);
  EXPECT_FALSE(c.activeSelf());
  EXPECT_TRUE(slot.child(1).activeSelf());
  EXPECT_TRUE(slot.child(2).activeSelf());
  EXPECT_EQ(screen().BoxNo, 0);
  runTo(t0 + 3.11 + 0.012);
  EXPECT_EQ(screen().BoxNo, 1);
  EXPECT_TRUE(playing(3));
  runTo(t0 + 3.56 + 0.012);
  EXPECT_NEAR(slot.child(4).position().x, screen().GemsBar->child(0).position().x, 1e-4);
  EXPECT_NEAR(slot.child(4).position().y, screen().GemsBar->child(0).position().y, 1e-4);
}

// After the third key a chest is switched off and counted, and pays nothing.
TEST_F(ChestRoom, AFourthChestCountsForTheChestTasksButPaysNothing) {
  for (int day : {5, 7}) {
    SCOPED_TRACE("day " + std::to_string(day));
    make(5);
    toChestRoom(day);
    for (int slot : {0, 1, 2}) press(chest(slot));
    const int paid = prefs().getInt("GemsTotal");
    EXPECT_EQ(press(chest(5)), "");
    EXPECT_FALSE(chest(5).need<Button>().enabled());
    EXPECT_EQ(prefs().getInt("GemsTotal"), paid);
    EXPECT_EQ(prefs().getInt(day == 5 ? "3ChestBox" : "6Chests"), 4 - (day == 5 ? 1 : 0));
    run(4);
    EXPECT_TRUE(chest(5).activeSelf()) << "it never opens";
    EXPECT_EQ(prefs().getInt("GemsTotal"), paid);
  }
}

// The result screen's counters, by task day: the gem prize adds to the day's
// gem task, chests to the day's chest task, each held at its target.
TEST_F(ChestRoom, TaskCountersMoveOnTheirOwnDayUpToTheirTargets) {
  struct Case {
    int day;
    const char* key;
    int before;
    bool gems;  // a gem counter (else a chest counter)
    int cap;
  };
  const Case cases[] = {
      {1, "Gems1200", 0, true, 1200},    {1, "Gems1200", 1000, true, 1200},
      {1, "Gems1200", 1200, true, 1200}, {3, "Gems2000", 1700, true, 2000},
      {4, "Gems3000", 10, true, 3000},   {7, "4000Gems", 3900, true, 4000},
      {2, "Gems1200", 0, true, 0},       {5, "Gems2000", 0, true, 0},
      {5, "3ChestBox", 0, false, 3},     {5, "3ChestBox", 2, false, 3},
      {7, "6Chests", 4, false, 6},       {6, "6Chests", 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " on day " + std::to_string(c.day) + " from " +
                 std::to_string(c.before));
    make(5);
    prefs().setInt(c.key, c.before);
    toChestRoom(c.day);
    const int prize = screen().GemsNo;
    for (int slot : {0, 1, 2, 3, 4}) press(chest(slot));
    const int counted = c.gems ? prize : 5;
    const int want = c.cap == 0 ? c.before : std::min(c.before + counted, c.cap);
    EXPECT_EQ(prefs().getInt(c.key), want);
  }
}

// A refused write leaves the store and what the player sees as they were,
// and says so.
TEST_F(ChestRoom, ARefusedWriteChangesNothingShownButTheNotice) {
  toChestRoom();
  const int before = prefs().getInt("GemsTotal");
  store->refusing = true;
  EXPECT_EQ(press(chest(2)), "");
  EXPECT_TRUE(chest(2).need<Button>().enabled()) << "the chest can be tried again";
  EXPECT_EQ(screen().noKey, 0);
  EXPECT_TRUE(keyShown(1));
  EXPECT_TRUE(any("SaveNotice").activeSelf());
  EXPECT_FALSE(errorLines(engine->log().take()).empty());
  run(3);
  EXPECT_FALSE(any("SaveNotice").activeSelf());
  EXPECT_EQ(prefs().getInt("GemsTotal"), before);
  EXPECT_EQ(prefs().getInt("KeyVal"), 3);
  store->refusing = false;
  EXPECT_EQ(press(chest(2)), "");
  EXPECT_EQ(prefs().getInt("KeyVal"), 2);
  EXPECT_EQ(prefs().getInt("GemsTotal"), before + chestAmount(2));
}

TEST_F(ResultScreen, ARefusedPrizeIsNotShownAsPaid) {
  prefs().setInt("GemsTotal", 70);
  open("24", "19");
  store->refusing = true;
  toWinPanel();
  EXPECT_EQ(prefs().getInt("GemsTotal"), 70);
  EXPECT_EQ(text("Amount"), "0");
  EXPECT_TRUE(any("SaveNotice").activeSelf());
  press("CollectGems");
  run(0.6);
  EXPECT_EQ(text("GemsText"), "70");
}

}  // namespace
}  // namespace bride
