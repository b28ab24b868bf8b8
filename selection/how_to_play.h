// The how-to-play pager on the main menu: a modal popup whose pages (styling,
// the contest, keys and chests, the task board, the lookbook and the mehndi
// corner) a swipe switcher turns, with a dot per page that also takes the
// player to its page, a Next button that becomes "Let's play" on the last
// page, and a close button. It opens by itself a little after the menu comes
// in, until the player has once closed it (unless the player is already busy
// with the menu), and from the menu's "?" button at any time.
#pragma once

#include <string>

#include "platform/controller.h"

namespace bride {

class swipe;

class HowToPlay : public Controller {
 public:
  static constexpr std::string_view kType = "HowToPlay";
  ObjRef Popup;       // the modal popup, switched off while closed
  ObjRef Dim;         // the dimmer behind it
  ObjRef Pages;       // the pages, with their swipe switcher
  ObjRef Dots;        // one dot per page, each a button to its page
  ObjRef NextButton;  // its image shows NextSprite, or DoneSprite on the last page
  ObjRef ButtonSound;
  std::string NextSprite;
  std::string DoneSprite;
  float FirstLaunchDelay = 2.4f;  // after the menu opens, on the first launch

  static constexpr float kPopTime = 0.3f;

  void start() override;
  bool wantsUpdate() const override { return true; }
  void update() override;
  bool onBack() override;

  void Open_Btn();
  void Next_Btn();
  void Close_Btn();
  void Click();

  bool isOpen() const { return open_; }

 private:
  void open();
  swipe& pager() const;
  int page() const;  // the page in focus, else the nearest to the bar

  bool open_ = false;
  bool busy_ = false;  // the player has tapped or pressed back since the menu opened
};

void registerHowToPlay(ControllerRegistry& reg);

}  // namespace bride
