// The contest on a compact stage (tests/fixtures/contest): Submit with and
// without an outfit, the chain's timeline, the opponent dressed by the theme
// table, the log lines, the popups and Next, the guards against a second
// Submit and short catalogues, and many seeded games in a row for the rules
// that only show across games (never the last pick, uniform score pairs,
// credits by outcome).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "contest/velmora_random.h"
#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "shell/game_manager.h"
#include "studio/velmora_dressup.h"

namespace bride {
namespace {

// The sixteen layer keys, their RandomChar child and the catalogue behind it.
struct Layer {
  const char* key;
  std::size_t child;
  std::vector<std::string> Velmora_Dressup::*sprites;
  bool switchedOn;  // hair, lipstick and lens keep the flag the scene gave them
};
const Layer kLayers[] = {
    {"WeddingDress", 0, &Velmora_Dressup::Dress_Sprites, true},
    {"Hair", 1, &Velmora_Dressup::Hair_Sprite, false},
    {"Shoes", 2, &Velmora_Dressup::Shoes_Sprite, true},
    {"Shirts", 3, &Velmora_Dressup::Top_Sprite, true},
    {"Bottoms", 4, &Velmora_Dressup::Bottom_Sprite, true},
    {"Bag", 5, &Velmora_Dressup::Bags_Sprite, true},
    {"Necklace", 6, &Velmora_Dressup::Necklace_Sprite, true},
    {"Earring", 7, &Velmora_Dressup::Earings_Sprite, true},
    {"Bracelet", 8, &Velmora_Dressup::Mangalsutar_Sprite, true},
    {"Veil", 9, &Velmora_Dressup::Bindi_Sprite, true},
    {"Lense", 14, &Velmora_Dressup::Eyes_Sprite, false},
    {"Lipstick", 16, &Velmora_Dressup::Lips_Sprite, false},
    {"headnecklace", 17, &Velmora_Dressup::Mathapati_Sprite, true},
    {"nosering", 18, &Velmora_Dressup::NoseRing_Sprite, true},
    {"Crown", 21, &Velmora_Dressup::Crown_Sprite, true},
    {"Flower", 22, &Velmora_Dressup::Flower_Sprite, true},
};
const char* const kScoreKeys[3][2] = {{"DressUp_Score_Char1", "DressUp_Score_Char2"},
                                      {"Makeup_Score_Char1", "Makeup_Score_Char2"},
                                      {"Jewellery_Score_Char1", "Jewellery_Score_Char2"}};

// From Submit to the Next control, at 100 frames a second.
constexpr double kShowLength = 28.71;

class ContestShow : public ::testing::Test {
 protected:
  ContestShow() { fresh(7); }

  // A new engine with an empty store, as on a fresh install.
  void fresh(std::uint64_t seed) {
    engine =
        std::make_unique<Engine>(EngineConfig{fixturePath("contest"), seed, 1080, 1920}, nullptr);
    registerGameControllers(engine->controllers());
    GameManager& gm = GameManager::Instance();
    gm.DressWear = "Dress/1";
    gm.ThemeName = "indianwedding";
    gm.Scene_Name.clear();
    gm.Char1_Score.clear();
    gm.Char2_Score.clear();
  }
  void open() {
    ASSERT_TRUE(engine->openFirst("Contest")) << testing::PrintToString(engine->log().take());
    engine->frame(0);
    ASSERT_EQ(errors(), std::vector<std::string>{});
  }
  void run(double seconds) {
    for (long n = std::lround(seconds * 100); n > 0; --n) engine->frame(0.01);
  }
  void press(GameObject& control) { ASSERT_EQ(engine->press(control), std::nullopt); }
  void submit() { press(obj("Submit_Button")); }

  GameObject& obj(std::string_view name) {
    GameObject* o = engine->findAny(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  Velmora_Random& contest() { return *engine->findController<Velmora_Random>(); }
  Velmora_Dressup& studio() { return *engine->findController<Velmora_Dressup>(); }
  SpriteRenderer& sprite(GameObject& o) { return o.need<SpriteRenderer>(); }
  SpriteRenderer& layer(std::size_t child) { return sprite(contest().RandomChar->child(child)); }
  int pref(std::string_view key) { return engine->prefs().getInt(key); }
  std::vector<std::string> ads() { return engine->ads().take(); }
  std::vector<std::string> logLines() {
    std::vector<std::string> out;
    for (std::string& l : engine->log().take())
      if (!l.starts_with("error:")) out.push_back(std::move(l));
    return out;
  }
  std::vector<std::string> errors() { return errorLines(engine->log().take()); }
  std::set<std::string> layerKeysStored() {
    std::set<std::string> out;
    for (const Layer& l : kLayers)
      if (engine->prefs().has(l.key)) out.insert(l.key);
    return out;
  }

  std::unique_ptr<Engine> engine;
};

using Strings = std::vector<std::string>;

TEST_F(ContestShow, SubmitWithoutAnOutfitOpensOnlyTheMessagePanel) {
  GameManager::Instance().DressWear.clear();
  open();
  GameObject& panel = *contest().MessagePanel;
  submit();
  EXPECT_TRUE(panel.activeSelf());
  run(0.62);
  EXPECT_LT(panel.localScale.x, 1);
  run(0.01);
  EXPECT_NEAR(panel.localScale.x, 1, 1e-5);
  run(10);
  EXPECT_EQ(ads(), Strings{});
  EXPECT_FALSE(contest().LoadingPanel->activeSelf());
  EXPECT_EQ(layerKeysStored(), std::set<std::string>{});
  EXPECT_EQ(logLines(), Strings{});

  press(panel.child(0));  // OK
  run(0.39);
  EXPECT_TRUE(panel.activeSelf());
  run(0.01);
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(panel.localScale.x, 0);

  // Dressed now, the same button starts the contest.
  GameManager::Instance().DressWear = "Dress/2";
  submit();
  EXPECT_EQ(ads(), Strings{"mrec bottom"});
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(contest().LoadingPanel->activeSelf());
}

TEST_F(ContestShow, TheShowRunsOnItsTimeline) {
  open();
  Velmora_Dressup& d = studio();
  Velmora_Random& c = contest();
  GameObject& loading = *c.LoadingPanel;
  GameObject& fill = loading.child(0).child(0);
  submit();
  EXPECT_EQ(ads(), Strings{"mrec bottom"});
  EXPECT_TRUE(loading.activeSelf());
  run(0.99);
  EXPECT_EQ(fill.need<Image>().fill, 0);
  run(0.01);
  EXPECT_NEAR(loading.need<Image>().color.a, 1, 1e-5);
  run(2.99);
  EXPECT_EQ(ads(), Strings{});
  run(0.01);  // 4.0: the interstitial only once the bar is full
  EXPECT_EQ(ads(), Strings{"interstitial"});
  EXPECT_NEAR(fill.need<Image>().fill, 1, 1e-5);
  run(0.2);
  EXPECT_EQ(ads(), Strings{"mrec hide"});
  EXPECT_FALSE(loading.activeSelf());
  run(0.39);
  EXPECT_FALSE(engine->prefs().has("Shoes"));
  run(0.01);  // 4.6: dressed, the studio's controls on their way out
  EXPECT_TRUE(engine->prefs().has("Shoes"));
  run(0.3);
  EXPECT_NEAR(d.back_button->position().x, d.backbutton_OutDummy->position().x, 1e-4);
  EXPECT_NEAR(obj("Submit_Button").localPosition.y, -14.45, 1e-4);

  run(1.0);  // 5.9: both brides on stage
  EXPECT_NEAR(d.CharObj->localPosition.x, -2.44, 1e-4);
  EXPECT_NEAR(d.CharObj->localScale.x, 0.7, 1e-4);
  EXPECT_NEAR(c.RandomChar->localPosition.x, 2.4, 1e-4);
  run(0.65);  // 6.55: the judges are in
  EXPECT_NEAR(c.JudgePanel_Object->position().y, c.Dummy_JPIn->position().y, 1e-4);
  run(0.1);  // 6.65: the versus sign
  EXPECT_TRUE(sprite(obj("VS")).enabled());

  run(5.54);  // 12.19
  EXPECT_EQ(d.Char1_DressScore, 0);
  EXPECT_FALSE(sprite(d.Card_Char1->child(2)).enabled());
  EXPECT_TRUE(sprite(d.Card_Char1->child(1)).enabled());
  run(0.01);  // 12.2: the first round's scores
  const char* const names[] = {"five", "six", "seven", "eight", "nine"};
  int s1 = d.Char1_DressScore, s2 = d.Char2_DressScore;
  ASSERT_NE(s1, 0);
  EXPECT_EQ(sprite(obj("Card_Char1_Score")).sprite, std::string("Score/") + names[s1 - 5]);
  EXPECT_EQ(sprite(obj("Card_Char2_Score")).sprite, std::string("Score/") + names[s2 - 5]);
  EXPECT_TRUE(sprite(d.Card_Char2->child(2)).enabled());
  EXPECT_EQ(d.TotalScore_Char1, s1);
  run(0.95);  // 13.15: the round's star has landed in the winner's first slot
  GameObject& mover = obj(s1 > s2 ? "StarMoveChar1" : "StarMoveChar2");
  EXPECT_FALSE(sprite(mover).enabled());
  EXPECT_NEAR(mover.localPosition.x, s1 > s2 ? -3.78 : 1.187, 1e-4);
  GameObject& star = (s1 > s2 ? d.Char1_Star : d.Char2_Star)->child(0).child(0);
  EXPECT_TRUE(sprite(star).enabled());
  EXPECT_GT(star.localScale.x, 0);

  run(5.44);  // 18.59
  EXPECT_EQ(d.Char1_MakeupScore, 0);
  run(0.01);
  EXPECT_NE(d.Char1_MakeupScore, 0);
  run(6.39);  // 24.99
  EXPECT_EQ(d.Char1_JewelleryScore, 0);
  run(0.01);
  EXPECT_NE(d.Char1_JewelleryScore, 0);
  run(1.65);  // 26.65: the stars go with the judges
  EXPECT_FALSE(d.Char1_Star->activeSelf());

  run(1.95);  // 28.6
  EXPECT_EQ(pref("GemsTotal"), 0);
  run(0.01);
  EXPECT_EQ(pref("GemsTotal"), c.GemsNo);
  EXPECT_EQ(d.GemsBar->child(1).need<Text>().text, std::to_string(c.GemsNo));
  run(0.09);
  EXPECT_FALSE(c.NextBtn->activeSelf());
  run(0.01);  // 28.71
  EXPECT_TRUE(c.NextBtn->activeSelf());
  EXPECT_TRUE(c.WinParticle->child(0).need<ParticleEffect>().playing());
  EXPECT_TRUE(c.WinParticle->child(1).need<ParticleEffect>().playing());
  EXPECT_EQ(ads(), Strings{});
  EXPECT_EQ(errors(), Strings{});
}

// Each refused draw is logged before the accepted one; a picker or branch on a
// fresh store is accepted at its first draw except for branch 0.
TEST_F(ContestShow, LogLinesOfTheDrawsAndRounds) {
  GameManager::Instance().ThemeName = "royalprincess";
  open();
  submit();
  run(4.6);
  Strings lines = logLines();
  int branch = pref("ValueNo2");
  std::size_t at = 0;
  while (at < lines.size() && lines[at] == "0") ++at;
  ASSERT_LT(at + 1, lines.size());
  EXPECT_EQ(lines[at++], std::to_string(branch));
  EXPECT_EQ(lines[at++], "ValueNo2" + std::to_string(branch));
  Strings rest(lines.begin() + static_cast<long>(at), lines.end());
  std::string crownOrFlower = std::to_string(pref(branch == 1 ? "Flower" : "Crown"));
  EXPECT_EQ(rest, (Strings{crownOrFlower, std::to_string(pref("WeddingDress"))}));

  run(kShowLength - 4.6);
  lines = logLines();
  Velmora_Dressup& d = studio();
  Strings want;
  std::size_t i = 0;
  auto refusedPairs = [&](const std::string& round) {
    while (i + 1 < lines.size() && lines[i].starts_with("else_" + round)) {
      EXPECT_TRUE(lines[i].starts_with("else_" + round + "_Score_Char1_")) << lines[i];
      EXPECT_TRUE(lines[i + 1].starts_with("else_" + round + "_Score_Char2_")) << lines[i + 1];
      i += 2;
    }
  };
  refusedPairs("DressUp");
  ASSERT_LT(i + 1, lines.size());
  EXPECT_EQ(lines[i++], "DressUp_Score_Char1_" + std::to_string(d.Char1_DressScore - 4));
  EXPECT_EQ(lines[i++], "DressUp_Score_Char2_" + std::to_string(d.Char2_DressScore - 4));
  refusedPairs("Makeup");
  EXPECT_EQ(Strings(lines.begin() + static_cast<long>(i), lines.end()), Strings{"Test_7"});
}

TEST_F(ContestShow, TheThemeDecidesWhichLayersAreDressed) {
  // What each branch of a combination picker dresses.
  using Branches = std::array<std::set<std::string>, 3>;
  const Branches crownFlower{{{"Crown"}, {"Flower"}, {"Crown", "Veil"}}};
  const Branches necklaceEaring{{{"Bracelet"}, {"Necklace"}, {"Earring", "Necklace"}}};
  const Branches bindiHead{{{"Veil"}, {"headnecklace"}, {"nosering", "headnecklace"}}};
  struct Combo {
    const char* key;
    const Branches* branches;
  };
  struct Case {
    const char* theme;
    std::set<std::string> fixed;  // besides the five every theme dresses
    std::vector<Combo> combos;
  };
  const Case cases[] = {
      {"superstylist", {"Shirts", "Bottoms", "Earring", "Necklace", "Veil"}, {}},
      {"royalprincess", {"WeddingDress", "Necklace", "Earring"}, {{"ValueNo2", &crownFlower}}},
      {"southindian", {"WeddingDress", "Earring", "Necklace"}, {{"ValueNo3", &bindiHead}}},
      {"muslimgirl", {"WeddingDress", "Earring", "Necklace"}, {}},
      {"topmodel", {"WeddingDress", "Earring", "Necklace", "Veil"}, {}},
      {"indianfashion", {"WeddingDress", "Earring", "Necklace"}, {{"ValueNo3", &bindiHead}}},
      {"indianwedding",
       {"WeddingDress"},
       {{"ValueNo2", &necklaceEaring}, {"ValueNo3", &bindiHead}}},
      {"Wedding", {}, {}},  // the roulette's names dress no theme layers
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    fresh(21);
    GameManager::Instance().ThemeName = c.theme;
    open();
    submit();
    run(4.6);
    std::set<std::string> want = c.fixed;
    want.insert({"Shoes", "Hair", "Lipstick", "Lense", "Bag"});
    for (const Combo& combo : c.combos) {
      int b = pref(combo.key);
      EXPECT_NE(b, 0) << combo.key << ": a fresh store never takes branch 0";
      const std::set<std::string>& more = (*combo.branches)[static_cast<std::size_t>(b)];
      want.insert(more.begin(), more.end());
    }
    EXPECT_EQ(layerKeysStored(), want);
    for (const Layer& l : kLayers) {
      if (!want.count(l.key)) continue;
      EXPECT_EQ(layer(l.child).sprite, (studio().*l.sprites)[static_cast<std::size_t>(pref(l.key))])
          << l.key;
      EXPECT_EQ(layer(l.child).enabled(), l.switchedOn) << l.key;
    }
    // The scene starts her in dress, top and bottom at once; the dress picker
    // or the top picker settles it. Untouched layers keep the scene's flags.
    bool two = std::string(c.theme) == "superstylist";
    bool dressed = want.count("WeddingDress") > 0;
    EXPECT_EQ(layer(0).enabled(), !two);
    EXPECT_EQ(layer(3).enabled(), two || !dressed);
    EXPECT_EQ(layer(4).enabled(), two || !dressed);
    for (std::size_t untouched : {10, 11, 12, 13, 15, 19, 20})
      EXPECT_FALSE(layer(untouched).enabled()) << untouched;
    EXPECT_EQ(errors(), Strings{});
  }
}

TEST_F(ContestShow, PopupsCloseAndNextOpensTheResultScreen) {
  open();
  Velmora_Random& c = contest();
  press(c.SubmitPanel->child(0));  // its close control
  run(0.2);
  EXPECT_NEAR(c.SubmitPanel->localScale.x, 0.5, 1e-4);
  run(0.2);
  EXPECT_FALSE(c.SubmitPanel->activeSelf());
  EXPECT_FALSE(studio().DimScreen->activeSelf());

  submit();
  run(kShowLength);
  press(*c.NextBtn);
  EXPECT_EQ(GameManager::Instance().Scene_Name, "Selection");
  engine->frame(0.01);
  EXPECT_EQ(engine->sceneName(), "Result");
}

TEST_F(ContestShow, ASecondSubmitStartsNothing) {
  open();
  submit();
  run(1);
  submit();  // the judging screen is up
  run(6);
  submit();  // on stage
  EXPECT_EQ(ads(), (Strings{"mrec bottom", "interstitial", "mrec hide"}));
  run(kShowLength);
  Velmora_Dressup& d = studio();
  EXPECT_EQ(d.TotalScore_Char1, d.Char1_DressScore + d.Char1_MakeupScore + d.Char1_JewelleryScore);
  EXPECT_EQ(d.TotalScore_Char2, d.Char2_DressScore + d.Char2_MakeupScore + d.Char2_JewelleryScore);
  int gems = pref("GemsTotal");
  EXPECT_EQ(gems, contest().GemsNo);
  submit();  // after the show
  run(kShowLength);
  EXPECT_EQ(pref("GemsTotal"), gems);
  EXPECT_EQ(ads(), Strings{});
}

TEST_F(ContestShow, ShortCataloguesNeverHang) {
  open();
  struct Case {
    const char* handler;
    std::vector<std::string> Velmora_Dressup::*sprites;
    std::vector<std::string> catalogue;
    const char* key;
    std::size_t child;
    int stored;   // before the pick
    bool picked;  // false: the layer is left as it was
  };
  const Case cases[] = {
      {"RNecklace_fun",
       &Velmora_Dressup::Necklace_Sprite,
       {"Necklace/0", "Necklace/2"},
       "Necklace",
       6,
       1,
       true},  // the only candidate repeats: taken
      {"RNecklace_fun", &Velmora_Dressup::Necklace_Sprite, {"Necklace/0"}, "Necklace", 6, 1, false},
      {"RDress_Weddingfun", &Velmora_Dressup::Dress_Sprites, {}, "WeddingDress", 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler + std::string(" over ") + std::to_string(c.catalogue.size()));
    studio().*c.sprites = c.catalogue;
    engine->prefs().setInt(c.key, c.stored);
    std::string before = layer(c.child).sprite;
    ASSERT_TRUE(contest().callHandler(c.handler));
    EXPECT_EQ(pref(c.key), c.picked ? 1 : c.stored);
    EXPECT_EQ(layer(c.child).sprite, c.picked ? c.catalogue[1] : before);
    Strings errs = errors();
    if (c.picked) {
      EXPECT_EQ(errs, Strings{});
    } else {
      ASSERT_EQ(errs.size(), 1u);
      EXPECT_NE(errs[0].find(c.handler), std::string::npos) << errs[0];
      EXPECT_NE(errs[0].find("Velmora_Dressup."), std::string::npos) << errs[0];
    }
  }
  // The dress picker with nothing to draw leaves the top and bottom on too.
  EXPECT_TRUE(layer(3).enabled());
  EXPECT_TRUE(layer(4).enabled());
}

// Many games in a row on one store, alternating two themes that share
// "ValueNo2": every rule that links a game to the one before, the score draws'
// uniformity, and the result by outcome.
TEST_F(ContestShow, ManyGamesInARow) {
  constexpr int kGames = 1000;
  std::map<std::string, int> last;  // stored values before this game
  int bins[13] = {};                // accepted pairs among the 13 allowed ones
  int samples = 0;
  std::map<int, int> outcomes;  // 1 player, -1 opponent, 0 tie
  for (int game = 0; game < kGames; ++game) {
    SCOPED_TRACE("game " + std::to_string(game));
    const char* theme = game % 2 ? "indianwedding" : "royalprincess";
    GameManager::Instance().ThemeName = theme;
    open();
    for (const Layer& l : kLayers) last[l.key] = pref(l.key);
    for (const char* k : {"ValueNo2", "ValueNo3"}) last[k] = pref(k);
    for (auto& keys : kScoreKeys)
      for (const char* k : keys) last[k] = pref(k);
    int gemsBefore = pref("GemsTotal");
    submit();
    for (int f = 0; f < 2000 && !contest().NextBtn->activeSelf(); ++f) engine->frame(0.02);
    ASSERT_TRUE(contest().NextBtn->activeSelf());
    ASSERT_EQ(errors(), Strings{});
    engine->log().take();

    Velmora_Dressup& d = studio();
    Velmora_Random& c = contest();
    // Every layer and branch drawn differs from the one stored the game before.
    for (const Layer& l : kLayers)
      if (pref(l.key) != last[l.key]) {
        EXPECT_NE(pref(l.key), 0);
        EXPECT_EQ(layer(l.child).sprite, (d.*l.sprites)[static_cast<std::size_t>(pref(l.key))]);
      }
    EXPECT_NE(pref("ValueNo2"), last["ValueNo2"]);
    if (game % 2) {
      EXPECT_NE(pref("ValueNo3"), last["ValueNo3"]);
    }
    if (game < 2) {
      EXPECT_NE(pref(game ? "ValueNo3" : "ValueNo2"), 0);  // a fresh store
    }
    for (const char* key : {"WeddingDress", "Shoes", "Hair", "Lipstick", "Lense", "Bag"})
      EXPECT_NE(pref(key), last[key]) << key;

    // Scores 5..9, never tied, each draw new; stars and totals follow them.
    const int scores[3][2] = {{d.Char1_DressScore, d.Char2_DressScore},
                              {d.Char1_MakeupScore, d.Char2_MakeupScore},
                              {d.Char1_JewelleryScore, d.Char2_JewelleryScore}};
    int wins[2] = {};
    for (int r = 0; r < 3; ++r) {
      int a = scores[r][0] - 4, b = scores[r][1] - 4;
      ASSERT_GE(a, 1);
      ASSERT_LE(a, 5);
      ASSERT_GE(b, 1);
      ASSERT_LE(b, 5);
      EXPECT_NE(a, b);
      EXPECT_EQ(pref(kScoreKeys[r][0]), a);
      EXPECT_EQ(pref(kScoreKeys[r][1]), b);
      int pa = last[kScoreKeys[r][0]], pb = last[kScoreKeys[r][1]];
      EXPECT_NE(a, pa);
      EXPECT_NE(b, pb);
      ++wins[a > b ? 0 : 1];
      if (game > 0) {
        // Relabelled so that the last draws read 1 and 2 (the rest keep their
        // order), the allowed pairs are the same 13 every game, and a bias tied
        // to the last draws piles up in the same bins.
        auto relabel = [&](int v) {
          if (v == pa) return 1;
          if (v == pb) return 2;
          int k = 3;
          for (int u = 1; u < v; ++u) k += u != pa && u != pb;
          return k;
        };
        int ra = relabel(a), rb = relabel(b), bin = 0;
        for (int x = 1; x <= 5; ++x)
          for (int y = 1; y <= 5; ++y)
            if (x != y && x != 1 && y != 2 && (x < ra || (x == ra && y < rb))) ++bin;
        ++bins[bin];
        ++samples;
      }
    }
    for (int who = 0; who < 2; ++who) {
      GameObject& holder = *(who ? d.Char2_Star : d.Char1_Star);
      for (int slot = 0; slot < 3; ++slot) {
        GameObject& star = holder.child(static_cast<std::size_t>(slot)).child(0);
        EXPECT_EQ(star.localScale.x != 0, slot < wins[who]) << who << " slot " << slot;
        if (slot < wins[who]) {
          float full = who == 0 && slot == 2 ? 0.87586f : 1.0f;
          EXPECT_NEAR(star.localScale.x, full, 1e-4);
        }
      }
    }
    int total1 = scores[0][0] + scores[1][0] + scores[2][0];
    int total2 = scores[0][1] + scores[1][1] + scores[2][1];
    EXPECT_EQ(d.TotalScore_Char1, total1);
    EXPECT_EQ(d.TotalScore_Char2, total2);
    EXPECT_EQ(GameManager::Instance().Char1_Score, std::to_string(total1));
    EXPECT_EQ(GameManager::Instance().Char2_Score, std::to_string(total2));

    // The credit and the pose by outcome.
    int outcome = total1 > total2 ? 1 : total1 < total2 ? -1 : 0;
    ++outcomes[outcome];
    EXPECT_EQ(pref("GemsTotal"), gemsBefore + c.GemsNo);
    EXPECT_EQ(d.GemsBar->child(1).need<Text>().text, std::to_string(pref("GemsTotal")));
    GameObject& banner = obj("Winner");
    if (outcome == 1) {
      EXPECT_GE(c.GemsNo, 500);
      EXPECT_LE(c.GemsNo, 599);
      EXPECT_NEAR(d.CharObj->localScale.x, 0.8, 1e-4);
      EXPECT_NEAR(c.RandomChar->localPosition.x, 3.44, 1e-4);
      EXPECT_NEAR(banner.localPosition.x, -6.79, 1e-4);
    } else if (outcome == -1) {
      EXPECT_GE(c.GemsNo, 300);
      EXPECT_LE(c.GemsNo, 349);
      EXPECT_NEAR(d.CharObj->localScale.x, 0.6, 1e-4);
      EXPECT_NEAR(c.RandomChar->localScale.x, 1.2, 1e-4);
      EXPECT_NEAR(banner.localPosition.x, -2.71, 1e-4);
    } else {
      EXPECT_EQ(c.GemsNo, 0);
      EXPECT_NEAR(d.CharObj->localScale.x, 0.7, 1e-4);  // the stage pose stays
      EXPECT_NEAR(banner.localPosition.y, 14, 1e-4);    // the banner never came
    }
  }
  EXPECT_GT(outcomes[1], 0);
  EXPECT_GT(outcomes[-1], 0);
  EXPECT_GT(outcomes[0], 0);
  // Uniform over the 13 allowed pairs: chi-square with 12 degrees of freedom,
  // bounded far above its 99.99th percentile (about 39) so only a real bias fails.
  double expected = samples / 13.0, chi = 0;
  for (int n : bins) chi += (n - expected) * (n - expected) / expected;
  EXPECT_GT(samples, 2500);
  EXPECT_LT(chi, 38) << testing::PrintToString(bins);
}

// The real theme scenes: each one's opponent is dressed from catalogues long
// enough to avoid the last pick, and its show runs to Next and out through
// "Loading" without a content fault.
TEST(ContestThemeScenes, EveryThemeSceneRunsItsContest) {
  const std::pair<const char*, const char*> themes[] = {
      {"IndianWedding", "indianwedding"},      {"IndianFashionWedding", "indianfashion"},
      {"TopModelDressup", "topmodel"},         {"MuslimGirl", "muslimgirl"},
      {"SuperStylistFashion", "superstylist"}, {"SouthIndian", "southindian"},
      {"RoyalPrincessGirl", "royalprincess"},
  };
  for (auto [scene, theme] : themes) {
    SCOPED_TRACE(scene);
    Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 3, 1080, 1920}, nullptr);
    registerGameControllers(engine.controllers());
    auto errors = [&] { return errorLines(engine.log().take()); };
    GameManager::Instance().ThemeName = theme;
    GameManager::Instance().DressWear = "Dress_1";
    ASSERT_TRUE(engine.openFirst(scene)) << testing::PrintToString(engine.log().take());
    engine.frame(0);
    auto run = [&](double seconds) {
      for (long n = std::lround(seconds * 100); n > 0; --n) engine.frame(0.01);
    };
    run(2);
    ASSERT_EQ(engine.press(*engine.findAny("Submit_Button")), std::nullopt);
    run(4.6);
    auto* d = engine.findController<Velmora_Dressup>();
    auto* c = engine.findController<Velmora_Random>();
    ASSERT_TRUE(d && c);
    int dressed = 0;
    for (const Layer& l : kLayers) {
      if (!engine.prefs().has(l.key)) continue;
      ++dressed;
      const auto& sprites = d->*l.sprites;
      EXPECT_GE(sprites.size(), 3u) << l.key << ": too few to avoid the last pick";
      EXPECT_EQ(c->RandomChar->child(l.child).need<SpriteRenderer>().sprite,
                sprites[static_cast<std::size_t>(engine.prefs().getInt(l.key))])
          << l.key;
    }
    EXPECT_GE(dressed, 8);
    run(kShowLength - 4.6);
    EXPECT_TRUE(c->NextBtn->activeSelf());
    EXPECT_EQ(engine.prefs().getInt("GemsTotal"), c->GemsNo);
    // The lookbook keeps her as she went on stage.
    const auto looks = engine.looks().newest();
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_EQ(looks[0].theme, scene);
    EXPECT_EQ(looks[0].playerTotal, d->TotalScore_Char1);
    EXPECT_EQ(looks[0].rivalTotal, d->TotalScore_Char2);
    EXPECT_EQ(looks[0].outcome, lookOutcome(d->TotalScore_Char1, d->TotalScore_Char2));
    ASSERT_EQ(looks[0].layers.size(), d->CharObj->childCount());
    for (std::size_t i = 0; i < looks[0].layers.size(); ++i) {
      const auto& layer = d->CharObj->child(i).need<SpriteRenderer>();
      EXPECT_EQ(looks[0].layers[i], layer.enabled() ? layer.sprite : "") << i;
    }
    EXPECT_EQ(errors(), Strings{});
    ASSERT_EQ(engine.press(*c->NextBtn), std::nullopt);
    engine.frame(0.01);
    EXPECT_EQ(engine.sceneName(), "Result");
  }
}

}  // namespace
}  // namespace bride
