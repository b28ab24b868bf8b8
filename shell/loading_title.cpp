/*
 * Runs the title screen from animation and button handlers: some play a sound or start named
 * animations, while Curtainfun starts a timed chain. That chain shows the loading object, then its
 * text and bar, fills the bar and finally opens the selection screen. Each stage starts the next,
 * and the waits set the pace.
 */
#include "shell/loading_title.h"

#include "platform/animation.h"
#include "platform/tweening.h"

namespace bride {
namespace {

void playOn(const ObjRef& holder) {
  holder->need<AudioSource>().play();
}

}  // namespace

void LoadingTitle::BarStart_Btn() {
  log("here");
  // Counts from 1, giving Star1_ID to Star8_ID.
  for (int i = 1; i <= 8; ++i) engine().playAnimation("Star" + std::to_string(i) + "_ID");
}

// The handler returns at once; the waiting is done in the Curtain routine it starts.
void LoadingTitle::Curtainfun() {
  startRoutine("Curtainfun", Curtain());
}

Routine LoadingTitle::Curtain() {
  LoadingObject->setActive(true);
  LoadingObject->need<Animator>().setEnabled(true);
  co_await wait(0.8);
  LoadingText->setActive(true);
  BarLoading->setActive(true);
  // The text and bar appear 0.8 s after the start, and filling begins at 1.7 s.
  co_await wait(0.9);
  FillBar();
}

// Also registered as a handler, so it can run without Curtain; BarLoading's first child must be
// the image to fill.
void LoadingTitle::FillBar() {
  fillTo(BarLoading->child(0), 1, 3, {.ease = Ease::Linear});
  startRoutine("SceneChange", SceneChange());
}

Routine LoadingTitle::SceneChange() {
  // Must outlast the 3 s fill started just before it: 3.4 s leaves the full bar on show for 0.4 s.
  // Change the two together.
  co_await wait(3.4);
  engine().loadScene("SelectionScreen");
}

void LoadingTitle::LogoSound_fun() {
  playOn(LogoSound);
}
void LoadingTitle::BrushesSound_fun() {
  playOn(BrushesSound);
}
void LoadingTitle::HeartSound() {
  playOn(HeartS);
}
void LoadingTitle::SwishSound() {
  playOn(SwishS);
}
void LoadingTitle::LastObjSound() {
  playOn(LastObjS);
}

void LoadingTitle::BrushesFun2() {
  // The ids are spelled as they stand, including the lower-case brush1_ID.
  for (const char* id : {"Lipstick_ID", "Brush2_ID", "brush1_ID", "Pencile_ID", "PolishBrush_ID"})
    engine().playAnimation(id);
}

void registerLoadingTitle(ControllerRegistry& reg) {
  reg.add<LoadingTitle>("LoadingTitle")
      .field("LoadingObject", &LoadingTitle::LoadingObject)
      .field("LoadingText", &LoadingTitle::LoadingText)
      .field("BarLoading", &LoadingTitle::BarLoading)
      .field("LogoSound", &LoadingTitle::LogoSound)
      .field("BrushesSound", &LoadingTitle::BrushesSound)
      .field("SwishS", &LoadingTitle::SwishS)
      .field("HeartS", &LoadingTitle::HeartS)
      .field("LastObjS", &LoadingTitle::LastObjS)
      .handler("BarStart_Btn", &LoadingTitle::BarStart_Btn)
      .handler("Curtainfun", &LoadingTitle::Curtainfun)
      .handler("FillBar", &LoadingTitle::FillBar)
      .handler("LogoSound_fun", &LoadingTitle::LogoSound_fun)
      .handler("BrushesSound_fun", &LoadingTitle::BrushesSound_fun)
      .handler("HeartSound", &LoadingTitle::HeartSound)
      .handler("SwishSound", &LoadingTitle::SwishSound)
      .handler("LastObjSound", &LoadingTitle::LastObjSound)
      .handler("BrushesFun2", &LoadingTitle::BrushesFun2);
}

}  // namespace bride
