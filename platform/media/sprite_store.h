// The pictures a renderer draws from: every sprite painted from its catalogue
// descriptor once, at the largest size it is shown at while at rest (never
// while it moves, so an animation never repaints art), and the labels'
// glyphs. Paintings are made on the compositor's threads, a batch at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "art/glyphs.h"
#include "platform/media/compositor.h"
#include "platform/media/picture.h"
#include "platform/media/pixel_types.h"

namespace bride {

class Engine;

class SpriteStore {
 public:
  struct Sprite {
    nlohmann::json desc;
    const nlohmann::json* seen = nullptr;  // the content's descriptor last found equal
    float ppu = 0;                         // the screen's pixels per world unit it was painted for
    float scale = 0;                       // painted at ppu * scale pixels per world unit
    Picture pic;
    float width = 1, height = 1, pivotX = 0.5f, pivotY = 0.5f;
    std::uint64_t used = 0;  // the last frame that drew it
    int generation = 0;      // counts its paintings
    // The share of the painting it holds, from the top left corner (a
    // backdrop wider than the screen is painted only where it shows).
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool moves = false;  // seen moving: painted whole from then on
  };
  struct Label {
    Picture pic;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };

  SpriteStore();
  ~SpriteStore();
  SpriteStore(const SpriteStore&) = delete;

  // Starts frame `frame` at `ppu` frame pixels per world unit.
  void beginFrame(std::uint64_t frame, float ppu);
  // Asks for `path` to be shown `scale` times its catalogue size (its largest
  // on-screen stretch); `atRest` when the object showed the same way on the
  // frame before; `seen`, when given, the part of the object's own space
  // (its units, y up) the frame shows. Paintings asked for are made by
  // paintAsked().
  void ask(Engine& engine, const std::string& path, float scale, bool atRest,
           const FloatRect* seen = nullptr);
  // Paints what was asked for (new sprites, a changed descriptor or screen
  // scale, or a sprite at rest shown larger than it was painted), on `comp`'s
  // threads. Returns how many were painted.
  int paintAsked(Engine& engine, Compositor& comp);
  // The pixels the last paintAsked() painted.
  long long paintedPixels() const { return paintedPixels_; }
  // The painted sprite, or null when it has no descriptor or nothing painted.
  Sprite* sprite(Engine& engine, const std::string& path);

  // A label's glyphs, drawn at `px` pixels of glyph height in colour `c` (its
  // alpha is applied when drawing, so a fading label keeps its glyphs).
  Label* label(const std::string& text, int px, Rgba8 c, bool bold);

  // Gives back labels not drawn for a while, and the sprites drawn longest ago
  // while the sprites' pixels are over their budget.
  void forgetOld();
  long long spriteBytes() const;
  // Pixels held in the pictures' ready copies: counted up as copies are made,
  // counted afresh as the old ones go.
  long long copyPixels() const { return copyPixels_; }
  void addCopyPixels(long long pixels) { copyPixels_ += pixels; }

 private:
  struct Ask {
    float scale = 0;
    bool fresh = false;  // no usable painting yet
    // What the frame shows of it, as a share of the painting from the top
    // left corner (empty until told); whole when it cannot be told, or when
    // an asker moves.
    float u0 = 1, v0 = 1, u1 = 0, v1 = 0;
    bool whole = false;
  };
  art::FontFace* font(int px, bool bold);
  // Drops sprites the frame does not draw while their pixels are over their
  // allowance (or all sprites' over the budget, for those unused a while).
  void shed();

  std::unordered_map<std::string, Sprite> sprites_;
  std::unordered_map<std::string, Ask> asked_;
  std::unordered_map<std::string, Label> labels_;
  std::map<int, std::unique_ptr<art::FontFace>> fonts_;  // px * 2 + bold
  bool fontWarned_ = false;
  std::uint64_t frame_ = 0;
  float ppu_ = 1;
  long long copyPixels_ = 0;
  long long paintedPixels_ = 0;
};

}  // namespace bride
