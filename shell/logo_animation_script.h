// Holds a title animation back for a second: its animator is switched off and
// on again.
#pragma once

#include "platform/controller.h"

namespace bride {

class LogoAniamtion_Script : public Controller {
 public:
  ObjRef Theme_Name;  // the object whose animator is held back

  void Wait_LogoAnimation();

 private:
  Routine Hold();
};

void registerLogoAnimationScript(ControllerRegistry& reg);

}  // namespace bride
