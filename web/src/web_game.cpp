// The browser page's game: the same engine, store and mixer as the desktop
// window's, stepped the way the window steps them (platform/media/window.cpp).
#include "web/src/web_game.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/lookbook_store.h"
#include "platform/media/ad_placeholders.h"
#include "platform/media/sound_mixer.h"
#include "platform/prefs.h"
#include "platform/store_files.h"

namespace bride {
namespace {

constexpr const char* kDataDir = "/data";
constexpr double kFrameSeconds = 1.0 / 60;
constexpr int kMostFramesATick = 8;
constexpr double kVideoSeconds = 5;       // a rewarded video's length, as in the window
constexpr int kStillDrawsToBeStill = 60;  // a second of unchanged frames

void say(const std::string& line) {
  std::cerr << "bride: " << line << "\n";
}

}  // namespace

WebGame::WebGame(PageEvents& page) : page_(page) {}

// The mixer goes before the engine it listens to.
WebGame::~WebGame() {
  mixer_.reset();
}

bool WebGame::start(const WebStart& how) {
  EngineConfig cfg;
  cfg.contentDir = "/content";
  cfg.seed = how.seed;
  cfg.screenWidth = how.width;
  cfg.screenHeight = how.height;
  std::unique_ptr<PrefStore> store;
  std::unique_ptr<LookStore> looks;
  try {
    // A damaged store is set aside and a fresh one started, as on the desktop;
    // each notice is printed as soon as it is known.
    store = openSqliteStore(kDataDir, {.report = say}).store;
  } catch (const std::exception& e) {
    say(std::string(e.what()) + "; progress is kept for this visit only");
  }
  try {
    OpenedLooks opened = openLookbook(kDataDir);
    if (!opened.notice.empty()) say(opened.notice);
    looks = std::move(opened.store);
  } catch (const std::exception& e) {
    say(std::string(e.what()) + "; looks are kept for this visit only");
  }
  std::unique_ptr<Engine> engine;
  try {
    engine = std::make_unique<Engine>(cfg, std::move(store));
  } catch (const std::exception& e) {
    say(std::string("content: ") + e.what());
    return false;
  }
  if (looks) engine->setLooks(std::move(looks));
  registerGameControllers(engine->controllers());
  followRealClock_ = !how.now;
  engine->device().setClock(how.now ? *how.now : localNow());
  // Outside links open in a new tab (the engine's browser opener).
  auto opener = std::make_shared<ProgramOpener>();
  engine->device().setOpener([opener](const std::string& url) { opener->open(url); });
  // On the page the player watches a video or closes it, and closes an
  // interstitial: nothing finishes by itself.
  engine->ads().setAutoClose(false);
  engine->ads().setAutoFinish(false);
  engine->log().setKeep(false);
  engine->log().setEcho([](std::string_view l) { std::cerr << l << "\n"; });
  if (how.sampleRate > 0) {
    mixer_ = std::make_unique<SoundMixer>(*engine, how.sampleRate);
    mixer_->attach();
  }
  engine_ = std::move(engine);
  if (!engine_->openFirst("Splash")) {
    mixer_.reset();
    engine_.reset();
    return false;
  }
  engine_->frame(0);
  draw();
  // Opening the store may have set a damaged one aside: what is on disk now
  // is kept whether or not anything was committed.
  commitsSeen_ = storeCommits();
  page_.storeWritten();
  afterFrames();
  return true;
}

int WebGame::tick(double seconds) {
  if (!engine_) return 0;
  // After a hidden tab or a stall the game goes on from where it was rather
  // than racing through the missed time.
  owed_ += std::clamp(seconds, 0.0, 0.25);
  updateVideo(seconds);
  followClock();
  int frames = 0;
  while (owed_ >= kFrameSeconds && frames < kMostFramesATick) {
    owed_ -= kFrameSeconds;
    runFrame();
    ++frames;
  }
  owed_ = std::min(owed_, kFrameSeconds * kMostFramesATick);
  finishTick();
  return frames;
}

void WebGame::step(int frames) {
  if (!engine_) return;
  for (int i = 0; i < frames; ++i) {
    updateVideo(kFrameSeconds);
    runFrame();
  }
  finishTick();
}

void WebGame::runFrame() {
  if (engine_->quitRequested()) return;
  engine_->frame(kFrameSeconds);
  drawOwed_ = true;
  if (engine_->sceneName() != shown_) {
    shown_ = engine_->sceneName();
    say("scene " + shown_);
    page_.sceneChanged(shown_);
  }
}

void WebGame::finishTick() {
  afterFrames();
  // Nothing can look different before the engine has run a frame (on a
  // display faster than the game's 60 frames a second), but the video's
  // countdown.
  if (drawOwed_) draw();
}

void WebGame::touched() {
  stillDraws_ = 0;
}

bool WebGame::still() const {
  return stillDraws_ >= kStillDrawsToBeStill;
}

void WebGame::redrawAll() {
  drawer_.invalidate();
  drawOwed_ = true;
  touched();
}

void WebGame::draw() {
  drawOwed_ = false;
  const int w = engine_->device().width, h = engine_->device().height;
  const bool changed = drawer_.update(*engine_, w, h);
  stillDraws_ = changed ? 0 : stillDraws_ + 1;
  if (!changed) return;
  const auto [y0, y1] = drawer_.changedRows();
  if (y1 <= y0) return;
  // Opaque 0xAARRGGBB words to the canvas's bytes R, G, B, A.
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(y1 - y0);
  rgba_.resize(count * 4);
  const std::uint32_t* from = drawer_.pixels() + static_cast<std::size_t>(y0) * w;
  std::uint8_t* to = rgba_.data();
  for (std::size_t i = 0; i < count; ++i, to += 4) {
    const std::uint32_t p = from[i];
    to[0] = static_cast<std::uint8_t>(p >> 16);
    to[1] = static_cast<std::uint8_t>(p >> 8);
    to[2] = static_cast<std::uint8_t>(p);
    to[3] = 0xFF;
  }
  page_.paint(rgba_.data(), w, y0, y1 - y0);
}

void WebGame::afterFrames() {
  if (mixer_) mixer_->update();
  // A field the game took the keyboard from (a scene change, a closed popup)
  // takes the phone's keyboard down with it.
  const bool typing = focusedInputField(*engine_) != nullptr;
  if (typing != keyboardShown_) {
    keyboardShown_ = typing;
    page_.keyboard(typing);
  }
  const std::uint64_t commits = storeCommits();
  if (commits != commitsSeen_) {
    commitsSeen_ = commits;
    page_.storeWritten();
  }
  if (engine_->quitRequested() && !quitTold_) {
    quitTold_ = true;
    page_.quit();
  }
}

// The device's clock runs with game time, which stops short of real time
// after a stall or while the tab is hidden; a game left open overnight must
// still see the next day.
void WebGame::followClock() {
  if (!followRealClock_) return;
  const double behind = static_cast<double>((localNow() - engine_->device().now()).totalSeconds);
  // The clocks count whole seconds apart, so a second either way is rounding.
  if (std::abs(behind) >= 2) engine_->device().shiftClock(behind / 60);
}

void WebGame::pointer(int kind, float x, float y) {
  if (!engine_) return;
  touched();
  const Vec3 px{x, y, 0};
  if (kind == 0) {
    const bool inside =
        x >= 0 && y >= 0 && x < engine_->device().width && y < engine_->device().height;
    if (!inside || owner_ != Owner::None) return;
    const AdPlaceholders ads = adPlaceholders(*engine_);
    if (ads.covers(x, y)) {
      // A tap on an ad is the ad's: the game never hears of it.
      owner_ = Owner::Ad;
      downOnClose_ = ads.onClose(x, y);
      return;
    }
    owner_ = Owner::Game;
    engine_->input().pointerDown(px);
    // A tap on an input field gives it the keyboard; anywhere else takes it away.
    const bool typing = focusInputFieldAt(*engine_, px);
    if (typing != keyboardShown_) {
      keyboardShown_ = typing;
      page_.keyboard(typing);
    }
  } else if (kind == 1) {
    if (owner_ == Owner::Game) engine_->input().pointerMove(px);
  } else {
    if (owner_ == Owner::Game)
      engine_->input().pointerUp(px);
    else if (owner_ == Owner::Ad && downOnClose_ && adPlaceholders(*engine_).onClose(x, y))
      closeAd();
    owner_ = Owner::None;
    downOnClose_ = false;
  }
}

void WebGame::back() {
  if (!engine_) return;
  touched();
  // As on a phone, the back key first closes a full-screen ad.
  if (adPlaceholders(*engine_).fullScreen) {
    closeAd();
    return;
  }
  // A screen that takes no back key leaves the game where it is: a page
  // does not close itself.
  engine_->back();
}

void WebGame::type(const std::string& text) {
  if (!engine_) return;
  touched();
  if (InputField* field = focusedInputField(*engine_)) field->type(text);
}

void WebGame::erase() {
  if (!engine_) return;
  touched();
  if (InputField* field = focusedInputField(*engine_)) field->erase();
}

void WebGame::closeKeyboard() {
  if (!engine_ || !focusedInputField(*engine_)) return;
  focusInputField(*engine_, nullptr);
  keyboardShown_ = false;
  page_.keyboard(false);
}

void WebGame::mixSound(float* out, int frames) {
  if (mixer_) {
    mixer_->mix(out, frames);
  } else {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * SoundMixer::kChannels, 0.0f);
  }
}

void WebGame::closeAd() {
  SimulatedAds& ads = engine_->ads();
  if (ads.videoShowing() || ads.interstitialShown()) engine_->audio().playOnce("click");
  if (ads.videoShowing()) {
    if (!videoFinished_) {
      ads.finishVideo(false);
      videoFinished_ = true;
      videoFinishedFrame_ = engine_->frameCount();
    }
  } else if (ads.interstitialShown()) {
    ads.closeInterstitial();
  }
}

void WebGame::updateVideo(double seconds) {
  SimulatedAds& ads = engine_->ads();
  if (!ads.videoShowing()) {
    if (videoLeft_ >= 0) drawer_.setVideoCountdown(-1);
    videoLeft_ = -1;
    videoFinished_ = false;
    return;
  }
  // A video that still shows a frame after the last one was finished is the
  // next one, asked for by the last one's completion.
  if (videoFinished_ && engine_->frameCount() > videoFinishedFrame_) {
    videoLeft_ = -1;
    videoFinished_ = false;
  }
  videoLeft_ = videoLeft_ < 0 ? kVideoSeconds : videoLeft_ - std::max(0.0, seconds);
  if (videoLeft_ <= 0 && !videoFinished_) {
    ads.finishVideo(true);
    videoFinished_ = true;
    videoFinishedFrame_ = engine_->frameCount();
  }
  drawer_.setVideoCountdown(std::max(0.0, videoLeft_));
  drawOwed_ = true;
}

bool WebGame::locate(const std::string& name, float& x, float& y) const {
  if (!engine_) return false;
  const GameObject* o = engine_->findActive(name);
  if (!o) return false;
  // A touch box is centred on its object's origin.
  const Vec3 at = engine_->camera().worldToScreen(o->worldMatrix().apply({0, 0, 0}));
  x = at.x;
  y = at.y;
  return true;
}

std::optional<std::string> WebGame::pref(const std::string& key) const {
  if (!engine_) return std::nullopt;
  const std::optional<PrefValue> v = engine_->prefs().get(key);
  if (!v) return std::nullopt;
  if (const int* i = std::get_if<int>(&*v)) return std::to_string(*i);
  return std::get<std::string>(*v);
}

double WebGame::gameTime() const {
  return engine_ ? engine_->time() : 0;
}

}  // namespace bride
