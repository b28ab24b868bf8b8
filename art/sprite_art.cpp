// Paints the sprite a catalogue descriptor describes: a plain shape, the
// figure, one of its layers, or an item icon, or a marked placeholder.
#include "art/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/figure.h"
#include "art/sprite_descriptor.h"

namespace bride {

namespace {

using art::Box;
using art::Canvas;
using art::hexColor;
using art::Notes;
using art::Rgba;
using art::Shape;
using art::SpriteSpec;
using art::V2;

constexpr int kMaxSide = 4096;  // pixels; larger sprites are painted coarser

// The figure's frame, as large as fits, centred across and standing on the
// sprite's bottom edge.
void viewFigure(Canvas& c, const SpriteSpec& s, float ppu) {
  float k = std::min(s.w / art::kFigureWidth, s.h / art::kFigureHeight);
  V2 origin{-(s.w - art::kFigureWidth * k) / 2 / k, -(s.h - art::kFigureHeight * k) / k};
  c.setView(origin, k * ppu);
}

void paintIconTile(Canvas& c, const SpriteSpec& s) {
  float m = std::min(s.w, s.h);
  Box b = Box{0, 0, s.w, s.h}.grown(-m * 0.04f);
  b.y1 -= m * 0.03f;
  Shape tile = art::rect(b, m * 0.2f);
  c.fill(art::moved(tile, {0, m * 0.03f}), art::withAlpha(hexColor(0x8a3a5a), 0.22f), m * 0.04f);
  // A tinted tile (a selected category button, say) keeps the same light top.
  Rgba top = s.tile ? art::lighten(*s.tile, 0.75f) : hexColor(0xfffafc);
  Rgba bottom = s.tile.value_or(hexColor(0xfde4ee));
  Rgba rim = s.tile ? art::darken(*s.tile, 0.12f) : hexColor(0xf2b3c8);
  c.fill(tile, art::verticalGradient({top, bottom}, b.y0, b.y1));
  c.fill(tile, art::withAlpha(s.tile ? rim : hexColor(0xf0b8cc), 0.5f), 0, m * 0.08f);
  art::border(c, tile, rim, std::max(m * 0.025f, 1.2f * c.pixel()));
}

void paintIcon(Canvas& c, const SpriteSpec& s, float ppu) {
  paintIconTile(c, s);
  art::Look look = art::lookOf(s);
  constexpr float kProbeScale = 48;
  Canvas probe(static_cast<int>(art::kFigureWidth * kProbeScale),
               static_cast<int>(art::kFigureHeight * kProbeScale), {0, 0}, kProbeScale);
  art::paintPart(probe, s.part, look, true);
  Box item = probe.opaqueBounds(0.05f);
  if (item.empty()) return;
  V2 mid = item.center();
  float side = std::max({item.width(), item.height(), 0.3f}) * 0.02f;
  item = item.grown(side);
  float minSide = 0.16f;
  if (item.width() < minSide) item = {mid.x - minSide / 2, item.y0, mid.x + minSide / 2, item.y1};
  if (item.height() < minSide) item = {item.x0, mid.y - minSide / 2, item.x1, mid.y + minSide / 2};
  float m = std::min(s.w, s.h);
  Box inner = Box{0, 0, s.w, s.h}.grown(-m * 0.15f);
  inner.y1 -= m * 0.02f;
  float zoom = std::min(inner.width() / item.width(), inner.height() / item.height()) * ppu;
  V2 innerPx = inner.center() * ppu;
  c.setView(item.center() - innerPx / zoom, zoom);
  art::paintPart(c, s.part, look, true);
}

void paintPlaceholder(Canvas& c, float w, float h) {
  Shape all = art::rect({0, 0, w, h});
  float m = std::min(w, h);
  c.fill(all, hexColor(0xff00ff));
  c.fill(all - art::grow(all, -m * 0.08f), hexColor(0x1a1a1a));
  float t = std::max(m * 0.05f, c.pixel());
  c.fill(art::polyline({{0, 0}, {w, h}}, t) | art::polyline({{w, 0}, {0, h}}, t),
         hexColor(0x1a1a1a));
}

// What a descriptor paints and at how many pixels per unit, said in `notes`
// where it had to be read otherwise.
SpriteSpec readAt(const nlohmann::json& descriptor, float& pixelsPerUnit, Notes& notes,
                  PaintedSprite& out) {
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    notes.add("pixels per unit must be above 0");
    pixelsPerUnit = 1;
  }
  SpriteSpec s;
  if (descriptor.is_object())
    s = readDescriptor(descriptor, notes, out);
  else
    notes.add("a sprite descriptor should be an object");
  float longest = std::max(s.w, s.h) * pixelsPerUnit;
  if (longest > kMaxSide) {
    notes.add("sprite too large to paint at full resolution");
    pixelsPerUnit = kMaxSide / std::max(s.w, s.h);
  }
  return s;
}

int pixelsOf(float units, float pixelsPerUnit) {
  return std::max(1, static_cast<int>(std::lround(units * pixelsPerUnit)));
}

}  // namespace

PixelWindow paintedSize(const nlohmann::json& descriptor, float pixelsPerUnit) {
  Notes notes;
  PaintedSprite out;
  const SpriteSpec s = readAt(descriptor, pixelsPerUnit, notes, out);
  return {0, 0, pixelsOf(s.w, pixelsPerUnit), pixelsOf(s.h, pixelsPerUnit)};
}

PaintedSprite paintSprite(const nlohmann::json& descriptor, float pixelsPerUnit,
                          std::string* warning, int bandPixels, const PixelWindow* window) {
  RgbaImage whole;
  PaintedSprite out = paintSpriteRows(
      descriptor, pixelsPerUnit, warning, bandPixels, window,
      [&whole](const PaintedSprite& painting, int row, RgbaImage rows) {
        if (row == 0 && rows.h == painting.part.h) {
          whole = std::move(rows);
          return;
        }
        if (row == 0) {
          whole.w = painting.part.w;
          whole.h = painting.part.h;
          whole.px.assign(static_cast<std::size_t>(whole.w) * static_cast<std::size_t>(whole.h) * 4,
                          0);
        }
        std::copy(rows.px.begin(), rows.px.end(),
                  whole.px.begin() + static_cast<std::ptrdiff_t>(row) * whole.w * 4);
      });
  out.image = std::move(whole);
  return out;
}

PaintedSprite paintSpriteRows(const nlohmann::json& descriptor, float pixelsPerUnit,
                              std::string* warning, int bandPixels, const PixelWindow* window,
                              const RowSink& sink) {
  Notes notes;
  PaintedSprite out;
  const SpriteSpec s = readAt(descriptor, pixelsPerUnit, notes, out);
  const int wpx = pixelsOf(s.w, pixelsPerUnit), hpx = pixelsOf(s.h, pixelsPerUnit);
  out.width = s.w;
  out.height = s.h;
  // Draw in the surface's own extent so shapes meet its edges exactly.
  SpriteSpec drawn = s;
  drawn.w = static_cast<float>(wpx) / pixelsPerUnit;
  drawn.h = static_cast<float>(hpx) / pixelsPerUnit;
  // What the descriptor shows, painted onto `canvas` (the whole sprite or a
  // band of its rows: both paint the same).
  auto paintOn = [&](Canvas& canvas, Notes& said) {
    bool painted = false;
    if (art::ShapePainter paint = art::findShapePainter(s.shape)) {
      paint(canvas, drawn, said);
      painted = true;
    } else if (s.shape == "figure") {
      viewFigure(canvas, drawn, pixelsPerUnit);
      art::paintFigure(canvas, art::lookOf(drawn));
      painted = true;
    } else if (s.shape == "layer") {
      if (!art::isFigurePart(s.part)) {
        said.add(s.part.empty() ? std::string("a layer needs a \"part\"")
                                : "unknown part \"" + s.part + "\"");
      } else if (s.icon) {
        paintIcon(canvas, drawn, pixelsPerUnit);
        painted = true;
      } else {
        viewFigure(canvas, drawn, pixelsPerUnit);
        art::paintPart(canvas, s.part, art::lookOf(drawn));
        painted = true;
      }
    } else if (!s.shape.empty()) {
      said.add("unknown shape \"" + s.shape + "\"");
    }
    if (!painted) {
      canvas.setView({0, 0}, pixelsPerUnit);
      paintPlaceholder(canvas, drawn.w, drawn.h);
    }
  };

  // The part asked for, inside the painting.
  PixelWindow part{0, 0, wpx, hpx};
  if (window) {
    const int x0 = std::clamp(window->x, 0, wpx - 1), y0 = std::clamp(window->y, 0, hpx - 1);
    part = {x0, y0, std::clamp(window->x + window->w, x0 + 1, wpx) - x0,
            std::clamp(window->y + window->h, y0 + 1, hpx) - y0};
  }
  out.part = part;
  out.fullW = wpx;
  out.fullH = hpx;

  // A sprite larger than any screen (a backdrop that also covers a tablet's
  // width) is painted a band of rows at a time, so its float pixels, four
  // floats each, never take a hundred megabytes at once.
  const int bandRows = std::max(1, bandPixels / part.w);
  if (part.h <= bandRows) {
    Canvas canvas(wpx, hpx, {0, 0}, pixelsPerUnit, part.y, part.h, part.x, part.w);
    paintOn(canvas, notes);
    sink(out, 0, canvas.toImage());
  } else {
    Notes again;  // every band says the same
    for (int top = part.y; top < part.y + part.h; top += bandRows) {
      const int rows = std::min(bandRows, part.y + part.h - top);
      Canvas band(wpx, hpx, {0, 0}, pixelsPerUnit, top, rows, part.x, part.w);
      paintOn(band, top == part.y ? notes : again);
      sink(out, top - part.y, band.toImage());
    }
  }
  if (warning) *warning = notes.joined();
  return out;
}

}  // namespace bride