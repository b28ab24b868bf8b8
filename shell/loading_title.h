// A title loading screen: the curtain comes down, brushes and stars play, the
// bar fills and the contestant screen opens.
#pragma once

#include "platform/controller.h"

namespace bride {

class LoadingTitle : public Controller {
 public:
  ObjRef LoadingObject;  // the curtain, with its animator
  ObjRef LoadingText;
  ObjRef BarLoading;  // child 0 is the fill image
  ObjRef LogoSound, BrushesSound, SwishS, HeartS, LastObjS;

  void BarStart_Btn();
  void Curtainfun();
  void FillBar();
  void LogoSound_fun();
  void BrushesSound_fun();
  void HeartSound();
  void SwishSound();
  void LastObjSound();
  void BrushesFun2();

 private:
  Routine Curtain();
  Routine SceneChange();
};

void registerLoadingTitle(ControllerRegistry& reg);

}  // namespace bride
