// Receives the events of the main menu's model animation: the model's entrance
// sound, and at its end the hand-over from the keyframed entrance to the named
// idle animations.
#pragma once

#include "platform/controller.h"

namespace bride {

class AnimMM_Script : public Controller {
 public:
  ObjRef AnimObject;  // its animator is stopped by Char_fun
  ObjRef TitleObject;
  ObjRef MoveModel;  // its audio source is the entrance sound
  ObjRef CamermanSound;

  void Char_fun();
  void MoveModel_fun();
  void CameraMan_fun();
};

void registerAnimMMScript(ControllerRegistry& reg);

}  // namespace bride
