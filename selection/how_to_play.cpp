// The how-to-play pager (what it does is at the top of the header).
#include "selection/how_to_play.h"

#include <cmath>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/tweening.h"
#include "selection/swipe.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"

namespace bride {

// Runs a modal pager that opens by itself after a delay or on a button press. The page position
// lives in the swipe component and its scrollbar; page() reads it for both the button image and
// the Next step. Closing stores the key that start() looks for, which ends the automatic opening.
// open_ and busy_ steer the rest.
swipe& HowToPlay::pager() const {
  return Pages->need<swipe>();
}

void HowToPlay::start() {
  if (!engine().prefs().has(keys::HowToPlaySeen))
    invoke("FirstLaunch", FirstLaunchDelay, [this] {
      // A player already tapping or pressing back is not interrupted; the
      // offer waits for the next launch.
      if (!open_ && !busy_) open();
    });
}

void HowToPlay::open() {
  open_ = true;
  Dim->setActive(true);
  Popup->setActive(true);
  // Starts from zero scale so the pop grows from nothing, whatever scale the last close left.
  Popup->localScale = {0, 0, 1};
  scaleTo(*Popup, Vec3{1, 1, 1}, kPopTime, {.ease = Ease::OutBack});
  // Always from the first page.
  swipe& s = pager();
  s.scroll_pos = 0;
  s.runIt = false;
  s.scrollbar->need<Scrollbar>().value = 0;
}

int HowToPlay::page() const {
  swipe& s = pager();
  const int n = static_cast<int>(Pages->childCount());
  if (const int i = s.pageAt(s.scroll_pos); i >= 0) return i;
  // Without a page in focus the bar decides: with 5 pages, 0.7 * 4 = 2.8 rounds to page 3. Fewer
  // than two pages give 0, which also keeps n - 1 from going negative.
  if (n < 2) return 0;
  const float bar = s.scrollbar->need<Scrollbar>().value;
  return static_cast<int>(std::lround(bar * static_cast<float>(n - 1)));
}

void HowToPlay::update() {
  if (!open_) {
    // busy_ is never cleared, so a single press before the delay runs out cancels the automatic
    // opening.
    if (engine().input().pressed()) busy_ = true;
    return;
  }
  const bool last = page() + 1 >= static_cast<int>(Pages->childCount());
  auto& image = NextButton->need<Image>();
  const std::string& want = last ? DoneSprite : NextSprite;
  if (image.sprite != want) image.sprite = want;
}

void HowToPlay::Click() {
  ButtonSound->need<AudioSource>().play();
}

void HowToPlay::Open_Btn() {
  Click();
  if (!open_) open();
}

void HowToPlay::Next_Btn() {
  Click();
  const int next = page() + 1;
  // Checked against the dots as well, because the child lookup below needs a dot at that index. On
  // the last page, Next closes the popup.
  if (next >= static_cast<int>(Pages->childCount()) ||
      next >= static_cast<int>(Dots->childCount())) {
    Close_Btn();
    return;
  }
  // As if its dot were tapped.
  pager().WhichBtnClicked(&Dots->child(static_cast<std::size_t>(next)));
}

void HowToPlay::Close_Btn() {
  if (!open_) return;
  Click();
  // Cleared before the shrink ends, so a second close during the animation returns early.
  open_ = false;
  // Popup and dimmer are switched off only after the 0.24 s shrink, so it stays visible. The
  // callback holds its own references and checks each, as the objects may be gone by then.
  scaleTo(*Popup, Vec3{0, 0, 1}, kPopTime * 0.8f,
          {.ease = Ease::InBack, .onComplete = [popup = ObjRef(&*Popup), dim = ObjRef(&*Dim)] {
             if (GameObject* p = popup.get()) p->setActive(false);
             if (GameObject* d = dim.get()) d->setActive(false);
           }});
  // Not remembered, it is offered again next time; nothing else changes.
  rememberChanges(*this, {{std::string(keys::HowToPlaySeen), PrefValue{1}}});
}

bool HowToPlay::onBack() {
  if (!open_) {
    busy_ = true;
    return false;
  }
  Close_Btn();
  return true;
}

void registerHowToPlay(ControllerRegistry& reg) {
  using H = HowToPlay;
  reg.add<H>("HowToPlay")
      .field("Popup", &H::Popup)
      .field("Dim", &H::Dim)
      .field("Pages", &H::Pages)
      .field("Dots", &H::Dots)
      .field("NextButton", &H::NextButton)
      .field("ButtonSound", &H::ButtonSound)
      .sprites("NextSprite", &H::NextSprite)
      .sprites("DoneSprite", &H::DoneSprite)
      .field("FirstLaunchDelay", &H::FirstLaunchDelay)
      .handler("Open_Btn", &H::Open_Btn)
      .handler("Next_Btn", &H::Next_Btn)
      .handler("Close_Btn", &H::Close_Btn)
      .handler("Click", &H::Click);
}

}  // namespace bride
