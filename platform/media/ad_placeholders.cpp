// The ad placeholders' places, measured in a phone's density-independent
// pixels (platform/device.h) so they keep their size from one screen to
// another, and kept out of the screen's cutouts.
#include "platform/media/ad_placeholders.h"

#include <algorithm>

#include "platform/engine.h"

namespace bride {

bool AdPlaceholders::covers(float x, float y) const {
  auto in = [x, y](const FloatRect& r) {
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
  const float u = screenUnit(w, h);
  // The ads keep out of the phone's cutouts: the banner hangs just below the
  // top one, the rectangle stands above the bottom one.
  const Insets cut = engine.device().cutout();
  AdPlaceholders p;
  p.banner = ads.bannerShown();
  p.mrec = ads.mrecShown();
  p.fullScreen = ads.interstitialShown() || ads.videoShowing();
  p.bannerRect = {0, cut.top, static_cast<float>(w), ads.topBannerHeight(w, h)};
  p.mrecRect = {(w - 300 * u) / 2, h - cut.bottom - 258 * u, 300 * u, 250 * u};
  p.closeRect = {w - cut.right - 52 * u, cut.top + 12 * u, 40 * u, 40 * u};
  p.topCutout = {0, 0, static_cast<float>(w), cut.top};
  p.bottomCutout = {0, h - cut.bottom, static_cast<float>(w), cut.bottom};
  return p;
}

}  // namespace bride
