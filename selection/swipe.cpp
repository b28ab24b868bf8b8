// The swipe page switcher with indicators (the shared rules are in
// selection/page_switcher.h).
#include "selection/swipe.h"

#include <algorithm>
#include <string>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {

// Both distance and positions go unused; the goal is page btnNumber alone. The share is the frame
// time held to 0..1, so a 0.02 s frame gives 0.02 and a 3 s stall gives 1, not 3.
void swipe::GecisiDuzenle(float /*distance*/, std::vector<float>& /*positions*/, GameObject* btn) {
  moveTowards(std::clamp(engine().deltaTime(), 0.f, 1.f), static_cast<std::size_t>(btnNumber), btn);
}

// Gives null both when imageContent is unset and when it has too few children, so callers test the
// result before using it.
GameObject* swipe::indicator(std::size_t i) {
  GameObject* row = imageContent.get();
  if (row && i < row->childCount()) return row->children()[i];
  // Fewer indicators than pages: the pages still switch; said once.
  if (!faultShown_) {
    // focus can ask for the same missing indicator again and again; the flag keeps that to one
    // report per switcher.
    faultShown_ = true;
    engine().reportError(describe(), "focus",
                         "no indicator for page " + std::to_string(i) + " under imageContent");
  }
  return nullptr;
}

// The index must name an existing child, as pages[i] is read unchecked.
void swipe::focus(std::size_t i) {
  if (logged_ != static_cast<int>(i)) {
    logged_ = static_cast<int>(i);
    log("Current Selected Level" + std::to_string(i));
  }
  // With fewer than two colours the indicators keep their own colour but are still scaled.
  const bool coloured = colors.size() >= 2;
  const auto& pages = object().children();
  scaleStep(*pages[i], 1.0f);
  if (GameObject* dot = indicator(i)) {
    scaleStep(*dot, 1.2f);
    if (coloured) dot->need<Image>().color = colors[1];
  }
  for (std::size_t j = 0; j < pages.size(); ++j) {
    if (j == i) continue;
    if (GameObject* dot = indicator(j)) {
      if (coloured) dot->need<Image>().color = colors[0];
      scaleStep(*dot, 0.8f);
    }
    scaleStep(*pages[j], 0.8f);
  }
}

void registerSwipe(ControllerRegistry& reg) {
  auto type = reg.add<swipe>("swipe");
  addPageSwitcherFields(type)
      .field("colors", &swipe::colors)
      .field("imageContent", &swipe::imageContent);
}

}  // namespace bride
