// The ad placeholders' places, measured in a phone's density-independent
// pixels so they keep their size from one screen to another.
#include "platform/media/ad_placeholders.h"

#include <algorithm>

#include "platform/engine.h"

namespace bride {

namespace {

// The ads' unit: a density-independent pixel of a phone 360 units wide.
float adUnit(int w, int h) {
  return std::min(static_cast<float>(w), h * 9.f / 16.f) / 360.f;
}

}  // namespace

bool AdPlaceholders::covers(float x, float y) const {
  auto in = [x, y](const SDL_FRect& r) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
  };
  return fullScreen || (banner && in(bannerRect)) || (mrec && in(mrecRect));
}

bool AdPlaceholders::onClose(float x, float y) const {
  // The close control takes a little more than it shows: a fingertip is wide.
  float m = closeRect.w * 0.25f;
  return fullScreen && x >= closeRect.x - m && y >= closeRect.y - m &&
         x < closeRect.x + closeRect.w + m && y < closeRect.y + closeRect.h + m;
}

AdPlaceholders adPlaceholders(Engine& engine) {
  const SimulatedAds& ads = engine.ads();
  const int w = engine.device().width, h = engine.device().height;
  const float u = adUnit(w, h);
  AdPlaceholders p;
  p.banner = ads.bannerShown();
  p.mrec = ads.mrecShown();
  p.fullScreen = ads.interstitialShown() || ads.videoShowing();
  p.bannerRect = {0, 0, static_cast<float>(w), 50 * u};
  p.mrecRect = {(w - 300 * u) / 2, h - 258 * u, 300 * u, 250 * u};
  p.closeRect = {w - 52 * u, 12 * u, 40 * u, 40 * u};
  return p;
}

}  // namespace bride
