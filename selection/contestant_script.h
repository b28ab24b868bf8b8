// The contestant screen: the gem counter, the avatar popup with the player's
// name, the opponent icon draw and the versus panel that starts the intro into
// the theme. Back (the button or the back key) returns to the theme board
// through the loading screen until the versus intro has begun.
#pragma once

#include <string>
#include <vector>

#include "platform/controller.h"

namespace bride {

class Selection_Script : public Controller {
 public:
  ObjRef VSScene_Object;  // child 1 the player's side, child 2 the opponent's
  ObjRef AvatarObject;    // the avatar popup; child 0 shows once an avatar is picked
  ObjRef GemsBar;         // child 0 the gem icon, child 1 the total
  ObjRef ArrowCross;
  ObjRef Arrow_DummyIn;
  ObjRef InputName_Field;                    // where the player types a display name
  std::vector<std::string> RandomChar_Name;  // the opponent names (17)

  void start() override;
  bool onBack() override;
  void SelectAvatar_fun();
  void AvatarClose_Btn();
  void RandomChar_fun();
  void sbtn();
  // Keeps what the player typed as the display name.
  void InputName_fun();
  void Back_Btn();

 private:
  Routine Opening();
  Routine RandomChar_Wait();
  Routine VSScene_StartBtn();
  bool versusBegun_ = false;  // from Start on, the road leads into the theme
  std::string rivalIcon_;     // the rival drawn on this visit, shown whether or not it was kept
};

void registerContestantScript(ControllerRegistry& reg);

}  // namespace bride
