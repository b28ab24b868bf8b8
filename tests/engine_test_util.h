// Shared by the engine tests: an engine over the small fixture content folder
// (tests/fixtures/content) and the Probe controller, which writes what it lives
// through to the engine log so a test can read back what ran and in what order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace bride {

// The error lines among log lines (the engine logs faults as "error: ...").
inline std::vector<std::string> errorLines(std::vector<std::string> lines) {
  std::vector<std::string> out;
  for (std::string& l : lines)
    if (l.starts_with("error:")) out.push_back(std::move(l));
  return out;
}

inline std::string fixturePath(std::string_view rel) {
  return std::string(BRIDE_TEST_DIR) + "/fixtures/" + std::string(rel);
}

class Probe : public Controller {
 public:
  std::string Tag = "P";
  int Count = 0;
  float Speed = 0;
  ObjRef Target;
  std::string Icon;
  bool Ticker = false;  // notes "tick" once a frame from a routine
  int LoadAt = 0;       // the update that asks for LoadScene
  std::string LoadScene;
  int ActivateAt = 0;  // the update that switches Target on
  int updates = 0;

  bool wantsUpdate() const override { return true; }
  void start() override {
    note("start");
    if (Ticker) startRoutine("Ticker", Tick());
  }
  void update() override {
    ++updates;
    note("update");
    if (updates == LoadAt) engine().loadScene(LoadScene);
    if (updates == ActivateAt) Target->setActive(true);
  }
  void onEnable() override { note("enable"); }
  void onDestroy() override { note("destroy"); }

  void Ping() { note("ping"); }
  void SetCount(int n) { Count = n; }
  void Aim(GameObject* o) { Target = o; }
  void UseTarget() {
    Target->setActive(false);
    note("used");
  }
  void FindNope() {
    find("Nope");
    note("found");
  }

  void note(std::string_view what) const { log(Tag + " " + std::string(what)); }

 private:
  Routine Tick() {
    for (;;) {
      co_await wait(0);
      note("tick");
    }
  }
};

inline void registerProbe(ControllerRegistry& reg) {
  reg.add<Probe>("Probe")
      .field("Tag", &Probe::Tag)
      .field("Count", &Probe::Count)
      .field("Speed", &Probe::Speed)
      .field("Target", &Probe::Target)
      .sprites("Icon", &Probe::Icon)
      .field("Ticker", &Probe::Ticker)
      .field("LoadAt", &Probe::LoadAt)
      .field("LoadScene", &Probe::LoadScene)
      .field("ActivateAt", &Probe::ActivateAt)
      .handler("Ping", &Probe::Ping)
      .handler("SetCount", &Probe::SetCount)
      .handler("Aim", &Probe::Aim)
      .handler("UseTarget", &Probe::UseTarget)
      .handler("FindNope", &Probe::FindNope);
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(EngineConfig{fixturePath("content"), 7, 1080, 1920}, nullptr) {
    registerProbe(engine.controllers());
  }

  void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
  // Log lines since the last call.
  std::vector<std::string> lines() { return engine.log().take(); }
  std::vector<std::string> errors() { return errorLines(lines()); }
  // A probe placed by code, on a new root object.
  Probe& addProbe(std::string name, std::string tag) {
    GameObject& obj = engine.create(std::move(name));
    auto c = engine.controllers().find("Probe")->make();
    auto& p = static_cast<Probe&>(*c);
    p.Tag = std::move(tag);
    obj.attach(std::move(c));
    return p;
  }

  Engine engine;
};

}  // namespace bride
