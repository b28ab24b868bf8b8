// Every control of every shipped screen answers a tap with a sound: each
// button of each scene is tapped once (shown and enabled first, so popups'
// buttons are reached too) and the mixer must hear a sound start. Turning
// sounds off is the one tap that answers with its face alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_controllers.h"
#include "platform/audio.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "shell/game_manager.h"
#include "shell/sound_toggle.h"

namespace bride {
namespace {

class Heard : public AudioBackend {
 public:
  int sounds = 0;
  void started(const AudioSource&) override { ++sounds; }
  void playedOnce(const std::string&) override { ++sounds; }
};

std::string pathOf(const GameObject& o) {
  return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}

std::vector<GameObject*> buttons(Engine& engine) {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack(engine.objects().roots().rbegin(),
                                 engine.objects().roots().rend());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->get<Button>()) out.push_back(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return out;
}

TEST(ControlSounds, EveryShippedControlAnswersATapWithASound) {
  std::vector<std::string> scenes;
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(BRIDE_CONTENT_DIR) + "/scenes"))
    scenes.push_back(f.path().stem().string());
  ASSERT_GE(scenes.size(), 10u);
  // In one order on every file system, each scene on a record as a fresh
  // launch has it: what one scene's taps leave in the record (a contest's
  // scores) must not decide what the next scene shows.
  std::sort(scenes.begin(), scenes.end());
  int tapped = 0;
  for (const std::string& scene : scenes) {
    SCOPED_TRACE(scene);
    GameManager& record = GameManager::Instance();
    record.val = 0;
    record.RandomChar_Name.clear();
    record.Char1_Score.clear();
    record.Char2_Score.clear();
    record.Scene_Name.clear();
    record.showAd = false;
    record.ThemeName = "indianwedding";
    record.DressWear = "Dress_1";
    Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 1, 1080, 1920}, nullptr);
    registerGameControllers(engine.controllers());
    ASSERT_TRUE(engine.openFirst(scene));
    engine.frame(0);
    Heard heard;
    engine.audio().setBackend(&heard);
    // No frame runs between taps: each is heard from its handler alone, and
    // a screen it asks for never opens.
    for (GameObject* b : buttons(engine)) {
      for (GameObject* at = b; at; at = at->parent()) at->setActive(true);
      b->need<Button>().setEnabled(true);
      b->need<Button>().interactable = true;
      // Each tap starts with sounds on, but the sound switch's from off:
      // turning sounds off answers with its face rather than a click.
      const auto* toggle = b->get<SoundToggle>();
      const bool soundSwitch = toggle && toggle->Key == "SoundState";
      engine.prefs().setString("SoundState", soundSwitch ? "off" : "on");
      engine.audio().setPaused(soundSwitch);
      const int before = heard.sounds;
      EXPECT_EQ(engine.press(*b), std::nullopt) << pathOf(*b);
      EXPECT_GT(heard.sounds, before) << pathOf(*b) << " makes no sound";
      ++tapped;
    }
    engine.audio().setBackend(nullptr);
  }
  EXPECT_GT(tapped, 100);
}

}  // namespace
}  // namespace bride
