// The plain swipe page switcher (the shared rules are in
// selection/page_switcher.h).
#include "selection/swipe_script.h"

#include <algorithm>

#include "platform/engine.h"

namespace bride {

void swipeScript::Movement(float /*distance*/, std::vector<float>& /*positions*/, GameObject* btn) {
  moveTowards(std::clamp(engine().deltaTime(), 0.f, 1.f), static_cast<std::size_t>(btnNumber), btn);
}

void swipeScript::focus(std::size_t i) {
  const auto& pages = object().children();
  scaleStep(*pages[i], 0.6f);
  for (std::size_t j = 0; j < pages.size(); ++j)
    if (j != i) scaleStep(*pages[j], 0.5f);
}

void registerSwipeScript(ControllerRegistry& reg) {
  auto type = reg.add<swipeScript>("swipeScript");
  addPageSwitcherFields(type);
}

}  // namespace bride
