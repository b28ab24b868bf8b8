// What the window-and-sound library (libbride_media.so) offers the game's
// executable. The executable never links it: headless runs would otherwise
// load every display, sound and font library at start-up for nothing, so it is
// opened only by `play` and a script's first `screenshot` (see
// platform/media_loader.h). This header names no SDL type.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bride {

class Engine;
class SessionListener;

struct MediaPlayOptions {
  int fps = 60;        // engine frames per second of game time
  double seconds = 0;  // quit after this much game time; 0 plays on
  bool stats = false;  // the statistics overlay
  // Told every input and frame (the session recorder); may be null.
  SessionListener* session = nullptr;
  // The device's clock is the real one, moved up when play falls behind it.
  bool followRealClock = false;
};

// An open game window.
class MediaWindow {
 public:
  virtual ~MediaWindow() = default;
  // "540x960, renderer opengl", for the console.
  virtual std::string describe() const = 0;
  // Called after every engine frame.
  virtual void onFrame(std::function<void()> f) = 0;
  // Plays until the player quits or the options' seconds have passed; returns
  // the exit status.
  virtual int run() = 0;
};

// The engine's sound on the audio device; must go before the engine does.
class MediaAudio {
 public:
  virtual ~MediaAudio() = default;
  // Once a frame on the game thread.
  virtual void update() = 0;
};

// Bumped whenever the table below changes, so an executable never calls into
// a library built from other sources.
inline constexpr int kMediaVersion = 3;

struct MediaApi {
  int version;
  // Opens a window for the engine's device screen; null, with the reason in
  // `error`, when no display can be opened.
  std::unique_ptr<MediaWindow> (*openWindow)(Engine& engine, const MediaPlayOptions& options,
                                             std::string& error);
  // Starts the engine's sound on the default audio device; null, with one log
  // line, when there is none (the game plays silent).
  std::unique_ptr<MediaAudio> (*startAudio)(Engine& engine);
  // Writes the engine's current frame as a PNG at the device's screen size
  // times `scale` (in (0, 1]); false with the reason in `error`.
  bool (*writeScreenshot)(Engine& engine, const std::string& path, std::string& error, float scale);
};

// The library's one exported entry point is looked up by this name.
inline constexpr const char* kMediaEntryPoint = "bride_media_api";
inline constexpr const char* kMediaLibrary = "libbride_media.so";

}  // namespace bride

extern "C" const bride::MediaApi* bride_media_api();
