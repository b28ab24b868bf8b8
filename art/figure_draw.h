// The figure painter's shared drawing helpers: the figure's proportions and
// palette, the body's shapes that clothes and jewellery are cut to, fabrics
// and metals, and each part's painter. Everything is in figure design units
// (the 3 x 7.5 frame of art/figure.h); the canvas view does the scaling.
#pragma once

#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "art/canvas.h"
#include "art/figure.h"

namespace bride::art::figure {

constexpr float kMid = 1.5f;  // the figure's centre line
constexpr float kPi = std::numbers::pi_v<float>;

inline Rgba hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f, 1};
}

inline const Rgba kSkin = hex(0xf1c7a5);
inline const Rgba kHair = hex(0x3a2320);
inline const Rgba kGold = hex(0xe8b948);
inline const Rgba kRuby = hex(0xd0223f);
inline const Rgba kPearl = hex(0xfbf3e6);
inline const Rgba kLash = hex(0x2b1b1d);

// ---- the body (figure_body.cpp)

Shape face();
Shape ears();
Shape neck();
Shape torso();
// The figure's right arm is on the viewer's left; each is drawn as a pair.
inline const V2 kShoulder{0.99f, 2.23f}, kElbow{0.86f, 3.28f}, kWrist{0.79f, 4.18f},
    kHand{0.775f, 4.34f};
Shape arms();
Shape thighs();
Shape shins();
Shape leftFoot();
Shape feet();
// Where hair that falls behind the figure must not show.
Shape upperBody();

// ---- the face (figure_body.cpp)

inline const V2 kEyeL{1.31f, 1.07f}, kEyeR{1.69f, 1.07f};
Shape sclera(V2 eye);
void eye(Canvas& c, V2 e, float outward);
void brows(Canvas& c, Rgba hair);
Shape lips();
void paintLips(Canvas& c, Rgba color, bool gloss);
void paintFace(Canvas& c, Rgba skin, Rgba hair);

// ---- hair (figure_hair.cpp)

// The line where the hair meets the forehead: a middle or a side parting.
std::vector<V2> hairline(bool sideParting);
Shape hairCap(float spread, bool sideParting);
void hairSheen(Canvas& c, Rgba hair, const Shape& clip);
void strands(Canvas& c, Rgba hair, const Shape& clip, const std::vector<std::vector<V2>>& lines);

// ---- fabrics and metals (figure_draw.cpp)

struct Fabric {
  Rgba color, ink;
  Pattern pattern = Pattern::Plain;
  std::optional<Rgba> trim;
};
Rgba inkFor(Rgba c);
Fabric fabricOf(const Look& look, Rgba fallback);
void cloth(Canvas& c, const Shape& s, const Fabric& f, float cell = 0.13f);
// Embroidered border: the trim colour with a row of tiny raised dots.
void band(Canvas& c, const Shape& s, Rgba trim);
// Soft pleats: darker and lighter strokes from each top point to its bottom.
void folds(Canvas& c, const Shape& clip, const std::vector<V2>& tops,
           const std::vector<V2>& bottoms, Rgba color, float strength = 1);
void metal(Canvas& c, const Shape& s, Rgba m);
void gem(Canvas& c, V2 at, float r, Rgba color, std::optional<Rgba> setting = kGold);
void pearl(Canvas& c, V2 at, float r, Rgba color = kPearl);
void drop(Canvas& c, V2 top, float r, Rgba color);
// Points spaced along a polyline, `n` of them, both ends included.
std::vector<V2> spaced(const std::vector<V2>& line, int n);

// ---- the parts' painters, one file per kind

void paintHair(Canvas& c, const Look& look);  // figure_hair.cpp
// figure_garments.cpp
void paintDress(Canvas& c, const Look& look);
void paintTop(Canvas& c, const Look& look);
void paintBottom(Canvas& c, const Look& look);
void paintShoes(Canvas& c, const Look& look);
void paintBag(Canvas& c, const Look& look);
// figure_makeup.cpp
void paintEyeshade(Canvas& c, const Look& look, bool icon);
void paintLipstick(Canvas& c, const Look& look);
void paintBindi(Canvas& c, const Look& look);
// figure_jewellery.cpp
void paintEarrings(Canvas& c, const Look& look, bool icon);
void paintNecklace(Canvas& c, const Look& look);
void paintMangalsutra(Canvas& c, const Look& look);
void paintHeadNecklace(Canvas& c, const Look& look);
void paintNoseRing(Canvas& c, const Look& look);
void paintFlower(Canvas& c, const Look& look);
void paintCrown(Canvas& c, const Look& look);
// figure_extras.cpp
void paintVeil(Canvas& c, const Look& look);
void paintGlasses(Canvas& c, const Look& look);
void paintBlush(Canvas& c, const Look& look);

}  // namespace bride::art::figure
