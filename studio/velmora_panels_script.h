// The locked-item overlays of the studio: when the studio opens, every item
// bought with gems or unlocked by a video in this theme loses its lock again.
#pragma once

#include <vector>

#include "platform/controller.h"

namespace bride {

class Velmora_PanelsScript : public Controller {
 public:
  std::vector<ObjRef> Dress_Panel1;
  std::vector<ObjRef> Top_Panel1;
  std::vector<ObjRef> Bottom_Panel1;
  std::vector<ObjRef> Shoes_Panel1;
  std::vector<ObjRef> Hair_Panel1;
  std::vector<ObjRef> Earing_Panel1;
  std::vector<ObjRef> Eyes_Panel1;
  std::vector<ObjRef> Bags_Panel1;
  std::vector<ObjRef> Necklace_Panel1;
  std::vector<ObjRef> Bindi_Panel1;
  std::vector<ObjRef> Mangalsutar_Panel1;
  std::vector<ObjRef> Lisptick_Panel1;
  std::vector<ObjRef> HeadNecklace_Panel1;
  std::vector<ObjRef> NoseRing_Panel1;
  std::vector<ObjRef> Flower_Panel1;
  std::vector<ObjRef> Crown_Panel1;

  void start() override;
  void AdsBuys_fun();
};

void registerPanelsScript(ControllerRegistry& reg);

}  // namespace bride
