// The game as the browser page runs it: the engine stepped in fixed frames on
// the page's animation frames (or by hand, for the page's tests), the pointer,
// the back key and the keyboard handed in from the page, the sound pulled by
// Web Audio from the game's mixer, and the store kept in /data, a folder the
// page copies into the browser's IndexedDB after every frame that committed a
// write (web/page/bride.js does the copying).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/media/frame_drawer.h"

namespace bride {

class Engine;
class SoundMixer;

struct WebStart {
  int width = 1080, height = 1920;  // the device screen, in pixels
  std::uint64_t seed = 0;
  std::optional<DateTime> now;  // the device clock's start; unset: the real clock, followed
  int sampleRate = 0;           // Web Audio's rate; 0: no sound at all
};

// What the page's side is told, through the functions it sets on Module.
struct PageEvents {
  virtual ~PageEvents() = default;
  virtual void sceneChanged(const std::string& name) = 0;
  // An input field took the keyboard (true) or gave it back.
  virtual void keyboard(bool shown) = 0;
  // A frame committed a store write: copy /data into IndexedDB.
  virtual void storeWritten() = 0;
  // The player confirmed quitting: a page cannot close itself.
  virtual void quit() = 0;
  // Rows [y0, y0 + rows) of the frame changed: `rgba` holds them, `width`
  // pixels a row of bytes R, G, B, A, ready for the canvas.
  virtual void paint(const std::uint8_t* rgba, int width, int y0, int rows) = 0;
};

class WebGame {
 public:
  explicit WebGame(PageEvents& page);
  ~WebGame();

  // Opens the store and the content and the first scene; false, with the
  // reason printed, when the game cannot start.
  bool start(const WebStart& how);
  bool started() const { return engine_ != nullptr; }

  // One animation frame `seconds` after the last: as many fixed frames as
  // the time holds (a stall makes up at most a quarter second); returns how many.
  int tick(double seconds);
  // Nothing on the screen has changed for a second and the player has not
  // touched it: the page may tick less often, the game making up the frames.
  bool still() const;
  // Exactly `frames` fixed frames, whatever the clock says (manual stepping).
  void step(int frames);

  // The primary pointer in device pixels: 0 down, 1 move, 2 up.
  void pointer(int kind, float x, float y);
  void back();
  // The keyboard of a focused field: typed text, erase, done.
  void type(const std::string& text);
  void erase();
  void closeKeyboard();

  // Fills `frames` stereo frames of sound (silence before start or when muted).
  void mixSound(float* out, int frames);

  // The next frame is painted whole (the canvas lost its pixels).
  void redrawAll();
  // How the last frame was drawn.
  const RenderStats& drawStats() const { return drawer_.stats(); }

  // For the page's tests: an active object's centre in device pixels, a stored
  // value as text (none when absent), the game's clock.
  bool locate(const std::string& name, float& x, float& y) const;
  std::optional<std::string> pref(const std::string& key) const;
  double gameTime() const;

 private:
  enum class Owner { None, Game, Ad };

  void runFrame();
  void finishTick();
  void touched();
  void afterFrames();
  void draw();
  void followClock();
  void updateVideo(double seconds);
  void closeAd();

  PageEvents& page_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SoundMixer> mixer_;
  FrameDrawer drawer_;
  std::vector<std::uint8_t> rgba_;  // the changed rows as the canvas takes them
  bool drawOwed_ = true;
  int stillDraws_ = 0;  // draws in a row that changed nothing, since the last input
  bool followRealClock_ = false;
  double owed_ = 0;
  std::string shown_;
  bool keyboardShown_ = false;
  bool quitTold_ = false;
  std::uint64_t commitsSeen_ = 0;
  Owner owner_ = Owner::None;
  bool downOnClose_ = false;
  // The rewarded video runs for kVideoSeconds of the page's time.
  double videoLeft_ = -1;
  bool videoFinished_ = false;
  std::uint64_t videoFinishedFrame_ = 0;
};

}  // namespace bride
