// The lookbook screen: the player's finished looks, newest first, one at a
// time in a snap carousel. Each look is a copy of a card (the bride as she
// went on stage, the theme, both totals, the outcome and the date); the step
// arrows dim at the ends and a counter says where the player is. With no
// look yet the screen says so and offers the way to play. Only the cards
// near the one in view are drawn.
#pragma once

#include <string>
#include <vector>

#include "platform/controller.h"

namespace bride {

struct Look;
class SnapController;

class LookbookScreen : public Controller {
 public:
  static constexpr std::string_view kType = "LookbookScreen";
  ObjRef Carousel;      // the carousel's content; its SnapController starts switched off
  ObjRef CardTemplate;  // a card, switched off: one copy per look
  ObjRef Browser;       // the carousel with its arrows and counter
  ObjRef EmptyPanel;    // shown instead when there is no look
  ObjRef ForwardBtn;
  ObjRef BackwardBtn;
  ObjRef Counter;  // "2 / 7"
  ObjRef Notice;   // says when the last look could not be saved
  ObjRef ButtonSound;
  std::vector<std::string> ThemeScenes;  // theme scenes, and their titles beside them
  std::vector<std::string> ThemeTitles;

  // Cards this far from the one in view are drawn; the others wait.
  static constexpr int kDrawnAround = 2;

  void start() override;
  bool wantsUpdate() const override { return true; }
  void update() override;
  bool onBack() override;

  void Back_Btn();
  void Play_Btn();
  // The step arrows' sound (the carousel moves on its own handlers).
  void Click();

  // "2025-06-01T10:00:00" -> "1 June 2025"; other text as it is.
  static std::string dateText(const std::string& savedAt);

 private:
  void fillCard(GameObject& card, const Look& look);
  std::string titleOf(const std::string& theme) const;
  SnapController* snap() const;
  void show(int current);

  int shown_ = -1;
  int count_ = 0;
};

void registerLookbookScreen(ControllerRegistry& reg);

}  // namespace bride
