// What the player did in the window, as the game received it. The window tells
// a listener every input as it hands it to the game, between engine frames, so
// a session can be written down and played again exactly (the recorder in
// runner/ writes it as a script). Nothing here draws or calls SDL.
#pragma once

#include <string>

#include "platform/input.h"

namespace bride {

struct SessionInput {
  enum class Kind {
    Pointer,        // `pointer` and `px`: the primary pointer went down, moved or up
    Text,           // `text`: typed into the input field that has the keyboard
    Erase,          // the keyboard's backspace on that field
    CloseKeyboard,  // the keyboard's enter (or back) took the keyboard away
    Back,           // the back key, answered by the game's screen
    CloseAd,        // the close control (or the back key) on an interstitial
    EndVideo,       // `watched`: a rewarded video ran to its end, or was closed early
    ShiftClock,     // `minutes`: the device's clock was moved (it fell behind the real one)
    Screenshot,     // `text`: the player took a screenshot into this file
  };
  Kind kind;
  Input::Kind pointer = Input::Kind::Down;
  Vec3 px;
  std::string text;
  bool watched = false;
  double minutes = 0;
};

class SessionListener {
 public:
  virtual ~SessionListener() = default;
  // An input, told before the engine frame that takes it in runs.
  virtual void input(const SessionInput& in) = 0;
  // After every engine frame the window runs.
  virtual void afterFrame() = 0;
  // The player asked for the last minutes of play as a recording (F11).
  virtual void saveRecent() = 0;
};

}  // namespace bride
