// The shared per-frame step of the swipe page switchers.
#include "selection/page_switcher.h"

#include <algorithm>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {

float& PageSwitcher::barValue() const {
  return scrollbar->need<Scrollbar>().value;
}

int PageSwitcher::pageAt(float value) const {
  // One page or none: no step between pages, so no window holds anything.
  if (pos.size() < 2) return -1;
  const float half = step_ / 2;
  for (std::size_t i = 0; i < pos.size(); ++i)
    if (value > pos[i] - half && value < pos[i] + half) return static_cast<int>(i);
  return -1;
}

void PageSwitcher::update() {
  const std::size_t n = object().childCount();
  pos.clear();
  // With fewer than two pages there is no step (it would divide by zero);
  // such a switcher does nothing until pages come.
  if (n < 2) {
    runIt = false;
    return;
  }
  step_ = 1.f / static_cast<float>(n - 1);
  for (std::size_t i = 0; i < n; ++i) pos.push_back(step_ * static_cast<float>(i));

  if (runIt) {
    tapStep(step_, pos, takeTheBtn.get());
    time += engine().deltaTime();
    if (time > kTapTime) {
      time = 0;
      runIt = false;
    }
  }

  float& value = barValue();
  if (engine().input().held()) {
    scroll_pos = value;
  } else if (int i = pageAt(scroll_pos); i >= 0) {
    value += (pos[static_cast<std::size_t>(i)] - value) * kPull;
  }

  if (int i = pageAt(scroll_pos); i >= 0) focus(static_cast<std::size_t>(i));
}

void PageSwitcher::moveTowards(float t, std::size_t target, GameObject* btn) {
  if (target < pos.size() && pageAt(scroll_pos) >= 0) {
    float& value = barValue();
    value += (pos[target] - value) * t;
  }
  if (btn) btn->setName(".");
}

void PageSwitcher::WhichBtnClicked(GameObject* btn) {
  GameObject* parent = btn->parent();
  if (!parent) return;
  // A button past the last page (or a switcher with fewer than two pages)
  // has nowhere to go: it is left as it is.
  if (btn->siblingIndex() >= pos.size()) return;
  btn->setName("clicked");
  const auto& buttons = parent->children();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i]->name() != "clicked" || i >= pos.size()) continue;
    btnNumber = static_cast<int>(i);
    takeTheBtn = ObjRef(btn);
    time = 0;
    runIt = true;
    scroll_pos = pos[i];
  }
}

void PageSwitcher::scaleStep(GameObject& obj, float s) {
  const Vec3 c = obj.localScale;
  obj.localScale = {c.x + (s - c.x) * kPull, c.y + (s - c.y) * kPull, 0};
}

}  // namespace bride
