// The swipe page switcher with indicators: pulls its scroll view to the
// nearest page, follows page buttons, grows the focused page and its
// indicator (in the highlight colour) and shrinks the others. The focused
// page is written to the log when it changes.
#pragma once

#include <vector>

#include "platform/math.h"
#include "selection/page_switcher.h"

namespace bride {

class swipe : public PageSwitcher {
 public:
  static constexpr std::string_view kType = "swipe";
  std::vector<Color> colors;  // [0] indicators out of focus, [1] the focused one's
  ObjRef imageContent;        // its children: one indicator per page, in page order

  // The tap step: toward page btnNumber by the frame time's share.
  void GecisiDuzenle(float distance, std::vector<float>& positions, GameObject* btn);

 protected:
  void tapStep(float distance, std::vector<float>& positions, GameObject* btn) override {
    GecisiDuzenle(distance, positions, btn);
  }
  void focus(std::size_t focused) override;

 private:
  GameObject* indicator(std::size_t i);
  int logged_ = -1;  // the page last written to the log
  bool faultShown_ = false;
};

void registerSwipe(ControllerRegistry& reg);

}  // namespace bride
