// The entry point of the window-and-sound library: the window, the SDL mixer
// and headless screenshots behind the SDL-free table of platform/media_api.h.
#include "platform/engine.h"
#include "platform/media/renderer.h"
#include "platform/media/sdl_audio.h"
#include "platform/media/window.h"
#include "platform/media_api.h"

namespace bride {
namespace {

// Puts the window and the audio device behind the abstract types of the media API and exports one
// table of functions. A caller fetches the table through bride_media_api() and opens a window,
// starts audio or writes a screenshot through its pointers. The two wrappers forward their calls
// and own what they wrap.
class OpenWindow final : public MediaWindow {
 public:
  explicit OpenWindow(std::unique_ptr<Window> w) : window_(std::move(w)) {}
  std::string describe() const override { return window_->describe(); }
  void onFrame(std::function<void()> f) override { window_->onFrame(std::move(f)); }
  int run() override { return window_->run(); }

 private:
  std::unique_ptr<Window> window_;
};

class DeviceAudio final : public MediaAudio {
 public:
  explicit DeviceAudio(Engine& engine) : audio_(engine) {}
  bool open() { return audio_.open(); }
  void update() override { audio_.update(); }

 private:
  SdlAudio audio_;
};

std::unique_ptr<MediaWindow> openWindow(Engine& engine, const MediaPlayOptions& options,
                                        std::string& error) {
  WindowOptions wo;
  wo.fps = options.fps;
  wo.seconds = options.seconds;
  wo.stats = options.stats;
  wo.session = options.session;
  wo.followRealClock = options.followRealClock;
  std::unique_ptr<Window> window = Window::open(engine, wo, error);
  if (!window) return nullptr;
  return std::make_unique<OpenWindow>(std::move(window));
}

std::unique_ptr<MediaAudio> startAudio(Engine& engine) {
  auto audio = std::make_unique<DeviceAudio>(engine);
  // On failure the unique_ptr frees the unopened object and the caller gets null, with no error
  // text as openWindow has.
  if (!audio->open()) return nullptr;
  return audio;
}

constexpr MediaApi kApi{kMediaVersion, &openWindow, &startAudio, &writeScreenshot};

}  // namespace
}  // namespace bride

// C linkage keeps the name unmangled, so it can be looked up by that name. The table has static
// storage, so the caller must not free it.
extern "C" __attribute__((visibility("default"))) const bride::MediaApi* bride_media_api() {
  return &bride::kApi;
}
