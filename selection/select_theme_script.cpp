// The roulette board: border run, target draw and result reveal.
#include "selection/select_theme_script.h"

#include <cstdio>
#include <string>

#include "platform/components.h"
#include "platform/tweening.h"
#include "shell/game_manager.h"
#include "shell/store_commit.h"

namespace bride {
namespace {

constexpr std::size_t kBorderChild = 6;
constexpr std::size_t kFlashChild = 7;
constexpr std::size_t kOverlayChild = 2;
constexpr std::size_t kStartButtonChild = 4;

std::string describePos(Vec3 p) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace

const std::array<SelectTheme_Script::Tile, SelectTheme_Script::kTiles>
    SelectTheme_Script::kTileTable = {{
        {{-3.47f, 1.56f, 0}, "Wedding"},
        {{0.02f, 1.56f, 0}, "Hippie"},
        {{3.52f, 1.56f, 0}, "CoffeeParty"},
        {{-3.46f, -3.34f, 0}, "GymBunny"},
        {{0.03f, -3.34f, 0}, "PartyMonster"},
        {{3.57f, -3.34f, 0}, "BusyBee"},
    }};

std::optional<int> SelectTheme_Script::tileAt(Vec3 p) {
  for (int t = 0; t < kTiles; ++t) {
    const Vec3 d = p - kTileTable[t].border;
    if (d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f) return t;
  }
  return std::nullopt;
}

bool SelectTheme_Script::spinning() const {
  return engine().routines().running(run_) || engine().routines().running(reveal_);
}

Vec3 SelectTheme_Script::borderPos(int tile) const {
  const std::size_t at = static_cast<std::size_t>(tile) * 2;
  if (tile < 0 || at + 1 >= Border_Pos.size())
    throw MissingThing("Border_Pos has no position for tile " + std::to_string(tile) +
                       " (it holds " + std::to_string(Border_Pos.size()) +
                       " numbers, two per tile)");
  return {Border_Pos[at], Border_Pos[at + 1], 0};
}

void SelectTheme_Script::Boarder_fun() {
  find("ButtonSound").need<AudioSource>().play();
  // A press while the border runs would restart the lap under the running
  // spin and throw its drawn tile away; the spin button waits for the reveal.
  if (spinning()) return;
  Themeobject->child(kBorderChild).need<SpriteRenderer>().setEnabled(true);
  run_ = startRoutine("StartBtn_Wait", StartBtn_Wait());
}

Routine SelectTheme_Script::StartBtn_Wait() {
  co_await wait(0.1);
  i = 0;
  j = kTiles;
  GameObject& border = Themeobject->child(kBorderChild);
  while (i < j) {
    localMoveTo(border, borderPos(i), 0);
    co_await wait(0.17);
    ++i;
    if (check) {
      const int lapLimit = engine().random().range(3, 4);
      log(std::to_string(lapLimit));
      // At or past the limit, so a board that starts with more laps than the
      // limit still stops instead of running laps for ever.
      if (val >= lapLimit) {
        check = false;
        RandomLevel_fun();
      } else if (i == kTiles) {
        ++val;
        i = 0;
        log(std::to_string(val));
      }
    }
  }
  log("so spooo here last");
  co_await wait(0.15);

  GameObject& flash = Themeobject->child(kFlashChild);
  auto& flashSprite = flash.need<SpriteRenderer>();
  // A second spin finds the flash grown and faded by the first; it starts
  // from its resting size and full alpha so it shows again.
  flash.localScale = {1, 1, 1};
  flashSprite.color.a = 1;
  moveTo(flash, border.position(), 0);
  flashSprite.setEnabled(true);
  co_await wait(0.1);
  scaleTo(flash, Vec3{1.7f, 1.7f, 0}, 0.6f, {.ease = Ease::Linear});
  co_await wait(0.3);
  fade(flash, 0, 0.4f);
  reveal_ = startRoutine("Buttons_fun", Buttons_fun());
}

void SelectTheme_Script::RandomLevel_fun() {
  const int last = engine().prefs().getInt(kLevelKey);
  int a;
  do {
    a = engine().random().range(0, kTiles);
    log(std::to_string(a));
  } while (a == last);
  rememberChanges(*this, {{std::string(kLevelKey), PrefValue{a}}});
  i = 0;
  j = a + 1;
  log(std::to_string(a + 1));
  log(std::to_string(a));
  log("last");
}

Routine SelectTheme_Script::Buttons_fun() {
  co_await wait(0.47);
  GameObject& board = *Themeobject;
  GameObject& border = board.child(kBorderChild);
  log(describePos(border.localPosition));
  log(describePos(border.position()));
  if (std::optional<int> chosen = tileAt(border.localPosition)) {
    GameManager::Instance().ThemeName = std::string(kTileTable[*chosen].themeName);
    for (int t = 0; t < kTiles; ++t)
      // The chosen tile is unmarked too: after an earlier spin its overlay
      // may still be showing.
      board.child(t).child(kOverlayChild).setActive(t != *chosen);
  }
  co_await wait(0.16);
  GameObject& start = SelectionObject->child(kStartButtonChild);
  start.setActive(true);
  scaleTo(start, Vec3{1.281215f, 1.197658f, 0}, 0.5f, {.ease = Ease::OutBack});
  co_await wait(0.5);
  start.need<Button>().setEnabled(true);
}

void SelectTheme_Script::Start_Btn() {
  find("ButtonSound").need<AudioSource>().play();
  engine().loadScene("SelectionScreen");
}

void registerSelectThemeScript(ControllerRegistry& reg) {
  reg.add<SelectTheme_Script>("SelectTheme_Script")
      .field("Themeobject", &SelectTheme_Script::Themeobject)
      .field("SelectionObject", &SelectTheme_Script::SelectionObject)
      .field("Border_Pos", &SelectTheme_Script::Border_Pos)
      .field("val", &SelectTheme_Script::val)
      .field("i", &SelectTheme_Script::i)
      .field("j", &SelectTheme_Script::j)
      .field("check", &SelectTheme_Script::check)
      .handler("Boarder_fun", &SelectTheme_Script::Boarder_fun)
      .handler("RandomLevel_fun", &SelectTheme_Script::RandomLevel_fun)
      .handler("Start_Btn", &SelectTheme_Script::Start_Btn);
}

}  // namespace bride
