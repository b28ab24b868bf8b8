// The selection panel's reveal: the opponent card flickers through the
// avatars, stops on one, slides into place and receives the opponent's name.
#pragma once

#include "platform/controller.h"

namespace bride {

class SelectionAnim_Script : public Controller {
 public:
  ObjRef IconObject;             // child 1 the flickering icon; its child 0 the name label
  ObjRef SelectionScene_Object;  // child 2 the sliding card, child 3 the panel's animator

  void RandomChar_fun();
  void RandomCharText_Fun();
  void StartSelection();

 private:
  Routine RandomChar_Wait();
  Routine StartSelection_Wait();
};

void registerSelectionAnimScript(ControllerRegistry& reg);

}  // namespace bride
