// Velmora_Random (contest/velmora_random.h), the judged rounds: each opens
// with its title, deals and turns the two score cards, then draws a score from 5 to 9 for each
// bride (never a tie, never the draw she had in that round the game before) and hands over to the
// round's winner routine.
#include <array>
#include <string>

#include "contest/draws.h"
#include "contest/rounds.h"
#include "platform/engine.h"
#include "platform/tweening.h"
#include "shell/store_commit.h"

namespace bride {
namespace {

using D = Velmora_Dressup;
using R = Velmora_Random;

// Score sprites by score; index = score - 5.
constexpr std::array<std::string_view, 5> kScoreSprites{"Score/five", "Score/six", "Score/seven",
                                                        "Score/eight", "Score/nine"};

constexpr Vec3 kTitleFirstStop{0.22f, 1.84f, 0};
constexpr Vec3 kTitleRest{0, -4.9f, 0};
constexpr Vec3 kCard1Dealt{-3.35f, -0.7f, 0};
constexpr Vec3 kCard2Dealt{3.3f, -0.7f, 0};

}  // namespace

// Cards back down off stage, face up side first and unturned, scores hidden,
// the last title gone and the travelling stars home.
void Velmora_Random::resetBoard(std::string_view previousTitle) {
  D& d = studio();
  for (GameObject* card : {&*d.Card_Char1, &*d.Card_Char2}) {
    card->setActive(false);
    showSprite(card->child(0), true);
    rotateTo(card->child(0), {0, 0, 0}, 0);
    showSprite(card->child(1), false);
    showSprite(card->child(2), false);
  }
  localMoveTo(*d.Card_Char1, kCard1Start, 0);
  localMoveTo(*d.Card_Char2, kCard2Start, 0);
  showSprite(find(previousTitle), false);
  localMoveTo(find("StarMoveChar1"), kStarMove1Start, 0);
  localMoveTo(find("StarMoveChar2"), kStarMove2Start, 0);
}

// Rounds 2 and 3 run every step; round 1 continues the stage routine and
// starts at the title's move to its resting place.
Routine Velmora_Random::roundOpening(const RoundDef& r, bool fromStage) {
  if (!fromStage) {
    if (!r.openingLog.empty()) log(r.openingLog);
    co_await wait(0.07);
    resetBoard(r.previousTitle);
    co_await wait(0.1);
    localMoveTo(find(r.title), kTitleFirstStop, 0.6f, {.ease = Ease::Linear});
    co_await wait(0.63);
  }
  localMoveTo(find(r.title), kTitleRest, 0.6f, {.ease = Ease::Linear});
  co_await wait(0.6);
  scaleTo(find(r.title), Vec3{2, 2, 0}, 0.6f, {.ease = Ease::OutQuad});
  co_await wait(0.6);
  scaleTo(find(r.title), Vec3{1.8f, 1.8f, 0}, 0.4f, {.ease = Ease::OutQuad});
  co_await wait(0.56);
  studio().Card_Char1->setActive(true);
  studio().Card_Char2->setActive(true);
  co_await wait(0.03);
  localMoveTo(*studio().Card_Char1, kCard1Dealt, 1);
  localMoveTo(*studio().Card_Char2, kCard2Dealt, 1);
  co_await wait(1.23);
  for (GameObject* card : {&*studio().Card_Char1, &*studio().Card_Char2})
    rotateTo(card->child(0), {0, -90, 0}, 0.74f, {.ease = Ease::Linear});
  co_await wait(0.74);
  for (GameObject* card : {&*studio().Card_Char1, &*studio().Card_Char2}) {
    showSprite(card->child(0), false);
    showSprite(card->child(1), true);
  }
  co_await wait(0.79);
  (this->*r.scoreDraw)();
}

Routine Velmora_Random::MakeUpScoring_fun() {
  return roundOpening(kMakeUpRound, false);
}
Routine Velmora_Random::JewelleryScoring_fun() {
  return roundOpening(kJewelleryRound, false);
}

void Velmora_Random::drawScores(const RoundDef& r) {
  PrefStore& prefs = engine().prefs();
  auto rejected = [&](int a, int b) {
    if (!r.rejectLog1.empty()) log(std::string(r.rejectLog1) + std::to_string(a));
    if (!r.rejectLog2.empty()) log(std::string(r.rejectLog2) + std::to_string(b));
  };
  ScorePair p =
      drawScorePair(engine().random(), prefs.getInt(r.key1), prefs.getInt(r.key2), rejected);
  // Only the next game's draw reads these; the show goes on without them.
  rememberChanges(*this,
                  {{std::string(r.key1), PrefValue{p.a}}, {std::string(r.key2), PrefValue{p.b}}});
  if (!r.acceptLog1.empty()) log(std::string(r.acceptLog1) + std::to_string(p.a));
  if (!r.acceptLog2.empty()) log(std::string(r.acceptLog2) + std::to_string(p.b));

  D& d = studio();
  int score1 = p.a + kScoreOffset, score2 = p.b + kScoreOffset;
  find("Card_Char1_Score").need<SpriteRenderer>().sprite = kScoreSprites[score1 - 5];
  d.*r.score1 = score1;
  find("Card_Char2_Score").need<SpriteRenderer>().sprite = kScoreSprites[score2 - 5];
  d.*r.score2 = score2;
  showSprite(d.Card_Char1->child(2), true);
  showSprite(d.Card_Char2->child(2), true);
  startRoutine(r.winnerName, (this->*r.winner)());
}

void Velmora_Random::DressUp_Score() {
  drawScores(kDressUpRound);
}
void Velmora_Random::MakeUp_Score() {
  drawScores(kMakeUpRound);
}
void Velmora_Random::Jewellery_Score() {
  drawScores(kJewelleryRound);
}

}  // namespace bride
