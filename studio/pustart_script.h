// The studio's start popup: its opening animation calls these handlers to
// play the popup's two sounds, slide the studio's buttons in and lift the
// dimming layer once it has played.
#pragma once

#include "platform/controller.h"

namespace bride {

class PUStart_Script : public Controller {
 public:
  ObjRef MakeupBtn;
  ObjRef DressupBtn;
  ObjRef BGBtn;
  ObjRef Comp_Btn;
  ObjRef DimScreen;
  ObjRef MakeupBtnIn_Dummy;
  ObjRef DressupBtnIn_Dummy;
  ObjRef BGBtnIn_Dummy;
  ObjRef CompIn_Dummy;

  void BtnMove_Fun();
  void iconSound();
  void slideSound();
  void PUAnimationEnd_fun();

 private:
  Routine Btn_Wait();
  Routine DimOff();
  void playSound(std::size_t slot);
};

void registerPUStartScript(ControllerRegistry& reg);

}  // namespace bride
