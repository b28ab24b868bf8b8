// The windowed game loop: SDL events in, fixed engine frames, one drawn frame
// per display refresh.
#include "platform/media/window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/media/compositor.h"
#include "platform/media/renderer.h"
#include "platform/media/sprite_store.h"

namespace bride {

// The statistics overlay has its own small frame, so the scene's frame never
// holds it, and its own labels.
struct Window::Overlay {
  SpriteStore store;
  Compositor comp;
  SDL_Texture* tex = nullptr;
  int w = 0, h = 0;
  std::uint64_t frame = 0;
  ~Overlay() {
    if (tex) SDL_DestroyTexture(tex);
  }
};

namespace {
using Clock = std::chrono::steady_clock;

// A tap on an input field gives it the keyboard (the phone shows its own); a
// tap anywhere else takes the keyboard away.
void focusFieldAt(Engine& engine, float x, float y) {
  if (focusInputFieldAt(engine, {x, y, 0}))
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Keys while a field has the keyboard: what they did, or nothing when the key
// is not the field's.
std::optional<SessionInput::Kind> fieldKey(Engine& engine, SDL_Keycode key) {
  InputField* field = focusedInputField(engine);
  if (!field) return std::nullopt;
  if (key == SDLK_BACKSPACE) {
    field->erase();
    return SessionInput::Kind::Erase;
  }
  if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
    focusInputField(engine, nullptr);
    SDL_StopTextInput();
    return SessionInput::Kind::CloseKeyboard;
  }
  return std::nullopt;
}
}  // namespace

Window::Window(OpenKey, Engine& engine, WindowOptions options)
    : engine_(engine), options_(std::move(options)) {}

std::unique_ptr<Window> Window::open(Engine& engine, WindowOptions options, std::string& error) {
  // The phone's back key arrives as a key press instead of leaving the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The window's pixels go straight to the display, not through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL still finds its invisible drivers; a window there
  // would show nobody anything, unless they were asked for by name (tests).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") &&
      !(asked && driver == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "only SDL's " + driver + " video driver is available";
    return nullptr;
  }
  auto w = std::make_unique<Window>(OpenKey{}, engine, std::move(options));
  // In the window an interstitial stays, holding the game, until the player closes it.
  engine.ads().setAutoClose(false);
  const int devW = std::max(1, engine.device().width), devH = std::max(1, engine.device().height);

  // The device screen at full size if that fits in 90% of the display, else scaled down to fit.
  SDL_Rect usable{0, 0, devW, devH};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) usable = {0, 0, mode.w, mode.h};
  }
  double scale = std::min({1.0, usable.h * 0.9 / devH, usable.w * 0.9 / devW});
  const int winW = std::max(64, static_cast<int>(std::lround(devW * scale)));
  const int winH = std::max(64, static_cast<int>(std::lround(devH * scale)));
  w->window_ = SDL_CreateWindow("Bride Studio", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                winW, winH, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w->window_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 90, 160);
  // The game makes every pixel of a frame itself; the window only has them
  // copied to the screen, which SDL's software renderer does as one shared
  // memory copy of the changed frame. A GPU renderer would add a copy of its
  // own and, where its driver emulates the GPU on the CPU, threads and tens of
  // megabytes; it is the fallback.
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!w->renderer_)
    w->renderer_ =
        SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!w->renderer_) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
    w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(w->window_);
  if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
    w->refreshRate_ = mode.refresh_rate;
  w->drawer_ = std::make_unique<FrameDrawer>();
  Window* self = w.get();
  w->drawer_->setRowSink(
      [self](int fw, int fh, int y0, int y1) { return self->lockRows(fw, fh, y0, y1); });
  SDL_StopTextInput();  // typed text goes nowhere until an input field is tapped
  return w;
}

Window::~Window() {
  overlay_.reset();
  drawer_.reset();
  if (frameTex_) SDL_DestroyTexture(frameTex_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::describe() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::to_string(w) + "x" + std::to_string(h) + ", " + (driver ? driver : "unknown") +
         ", renderer " + (info.name ? info.name : "unknown") + ", " + std::to_string(refreshRate_) +
         " Hz";
}

SDL_Rect Window::letterbox() const {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  const int devW = std::max(1, engine_.device().width), devH = std::max(1, engine_.device().height);
  const double s = std::min(static_cast<double>(ow) / devW, static_cast<double>(oh) / devH);
  const int aw = std::max(1, static_cast<int>(std::lround(devW * s)));
  const int ah = std::max(1, static_cast<int>(std::lround(devH * s)));
  return {(ow - aw) / 2, (oh - ah) / 2, aw, ah};
}

bool Window::toDevice(float wx, float wy, float& dx, float& dy) const {
  int ww = 1, wh = 1, ow = 1, oh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  // Window points to output pixels (they differ on high-density displays).
  const float px = wx * ow / std::max(1, ww), py = wy * oh / std::max(1, wh);
  const SDL_Rect a = letterbox();
  dx = (px - a.x) * engine_.device().width / static_cast<float>(a.w);
  dy = (py - a.y) * engine_.device().height / static_cast<float>(a.h);
  return dx >= 0 && dy >= 0 && dx < engine_.device().width && dy < engine_.device().height;
}

void Window::pointerDown(float wx, float wy) {
  float x, y;
  if (!toDevice(wx, wy, x, y)) return;
  const AdPlaceholders ads = adPlaceholders(engine_);
  if (ads.covers(x, y)) {
    // A tap on an ad is the ad's: the game never hears of it.
    owner_ = Owner::Ad;
    downOnClose_ = ads.onClose(x, y);
    return;
  }
  owner_ = Owner::Game;
  tell({.kind = SessionInput::Kind::Pointer, .pointer = Input::Kind::Down, .px = {x, y, 0}});
  engine_.input().pointerDown({x, y, 0});
  focusFieldAt(engine_, x, y);
}

void Window::pointerMove(float wx, float wy) {
  if (owner_ != Owner::Game) return;
  float x, y;
  toDevice(wx, wy, x, y);
  tell({.kind = SessionInput::Kind::Pointer, .pointer = Input::Kind::Move, .px = {x, y, 0}});
  engine_.input().pointerMove({x, y, 0});
}

void Window::pointerUp(float wx, float wy) {
  float x, y;
  toDevice(wx, wy, x, y);
  if (owner_ == Owner::Game) {
    tell({.kind = SessionInput::Kind::Pointer, .pointer = Input::Kind::Up, .px = {x, y, 0}});
    engine_.input().pointerUp({x, y, 0});
  } else if (owner_ == Owner::Ad && downOnClose_ && adPlaceholders(engine_).onClose(x, y)) {
    closeAd();
  }
  owner_ = Owner::None;
  downOnClose_ = false;
}

void Window::closeAd() {
  SimulatedAds& ads = engine_.ads();
  if (ads.videoShowing() || ads.interstitialShown()) engine_.audio().playOnce("click");
  if (ads.videoShowing()) {
    if (!videoFinished_) {
      tell({.kind = SessionInput::Kind::EndVideo, .watched = false});
      ads.finishVideo(false);
      videoFinished_ = true;
      videoFinishedFrame_ = engine_.frameCount();
    }
  } else if (ads.interstitialShown()) {
    tell({.kind = SessionInput::Kind::CloseAd});
    ads.closeInterstitial();
  }
}

void Window::back() {
  // On a phone the back key first closes a full-screen ad.
  if (adPlaceholders(engine_).fullScreen) {
    closeAd();
    return;
  }
  tell({.kind = SessionInput::Kind::Back});
  if (!engine_.back()) quit_ = true;
}

void Window::screenshot() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("bride-screenshot-") + stamp + ".png";
  for (int n = 2; std::filesystem::exists(name); ++n)
    name = std::string("bride-screenshot-") + stamp + "-" + std::to_string(n) + ".png";
  std::string error;
  if (writeScreenshot(engine_, name, error)) {
    tell({.kind = SessionInput::Kind::Screenshot, .text = name});
    std::cerr << "bride: screenshot written to " << std::filesystem::absolute(name).string()
              << "\n";
  } else {
    std::cerr << "bride: " << error << "\n";
  }
}

void Window::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:  // the close button, and SIGINT or SIGTERM through SDL's handlers
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      // Uncovered, resized or shown again, the window needs its frame anew.
      redraw_ = true;
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_BACKSPACE || !e.key.repeat)
        if (auto did = fieldKey(engine_, e.key.keysym.sym)) {
          tell({.kind = *did});
          break;
        }
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) back();
      if (e.key.keysym.sym == SDLK_F12) screenshot();
      if (e.key.keysym.sym == SDLK_F11 && options_.session) options_.session->saveRecent();
      break;
    case SDL_TEXTINPUT:
      if (InputField* field = focusedInputField(engine_)) {
        tell({.kind = SessionInput::Kind::Text, .text = e.text.text});
        field->type(e.text.text);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches come as fingers below; SDL's mouse copies of them are dropped.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
        pointerMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        pointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The first finger down is the primary pointer until it lifts.
      if (e.type == SDL_FINGERDOWN && !fingerDown_) {
        fingerDown_ = true;
        finger_ = e.tfinger.fingerId;
      } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
        break;
      }
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      const float x = e.tfinger.x * ww, y = e.tfinger.y * wh;
      if (e.type == SDL_FINGERDOWN) {
        pointerDown(x, y);
      } else if (e.type == SDL_FINGERMOTION) {
        pointerMove(x, y);
      } else {
        pointerUp(x, y);
        fingerDown_ = false;
      }
      break;
    }
    default:
      break;
  }
}

void Window::updateVideo(Clock::time_point now) {
  SimulatedAds& ads = engine_.ads();
  if (!ads.videoShowing()) {
    videoStart_.reset();
    videoFinished_ = false;
    drawer_->setVideoCountdown(-1);
    return;
  }
  // A video that still shows a frame after the last one was finished is the
  // next one, asked for by the last one's completion.
  if (videoFinished_ && engine_.frameCount() > videoFinishedFrame_) {
    videoStart_.reset();
    videoFinished_ = false;
  }
  if (!videoStart_) videoStart_ = now;
  const double left =
      options_.videoSeconds - std::chrono::duration<double>(now - *videoStart_).count();
  if (left <= 0 && !videoFinished_) {
    tell({.kind = SessionInput::Kind::EndVideo, .watched = true});
    ads.finishVideo(true);
    videoFinished_ = true;
    videoFinishedFrame_ = engine_.frameCount();
  }
  drawer_->setVideoCountdown(std::max(0.0, left));
}

// The device's clock runs with game time, which stops short of real time
// after a stall (at most a quarter second of it is made up) or while the
// machine sleeps; a game left open overnight must still see the next day.
void Window::followClock() {
  if (!options_.followRealClock) return;
  const double behind = static_cast<double>((localNow() - engine_.device().now()).totalSeconds);
  // The clocks count whole seconds apart, so a second either way is rounding.
  if (std::abs(behind) < 2) return;
  tell({.kind = SessionInput::Kind::ShiftClock, .minutes = behind / 60});
  engine_.device().shiftClock(behind / 60);
}

bool Window::render(double frameMs) {
  const SDL_Rect area = letterbox();
  texLocked_ = texFresh_ = false;
  const bool drawn = drawer_->update(engine_, area.w, area.h);
  bool fresh = texFresh_;
  if (texLocked_)
    SDL_UnlockTexture(frameTex_);
  else
    fresh = upload();
  // The software renderer draws into the window's own pixels, which keep
  // what they showed: only the rows that changed are copied to them. Any
  // other renderer, a moved frame or one with the statistics over it is
  // copied whole.
  bool whole = fresh || redraw_ || !software_ || options_.stats || area.x != shownArea_.x ||
               area.y != shownArea_.y || area.w != shownArea_.w || area.h != shownArea_.h;
  bool changed = drawn || whole;
  shownArea_ = area;
  if (options_.stats) {
    // Numbers that change on every frame are read four times a second, so
    // showing them does not redraw the window on every frame.
    const auto now = Clock::now();
    if (overlayText_.empty() || now - overlayAt_ >= std::chrono::milliseconds(250)) {
      char text[160];
      std::snprintf(text, sizeof text, "frame %.1f ms\nobjects drawn %d\ntweens %zu\nroutines %zu",
                    frameMs, drawer_->stats().objectsDrawn, engine_.tweens().liveCount(),
                    engine_.routines().liveCount());
      overlayAt_ = now;
      if (text != overlayText_) changed = true;
      overlayText_ = text;
    }
  }
  if (!changed) return false;
  redraw_ = false;
  if (whole) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (frameTex_) SDL_RenderCopy(renderer_, frameTex_, nullptr, &area);
  } else if (const auto [y0, y1] = drawer_->changedRows(); frameTex_ && y0 < y1) {
    const SDL_Rect from{0, y0, area.w, y1 - y0}, to{area.x, area.y + y0, area.w, y1 - y0};
    SDL_RenderCopy(renderer_, frameTex_, &from, &to);
  }
  if (options_.stats) drawOverlay(area);
  SDL_RenderPresent(renderer_);
  return true;
}

FrameDrawer::RowTarget Window::lockRows(int w, int h, int y0, int y1) {
  if (!frameTex_ || texW_ != w || texH_ != h) {
    if (y0 != 0 || y1 != h) return {};  // a new texture needs the whole frame: upload() makes it
    if (frameTex_) SDL_DestroyTexture(frameTex_);
    frameTex_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    texW_ = w;
    texH_ = h;
    if (!frameTex_) return {};  // upload() tries again
    SDL_SetTextureBlendMode(frameTex_, SDL_BLENDMODE_NONE);
    texFresh_ = true;
  }
  const SDL_Rect rows{0, y0, w, y1 - y0};
  FrameDrawer::RowTarget to;
  if (SDL_LockTexture(frameTex_, &rows, &to.pixels, &to.pitch) != 0) return {};
  texLocked_ = true;
  return to;
}

bool Window::upload() {
  const int w = drawer_->width(), h = drawer_->height();
  auto [y0, y1] = drawer_->changedRows();
  if (w <= 0 || h <= 0) return false;
  bool fresh = false;
  if (!frameTex_ || texW_ != w || texH_ != h) {
    if (frameTex_) SDL_DestroyTexture(frameTex_);
    frameTex_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    texW_ = w;
    texH_ = h;
    if (!frameTex_) {
      drawer_->invalidate();  // tried again on the next frame
      return true;
    }
    SDL_SetTextureBlendMode(frameTex_, SDL_BLENDMODE_NONE);
    y0 = 0;
    y1 = h;
    fresh = true;
  }
  if (y0 >= y1) return fresh;
  const SDL_Rect rows{0, y0, w, y1 - y0};
  void* out = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(frameTex_, &rows, &out, &pitch) != 0) {
    drawer_->invalidate();  // the texture missed these rows
    return true;
  }
  const std::uint32_t* in = drawer_->pixels();
  for (int y = y0; y < y1; ++y)
    std::memcpy(static_cast<std::uint8_t*>(out) + static_cast<std::ptrdiff_t>(y - y0) * pitch,
                in + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                sizeof(std::uint32_t) * static_cast<std::size_t>(w));
  SDL_UnlockTexture(frameTex_);
  return fresh;
}

void Window::drawOverlay(const SDL_Rect& area) {
  if (area.w <= 0 || area.h <= 0) return;
  if (!overlay_) overlay_ = std::make_unique<Overlay>();
  Overlay& o = *overlay_;
  o.store.beginFrame(++o.frame, 1);
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    std::size_t nl = overlayText_.find('\n', at);
    lines.push_back(overlayText_.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  const float px = std::max(12.f, area.h / 60.f);
  const float lineH = px * 1.3f, pad = px * 0.5f;
  std::vector<const SpriteStore::Label*> labels;
  float width = 0;
  for (const auto& l : lines) {
    labels.push_back(
        o.store.label(l, static_cast<int>(std::lround(px)), {255, 255, 255, 255}, true));
    if (labels.back()) width = std::max(width, static_cast<float>(labels.back()->w));
  }
  const int boxW = std::min(area.w, static_cast<int>(std::ceil(width + 2 * pad)));
  const int boxH = std::min(area.h, static_cast<int>(std::ceil(lineH * lines.size() + pad)));
  if (boxW <= 0 || boxH <= 0) return;
  o.comp.begin(boxW, boxH, {24, 24, 28, 255});
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (const SpriteStore::Label* l = labels[i])
      o.comp.blit(l->pic.img, static_cast<int>(pad),
                  static_cast<int>(std::round(pad / 2 + lineH * (i + 0.5f) - l->h / 2.f)), l->w,
                  255);
  if (!o.tex || o.w != boxW || o.h != boxH) {
    if (o.tex) SDL_DestroyTexture(o.tex);
    o.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              boxW, boxH);
    o.w = boxW;
    o.h = boxH;
  }
  Compositor::Output out{nullptr, 0, 0, boxH};
  if (!o.tex || SDL_LockTexture(o.tex, nullptr, &out.pixels, &out.pitch) != 0) {
    o.comp.run();
    o.store.forgetOld();
    return;
  }
  o.comp.run(&out);
  SDL_UnlockTexture(o.tex);
  o.store.forgetOld();
  const SDL_Rect dst{area.x + static_cast<int>(pad), area.y + static_cast<int>(pad), boxW, boxH};
  SDL_RenderCopy(renderer_, o.tex, nullptr, &dst);
}

int Window::run() {
  // In the window the player watches a video or closes it; nothing finishes by itself.
  engine_.ads().setAutoFinish(false);
  const double dt = 1.0 / std::max(1, options_.fps);
  const auto displayFrame = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / refreshRate_));
  auto last = Clock::now();
  auto next = last;
  double owed = 0;  // real time not yet turned into game frames
  double frameMs = 0, totalMs = 0;
  long drawn = 0;
  // The work of each frame once the first second of game time (which paints
  // the first screen's art) is over, for the percentile in the statistics.
  std::vector<double> settledMs;
  std::string shown;
  while (!quit_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (quit_) break;

    const auto now = Clock::now();
    // After a stall (a dragged window, a debugger) the game goes on from where
    // it was rather than racing through the missed time.
    owed += std::min(0.25, std::chrono::duration<double>(now - last).count());
    last = now;
    updateVideo(now);
    followClock();
    for (int steps = 0; owed >= dt && steps < 8; ++steps) {
      engine_.frame(dt);
      owed -= dt;
      if (afterFrame_) afterFrame_();
      if (options_.session) options_.session->afterFrame();
      if (engine_.sceneName() != shown) {
        shown = engine_.sceneName();
        std::cerr << "bride: scene " << shown << "\n";
      }
      if (engine_.quitRequested() || (options_.seconds > 0 && engine_.time() >= options_.seconds)) {
        quit_ = true;
        break;
      }
    }
    owed = std::min(owed, dt * 8);
    const bool shown = render(frameMs);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
    frameMs = drawn == 0 ? ms : 0.9 * frameMs + 0.1 * ms;
    totalMs += ms;
    ++drawn;
    if (options_.stats && engine_.time() >= 1.0) settledMs.push_back(ms);

    // Without vsync, the loop keeps the display's pace itself.
    next += displayFrame;
    const auto after = Clock::now();
    if (next < after - displayFrame) next = after;
    // A frame not shown waits for no vsync, so the loop waits itself.
    if (!vsync_ || !shown || next > after + std::chrono::milliseconds(2))
      std::this_thread::sleep_until(next);
  }
  if (options_.stats && drawn > 0) {
    std::cerr << "bride: " << drawn << " frames drawn, " << totalMs / drawn
              << " ms of work a frame on average";
    if (!settledMs.empty()) {
      const auto at = settledMs.begin() + static_cast<long>(settledMs.size() * 95 / 100);
      std::nth_element(settledMs.begin(), at, settledMs.end());
      std::cerr << ", 95th percentile after the first second " << *at << " ms";
    }
    std::cerr << "\n";
  }
  return 0;
}

}  // namespace bride
