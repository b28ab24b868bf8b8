// The backdrop chooser of the studio: puts the backdrop where the screen's
// width wants it when the studio opens, and offers the five families of
// backdrop buttons, each loading its backdrop by the name of its icon.
#pragma once

#include <string_view>

#include "platform/controller.h"

namespace bride {

class Velmora_BGs_Script : public Controller {
 public:
  ObjRef DummyIn_BG;
  ObjRef DummyOut_BG;
  ObjRef ExitIn;  // where the studio's exit button stands when shown
  ObjRef ExitOut;
  ObjRef Setting_DummyOut;
  ObjRef Setting_InDummy;
  ObjRef Dummy_GemBar;

  void start() override;

  void WeddingBG_fun();
  void CoffeeBG_fun();
  void GymBG_fun();
  void PartyBG_fun();
  void BusyBee_fun();

 private:
  void showBackdrop(std::string_view folder, std::string_view handler);
};

void registerBGsScript(ControllerRegistry& reg);

}  // namespace bride
