// The simulated ads as labelled placeholders over the frame (banner, medium
// rectangle, full-screen ads with their close control and countdown) and the
// screen's cutouts, in device pixels mapped onto the frame.
#include "platform/media/ad_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/media/ad_placeholders.h"

namespace bride {

namespace {

struct Painter {
  Compositor& comp;
  SpriteStore& store;
  int frameW, frameH;
  int devW, devH;

  bool visible(const FloatRect& b) const {
    return b.x < frameW && b.y < frameH && b.x + b.w > 0 && b.y + b.h > 0;
  }

  FloatRect toTarget(const FloatRect& d) const {
    float sx = static_cast<float>(frameW) / devW, sy = static_cast<float>(frameH) / devH;
    return {d.x * sx, d.y * sy, d.w * sx, d.h * sy};
  }

  // Whole pixels, as the placeholders have always been filled: the corner cut
  // down to a pixel, at least one pixel across.
  void fill(const FloatRect& rect, Rgba8 c) {
    if (!(rect.w > 0 && rect.h > 0) || !visible(rect)) return;
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    comp.fill(x, y, x + std::max(1, static_cast<int>(rect.w)),
              y + std::max(1, static_cast<int>(rect.h)), c);
  }

  void outline(const FloatRect& rect, Rgba8 c, float t) {
    fill({rect.x, rect.y, rect.w, t}, c);
    fill({rect.x, rect.y + rect.h - t, rect.w, t}, c);
    fill({rect.x, rect.y, t, rect.h}, c);
    fill({rect.x + rect.w - t, rect.y, t, rect.h}, c);
  }

  // Centred (or left-aligned at x) text in frame pixels.
  void text(const std::string& s, float px, Rgba8 c, float x, float y, bool bold,
            bool centred = true) {
    const SpriteStore::Label* l =
        store.label(s, std::max(4, static_cast<int>(std::lround(px))), c, bold);
    if (!l) return;
    const float left = centred ? std::round(x - l->w / 2.f) : std::round(x),
                top = std::round(y - l->h / 2.f);
    if (!visible({left, top, static_cast<float>(l->w), static_cast<float>(l->h)})) return;
    comp.blit(l->pic.img, static_cast<int>(left), static_cast<int>(top), l->w, c.a);
  }

  void closeControl(const FloatRect& d) {
    FloatRect c = toTarget(d);
    fill(c, {255, 255, 255, 235});
    outline(c, {120, 124, 140, 255}, std::max(1.f, c.w / 20));
    text("X", c.h * 0.6f, {40, 42, 54, 255}, c.x + c.w / 2, c.y + c.h / 2, true);
  }

  // The phone's own strips over the game, as a phone shows an app that keeps
  // out of them: black, with the camera's hole in the top one and the gesture
  // bar in the bottom one.
  void cutouts(const AdPlaceholders& p) {
    const Rgba8 black{0, 0, 0, 255};
    if (p.topCutout.h > 0) {
      const FloatRect t = toTarget(p.topCutout);
      fill(t, black);
      text("\u25CF", t.h * 0.5f, {34, 36, 44, 255}, t.x + t.w / 2, t.y + t.h / 2, false);
    }
    if (p.bottomCutout.h > 0) {
      const FloatRect b = toTarget(p.bottomCutout);
      fill(b, black);
      const float barH = std::max(2.f, b.h * 0.1f), barW = b.w * 0.3f;
      fill({b.x + (b.w - barW) / 2, b.y + (b.h - barH) / 2, barW, barH}, {200, 200, 206, 255});
    }
  }

  void draw(Engine& engine, double videoSeconds) {
    const AdPlaceholders p = adPlaceholders(engine);
    const SimulatedAds& a = engine.ads();
    const Rgba8 plate{232, 236, 243, 255}, edge{150, 156, 172, 255}, ink{70, 76, 92, 255};
    if (p.banner) {
      FloatRect b = toTarget(p.bannerRect);
      fill(b, plate);
      fill({b.x, b.y + b.h - std::max(1.f, b.h / 30), b.w, std::max(1.f, b.h / 30)}, edge);
      text("Ad banner", b.h * 0.36f, ink, b.x + b.w / 2, b.y + b.h / 2, true);
    }
    if (p.mrec) {
      FloatRect m = toTarget(p.mrecRect);
      fill(m, plate);
      outline(m, edge, std::max(1.f, m.w / 150));
      text("Ad 300x250", m.h * 0.12f, ink, m.x + m.w / 2, m.y + m.h / 2, true);
    }
    if (a.interstitialShown() || a.videoShowing()) {
      FloatRect all = toTarget({0, 0, static_cast<float>(devW), static_cast<float>(devH)});
      const float u = toTarget(p.closeRect).w / 40;
      fill(all, {28, 30, 40, 255});
      FloatRect card{all.x + 24 * u, all.y + all.h * 0.3f, all.w - 48 * u, all.h * 0.4f};
      fill(card, {52, 56, 72, 255});
      outline(card, {96, 102, 124, 255}, std::max(1.f, u));
      const float cx = card.x + card.w / 2, cy = card.y + card.h / 2;
      if (a.videoShowing()) {
        text("Rewarded video", 26 * u, {255, 255, 255, 255}, cx, cy - 18 * u, true);
        if (videoSeconds >= 0) {
          int left = static_cast<int>(std::ceil(videoSeconds));
          text("Reward in " + std::to_string(left) + " s", 16 * u, {210, 214, 230, 255}, cx,
               cy + 22 * u, false);
        }
      } else {
        text("Advertisement", 26 * u, {255, 255, 255, 255}, cx, cy, true);
      }
      closeControl(p.closeRect);
    }
    cutouts(p);
  }
};

}  // namespace

void AdPainter::draw(Engine& engine, double videoSeconds) {
  Painter{comp, store, frameW, frameH, devW, devH}.draw(engine, videoSeconds);
}

}  // namespace bride
