// The result screen on its shipped scene: the opening sequence's steps in game
// time, the prize, picture and sound of a win, a loss and a tie, when the
// close button shows, which key slot a collected key takes, and that the
// chest room opens only with three keys held.
#include <set>

#include "result_screen_support.h"

namespace bride {
namespace {

struct Outcome {
  const char* name;
  const char* score1;
  const char* score2;
  const char* picture;  // the result picture's sprite, empty on a tie
  int sound;            // 0 won, 1 lost, -1 none
  int val;              // the win panel's "Val" (2, the scene's own, when untouched)
  int gemsLow, gemsHigh;
  Vec3 gemFly;
  bool keyOffered;
  bool closeAfterGems;  // the close button shows once the gems are in
};
void PrintTo(const Outcome& o, std::ostream* os) {
  *os << o.name;
}

const Outcome kOutcomes[] = {
    {"win", "24", "19", "BGs_Folder/Png/Win", 0, 1, 500, 599, {-2.54f, -4.31f, 0}, true, false},
    {"loss", "17", "22.5", "BGs_Folder/Png/Loss", 1, 0, 300, 349, {-0.05f, -4.19f, 0}, false, true},
    {"tie", "20", "20", "", -1, 2, 0, 0, {-2.54f, -4.31f, 0}, true, false},
    {"unreadable scores tie", "abc", "", "", -1, 2, 0, 0, {-2.54f, -4.31f, 0}, true, false},
};

class ResultOutcomes : public ResultScreen, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ResultOutcomes, OpeningSequenceStepsAndThePrize) {
  const Outcome& o = GetParam();
  prefs().setInt("GemsTotal", 150);
  open(o.score1, o.score2);
  ResultFinal_Scene& r = screen();
  EXPECT_EQ(any("ResultText").need<SpriteRenderer>().sprite, o.picture);
  EXPECT_EQ(playing(0), o.sound == 0);
  EXPECT_EQ(playing(1), o.sound == 1);
  EXPECT_EQ(r.WinScrAniamtor->need<Animator>().getInteger("Val"), o.val);
  EXPECT_EQ(r.GemFly->localPosition, o.gemFly);
  EXPECT_EQ(text("GemsText"), "150");
  EXPECT_EQ(prefs().getInt("StartVal"), 1);
  EXPECT_EQ(prefs().getInt("KeyVal"), 0);

  // Step 1 at 1.5 s: the dim, the particles, the treasure box growing.
  runTo(1.5 - kFrame);
  EXPECT_FALSE(r.DimScreen->activeSelf());
  EXPECT_FALSE(playing(11));
  runTo(1.5 + kFrame);
  EXPECT_TRUE(r.DimScreen->activeSelf());
  EXPECT_TRUE(r.ChestParticles->need<ParticleEffect>().playing());
  EXPECT_TRUE(playing(11));
  EXPECT_GT(r.TreasureBox->localScale.x, 0);
  // Step 2 at 2.47 s: box and particles head for their places.
  runTo(2.47 - kFrame);
  const float boxY = r.TreasureBox->position().y;
  runTo(2.47 + 0.6 + kFrame);
  EXPECT_NE(r.TreasureBox->position().y, boxY);
  EXPECT_NEAR(r.TreasureBox->position().y, 0, 1e-4);
  EXPECT_NEAR(r.ChestParticles->position().y, 0.29, 1e-4);
  EXPECT_NEAR(r.TreasureBox->localScale.x, 1, 1e-4);
  // Step 3 at 2.87 s, step 4 at 3.17 s: the panel's animation and the credit.
  // (Step 3's sound is short enough to have ended by 3.07.)
  runTo(3.17 - kFrame);
  EXPECT_FALSE(r.helper);
  EXPECT_FALSE(r.WinScrAniamtor->need<Animator>().enabled());
  EXPECT_EQ(prefs().getInt("GemsTotal"), 150);
  runTo(3.17 + kFrame);
  EXPECT_TRUE(r.helper);
  EXPECT_TRUE(r.WinScrAniamtor->need<Animator>().enabled());
  EXPECT_GE(r.GemsNo, o.gemsLow);
  EXPECT_LE(r.GemsNo, o.gemsHigh);
  EXPECT_EQ(prefs().getInt("GemsTotal"), 150 + r.GemsNo);
  EXPECT_EQ(r.GemsWin, 150 + r.GemsNo);
  EXPECT_EQ(text("Amount"), std::to_string(r.GemsNo));
  // The counter shows the new total once the gems have flown to it.
  EXPECT_EQ(text("GemsText"), "150");

  // The panel's events enable the collect buttons.
  EXPECT_FALSE(any("CollectGems").need<Button>().enabled());
  toWinPanel();
  EXPECT_TRUE(any("CollectGems").need<Button>().enabled());
  EXPECT_EQ(any("KeyWin").activeInHierarchy(), o.keyOffered);
  EXPECT_EQ(r.ParticleTB->need<ParticleEffect>().playing(), o.sound != 1);

  // The close button's rules.
  EXPECT_EQ(press("CollectGems"), "");
  run(0.5 - kFrame);
  EXPECT_FALSE(r.CloseBtn->activeSelf());
  run(2 * kFrame);
  EXPECT_EQ(text("GemsText"), std::to_string(150 + r.GemsNo));
  EXPECT_EQ(r.CloseBtn->activeSelf(), o.closeAfterGems);
  if (o.keyOffered) {
    EXPECT_EQ(press("CollectKey"), "");
    run(kFrame);
    EXPECT_TRUE(r.CloseBtn->activeSelf()) << "both prizes are in";
  } else {
    EXPECT_EQ(press("CollectKey"), "not shown");
  }
}

INSTANTIATE_TEST_SUITE_P(Result, ResultOutcomes, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

TEST_F(ResultScreen, ReplayingTheOpeningPaysThePrizeOnce) {
  open("24", "19");
  toWinPanel();
  const int paid = prefs().getInt("GemsTotal");
  screen().Dimfun();
  run(3.5);
  EXPECT_EQ(prefs().getInt("GemsTotal"), paid);
  EXPECT_EQ(text("Amount"), std::to_string(screen().GemsNo));
}

// The slot a collected key flies to, by the keys held before.
TEST_F(ResultScreen, ACollectedKeyTakesTheNextSlotAndThreeStayThree) {
  for (int before : {0, 1, 2, 3}) {
    SCOPED_TRACE("KeyVal " + std::to_string(before));
    make(5);
    prefs().setInt("StartVal", 1);
    prefs().setInt("KeyVal", before);
    open("24", "19");
    ResultFinal_Scene& r = screen();
    toWinPanel();
    const std::size_t slot = static_cast<std::size_t>(std::min(before, 2));
    const float x = r.KeyBar->child(slot).position().x;
    EXPECT_EQ(r.KeyBar->child(slot).activeSelf(), before == 3);
    EXPECT_EQ(press("CollectKey"), "");
    EXPECT_EQ(prefs().getInt("KeyVal"), std::min(before + 1, 3));
    EXPECT_TRUE(any("KeyCollected").activeSelf());
    const double flight = slot < 2 ? 0.45 : 0.5;
    run(flight - kFrame);
    EXPECT_TRUE(r.WinKeyMove->activeSelf());
    run(2 * kFrame);
    EXPECT_FALSE(r.WinKeyMove->activeSelf());
    EXPECT_NEAR(r.WinKeyMove->position().x, x, 1e-4);
    EXPECT_NEAR(r.WinKeyMove->position().y, r.KeyBar->child(0).position().y, 1e-4);
    EXPECT_TRUE(r.KeyBar->child(slot).activeSelf());
    EXPECT_FALSE(r.KeyBar->child(slot + 3).activeSelf());
  }
}

// Closing the win panel: the chest room with three keys held, else the home
// button 0.2 s later.
TEST_F(ResultScreen, TheChestRoomOpensOnlyWithThreeKeys) {
  struct Case {
    const char* name;
    int keysBefore;
    bool win;
    bool chestRoom;
  };
  for (Case c :
       {Case{"third key won", 2, true, true}, Case{"first key won", 0, true, false},
        Case{"three held, a loss", 3, false, true}, Case{"two held, a loss", 2, false, false}}) {
    SCOPED_TRACE(c.name);
    make(5);
    prefs().setInt("StartVal", 1);
    prefs().setInt("KeyVal", c.keysBefore);
    open(c.win ? "24" : "10", "19");
    ResultFinal_Scene& r = screen();
    toWinPanel();
    press("CollectGems");
    if (c.win) press("CollectKey");
    run(0.6);
    ASSERT_TRUE(r.CloseBtn->activeSelf());
    EXPECT_EQ(press("CloseBtn"), "");
    EXPECT_TRUE(playing(5));
    if (c.chestRoom) {
      EXPECT_TRUE(r.ChestRoomm->activeSelf());
      EXPECT_TRUE(r.KeysObject->activeSelf());
      EXPECT_TRUE(r.helperKey);
      EXPECT_FALSE(r.WinObject->activeSelf());
      EXPECT_FALSE(r.Home_btn->activeSelf());
    } else {
      EXPECT_TRUE(r.WinObject->activeSelf());
      run(0.2 - kFrame);
      EXPECT_FALSE(r.Home_btn->activeSelf());
      run(2 * kFrame);
      EXPECT_TRUE(r.Home_btn->activeSelf());
      EXPECT_FALSE(r.WinObject->activeSelf());
      EXPECT_FALSE(r.DimScreen->activeSelf());
      EXPECT_FALSE(r.ChestRoomm->activeSelf());
      run(0.6);
      EXPECT_NEAR(r.Home_btn->localScale.x, 1.346779, 1e-4);
      EXPECT_NEAR(r.Home_btn->localScale.y, 1.392212, 1e-4);
    }
  }
}

// Every opening lays the nine amounts out in a fresh order, the same for the
// same seed.
TEST_F(ResultScreen, TheChestAmountsAreShuffledOnEveryOpening) {
  auto layout = [&] {
    std::vector<std::string> out;
    for (int i = 0; i < 9; ++i) out.push_back(std::to_string(chestAmount(i)));
    return out;
  };
  const std::multiset<std::string> nine{"100", "200", "300", "350", "400",
                                        "450", "580", "650", "750"};
  std::set<std::vector<std::string>> orders;
  for (int opening = 0; opening < 4; ++opening) {
    open("24", "19");
    auto l = layout();
    EXPECT_EQ(std::multiset<std::string>(l.begin(), l.end()), nine);
    orders.insert(l);
  }
  EXPECT_EQ(orders.size(), 4u);
  make(5);
  open("24", "19");
  const auto first = layout();
  make(5);
  open("24", "19");
  EXPECT_EQ(layout(), first);
}

}  // namespace
}  // namespace bride
