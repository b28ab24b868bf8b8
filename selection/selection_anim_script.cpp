#include "selection/selection_anim_script.h"

#include "effects/blink_animation.h"
#include "platform/animation.h"
#include "platform/tweening.h"
#include "selection/contestant_script.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"

namespace bride {
namespace {

constexpr int kNames = 17;  // the draw's range of name indices

}  // namespace

void SelectionAnim_Script::RandomChar_fun() {
  startRoutine("RandomChar_fun", RandomChar_Wait());
}

Routine SelectionAnim_Script::RandomChar_Wait() {
  co_await wait(0.4);
  IconObject->child(1).need<BlinkAnimation>().setEnabled(true);
  co_await wait(engine().random().rangeF(1.5f, 2.2f));
  std::string icon(spriteName(shownSprite(IconObject->child(1))));
  rememberChanges(*this, {{std::string(keys::RandomCharIcon), PrefValue{icon}}});
  log("RandomCharIcon " + icon);
  if (auto* blink = SelectionScene_Object->child(2).child(1).get<BlinkAnimation>())
    engine().destroy(*blink);
  co_await wait(0.4);
  localMoveTo(SelectionScene_Object->child(2), Vec3{0, 0, 0}, 0.5f, {.ease = Ease::OutBack});
  co_await wait(0.55);
  RandomCharText_Fun();
}

void SelectionAnim_Script::RandomCharText_Fun() {
  auto& prefs = engine().prefs();
  int a;
  // Never the same name twice in a row; a fresh store reads 0, so never entry 0 first.
  do {
    a = engine().random().range(0, kNames);
    log("RandomCharText_" + std::to_string(a));
  } while (a == prefs.getInt(keys::RandomIcon));
  rememberChanges(*this, {{std::string(keys::RandomIcon), PrefValue{a}}});
  log("RandomIcon =" + std::to_string(a));
  auto* screen = engine().findController<Selection_Script>();
  if (!screen) throw MissingThing("the scene has no active Selection_Script with the names");
  if (static_cast<std::size_t>(a) >= screen->RandomChar_Name.size()) return;
  GameObject& label = IconObject->child(1).child(0);
  Text& text = label.need<Text>();
  text.text = screen->RandomChar_Name[static_cast<std::size_t>(a)];
  GameManager::Instance().RandomChar_Name = text.text;
  label.setActive(true);
  StartSelection();
}

void SelectionAnim_Script::StartSelection() {
  startRoutine("StartSelection", StartSelection_Wait());
}

Routine SelectionAnim_Script::StartSelection_Wait() {
  co_await wait(0.15);
  SelectionScene_Object->child(3).need<Animator>().setEnabled(true);
}

void registerSelectionAnimScript(ControllerRegistry& reg) {
  reg.add<SelectionAnim_Script>("SelectionAnim_Script")
      .field("IconObject", &SelectionAnim_Script::IconObject)
      .field("SelectionScene_Object", &SelectionAnim_Script::SelectionScene_Object)
      .handler("RandomChar_fun", &SelectionAnim_Script::RandomChar_fun)
      .handler("RandomCharText_Fun", &SelectionAnim_Script::RandomCharText_Fun)
      .handler("StartSelection", &SelectionAnim_Script::StartSelection);
}

}  // namespace bride
