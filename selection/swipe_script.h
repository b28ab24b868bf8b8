// The plain swipe page switcher: pulls its scroll view to the nearest page,
// follows page buttons, and scales the focused page up a little and the
// others down.
#pragma once

#include <vector>

#include "selection/page_switcher.h"

namespace bride {

class swipeScript : public PageSwitcher {
 public:
  static constexpr std::string_view kType = "swipeScript";
  // The tap step: toward page btnNumber by the frame time's share.
  void Movement(float distance, std::vector<float>& positions, GameObject* btn);

 protected:
  void tapStep(float distance, std::vector<float>& positions, GameObject* btn) override {
    Movement(distance, positions, btn);
  }
  void focus(std::size_t focused) override;
};

void registerSwipeScript(ControllerRegistry& reg);

}  // namespace bride
