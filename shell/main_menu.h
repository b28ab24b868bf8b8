// The main menu: asks for the top banner, brings the bride model on, pops the
// Play button in, and offers Play (on to the theme board through the loading
// screen), rate, more games and privacy.
#pragma once

#include "platform/controller.h"

namespace bride {

class MainMenu : public Controller {
 public:
  ObjRef ModelAnimation;  // carries the model's animator, switched on by the opening
  ObjRef PlayBtn;
  ObjRef ShineParticles;

  void start() override;

  void Play_Btn();
  void Rateus();
  void MoreGames();
  void privacy();

 private:
  Routine Opening();
  Routine PlayWait();
  void openLink(const std::string& url);
};

void registerMainMenu(ControllerRegistry& reg);

}  // namespace bride
