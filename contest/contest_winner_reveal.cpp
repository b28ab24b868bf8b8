// Velmora_Random (contest/velmora_random.h), the show from Submit to the Next
// control: the judging screen with its ads, the opponent dressed and the
// studio cleared, both brides and the judges on stage, a star for each round's
// winner, the overall result with the winner's pose and banner, the gem credit
// and the celebration.
#include <array>
#include <string>

#include "contest/rounds.h"
#include "platform/engine.h"
#include "platform/tweening.h"
#include "shell/daily_tasks.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"

namespace bride {
namespace {

using D = Velmora_Dressup;

struct StarSlot {
  Vec3 target;  // where the travelling star lands (its local position)
  Vec3 scale;   // the slot star's final scale
};
constexpr std::array<StarSlot, 3> kPlayerSlots{{
    {{-3.78f, 7.83f, 0}, {1, 1, 0}},
    {{-2.32f, 8.58f, 0}, {1, 1, 0}},
    {{-1.095f, 7.862f, 0}, {0.87586f, 0.87586f, 0}},
}};
// Slot 0 of the opponent lands a touch differently per round (RoundDef).
constexpr std::array<StarSlot, 3> kOpponentSlots{{
    {{1.187f, 7.792f, 0}, {1, 1, 0}},
    {{2.478f, 8.557f, 0}, {1, 1, 0}},
    {{3.701f, 7.801f, 0}, {1, 1, 0}},
}};

constexpr int kWinGemsLow = 500, kWinGemsHigh = 600;    // high end excluded
constexpr int kLossGemsLow = 300, kLossGemsHigh = 350;  // high end excluded

// A slot is filled once its star has been scaled up from x-scale 0.
std::size_t freeSlot(GameObject& holder) {
  for (std::size_t i = 0; i < 2; ++i)
    if (holder.child(i).child(0).localScale.x == 0) return i;
  return 2;
}

}  // namespace

Velmora_Dressup& Velmora_Random::studio() const {
  if (auto* d = engine().findController<Velmora_Dressup>()) return *d;
  throw MissingThing("the scene has no active Velmora_Dressup");
}

void Velmora_Random::Submit() {
  studio().Tap_Items();
  // Once the judging screen is up the show runs to its end on its own, and a
  // scene hosts one contest per visit: a second press starts nothing.
  if (contestStarted_) return;
  startRoutine("SubmitChar_fun", SubmitChar_fun());
}

Routine Velmora_Random::SubmitChar_fun() {
  if (!GameManager::Instance().DressWear.empty()) {
    contestStarted_ = true;
    startRoutine("RandomChar_Wait", RandomChar_Wait());
  } else {
    MessagePanel->setActive(true);
    scaleTo(*MessagePanel, Vec3{1, 1, 1}, 0.63f, {.ease = Ease::OutBounce});
  }
  co_await wait(0.1);
}

Routine Velmora_Random::RandomChar_Wait() {
  auto& ads = engine().ads();
  LoadingPanel->setActive(true);
  ads.showMrecBottom();
  fade(*LoadingPanel, 1, 1);
  co_await wait(1);
  fillTo(LoadingPanel->child(0).child(0), 1, 3);
  co_await wait(3);
  ads.showInterstitial();  // not awaited
  co_await wait(0.2);
  ads.hideMrec();
  LoadingPanel->setActive(false);
  co_await wait(0.4);

  dressOpponent();
  D& d = studio();
  moveX(*d.back_button, d.backbutton_OutDummy->position().x, 0.3f, {.ease = Ease::Linear});
  localMoveTo(find("Submit_Button"), {0.29f, -14.45f, 0}, 0.3f, {.ease = Ease::OutBack});
  moveX(*d.exit_button, d.ExitButton_OutDummy->position().x, 0.3f, {.ease = Ease::Linear});
  moveX(*d.bg_button, d.BgButton_OutDummy->position().x, 0.3f, {.ease = Ease::Linear});
  co_await wait(0.5);
  startRoutine("StageObjects_fun", StageObjects_fun());
}

Routine Velmora_Random::StageObjects_fun() {
  co_await wait(0.1);
  GameObject& bride = *studio().CharObj;
  localMoveTo(bride, {-2.44f, -2.77f, 0}, 0.7f, {.ease = Ease::OutBack});
  scaleTo(bride, Vec3{0.7f, 0.7f, 0}, 0.3f);
  localMoveTo(*RandomChar, {2.4f, -0.03f, 0}, 0.7f, {.ease = Ease::OutBack});
  co_await wait(0.3);
  co_await wait(0.45);
  moveY(*JudgePanel_Object, Dummy_JPIn->position().y, 0.6f, {.ease = Ease::InOutBack});
  co_await wait(0.7);
  GameObject& vs = find("VS");
  showSprite(vs, true);
  scaleTo(vs, Vec3{1, 1, 0}, 0.5f, {.ease = Ease::OutBack});
  co_await wait(0.5);
  scaleTo(find("Character1Star"), Vec3{1, 1, 0}, 0.3f, {.ease = Ease::OutBack});
  scaleTo(find("Character2Star"), Vec3{1, 1, 0}, 0.3f, {.ease = Ease::OutBack});
  co_await wait(0.5);
  // Round 1's opening goes on from here, without its reset.
  startRoutine("StageObjects_fun", roundOpening(kDressUpRound, true));
}

Routine Velmora_Random::roundWinner(const RoundDef& r) {
  {
    D& d = studio();
    d.TotalScore_Char1 += d.*r.score1;
    d.TotalScore_Char2 += d.*r.score2;
  }
  co_await wait(0.18);
  int score1 = studio().*r.score1, score2 = studio().*r.score2;
  if (score1 != score2) {
    bool player = score1 > score2;
    ObjRef mover = &find(player ? "StarMoveChar1" : "StarMoveChar2");
    showSprite(*mover, true);
    co_await wait(0.12);
    ObjRef holder = player ? studio().Char1_Star : studio().Char2_Star;
    std::size_t slot = freeSlot(*holder);
    StarSlot s = player ? kPlayerSlots[slot] : kOpponentSlots[slot];
    if (!player && slot == 0) s.target = r.opponentSlot0;
    localMoveTo(*mover, s.target, 0.65f, {.ease = Ease::Linear});
    co_await wait(0.65);
    showSprite(*mover, false);
    GameObject& star = holder->child(slot).child(0);
    showSprite(star, true);
    scaleTo(star, s.scale, 1.2f, {.ease = Ease::OutBack});
  }
  co_await wait(r.afterStarWait);
  if (r.next) {
    startRoutine(r.nextName, (this->*r.next)());
    co_return;
  }

  // After the last round: clear the stage.
  resetBoard(r.title);
  co_await wait(0.5);
  studio().Char1_Star->setActive(false);
  studio().Char2_Star->setActive(false);
  moveY(*JudgePanel_Object, Dummy_JPOut->position().y, 0.6f, {.ease = Ease::InOutBack});
  co_await wait(0.1);
  localMoveTo(find("VS"), {0.19f, 20.8f, 0}, 0.4f, {.ease = Ease::Linear});
  co_await wait(0.46);
  startRoutine("Progress_Score", Progress_Score());
}

Routine Velmora_Random::DressUp_Winner() {
  return roundWinner(kDressUpRound);
}
Routine Velmora_Random::MakeUp_Winner() {
  return roundWinner(kMakeUpRound);
}
Routine Velmora_Random::Jewellery_Winner() {
  return roundWinner(kJewelleryRound);
}

Routine Velmora_Random::Progress_Score() {
  co_await wait(0.3);
  {
    D& d = studio();
    int total1 = d.TotalScore_Char1, total2 = d.TotalScore_Char2;
    // The result screen shows the totals from the game record.
    GameManager::Instance().Char1_Score = std::to_string(total1);
    GameManager::Instance().Char2_Score = std::to_string(total2);
    saveLook(total1, total2);
    const TweenOptions linear{.ease = Ease::Linear};
    if (total1 > total2) {
      localMoveTo(*d.CharObj, {-2.16f, -1.82f, 0}, 0.5f, linear);
      scaleTo(*d.CharObj, Vec3{0.8f, 0.8f, 0}, 0.5f, linear);
      localMoveTo(*RandomChar, {3.44f, 0.03f, 0}, 0.5f, linear);
      localMoveTo(find("Winner"), {-6.79f, -11, 0}, 0.6f, linear);
      GemsNo = engine().random().range(kWinGemsLow, kWinGemsHigh);
    } else if (total2 > total1) {
      localMoveTo(*d.CharObj, {-3.16f, -1.74f, 0}, 0.5f, linear);
      scaleTo(*d.CharObj, Vec3{0.6f, 0.6f, 0}, 0.5f, linear);
      localMoveTo(*RandomChar, {1.58f, 0.03f, 0}, 0.5f, linear);
      scaleTo(*RandomChar, Vec3{1.2f, 1.2f, 0}, 0.5f, linear);
      localMoveTo(find("Winner"), {-2.71f, -11, 0}, 0.6f, linear);
      GemsNo = engine().random().range(kLossGemsLow, kLossGemsHigh);
    }
    find("WSound").need<AudioSource>().play();
  }
  co_await wait(0.6);
  {
    GameObject& gems = find("GemFly");
    gems.need<ParticleEffect>().play();
    localMoveTo(gems, {4.2f, 9.9f, 0}, 0.5f);
    studio().SoundsObject->child(0).need<AudioSource>().play();
  }
  co_await wait(0.5);
  {
    D& d = studio();
    d.SoundsObject->child(0).need<AudioSource>().stop();
    find("GemFly").need<ParticleEffect>().stop();
    PrefStore& prefs = engine().prefs();
    int total = prefs.getInt(keys::GemsTotal) + GemsNo;
    // The credit and the day's game tasks it finishes, in one transaction:
    // every contest counts as finished, a win (never a tie) as won.
    PrefChanges changes{{std::string(keys::GemsTotal), PrefValue{total}}};
    const bool won = d.TotalScore_Char1 > d.TotalScore_Char2;
    for (std::string_view counter : {keys::Comp3Game, keys::Win1Game, keys::Win2Games,
                                     keys::Win5Game, keys::Win4GamesR, keys::Win7Games}) {
      if (counter != keys::Comp3Game && !won) continue;
      if (auto c = counterChange(prefs, counter)) changes.push_back(std::move(*c));
    }
    if (commitChanges(*this, changes))
      d.GemsBar->child(1).need<Text>().text = std::to_string(total);
  }
  startRoutine("WinChar_fun", WinChar_fun());
}

Routine Velmora_Random::WinChar_fun() {
  co_await wait(0.1);
  WinParticle->child(0).need<ParticleEffect>().play();
  WinParticle->child(1).need<ParticleEffect>().play();
  NextBtn->setActive(true);
}

}  // namespace bride
