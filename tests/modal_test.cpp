// Modal popups: while one is open nothing outside it takes a tap, whether the
// tap comes from the pointer or from a script's press; a popup closed the
// ways this game closes them (shrunk to nothing, slid off the screen, switched
// off) takes nothing from the screen behind it.
#include <gtest/gtest.h>

#include "engine_test_util.h"
#include "platform/components.h"

namespace bride {
namespace {

class ModalPopup : public EngineTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine.openFirst("Menu"));
    engine.frame(0);
    play = engine.findAny("Play");
    popup = &makePopup("Popup", 100, okPresses);
  }

  // A popup over the middle of the screen with an OK button below its centre.
  GameObject& makePopup(std::string name, int order, int& presses) {
    GameObject& p = engine.create(std::move(name));
    p.add<Modal>();
    p.add<Image>().order = order;
    GameObject& ok = engine.create("Ok", &p);
    ok.localPosition = {0, -3, 0};
    ok.add<Image>().order = order + 1;
    ok.add<Rect>().size = {1, 1, 0};
    ok.add<Button>().listeners.push_back([&presses] { ++presses; });
    return p;
  }
  void tap(Vec3 world) {
    Vec3 px = engine.camera().worldToScreen(world);
    engine.input().pointerDown(px);
    engine.frame(1.0 / 60);
    engine.input().pointerUp(px);
    engine.frame(1.0 / 60);
  }
  int count() { return engine.findAny("Ctl")->get<Probe>()->Count; }

  GameObject* play = nullptr;
  GameObject* popup = nullptr;
  int okPresses = 0;
};

TEST_F(ModalPopup, WhileOpenOnlyItsOwnControlsTakeTaps) {
  tap({1, 2, 0});
  EXPECT_EQ(count(), 3) << "the Play button lies behind the popup";
  EXPECT_EQ(engine.hitTest({1, 2, 0}), nullptr);
  EXPECT_EQ(engine.press(*play), std::optional<std::string>("behind a popup"));
  tap({0, -3, 0});
  EXPECT_EQ(okPresses, 1);
  EXPECT_EQ(engine.press(popup->child(0)), std::nullopt);
  EXPECT_EQ(okPresses, 2);
}

TEST_F(ModalPopup, ClosedAnyWayItTakesNothingFromTheScreen) {
  struct Case {
    const char* how;
    void (*close)(GameObject&);
  };
  const Case cases[] = {
      {"shrunk to nothing",
       [](GameObject& p) {
         p.localScale = {0, 0, 0};
       }},
      {"slid below the screen",
       [](GameObject& p) {
         p.localPosition = {0, -9, 0};
       }},
      {"slid off the side",
       [](GameObject& p) {
         p.localPosition = {6, 0, 0};
       }},
      {"switched off", [](GameObject& p) { p.setActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    popup->localScale = {1, 1, 1};
    popup->localPosition = {};
    popup->setActive(true);
    EXPECT_EQ(engine.openModal(), popup);
    c.close(*popup);
    EXPECT_EQ(engine.openModal(), nullptr);
    engine.findAny("Ctl")->get<Probe>()->Count = 3;
    tap({1, 2, 0});
    EXPECT_EQ(count(), 7);
  }
}

TEST_F(ModalPopup, OfTwoOpenPopupsTheOneOnTopTakesTheTaps) {
  int upperPresses = 0;
  GameObject& upper = makePopup("Upper", 300, upperPresses);
  upper.localPosition = {0, 0.5f, 0};
  EXPECT_EQ(engine.openModal(), &upper);
  EXPECT_EQ(engine.press(popup->child(0)), std::optional<std::string>("behind a popup"));
  tap({0, -2.5f, 0});
  EXPECT_EQ(upperPresses, 1);
  EXPECT_EQ(okPresses, 0);
  upper.setActive(false);
  tap({0, -3, 0});
  EXPECT_EQ(okPresses, 1);
}

}  // namespace
}  // namespace bride
