// What the two swipe page switchers share: a scroll view whose content's
// children are pages, pulled to the nearest page when the pointer is up and
// toward a tapped page button, worked through the view's scrollbar value
// (0 at the first page, 1 at the last). With n pages, page i sits at
// pos[i] = i / (n - 1) and its window is the open interval half a step either
// side of it; a value on the border between two windows belongs to neither.
// Each switcher decides what focus looks like.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/controller.h"

namespace bride {

class PageSwitcher : public Controller {
 public:
  static constexpr std::string_view kType = "page switcher";
  ObjRef scrollbar;  // carries the scroll view's scrollbar
  float scroll_pos = 0;
  std::vector<float> pos;  // page positions, rebuilt every frame
  bool runIt = false;      // a tap's move is running
  float time = 0;          // seconds since the tap
  ObjRef takeTheBtn;       // the page button tapped last
  int btnNumber = 0;

  // Share of the remaining way the pull covers each frame.
  static constexpr float kPull = 0.1f;
  // Seconds the tap's own move runs beside the pull.
  static constexpr float kTapTime = 1.0f;

  bool wantsUpdate() const override { return true; }
  void update() override;
  void WhichBtnClicked(GameObject* btn);

  // The page whose window holds `value`, or -1 (the border, or fewer than two pages).
  int pageAt(float value) const;

 protected:
  // The tap step under the name each switcher gives it.
  virtual void tapStep(float distance, std::vector<float>& positions, GameObject* btn) = 0;
  // Focus on page `focused`: what the switcher does to its pages (and more).
  virtual void focus(std::size_t focused) = 0;
  // Moves the scrollbar a share of the way toward page `target` while
  // `scroll_pos` lies in a window; then names the tapped button ".".
  void moveTowards(float t, std::size_t target, GameObject* btn);
  // A tenth of the way from an object's scale toward `s`, depth 0.
  static void scaleStep(GameObject& obj, float s);
  float& barValue() const;
  float step_ = 0;  // distance between neighbouring pages
};

// The shared fields and the page-button handler, on either switcher's type.
template <class C>
TypeBuilder<C>& addPageSwitcherFields(TypeBuilder<C>& type) {
  return type.field("scrollbar", static_cast<ObjRef C::*>(&PageSwitcher::scrollbar))
      .field("scroll_pos", static_cast<float C::*>(&PageSwitcher::scroll_pos))
      .field("pos", static_cast<std::vector<float> C::*>(&PageSwitcher::pos))
      .field("runIt", static_cast<bool C::*>(&PageSwitcher::runIt))
      .field("time", static_cast<float C::*>(&PageSwitcher::time))
      .field("takeTheBtn", static_cast<ObjRef C::*>(&PageSwitcher::takeTheBtn))
      .field("btnNumber", static_cast<int C::*>(&PageSwitcher::btnNumber))
      .handler("WhichBtnClicked",
               static_cast<void (C::*)(GameObject*)>(&PageSwitcher::WhichBtnClicked));
}

}  // namespace bride
