// The advertising service as the game sees it, and the simulated provider the
// game ships with: it shows nothing itself (the window draws placeholders for
// what it reports as showing) and records every request for the script runner.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"

namespace bride {

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void initialize() = 0;
  virtual void showTopBanner() = 0;  // adaptive size
  virtual void showInterstitial() = 0;
  virtual void showMrecBottom() = 0;
  virtual void hideMrec() = 0;
  // The strip the top banner takes across the screen while it shows, in
  // device pixels (0 when none shows); it sits just below the screen's top
  // cutout, and the game lays out below it.
  virtual float topBannerHeight(int screenW, int screenH) const = 0;
  virtual bool videoAvailable() = 0;
  // `done(watched)` arrives on a later frame; watched is true only for a video
  // seen to the end.
  virtual void showVideo(std::function<void(bool watched)> done) = 0;
  // Delivers completions that are due; called once per frame.
  virtual void update() = 0;
};

class SimulatedAds : public AdService {
 public:
  enum class VideoOutcome { Watched, Skipped };

  void initialize() override { record("init"); }
  void showTopBanner() override;
  void showInterstitial() override;
  void showMrecBottom() override;
  void hideMrec() override;
  // The adaptive banner is 50 units high.
  float topBannerHeight(int screenW, int screenH) const override {
    return banner_ ? 50 * screenUnit(screenW, screenH) : 0;
  }
  bool videoAvailable() override;
  void showVideo(std::function<void(bool watched)> done) override;
  void update() override;

  void setVideoAvailable(bool on) { available_ = on; }
  void setVideoOutcome(VideoOutcome o) { outcome_ = o; }
  // The window closes a showing video early (not watched) or lets it finish.
  void finishVideo(bool watched);

  // Requests since the last take ("init", "banner top", "interstitial", ...).
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(requests_);
    return out;
  }

  // What a window would show now.
  bool bannerShown() const { return banner_; }
  bool mrecShown() const { return mrec_; }
  bool interstitialShown() const { return interstitial_; }
  void closeInterstitial() { interstitial_ = false; }
  bool videoShowing() const { return static_cast<bool>(pending_); }
  // A full-screen advert is in front of the game: an interstitial, or a video
  // not yet watched to its end or closed. The game stands still meanwhile.
  bool coversScreen() const { return interstitial_ || (pending_ && !pendingReady_); }
  // Headless play finishes videos by itself on the next frame; a window lets
  // the player watch or close them.
  void setAutoFinish(bool on) { autoFinish_ = on; }
  // Headless play closes an interstitial by itself at the start of the frame
  // after the one it opened in, so it never holds the game; a window, or a
  // script that holds it, leaves it to the close control.
  void setAutoClose(bool on) { autoClose_ = on; }
  bool autoClose() const { return autoClose_; }
  // Called by the engine before anything else in a frame.
  void beginFrame() {
    if (autoClose_) interstitial_ = false;
  }

 private:
  void record(std::string what) { requests_.push_back(std::move(what)); }

  std::vector<std::string> requests_;
  bool available_ = true;
  VideoOutcome outcome_ = VideoOutcome::Watched;
  bool autoFinish_ = true;
  bool autoClose_ = true;
  bool banner_ = false, mrec_ = false, interstitial_ = false;
  std::function<void(bool)> pending_;
  bool pendingReady_ = false;
  bool pendingWatched_ = false;
};

}  // namespace bride
