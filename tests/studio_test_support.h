// Shared by the studio tests: an engine over the small studio scene in
// tests/fixtures/studio (a bride with her 17 layers, two category panels, a
// generic item panel, the tops and bottoms panels, popups and navigation), run
// on the manual clock at 60 frames a second.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "shell/game_manager.h"
#include "studio/velmora_dressup.h"

namespace bride {

inline std::string studioFixture() {
  return std::string(BRIDE_TEST_DIR) + "/fixtures/studio";
}

class StudioTest : public ::testing::Test {
 protected:
  explicit StudioTest(int width = 1080, int height = 1920)
      : engine(EngineConfig{studioFixture(), 3, width, height}, nullptr) {
    registerGameControllers(engine.controllers());
    GameManager& record = GameManager::Instance();
    record.ThemeName = "indianwedding";
    record.DressWear.clear();
    record.Scene_Name.clear();
  }

  // Opens the studio as the runner does: built, then a first frame of no length.
  void open(std::string_view scene = "Studio") {
    ASSERT_TRUE(engine.openFirst(scene)) << joined(engine.log().take());
    engine.frame(0);
  }
  void run(double seconds) {
    for (int n = static_cast<int>(std::lround(seconds * 60)); n > 0; --n) engine.frame(1.0 / 60);
  }

  Velmora_Dressup& studio() {
    auto* s = engine.findController<Velmora_Dressup>();
    if (!s) throw std::runtime_error("no studio in the scene");
    return *s;
  }
  GameObject& any(std::string_view name) {
    GameObject* o = engine.findAny(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  // Names built with append: g++ 12 warns (falsely) on "L" + std::to_string(n).
  static std::string numbered(char prefix, int n) {
    std::string name(1, prefix);
    name += std::to_string(n);
    return name;
  }
  GameObject& layer(int n) { return any(numbered('L', n)); }
  SpriteRenderer& layerSprite(int n) { return layer(n).need<SpriteRenderer>(); }
  std::string face(std::string_view name) { return any(name).need<Image>().sprite; }
  std::string label() { return any("GemLabel").need<Text>().text; }
  bool playing(int sound) { return any(numbered('S', sound)).need<AudioSource>().playing(); }

  // A press as the player makes it; fails the test when the press is refused.
  void press(std::string_view name) { press(any(name)); }
  void press(GameObject& control) {
    auto why = engine.press(control);
    ASSERT_FALSE(why.has_value()) << control.name() << ": " << *why;
  }

  // Log lines since the last look, and the error lines among them.
  std::vector<std::string> lines() { return engine.log().take(); }
  std::vector<std::string> errors() { return errorLines(lines()); }
  static std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& l : v) s += (s.empty() ? "" : "; ") + l;
    return s;
  }

  PrefStore& prefs() { return engine.prefs(); }
  GameManager& record() { return GameManager::Instance(); }

  Engine engine;
};

inline void expectNear(Vec3 got, Vec3 want, const char* what, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.z, want.z, tol) << what;
}

}  // namespace bride
