// The main menu: asks for the top banner, brings the bride model on, pops the
// Play button in, and offers Play (on to the theme board through the loading
// screen), rate, more games and privacy. The back key asks before the game
// quits.
#pragma once

#include "platform/controller.h"

namespace bride {

class Helper;

class MainMenu : public Controller {
 public:
  ObjRef ModelAnimation;  // carries the model's animator, switched on by the opening
  ObjRef PlayBtn;
  ObjRef ShineParticles;
  ObjRef QuitPU;     // the "leave the game?" popup, closed at scale 0
  ObjRef DimScreen;  // the dimmer behind it

  void start() override;
  bool onBack() override;

  void Play_Btn();
  void Rateus();
  void MoreGames();
  void privacy();
  void QuitPU_fun();     // opens the quit popup
  void Cross_Quitfun();  // closes it: the player stays
  void QuitOk();         // confirms: the game ends

  static constexpr float kQuitPopupTime = 0.3f;  // seconds to grow or shrink

 private:
  Routine Opening();
  Routine PlayWait();
  Routine Cross_QuitWait();
  RoutineId closing_;  // the popup's closing, cut short if it is opened again
  Helper& links();
};

void registerMainMenu(ControllerRegistry& reg);

}  // namespace bride
