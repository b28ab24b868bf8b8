// The compositor's pixels: premultiplied blending against straight-alpha
// arithmetic, the skipped and copied spans of a row, the same frame however
// it is cut into bands and threads, mirrored pictures on the same pixels as
// plain ones, and ready copies that match the picture drawn directly.
#include "platform/media/compositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace bride {
namespace {

struct Rgba {
  int r, g, b, a;
};

// A picture from straight-alpha pixels, as the painter and the fonts make them.
Pixmap picture(int w, int h, const std::vector<Rgba>& px) {
  std::vector<std::uint32_t> argb(px.size());
  for (std::size_t i = 0; i < px.size(); ++i)
    argb[i] = (std::uint32_t(px[i].a) << 24) | (std::uint32_t(px[i].r) << 16) |
              (std::uint32_t(px[i].g) << 8) | std::uint32_t(px[i].b);
  return Pixmap::fromArgb(argb.data(), w, h, w);
}

Rgba frameAt(const Compositor& c, int x, int y) {
  const std::uint32_t p = c.pixels()[static_cast<std::size_t>(y) * c.width() + x];
  return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
}

std::string str(Rgba c) {
  return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

bool near(Rgba a, Rgba b, int tol = 1) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Straight-alpha "over" in floating point: what every blend must come to.
Rgba reference(Rgba src, int alpha, Rgba dst) {
  const double a = src.a / 255.0 * alpha / 255.0;
  auto ch = [a](int s, int d) { return static_cast<int>(std::lround(s * a + d * (1 - a))); };
  return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), 255};
}

struct BlendCase {
  const char* what;
  Rgba src;
  int alpha;
  Rgba8 dst;
};

TEST(Compositor, BlendsAsStraightAlphaArithmeticSays) {
  const BlendCase cases[] = {
      {"opaque over anything", {255, 0, 0, 255}, 255, {255, 255, 255, 255}},
      {"clear leaves the frame", {255, 0, 0, 0}, 255, {10, 200, 30, 255}},
      {"half blue over white", {0, 0, 255, 128}, 255, {255, 255, 255, 255}},
      {"opaque at a quarter", {0, 255, 0, 255}, 64, {0, 0, 0, 255}},
      {"half at half", {255, 255, 255, 128}, 128, {0, 0, 0, 255}},
      {"faintest over full channels", {255, 0, 0, 1}, 255, {0, 255, 255, 255}},
      {"nearly opaque over full channels", {255, 255, 255, 254}, 255, {255, 255, 255, 255}},
      {"dark translucent over white", {10, 20, 30, 200}, 230, {255, 255, 255, 255}},
  };
  for (const BlendCase& c : cases) {
    Pixmap p = picture(1, 1, {c.src});
    Compositor comp;
    comp.begin(3, 1, c.dst);
    comp.blit(p, 1, 0, 1, static_cast<std::uint8_t>(c.alpha));
    comp.run();
    const Rgba want = reference(c.src, c.alpha, {c.dst.r, c.dst.g, c.dst.b, 255});
    EXPECT_TRUE(near(frameAt(comp, 1, 0), want))
        << c.what << ": got " << str(frameAt(comp, 1, 0)) << ", expected " << str(want);
    EXPECT_TRUE(near(frameAt(comp, 0, 0), {c.dst.r, c.dst.g, c.dst.b, 255}, 0)) << c.what;
  }
}

TEST(Compositor, ARowWithMarginsHolesAndTwoSolidRunsBlendsEveryPixel) {
  // Clear margins, a translucent edge, a solid run, a hole, a shorter solid
  // run: only the longer run is copied as it is, the rest is blended.
  const Rgba clear{0, 0, 0, 0}, edge{255, 0, 0, 128}, solid{200, 0, 0, 255}, hole{0, 255, 0, 77};
  const std::vector<Rgba> row = {clear, clear, edge,  solid, solid, solid,
                                 hole,  solid, solid, edge,  clear, clear};
  Pixmap p = picture(12, 1, row);
  for (int alpha : {255, 100}) {
    Compositor comp;
    comp.begin(16, 1, {0, 0, 0, 255});
    comp.fill(0, 0, 16, 1, {40, 60, 250, 255});
    comp.fill(8, 0, 16, 1, {250, 250, 250, 255});  // a second background under part of it
    comp.blit(p, 2, 0, 12, static_cast<std::uint8_t>(alpha));
    comp.run();
    for (int x = 0; x < 16; ++x) {
      const Rgba under = x < 8 ? Rgba{40, 60, 250, 255} : Rgba{250, 250, 250, 255};
      const Rgba want =
          x >= 2 && x < 14 ? reference(row[static_cast<std::size_t>(x - 2)], alpha, under) : under;
      EXPECT_TRUE(near(frameAt(comp, x, 0), want))
          << "alpha " << alpha << ", pixel " << x << ": got " << str(frameAt(comp, x, 0))
          << ", expected " << str(want);
    }
  }
}

// A frame with a bit of everything, several pixels of it across every seam.
void busyFrame(Compositor& comp, const Pixmap& ring, const Pixmap& card) {
  comp.begin(61, 97, {250, 240, 245, 255});
  comp.fill(-5, 10, 40, 70, {30, 90, 200, 140});
  comp.blit(ring, -4, 3, ring.w, 255);
  comp.blit(ring, 30, 50, ring.w, 170);
  comp.blit(card, 45, 80, 9, 255);  // cropped, and cut by the bottom edge
  // Turned 30 degrees and enlarged across many bands, tinted, see-through.
  const float k = 1.7f, cs = std::cos(0.5236f) * k, sn = std::sin(0.5236f) * k;
  comp.warp(card, warpFor(card.w, card.h, 1, {20.3f, 15.7f, 0}, cs, sn, -sn, cs), {255, 180, 90},
            200);
  // Mirrored and shrunk (several samples a pixel).
  comp.warp(ring, warpFor(ring.w, ring.h, 1, {58.4f, 60.2f, 0}, -0.6f, 0, 0, 0.6f), {255, 255, 255},
            255);
  comp.fill(0, 94, 61, 97, {0, 0, 0, 255});
}

TEST(Compositor, TheFrameIsTheSameHoweverItIsCutIntoBandsAndThreads) {
  std::vector<Rgba> ringPx, cardPx;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const double r = std::hypot(x - 7.5, y - 7.5);
      const int a = r > 7.5 ? 0 : r > 6.5 ? 120 : r > 4 ? 255 : r > 3 ? 60 : 0;
      ringPx.push_back({255, 120 + x * 8, 40, a});
    }
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) cardPx.push_back({x * 12, 200, y * 20, y == 0 ? 128 : 255});
  const Pixmap ring = picture(16, 16, ringPx), card = picture(20, 12, cardPx);

  Compositor whole;
  whole.setBands(1000, 0);
  busyFrame(whole, ring, card);
  whole.run();
  const std::vector<std::uint32_t> want(whole.pixels(), whole.pixels() + 61 * 97);

  struct Cut {
    int rows, helpers;
  };
  for (Cut cut : {Cut{1, 0}, Cut{7, 3}, Cut{16, 7}, Cut{5, 2}}) {
    Compositor comp;
    comp.setBands(cut.rows, cut.helpers);
    busyFrame(comp, ring, card);
    // Rows 10 to 59 also copied out, to a pitch wider than the frame.
    const int pitch = 64 * 4;
    std::vector<std::uint32_t> out(64 * 50, 0xDEADBEEF);
    const Compositor::Output o{out.data(), pitch, 10, 60};
    comp.run(&o);
    for (int y = 0; y < 97; ++y)
      for (int x = 0; x < 61; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * 61 + x;
        ASSERT_EQ(comp.pixels()[i], want[i]) << "bands of " << cut.rows << " rows on "
                                             << cut.helpers << " helpers: " << x << "," << y;
        if (y >= 10 && y < 60) {
          ASSERT_EQ(out[static_cast<std::size_t>(y - 10) * 64 + x], want[i]) << x << "," << y;
        }
      }
    EXPECT_EQ(out[63], 0xDEADBEEFu) << "nothing past the frame's width";
  }
}

TEST(Compositor, AMirroredPictureCoversThePixelsOfThePlainOne) {
  for (float left : {3.4f, 3.5f, 3.6f, -2.3f})
    for (float k : {1.f, 1.1f, 0.55f, 2.f}) {
      // 10 x 4 texels, k target pixels per texel; the mirrored one's corner
      // is its right edge, the one turned over its bottom right.
      const Warp plain = warpFor(10, 4, 1, {left, 7.2f, 0}, k, 0, 0, k);
      const Warp mirrored = warpFor(10, 4, 1, {left + 10 * k, 7.2f, 0}, -k, 0, 0, k);
      const Warp over = warpFor(10, 4, 1, {left + 10 * k, 7.2f + 4 * k, 0}, -k, 0, 0, -k);
      for (const Warp* w : {&mirrored, &over}) {
        EXPECT_EQ(w->x, plain.x) << left << " at " << k;
        EXPECT_EQ(w->y, plain.y) << left << " at " << k;
        EXPECT_EQ(w->w, plain.w) << left << " at " << k;
        EXPECT_EQ(w->h, plain.h) << left << " at " << k;
      }
      EXPECT_TRUE(mirrored.flipX && !mirrored.flipY && over.flipX && over.flipY);
    }
}

TEST(Compositor, AReadyCopyBlendsToThePixelsOfThePictureDrawnDirectly) {
  std::vector<Rgba> px;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 14; ++x) px.push_back({x * 18, y * 28, 128, (x + y) % 5 == 0 ? 90 : 255});
  const Pixmap src = picture(14, 9, px);
  const float cs = std::cos(1.1f) * 1.3f, sn = std::sin(1.1f) * 1.3f;
  struct Shown {
    const char* what;
    Warp warp;
    Tint tint;
  };
  const Shown shown[] = {
      {"turned and tinted", warpFor(14, 9, 1, {15.5f, 3.25f, 0}, cs, sn, -sn, cs), {200, 255, 90}},
      {"mirrored at its size", warpFor(14, 9, 1, {20, 8, 0}, -1, 0, 0, 1), {255, 255, 255}},
      // Upright and stretched: drawn a row at a time (several pixels at once
      // where the processor can), against the one-pixel sampler of the copy.
      {"stretched", warpFor(14, 9, 1, {2.3f, 1.6f, 0}, 1.9f, 0, 0, 2.6f), {255, 255, 255}},
      {"stretched and tinted",
       warpFor(14, 9, 1, {2.3f, 1.6f, 0}, 1.9f, 0, 0, 2.6f),
       {90, 255, 200}},
      {"shrunk and cropped",
       warpFor(14, 9, 0.5f, {9.7f, 12.1f, 0}, 0.45f, 0, 0, 0.45f),
       {255, 255, 255}},
  };
  for (const Shown& s : shown) {
    ASSERT_TRUE(s.warp.valid()) << s.what;
    Compositor direct, copied;
    direct.begin(32, 32, {30, 200, 60, 255});
    direct.warp(src, s.warp, s.tint, 180);
    direct.run();
    Pixmap copy;
    copy.reset(s.warp.w, s.warp.h);
    resampleRows(src, s.warp, s.tint, copy, 0, s.warp.h);
    copied.begin(32, 32, {30, 200, 60, 255});
    copied.blit(copy, s.warp.x, s.warp.y, copy.w, 180);
    copied.run();
    int inked = 0;
    for (int i = 0; i < 32 * 32; ++i) {
      ASSERT_EQ(direct.pixels()[i], copied.pixels()[i]) << s.what << ": pixel " << i;
      inked += direct.pixels()[i] != 0xFF1EC83Cu ? 1 : 0;
    }
    EXPECT_GT(inked, 8) << s.what << " drew something";
  }
}

}  // namespace
}  // namespace bride
