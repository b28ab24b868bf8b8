// The result screen from its opening to the win panel's close: both
// contestants shown, the result decided from the game record's scores, the
// opening sequence with the treasure box, the gem prize and its credit, the
// key a winner collects, and the close button once the prizes are in.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "effects/blink_animation.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/tweening.h"
#include "rewards/display_name.h"
#include "rewards/result_final_scene.h"
#include "shell/daily_tasks.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"

namespace bride {
namespace {

constexpr int kWinGemsLow = 500, kWinGemsHigh = 600;    // high end excluded
constexpr int kLossGemsLow = 300, kLossGemsHigh = 350;  // high end excluded
constexpr Vec3 kWinGemFly{-2.54f, -4.31f, 0};
constexpr Vec3 kLossGemFly{-0.05f, -4.19f, 0};
constexpr Vec3 kHomeScale{1.346779f, 1.392212f, 0};
constexpr std::size_t kKeySlots = 3;

// The gem task counters the prize moves, by task day.
constexpr std::string_view kGemCounters[] = {keys::Gems1200, keys::Gems2000, keys::Gems3000,
                                             keys::Gems4000};

// A score as the contest wrote it; anything that is not a decimal number is 0.
double parsedScore(const std::string& text) {
  double v = 0;
#if __cpp_lib_to_chars >= 201611L
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return 0;
#else
  // The web build's C++ library reads no floating-point numbers with
  // from_chars; strtod reads the same decimal forms once what it would take
  // beyond them (leading blanks or '+', hexadecimal) is turned away. The game
  // never changes the C locale, so the decimal point is always '.'.
  if (text.empty() || text.front() == '+' ||
      std::isspace(static_cast<unsigned char>(text.front())) ||
      text.find_first_of("xX") != std::string::npos)
    return 0;
  char* end = nullptr;
  errno = 0;
  v = std::strtod(text.c_str(), &end);
  if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(v)) return 0;
#endif
  return v;
}

Text& label(GameObject& obj) {
  return obj.need<Text>();
}

}  // namespace

void ResultFinal_Scene::playSound(std::size_t slot) {
  SoundsObject->child(slot).need<AudioSource>().play();
}

bool ResultFinal_Scene::commit(const PrefChanges& changes) {
  return commitChanges(*this, changes);
}

void ResultFinal_Scene::showGemTotal() {
  label(GemsBar->child(1)).text = std::to_string(engine().prefs().getInt(keys::GemsTotal));
}

void ResultFinal_Scene::showKeys() {
  const int held = engine().prefs().getInt(keys::KeyVal);
  for (std::size_t s = 0; s < kKeySlots; ++s) {
    // Slot 2 shows only with all three keys, as "KeyVal" never exceeds 3.
    const bool shown = s < 2 ? held > static_cast<int>(s) : held == 3;
    KeyBar->child(s).setActive(shown);
    KeyBar->child(s + kKeySlots).setActive(!shown);
  }
}

void ResultFinal_Scene::start() {
  Engine& e = engine();
  PrefStore& prefs = e.prefs();
  GameManager& record = GameManager::Instance();
  e.input().multiTouch = false;
  if (prefs.getInt(keys::StartVal) == 0)
    commit(
        {{std::string(keys::StartVal), PrefValue{1}}, {std::string(keys::KeyVal), PrefValue{0}}});

  // A fresh order of the nine chest amounts on every opening.
  const int n = static_cast<int>(RewardList.size());
  for (int i = 0; i < n; ++i) {
    const int j = e.random().range(i, n);
    StartIndex = RewardList[static_cast<std::size_t>(i)];
    RewardList[static_cast<std::size_t>(i)] = RewardList[static_cast<std::size_t>(j)];
    RewardList[static_cast<std::size_t>(j)] = StartIndex;
  }
  log(std::to_string(RewardList.size()));
  GameObject& slots = *TreasurePanel;
  if (slots.childCount() > RewardList.size())
    e.reportError(describe(), "opening",
                  "TreasurePanel has " + std::to_string(slots.childCount()) +
                      " chest slots but RewardList only " + std::to_string(RewardList.size()) +
                      " amounts; the slots past them keep the amount written in the scene");
  for (std::size_t i = 0; i < std::min(slots.childCount(), RewardList.size()); ++i)
    label(slots.child(i).child(2)).text = RewardList[i];

  log(std::to_string(prefs.getInt(keys::KeyVal)));
  showKeys();
  showGemTotal();
  label(*User1Score).text = record.Char1_Score;
  label(*User2Score).text = record.Char2_Score;
  auto avatar = [&](std::string_view key) {
    std::string path = "BGs_Folder/IconsAvatar/" + prefs.getString(key);
    return e.content().hasSprite(path) ? path : std::string();
  };
  showSprite(Char1Avatar->child(0), avatar(keys::UserIcon));
  showSprite(Char2Avatar->child(0), avatar(keys::RandomCharIcon));
  label(*Char2Name).text = record.RandomChar_Name;
  label(*UserName).text = shortenedName(prefs.getString(keys::InputName));

  Char1Score = parsedScore(record.Char1_Score);
  Char2Score = parsedScore(record.Char2_Score);
  log(std::to_string(static_cast<long long>(Char1Score)));
  log(std::to_string(static_cast<long long>(Char2Score)));
  if (Char1Score > Char2Score) {
    log("Char1Win");
    GemFly->localPosition = kWinGemFly;
    playSound(0);
    showSprite(*ResultText, "BGs_Folder/Png/Win");
    WinScrAniamtor->need<Animator>().setInteger("Val", 1);
  }
  if (Char2Score > Char1Score) {
    log("Char2Win");
    GemFly->localPosition = kLossGemFly;
    playSound(1);
    showSprite(*ResultText, "BGs_Folder/Png/Loss");
    WinScrAniamtor->need<Animator>().setInteger("Val", 0);
  }
  label(*Char2Name).text = record.RandomChar_Name;
  startRoutine("Dim_Wait", Dim_Wait());
}

void ResultFinal_Scene::Dimfun() {
  startRoutine("Dim_Wait", Dim_Wait());
}

Routine ResultFinal_Scene::Dim_Wait() {
  co_await wait(1.5);
  DimScreen->setActive(true);
  ChestParticles->need<ParticleEffect>().play();
  playSound(11);
  scaleTo(*TreasureBox, Vec3{1, 1, 0}, 0.9f, {.ease = Ease::OutBack});
  co_await wait(0.97);
  moveY(*ChestParticles, 0.29f, 0.6f, {.ease = Ease::InBack});
  moveY(*TreasureBox, 0, 0.6f, {.ease = Ease::InBack});
  co_await wait(0.4);
  playSound(9);
  co_await wait(0.3);
  helper = true;
  WinScrAniamtor->need<Animator>().setEnabled(true);
  Gems_fun();
}

void ResultFinal_Scene::Gems_fun() {
  Engine& e = engine();
  PrefStore& prefs = e.prefs();
  // The prize is drawn and paid once per opening; replaying the opening
  // sequence shows it again without paying it twice.
  if (!prizeCredited_) {
    if (Char1Score > Char2Score) GemsNo = e.random().range(kWinGemsLow, kWinGemsHigh);
    if (Char1Score < Char2Score) GemsNo = e.random().range(kLossGemsLow, kLossGemsHigh);
    PrefChanges changes;
    std::optional<PrefChange> counter;
    for (std::string_view key : kGemCounters)
      if ((counter = counterChange(prefs, key, GemsNo))) break;
    if (counter) changes.push_back(*counter);
    // Paid onto the stored total: the label may lag behind a credit still
    // flying in, the store never does.
    GemsWin = prefs.getInt(keys::GemsTotal) + GemsNo;
    if (GemsNo != 0) changes.push_back({std::string(keys::GemsTotal), PrefValue{GemsWin}});
    if (!commit(changes)) {
      GemsNo = 0;
      GemsWin = prefs.getInt(keys::GemsTotal);
      return;
    }
    prizeCredited_ = true;
    if (counter && counter->first != keys::Gems1200)
      log(counter->first + "=" + std::to_string(std::get<int>(*counter->second)));
    log(std::to_string(GemsWin));
  }
  label(DiamondWin->child(0).child(0).child(3)).text = std::to_string(GemsNo);
}

void ResultFinal_Scene::GetGems_Btn() {
  startRoutine("GetGems_Btn", GetGems_Wait());
}

Routine ResultFinal_Scene::GetGems_Wait() {
  playSound(3);
  DiamondWin->child(1).setActive(false);
  ++val;
  GemFly->need<ParticleEffect>().play();
  moveTo(*GemFly, GemsBar->child(0).position(), 0.5f, {.ease = Ease::OutBounce});
  co_await wait(0.5);
  GemFly->need<ParticleEffect>().stop();
  showGemTotal();
  if (Char1Score < Char2Score) funCompleted();
}

void ResultFinal_Scene::Keyfun() {
  startRoutine("Keyfun", Key_Wait());
}

Routine ResultFinal_Scene::Key_Wait() {
  playSound(2);
  GameObject& button = KeyWin->child(1);
  GameObject& collected = KeyWin->child(2);
  // The slot the key goes to, as the key counter shows it.
  std::size_t s = 2;
  if (!KeyBar->child(0).activeSelf())
    s = 0;
  else if (!KeyBar->child(1).activeSelf())
    s = 1;
  if (!commit({{std::string(keys::KeyVal), PrefValue{static_cast<int>(s) + 1}}})) co_return;
  button.setActive(false);
  collected.setActive(true);
  ++val;
  const float duration = s < 2 ? 0.45f : 0.5f;
  moveTo(*WinKeyMove, {KeyBar->child(s).position().x, KeyBar->child(0).position().y, 0}, duration,
         {.ease = Ease::Linear});
  scaleTo(*WinKeyMove, Vec3{1, 1, 0}, 0.5f, {.ease = Ease::Linear});
  co_await wait(duration);
  WinKeyMove->setActive(false);
  KeyBar->child(s).setActive(true);
  KeyBar->child(s + kKeySlots).setActive(false);
}

void ResultFinal_Scene::funCompleted() {
  CloseBtn->setActive(true);
}

void ResultFinal_Scene::update() {
  if (helper && val == 2) {
    helper = false;
    log("Reached");
    funCompleted();
  }
  if (helperKey && BoxNo == 3) {
    helperKey = false;
    log("end key's");
    CloseChestRoom();
  }
}

void ResultFinal_Scene::CloseTB_fun() {
  startRoutine("Btnfalse", Btnfalse());
}

Routine ResultFinal_Scene::Btnfalse() {
  playSound(5);
  if (engine().prefs().getInt(keys::KeyVal) != 3) {
    co_await wait(0.2);
    Home_btn->setActive(true);
    scaleTo(*Home_btn, kHomeScale, 0.6f, {.ease = Ease::OutBack});
  } else {
    helperKey = true;
    ChestRoomm->setActive(true);
    KeysObject->setActive(true);
  }
  WinObject->setActive(false);
  DimScreen->setActive(false);
  CloseBtn->setActive(false);
}

}  // namespace bride
