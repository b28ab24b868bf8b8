// Make-up over the face: eye shade, lipstick and bindi.
#include <algorithm>
#include <cmath>

#include "art/figure_draw.h"

namespace bride::art::figure {

void paintEyeshade(Canvas& c, const Look& look, bool icon) {
  Rgba color = look.color.value_or(hex(0xa05ac8));
  Rgba second = look.patternColor.value_or(lighten(color, 0.45f));
  if (icon) {
    eye(c, kEyeL, -1);
    eye(c, kEyeR, 1);
  }
  for (float side : {-1.0f, 1.0f}) {
    V2 e = side < 0 ? kEyeL : kEyeR;
    Shape lid = ellipse(e + V2{side * 0.012f, -0.04f}, 0.118f, 0.072f) - grow(sclera(e), 0.006f);
    lid = lid & aboveCurve({{0, e.y + 0.01f}, {kFigureWidth, e.y + 0.01f}});
    switch (look.style) {
      case 2: {  // winged: a sharp flick past the outer corner
        c.fill(lid,
               verticalGradient({withAlpha(color, 0.15f), withAlpha(color, 0.85f)}, e.y - 0.1f,
                                e.y - 0.02f),
               0.012f);
        Shape wing = polygon({e + V2{side * 0.06f, -0.04f}, e + V2{side * 0.16f, -0.07f},
                              e + V2{side * 0.1f, 0.0f}});
        c.fill(wing, withAlpha(darken(color, 0.3f), 0.9f), 0.008f);
        break;
      }
      case 3: {  // two tones, deeper at the outer corner
        c.fill(lid, withAlpha(second, 0.75f), 0.015f);
        c.fill(lid & ellipse(e + V2{side * 0.08f, -0.035f}, 0.08f, 0.08f), withAlpha(color, 0.85f),
               0.03f);
        break;
      }
      case 4: {  // metallic: a bright inner half and a deep outer half, with glints
        Rgba metalTone = look.patternColor.value_or(kGold);
        c.fill(lid, withAlpha(color, 0.8f), 0.01f);
        c.fill(lid & ellipse(e + V2{-side * 0.06f, -0.03f}, 0.07f, 0.08f),
               withAlpha(metalTone, 0.9f), 0.02f);
        for (int i = 0; i < 5; ++i) {
          float t = static_cast<float>(i) / 4;
          V2 p = e + V2{side * (-0.07f + 0.14f * t), -0.05f - 0.02f * std::sin(t * kPi)};
          c.fill(star(p, 0.016f, 0.005f, 4), withAlpha(kWhite, 0.95f));
        }
        break;
      }
      default:  // soft wash fading up to the brow
        c.fill(lid,
               verticalGradient({withAlpha(color, 0.1f), withAlpha(color, 0.75f)}, e.y - 0.11f,
                                e.y - 0.02f),
               0.015f);
        break;
    }
  }
}

void paintLipstick(Canvas& c, const Look& look) {
  Rgba color = look.color.value_or(hex(0xc8283c));
  switch (look.style) {
    case 2:  // high gloss
      paintLips(c, color, true);
      c.fill(ellipse({1.465f, 1.448f}, 0.018f, 0.006f), withAlpha(kWhite, 0.6f), 0.008f);
      break;
    case 3:  // ombré: deep at the edges, bright in the middle
      paintLips(c, darken(color, 0.35f), false);
      c.fill(lips() & ellipse({kMid, 1.485f}, 0.065f, 0.04f), lighten(color, 0.35f), 0.035f);
      break;
    case 4: {  // a soft tint inside a dark liner, with shimmer
      paintLips(c, mix(color, kSkin, 0.45f), false);
      c.fill(lips(), darken(color, 0.4f), 0, 0.011f);
      for (V2 p : {V2{1.46f, 1.51f}, V2{1.53f, 1.515f}, V2{1.49f, 1.448f}, V2{1.55f, 1.455f}})
        c.fill(star(p, 0.012f, 0.004f, 4), withAlpha(kWhite, 0.9f));
      break;
    }
    default:  // matte
      paintLips(c, color, false);
      break;
  }
}

void paintBindi(Canvas& c, const Look& look) {
  Rgba color = look.color.value_or(hex(0xc8102e));
  Rgba deco = look.patternColor.value_or(look.trim.value_or(kGold));
  V2 at{kMid, 0.875f};
  switch (look.style) {
    case 2: {  // a long drop
      drop(c, at + V2{0, -0.07f}, 0.03f, color);
      break;
    }
    case 3: {  // a dot crowned with fine dots over the brows
      gem(c, at, 0.022f, color, deco);
      for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 6; ++i) {
          float t = static_cast<float>(i) / 5;
          V2 p{kMid + side * (0.07f + 0.26f * t), 0.835f - 0.05f * std::sin(t * kPi) + 0.01f * t};
          if (i % 2 == 0)
            metal(c, circle(p, 0.01f), deco);
          else
            pearl(c, p, 0.009f);
        }
      break;
    }
    case 4: {  // a crescent over a small dot
      c.fill(circle(at + V2{0, -0.035f}, 0.035f) - circle(at + V2{0, -0.05f}, 0.032f), deco);
      gem(c, at + V2{0, 0.008f}, 0.016f, color, std::nullopt);
      break;
    }
    default:
      c.fill(circle(at, 0.026f), verticalGradient({lighten(color, 0.3f), darken(color, 0.2f)},
                                                  at.y - 0.026f, at.y + 0.026f));
      c.fill(circle(at + V2{-0.008f, -0.009f}, 0.007f), withAlpha(kWhite, 0.7f));
      break;
  }
}

}  // namespace bride::art::figure
