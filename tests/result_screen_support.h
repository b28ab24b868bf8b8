// Shared by the result screen's tests: the shipped "Result" scene opened with
// the contest's scores in the game record, on the manual clock at 60 frames a
// second, over a store that can be told to refuse writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "refusing_store.h"
#include "rewards/result_final_scene.h"
#include "shell/game_manager.h"

namespace bride {

class ResultScreen : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override { make(5); }
  void make(std::uint64_t seed) {
    auto s = std::make_unique<RefusingStore>();
    store = s.get();
    engine =
        std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, seed, 1080, 1920}, std::move(s));
    registerGameControllers(engine->controllers());
  }
  PrefStore& prefs() { return engine->prefs(); }

  // Opens the screen after a contest that ended score1 to score2.
  void open(std::string score1, std::string score2) {
    GameManager& record = GameManager::Instance();
    record.Char1_Score = std::move(score1);
    record.Char2_Score = std::move(score2);
    record.RandomChar_Name = "Mehr";
    ASSERT_TRUE(engine->openFirst("Result")) << joinedLog();
    engine->frame(0);
  }
  std::string joinedLog() {
    std::string out;
    for (auto& l : engine->log().take()) out += l + "\n";
    return out;
  }
  void run(double seconds) {
    for (double end = engine->time() + seconds; engine->time() < end - 1e-9;) engine->frame(dt);
  }
  // Runs until game time `t` has been reached.
  void runTo(double t) {
    while (engine->time() < t - 1e-9) engine->frame(dt);
  }
  GameObject& any(std::string_view name) {
    GameObject* o = engine->findAny(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  ResultFinal_Scene& screen() {
    auto* r = engine->findController<ResultFinal_Scene>();
    if (!r) throw std::runtime_error("no result screen");
    return *r;
  }
  // A press as the player makes it; the reason when nothing ran.
  std::string press(GameObject& obj) { return engine->press(obj).value_or(""); }
  std::string press(std::string_view name) { return press(any(name)); }
  bool playing(std::size_t sound) {
    return screen().SoundsObject->child(sound).need<AudioSource>().playing();
  }
  std::string text(std::string_view name) { return any(name).need<Text>().text; }
  GameObject& chest(int slot) { return screen().TreasurePanel->child(slot).child(0); }
  int chestAmount(int slot) {
    return std::stoi(screen().TreasurePanel->child(slot).child(2).need<Text>().text);
  }
  // Plays the win panel through: its animation has enabled the collect buttons.
  void toWinPanel() { runTo(3.17 + 0.9); }

  // The frame length: a long chain of waits is timed on short frames, as
  // each wait ends on the first frame at or after its end.
  double dt = kFrame;
  RefusingStore* store = nullptr;
  std::unique_ptr<Engine> engine;
};

}  // namespace bride
