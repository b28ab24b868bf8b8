// The windowed game: a resizable window showing the device screen letterboxed,
// the engine stepped in fixed frames of game time at the display's pace, the
// mouse and touch as the primary pointer, the ad placeholders as the player's
// to close, and the keys a phone has (back) plus a screenshot key.
#pragma once

#include <SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/frame_drawer.h"
#include "platform/session_events.h"

namespace bride {

class Engine;

struct WindowOptions {
  int fps = 60;             // engine frames per second of game time
  double seconds = 0;       // quit after this much game time; 0 plays on
  bool stats = false;       // the statistics overlay
  double videoSeconds = 5;  // how long a rewarded video runs before it counts as watched
  // Told every input and frame (the session recorder); may be null.
  SessionListener* session = nullptr;
  // The device's clock is the real one: when it falls behind (the machine slept,
  // the game stalled) it is moved up to it.
  bool followRealClock = false;
};

class Window {
  struct OpenKey {};  // only open() makes windows

 public:
  Window(OpenKey, Engine& engine, WindowOptions options);
  // Opens the window for the engine's device screen; null, with the reason in
  // `error`, when no display can be opened.
  static std::unique_ptr<Window> open(Engine& engine, WindowOptions options, std::string& error);
  ~Window();
  Window(const Window&) = delete;

  // "540x960, renderer opengl", for the console.
  std::string describe() const;
  // Called after every engine frame (the mixer takes in the frame's sources).
  void onFrame(std::function<void()> f) { afterFrame_ = std::move(f); }
  // Plays until the player quits (the game's own quit, the back key on a screen
  // that takes none, the window's close button, SIGINT or SIGTERM) or
  // options.seconds of game time have passed.
  // Returns the exit status.
  int run();

  // Window pixels to device pixels through the letterbox; false when the point
  // lies outside the device screen (on the bars).
  bool toDevice(float wx, float wy, float& dx, float& dy) const;
  // One SDL event, as the loop takes it (tests feed their own).
  void handle(const SDL_Event& e);
  bool quitting() const { return quit_; }
  SDL_Window* sdl() const { return window_; }

 private:
  void pointerDown(float wx, float wy);
  void pointerMove(float wx, float wy);
  void pointerUp(float wx, float wy);
  void closeAd();
  void back();
  void screenshot();
  void tell(SessionInput in) {
    if (options_.session) options_.session->input(in);
  }
  void followClock();
  void updateVideo(std::chrono::steady_clock::time_point now);
  SDL_Rect letterbox() const;
  // Draws and shows the frame if anything on it changed; false when the
  // window already shows it.
  bool render(double frameMs);
  // Where the drawer copies the rows it draws: the texture, locked.
  FrameDrawer::RowTarget lockRows(int w, int h, int y0, int y1);
  // Copies the rows of the frame the last update changed to the texture when
  // the drawer could not; true when the texture was made anew (or missed
  // rows) and shows no frame yet.
  bool upload();
  // The statistics in a dark box at the top left of `area`, over the frame.
  void drawOverlay(const SDL_Rect& area);

  Engine& engine_;
  WindowOptions options_;
  std::function<void()> afterFrame_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameDrawer> drawer_;
  // The frame as the renderer shows it; only its changed rows are uploaded.
  SDL_Texture* frameTex_ = nullptr;
  int texW_ = 0, texH_ = 0;
  bool texLocked_ = false, texFresh_ = false;  // by lockRows, during an update
  SDL_Rect shownArea_{};                       // where the frame was last shown
  struct Overlay;                              // the statistics' own small frame
  std::unique_ptr<Overlay> overlay_;
  int refreshRate_ = 60;
  bool vsync_ = false;
  bool software_ = false;    // the renderer draws into the window's own pixels
  bool redraw_ = true;       // the window lost what it showed (exposed, resized)
  std::string overlayText_;  // the statistics as last shown
  std::chrono::steady_clock::time_point overlayAt_{};
  bool quit_ = false;

  // Who the pointer went down on: the game, an ad placeholder, or nothing.
  enum class Owner { None, Game, Ad };
  Owner owner_ = Owner::None;
  bool downOnClose_ = false;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;

  std::optional<std::chrono::steady_clock::time_point> videoStart_;
  bool videoFinished_ = false;
  std::uint64_t videoFinishedFrame_ = 0;
};

}  // namespace bride
