// The sprite painter read back pixel by pixel: shapes fill where they should
// and nowhere else, labels and patterns show, the figure's wardrobe lands in
// its place on the shared frame, and what the painter cannot read is marked.
#include "art/sprite_art.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bride {
namespace {

using nlohmann::json;

// Feeds JSON descriptions to paintSprite and judges the RgbaImage that comes back by sampling and
// counting its pixels. The paint helper makes an unexpected warning a failure, so a test that
// provokes one has to ask for the text or call paintSprite itself. The counting helpers work with
// tolerances and thresholds, since smoothed edges blend colours; the exception is the band test,
// which compares bytes. The last test leaves the painter's interface and runs the game's
// executable as a separate process.
struct Px {
  int r, g, b, a;
};

// Four bytes a pixel, in the order red, green, blue, alpha. The caller keeps x and y inside the
// picture.
Px at(const RgbaImage& s, int x, int y) {
  const std::uint8_t* p = s.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Starts inside out, the low corner at 2^30 and the high one at -1, so the first pixel found sets
// both corners. x1 and y1 are inclusive, and an x1 still at -1 means that no pixel was found.
struct Bounds {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
};

// Alpha must be strictly above the threshold; the default of 16 leaves out the faintest edge
// pixels, which would widen the box.
Bounds opaque(const RgbaImage& s, int alpha = 16) {
  Bounds b;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (at(s, x, y).a > alpha) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
      }
  return b;
}

// Compares colour channel by channel and ignores alpha, so a caller that cares about opacity has
// to check it separately.
bool near(Px p, int r, int g, int b, int tolerance = 3) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
         std::abs(p.b - b) <= tolerance;
}

// Without a warning pointer any warning fails the test, so a misspelt key in a test's own JSON is
// noticed. With one, the text is handed over for the caller to judge. Either way the picture must
// not be empty.
PaintedSprite paint(const json& d, float ppu = 40, std::string* warning = nullptr) {
  std::string w;
  PaintedSprite s = paintSprite(d, ppu, &w);
  if (warning)
    *warning = w;
  else
    EXPECT_EQ(w, "") << d.dump();
  EXPECT_FALSE(s.image.empty()) << d.dump();
  return s;
}

// The placement test has its own table of the same sixteen names, because it needs a height range
// for each; a new part has to be entered in both.
const std::vector<std::string> kParts = {"dress",        "top",      "bottom",   "shoes",
                                         "bag",          "hair",     "eyeshade", "lipstick",
                                         "bindi",        "earrings", "necklace", "mangalsutra",
                                         "headnecklace", "nosering", "flower",   "crown"};

TEST(SpriteArt, FlatShapesFillTheirOutlineAndNothingElse) {
  struct Case {
    json d;
    bool cornerClear;  // is the top left corner outside the shape?
    int alpha;         // at the centre
  };
  const Case cases[] = {
      {{{"shape", "rect"}, {"color", "#ff0000"}}, false, 255},
      {{{"shape", "rounded"}, {"color", "#ff0000"}, {"radius", 0.4}}, true, 255},
      {{{"shape", "circle"}, {"color", "#ff0000"}}, true, 255},
      {{{"shape", "ellipse"}, {"color", "#ff0000"}}, true, 255},
      {{{"shape", "rect"}, {"color", "#ff000080"}}, false, 128},
      {{{"shape", "rect"}, {"color", {1.0, 0.0, 0.0, 1.0}}}, false, 255},
  };
  for (const Case& c : cases) {
    json d = c.d;
    // At the default 40 pixels per unit this makes 80 by 40 pixels, with the centre sampled at
    // (40, 20).
    d["size"] = {2, 1};
    PaintedSprite s = paint(d);
    const RgbaImage& surf = s.image;
    Px mid = at(surf, surf.w / 2, surf.h / 2);
    // This holds for the half-transparent case too: its red reads 255 and not 128, so pixels come
    // back with colour not multiplied by alpha.
    EXPECT_TRUE(near(mid, 255, 0, 0)) << d.dump();
    EXPECT_NEAR(mid.a, c.alpha, 1) << d.dump();
    EXPECT_EQ(at(surf, 0, 0).a == 0, c.cornerClear) << d.dump();
  }
}

// The pixel size scales with pixels per unit while width and height stay in units: a 2 by 1 sprite
// at 25 is 50 by 25 pixels and still reports 2 and 1.
TEST(SpriteArt, PictureFollowsSizeAndPixelsPerUnit) {
  json d = {{"shape", "rect"}, {"size", {2, 1}}};
  for (float ppu : {10.0f, 25.0f, 64.0f}) {
    PaintedSprite s = paint(d, ppu);
    EXPECT_EQ(s.image.w, static_cast<int>(2 * ppu));
    EXPECT_EQ(s.image.h, static_cast<int>(ppu));
    EXPECT_FLOAT_EQ(s.width, 2);
    EXPECT_FLOAT_EQ(s.height, 1);
  }
  // The figure family falls back on the figure's own frame.
  PaintedSprite fig = paint({{"shape", "figure"}}, 20);
  EXPECT_FLOAT_EQ(fig.width, 3);
  EXPECT_FLOAT_EQ(fig.height, 7.5f);
  // 7.5 units * 20 pixels per unit.
  EXPECT_EQ(fig.image.h, 150);
}

// The pivot is a fraction of the sprite's size with y counted upward, so "bottom" is 0 and "top"
// is 1, although the picture's rows run from the top down.
TEST(SpriteArt, PivotNamesAndPairs) {
  struct Case {
    json pivot;
    float x, y;
  };
  const Case cases[] = {{nullptr, 0.5f, 0.5f},   {"center", 0.5f, 0.5f}, {"left", 0, 0.5f},
                        {"right", 1, 0.5f},      {"bottom", 0.5f, 0},    {"top", 0.5f, 1},
                        {{0.2, 0.8}, 0.2f, 0.8f}};
  for (const Case& c : cases) {
    json d = {{"shape", "rect"}};
    // The null case leaves the key out altogether, which tests the default and not how a JSON null
    // is read.
    if (!c.pivot.is_null()) d["pivot"] = c.pivot;
    PaintedSprite s = paint(d, 8);
    EXPECT_FLOAT_EQ(s.pivotX, c.x) << d.dump();
    EXPECT_FLOAT_EQ(s.pivotY, c.y) << d.dump();
  }
}

// How many pixels in the middle third are darker (or lighter) than `level`.
int countInMiddle(const RgbaImage& s, bool darker, int level) {
  // Rows cover the middle third but columns the middle half: in a 120 by 40 picture, rows 13 to 25
  // and columns 30 to 89.
  int n = 0;
  for (int y = s.h / 3; y < 2 * s.h / 3; ++y)
    for (int x = s.w / 4; x < 3 * s.w / 4; ++x) {
      Px p = at(s, x, y);
      int v = (p.r + p.g + p.b) / 3;
      // Nearly opaque pixels alone count, so a smoothed edge is not mistaken for lettering.
      if (p.a > 200 && (darker ? v < level : v > level)) ++n;
    }
  return n;
}

// The unlabelled sprites are counted first and must give 0. That makes the later counts evidence
// of the label itself: dark pixels on white, light ones on #202020.
TEST(SpriteArt, LabelsShowInAContrastingColour) {
  json light = {{"shape", "rounded"}, {"color", "#ffffff"}, {"size", {3, 1}}};
  json dark = {{"shape", "rounded"}, {"color", "#202020"}, {"size", {3, 1}}};
  EXPECT_EQ(countInMiddle(paint(light).image, true, 128), 0);
  EXPECT_EQ(countInMiddle(paint(dark).image, false, 128), 0);

  light["label"] = "Hello";
  dark["label"] = "Hello";
  EXPECT_GT(countInMiddle(paint(light).image, true, 128), 40);
  EXPECT_GT(countInMiddle(paint(dark).image, false, 128), 40);

  // An asked-for colour wins over the automatic one.
  light["labelColor"] = "#ff0000";
  RgbaImage red = std::move(paint(light).image);
  int reds = 0;
  for (int y = 0; y < red.h; ++y)
    for (int x = 0; x < red.w; ++x)
      if (near(at(red, x, y), 255, 0, 0, 10)) ++reds;
  EXPECT_GT(reds, 40);

  // Numbers are labels too, and a digit draws nothing but its numeral.
  PaintedSprite digit = paint({{"shape", "digit"}, {"label", 7}, {"size", {1, 1}}});
  // The numeral has to leave some mark, while the clear corner shows that no background was
  // painted behind it.
  EXPECT_FALSE(opaque(digit.image).empty());
  EXPECT_EQ(at(digit.image, 0, 0).a, 0);
}

// Both colours must survive: of the 80 * 80 = 6400 pixels more than 640 stay white and more than
// 128 turn blue. A pattern that covered everything or drew nothing would fail one of the two.
TEST(SpriteArt, PatternsLayTheirSecondColourOverTheFirst) {
  for (const char* pattern : {"stripes", "dots", "floral", "check", "sequins"}) {
    json d = {{"shape", "rect"},
              {"color", "#ffffff"},
              {"pattern", pattern},
              {"patternColor", "#0000ff"},
              {"size", {2, 2}}};
    RgbaImage s = std::move(paint(d).image);
    int base = 0, ink = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        Px p = at(s, x, y);
        if (near(p, 255, 255, 255, 8)) ++base;
        // Looser than the test for white, so that ink blended at the edge of a dot or petal still
        // counts.
        if (p.b > 150 && p.r < 120) ++ink;
      }
    int all = s.w * s.h;
    EXPECT_GT(base, all / 10) << pattern;
    EXPECT_GT(ink, all / 50) << pattern;
  }
}

TEST(SpriteArt, TrimGradientAndBarColourTheRightPlaces) {
  RgbaImage trimmed = std::move(
      paint({{"shape", "rect"}, {"color", "#ffffff"}, {"trim", "#ff0000"}, {"size", {2, 2}}})
          .image);
  // The leftmost column at half height lies on the trim; the centre must keep the fill.
  EXPECT_TRUE(near(at(trimmed, 0, trimmed.h / 2), 255, 0, 0));
  EXPECT_TRUE(near(at(trimmed, trimmed.w / 2, trimmed.h / 2), 255, 255, 255));

  RgbaImage grad = std::move(
      paint({{"shape", "gradient"}, {"colors", {"#ff0000", "#0000ff"}}, {"size", {2, 2}}}).image);
  // The first colour of the list belongs to the top row and the last to the bottom row.
  Px top = at(grad, grad.w / 2, 0), bottom = at(grad, grad.w / 2, grad.h - 1);
  EXPECT_GT(top.r, 240);
  EXPECT_LT(top.b, 15);
  EXPECT_GT(bottom.b, 240);
  EXPECT_LT(bottom.r, 15);

  RgbaImage bar = std::move(
      paint({{"shape", "bar"}, {"color", "#0000ff"}, {"value", 0.5}, {"size", {4, 0.5}}}).image);
  // The bar is 160 pixels wide and fills from the left, so with a value of 0.5 the boundary is
  // near x = 80. The samples at 40 and 120 lie well to either side of it.
  Px filled = at(bar, bar.w / 4, bar.h / 2), empty = at(bar, 3 * bar.w / 4, bar.h / 2);
  EXPECT_LT(filled.r, 60);
  EXPECT_GT(empty.r, 150);
}

// Painted on a frame twice as wide as the figure, nothing may land outside
// the figure's own middle column, and each piece must sit at its height.
TEST(SpriteArt, EveryFigurePartPaintsInItsPlaceInsideTheFrame) {
  struct Place {
    const char* part;
    float top, bottom;  // where the middle of the painted area may be, from the top, 0..1
  };
  const Place places[] = {
      {"dress", 0.4f, 0.75f},         {"top", 0.25f, 0.55f},      {"bottom", 0.5f, 0.8f},
      {"shoes", 0.9f, 1.0f},          {"bag", 0.55f, 0.7f},       {"hair", 0.05f, 0.4f},
      {"eyeshade", 0.12f, 0.16f},     {"lipstick", 0.18f, 0.21f}, {"bindi", 0.1f, 0.13f},
      {"earrings", 0.15f, 0.22f},     {"necklace", 0.24f, 0.33f}, {"mangalsutra", 0.27f, 0.38f},
      {"headnecklace", 0.07f, 0.14f}, {"nosering", 0.15f, 0.2f},  {"flower", 0.05f, 0.25f},
      {"crown", 0.03f, 0.12f}};
  // The 6 by 7.5 frame becomes 120 by 150 pixels, and the figure's 3 units take the middle
  // columns, 30 to 89.
  constexpr float kPpu = 20;
  for (const Place& p : places)
    for (int style = 1; style <= 4; ++style) {
      json d = {{"shape", "layer"}, {"part", p.part}, {"style", style}, {"size", {6, 7.5}}};
      PaintedSprite s = paint(d, kPpu);
      // A lower threshold than the default, so that even faint paint outside the figure's column
      // is caught.
      Bounds b = opaque(s.image, 8);
      ASSERT_FALSE(b.empty()) << d.dump();
      EXPECT_GE(b.x0, static_cast<int>(1.5f * kPpu)) << d.dump();
      EXPECT_LT(b.x1, static_cast<int>(4.5f * kPpu)) << d.dump();
      // The middle of the painted rows as a share of the height: shoes, allowed 0.9 to 1.0, must
      // have theirs between rows 135 and 150.
      float mid = (static_cast<float>(b.y0 + b.y1) / 2) / static_cast<float>(s.image.h);
      EXPECT_GE(mid, p.top) << d.dump();
      EXPECT_LE(mid, p.bottom) << d.dump();
    }
}

// The pictures must be the same size, since the loops run over the first and read the second at
// the same place. A pixel differs when alpha is more than 40 apart or the three colour differences
// add up to more than 60, which passes over slight changes in smoothing.
int differingPixels(const RgbaImage& a, const RgbaImage& b) {
  int n = 0;
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) {
      Px p = at(a, x, y), q = at(b, x, y);
      if (std::abs(p.a - q.a) > 40 ||
          std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60)
        ++n;
    }
  return n;
}

// Told apart as the studio shows them: the item buttons' icons.
TEST(SpriteArt, EachStyleOfAPartHasItsOwnCut) {
  for (const std::string& part : kParts) {
    std::vector<RgbaImage> styles;
    for (int style = 1; style <= 4; ++style)
      styles.push_back(std::move(paint({{"shape", "layer"},
                                        {"part", part},
                                        {"style", style},
                                        {"icon", true},
                                        {"size", {1.2, 1.2}}},
                                       50)
                                     .image));
    // A fiftieth of the icon: 60 * 60 / 50 = 72 pixels. Each of the six pairs among a part's four
    // styles must differ in more than that.
    const int enough = styles[0].w * styles[0].h / 50;
    for (size_t i = 0; i < styles.size(); ++i)
      for (size_t j = i + 1; j < styles.size(); ++j)
        EXPECT_GT(differingPixels(styles[i], styles[j]), enough)
            << part << " styles " << i + 1 << " and " << j + 1;
  }
}

TEST(SpriteArt, LayersStackOntoTheFigure) {
  constexpr float kPpu = 40;
  // Takes a point in units from the frame's top left, so one pair of numbers means the same spot
  // on the figure and on a layer: (1.5, 1.2) is pixel (60, 48) in both.
  auto pixelAt = [&](const RgbaImage& s, float fx, float fy) {
    return at(s, static_cast<int>(fx * kPpu), static_cast<int>(fy * kPpu));
  };
  // The figure's own frame is used here because no size is given, and the layers below leave it
  // out too. Otherwise the shared points would not line up.
  PaintedSprite fig = paint({{"shape", "figure"}, {"skin", "#c08060"}, {"pivot", "bottom"}}, kPpu);
  EXPECT_FLOAT_EQ(fig.pivotY, 0);
  Px cheek = pixelAt(fig.image, 1.5f, 1.2f);
  EXPECT_TRUE(near(cheek, 0xc0, 0x80, 0x60, 12));
  EXPECT_EQ(pixelAt(fig.image, 0.1f, 0.1f).a, 0);

  // The same point of the frame is the waist of every piece worn there.
  for (const char* part : {"dress", "bottom"}) {
    PaintedSprite layer = paint({{"shape", "layer"}, {"part", part}, {"color", "#2040c0"}}, kPpu);
    // Pixel (60, 152). It must be solid, or the figure would show through the clothing at the
    // waist.
    Px waist = pixelAt(layer.image, 1.5f, 3.8f);
    EXPECT_GT(waist.a, 250) << part;
    EXPECT_GT(waist.b, waist.r) << part;
    EXPECT_EQ(pixelAt(layer.image, 1.5f, 1.2f).a, 0) << part << " covers the face";
  }
  // A frame of another shape keeps the figure whole, standing on its bottom.
  PaintedSprite wide = paint({{"shape", "figure"}, {"size", {6, 7.5}}}, 10);
  // The picture is 60 by 75 pixels: paint must reach below row 70 and be centred within 2 pixels
  // of column 30.
  Bounds b = opaque(wide.image);
  EXPECT_GT(b.y1, wide.image.h - 5);
  EXPECT_NEAR((b.x0 + b.x1) / 2, wide.image.w / 2, 2);
}

// An icon enlarges the item onto a tile of its own, so even a small bindi must show more than 10
// pixels of its colour near the middle. The corner stays clear because the tile is rounded.
TEST(SpriteArt, IconsCentreTheItemOnARoundedTile) {
  for (const char* part : {"dress", "bindi", "bag", "crown"}) {
    json d = {{"shape", "layer"},   {"part", part}, {"icon", true},
              {"color", "#20c040"}, {"style", 2},   {"size", {1.2, 1.2}}};
    PaintedSprite s = paint(d, 50);
    const RgbaImage& surf = s.image;
    EXPECT_EQ(surf.w, 60);
    EXPECT_EQ(at(surf, 0, 0).a, 0) << part;
    EXPECT_EQ(at(surf, surf.w / 2, surf.h / 3).a, 255) << part;
    // the item's own colour shows around the middle of the tile
    int green = 0;
    for (int y = surf.h / 3; y < 2 * surf.h / 3; ++y)
      for (int x = surf.w / 3; x < 2 * surf.w / 3; ++x) {
        Px p = at(surf, x, y);
        // Green must lead both other channels by more than 40. The item's #20c040 leads by 160 and
        // 128, which leaves room for shading and blended edges.
        if (p.g > p.r + 40 && p.g > p.b + 40) ++green;
      }
    EXPECT_GT(green, 10) << part;
  }
}

TEST(SpriteArt, AvatarIsARoundPortrait) {
  PaintedSprite s = paint({{"shape", "avatar"},
                           {"skin", "#c08060"},
                           {"color", "#00ff00"},
                           {"trim", "#ff0000"},
                           {"size", {1, 1}}},
                          60);
  const RgbaImage& surf = s.image;
  EXPECT_EQ(at(surf, 0, 0).a, 0);
  // One row below the top edge the trim's ring crosses the middle column. The wide tolerance of 40
  // allows for the smoothing of so thin a curve.
  EXPECT_TRUE(near(at(surf, surf.w / 2, 1), 255, 0, 0, 40));
  int skin = 0;
  for (int y = surf.h / 3; y < 2 * surf.h / 3; ++y)
    for (int x = surf.w / 3; x < 2 * surf.w / 3; ++x)
      if (near(at(surf, x, y), 0xc0, 0x80, 0x60, 20)) ++skin;
  // The middle third is 20 by 20 = 400 pixels; the face has to fill more than 50 of them with the
  // skin colour, the rest being free for features or hair.
  EXPECT_GT(skin, 50);
}

// The colour of the placeholder painted for a description that cannot be read. No case in these
// tests asks for magenta itself, so finding it means the placeholder was used.
bool hasMagenta(const RgbaImage& s) {
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      if (near(at(s, x, y), 255, 0, 255, 4)) return true;
  return false;
}

// A sprite larger than any screen is painted a few rows at a time; its bands
// must meet without a seam, whatever the shape's edges, patterns, labels or
// the figure's clipping do. Painted here in bands of a few rows, against one
// painting of the whole.
TEST(SpriteArt, ASpritePaintedInBandsIsTheSameToTheBit) {
  const json cases[] = {
      {{"shape", "gradient"},
       {"colors", {"#fff0f5", "#f9c6d8", "#f1a1bf"}},
       {"pattern", "floral"},
       {"size", {12, 10}}},
      {{"shape", "emblem"},
       {"color", "#e0528a"},
       {"trim", "#f2c04a"},
       {"label", "Bride Studio"},
       {"size", {4.2, 1.4}}},
      {{"shape", "figure"}, {"size", {3, 7.5}}, {"pivot", "bottom"}},
      {{"shape", "layer"},
       {"part", "hair"},
       {"style", 1},
       {"color", "#1e1416"},
       {"size", {3, 7.5}},
       {"pivot", "bottom"}},
      {{"shape", "layer"},
       {"part", "hair"},
       {"style", 1},
       {"color", "#1e1416"},
       {"icon", true},
       {"size", {0.9, 0.9}}},
      {{"shape", "avatar"}, {"color", "#f9c6d6"}, {"size", {1.2, 1.2}}},
      {{"shape", "no such shape"}, {"size", {2, 3}}},
  };
  for (const json& d : cases) {
    SCOPED_TRACE(d.dump());
    std::string wholeSaid, bandsSaid;
    // A band limit of 2^30 pixels is far more than the picture holds, so this one is painted in a
    // single pass. At 37 pixels per unit many sizes are not whole pixels (4.2 units come to
    // 155.4), which puts edges between pixels.
    const PaintedSprite whole = paintSprite(d, 37, &wholeSaid, 1 << 30);
    const int width = whole.image.w;
    // The limit is counted in pixels, so seven times the width gives bands of seven rows.
    const PaintedSprite bands = paintSprite(d, 37, &bandsSaid, width * 7);
    ASSERT_EQ(bands.image.w, width);
    ASSERT_EQ(bands.image.h, whole.image.h);
    EXPECT_GT(whole.image.h, 14) << "at least three bands";
    EXPECT_TRUE(bands.image.px == whole.image.px);
    EXPECT_EQ(bandsSaid, wholeSaid) << "said once, not once a band";
    // A part of it, at once and in bands of that part's rows, is the same
    // part of the whole painting.
    const PixelWindow part{width / 5, whole.image.h / 3, width / 2, whole.image.h / 3};
    for (int bandPixels : {1 << 30, part.w * 5}) {
      // The window goes in by pointer. Only its pixels come back, while fullW and fullH still give
      // the size of the whole painting.
      const PaintedSprite cut = paintSprite(d, 37, nullptr, bandPixels, &part);
      ASSERT_EQ(cut.image.w, part.w);
      ASSERT_EQ(cut.image.h, part.h);
      EXPECT_EQ(cut.fullW, width);
      EXPECT_EQ(cut.fullH, whole.image.h);
      bool same = true;
      // Compared row by row, because a row of the cut is shorter than one of the whole: part.w * 4
      // bytes, starting in the whole at column part.x and row part.y + y.
      for (int y = 0; y < part.h && same; ++y)
        same = std::equal(cut.image.at(0, y), cut.image.at(0, y) + part.w * 4,
                          whole.image.at(part.x, part.y + y));
      EXPECT_TRUE(same) << "in bands of " << bandPixels << " pixels";
    }
  }
  // A window reaching past the painting is clipped to it.
  const json rect = {{"shape", "rect"}, {"color", "#336699"}, {"size", {2, 1}}};
  // The painting is 80 by 40. Columns 50 to 149 are cut to 50 to 79, which leaves 30; rows -10 to
  // 19 are cut to 0 to 19, which leaves 20.
  const PixelWindow past{50, -10, 100, 30};
  const PaintedSprite clipped = paintSprite(rect, 40, nullptr, 1 << 30, &past);
  EXPECT_EQ(clipped.part.x, 50);
  EXPECT_EQ(clipped.part.y, 0);
  EXPECT_EQ(clipped.image.w, 30);
  EXPECT_EQ(clipped.image.h, 20);
}

// Two degrees of trouble: without a usable shape or part there is nothing to paint and the
// placeholder appears, while a bad detail such as a colour, size or pivot is reported and the
// shape is still painted. In both the warning has to contain the word in the says column.
TEST(SpriteArt, WhatCannotBeReadIsMarkedAndSaid) {
  struct Case {
    json d;
    const char* says;
    bool placeholder;
  };
  const Case cases[] = {
      {{{"shape", "sparkle-cloud"}}, "sparkle-cloud", true},
      {json::array({1, 2}), "object", true},
      {{{"color", "#ff0000"}}, "shape", true},
      {{{"shape", "layer"}, {"part", "tiara-of-doom"}}, "tiara-of-doom", true},
      {{{"shape", "layer"}}, "part", true},
      {{{"shape", "rect"}, {"color", "red"}}, "color", false},
      {{{"shape", "rect"}, {"colour", "#ff0000"}}, "colour", false},
      {{{"shape", "rect"}, {"size", {-1, 2}}}, "size", false},
      {{{"shape", "rect"}, {"pattern", "tartan"}}, "pattern", false},
      {{{"shape", "rect"}, {"pivot", "middle"}}, "pivot", false},
      {{{"shape", "score"}}, "label", false},
  };
  for (const Case& c : cases) {
    std::string warning;
    PaintedSprite s = paint(c.d, 20, &warning);
    EXPECT_NE(warning.find(c.says), std::string::npos) << c.d.dump() << " said: " << warning;
    ASSERT_FALSE(s.image.empty());
    EXPECT_EQ(hasMagenta(s.image), c.placeholder) << c.d.dump();
  }
  // The placeholder keeps the asked-for size, so layouts hold.
  std::string warning;
  PaintedSprite s = paintSprite({{"shape", "nope"}, {"size", {2, 1}}}, 10, &warning);
  EXPECT_EQ(s.image.w, 20);
  EXPECT_EQ(s.image.h, 10);
  // A bad scale still gives a picture.
  PaintedSprite tiny = paintSprite({{"shape", "rect"}}, 0, &warning);
  ASSERT_FALSE(tiny.image.empty());
  EXPECT_NE(warning, "");
  // The warning is optional.
  EXPECT_FALSE(paintSprite({{"shape", "nope"}}, 10).image.empty());
}

// Fonts are found through fontconfig; a machine without the game's face still
// plays, and the log names the font that is missing.
TEST(SpriteArt, AMissingFontIsNamedInTheLogAndTheGameGoesOn) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("bride-nofonts-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // This configuration names a cache but no font directory, so fontconfig finds no fonts however
  // many the machine has. The cache lies inside the test's directory and is removed with it. The
  // stream is a temporary, closed at the end of the statement, so the file is complete before the
  // game starts.
  std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                                    << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  std::ofstream(dir / "shot.bride")
      << "open MainMenu\nwait 0.5\nscreenshot " << (dir / "menu.png").string() << "\nprint log\n";
  // popen runs the line through the shell, which sets FONTCONFIG_FILE for this one command. Error
  // output is joined to standard output so that the message is found whichever of the two carries
  // it.
  const std::string cmd = "FONTCONFIG_FILE=" + (dir / "fonts.conf").string() + " " + BRIDE_EXE +
                          " run --screen 360x640 " + (dir / "shot.bride").string() + " 2>&1";
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  // Reads until the game closes its output. Calling pclose earlier could cut the game off while it
  // was still writing.
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  // Has to be asked before the directory, and the screenshot in it, is removed.
  const bool wrote = fs::exists(dir / "menu.png");
  fs::remove_all(dir);
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(wrote) << out;
  EXPECT_NE(out.find("labels cannot be drawn: no font file for \"DejaVu Sans:weight=bold\""),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace bride
