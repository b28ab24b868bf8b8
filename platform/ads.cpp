// The simulated ad provider.
#include "platform/ads.h"

namespace bride {

void SimulatedAds::showTopBanner() {
  record("banner top");
  banner_ = true;
}

void SimulatedAds::showInterstitial() {
  record("interstitial");
  interstitial_ = true;
}

void SimulatedAds::showMrecBottom() {
  record("mrec bottom");
  mrec_ = true;
}

void SimulatedAds::hideMrec() {
  record("mrec hide");
  mrec_ = false;
}

bool SimulatedAds::videoAvailable() {
  record("video available");
  return available_;
}

void SimulatedAds::showVideo(std::function<void(bool watched)> done) {
  record("video show");
  if (pending_) {
    // One video at a time: a second request while one shows is not watched.
    if (done) done(false);
    return;
  }
  pending_ = done ? std::move(done) : [](bool) {};
  pendingReady_ = false;
  if (autoFinish_) finishVideo(outcome_ == VideoOutcome::Watched && available_);
}

void SimulatedAds::finishVideo(bool watched) {
  if (!pending_) return;
  pendingReady_ = true;
  pendingWatched_ = watched;
}

void SimulatedAds::update() {
  if (!pending_ || !pendingReady_) return;
  // Moved out first: the completion may ask for another video.
  auto done = std::move(pending_);
  pending_ = nullptr;
  pendingReady_ = false;
  done(pendingWatched_);
}

}  // namespace bride
