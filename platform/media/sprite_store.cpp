// Painting, keeping and forgetting the renderer's pictures.
#include "platform/media/sprite_store.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "art/sprite_art.h"
#include "platform/content.h"
#include "platform/engine.h"
#include "platform/media/pixel_ops.h"

namespace bride {

namespace {

// A sprite is painted again only when the screen's pixel scale moves this far
// from the one it was painted at (a window resized a lot, not a little).
constexpr float kRepaintRatio = 1.3f;
// Shown larger than painted by more than this, a sprite at rest is painted
// again at the size it is shown; below it the filtered stretch looks the same.
constexpr float kGrowRatio = 1.1f;
// The largest stretch a sprite is painted for (the face close-up is 2.4).
constexpr float kMaxScale = 3;
// The smallest: a sprite shown at rest smaller than its catalogue size is
// painted at the size shown, down to this (a pop-in's first frame at 0).
constexpr float kMinScale = 1.f / 16;
// Painting is done on the CPU; beyond this a sprite is painted coarser.
constexpr int kMaxSide = 4096;
// Labels not drawn for this many frames give their pixels back.
constexpr std::uint64_t kLabelKeepFrames = 120;
// The sprites' pixels kept beyond those drawn on the last few seconds, and
// the most kept beyond those drawn on the frame itself whenever it is (a
// quick road through several screens, each with a screen-sized backdrop,
// passes few frames; and in the browser memory once taken is never given
// back, so the less is held between screens the lower its high-water mark).
constexpr long long kSpriteBudgetBytes = 48ll << 20;
constexpr long long kIdleSpriteBytes = 16ll << 20;
constexpr std::uint64_t kSpriteKeepFrames = 300;

// A painting larger than this many pixels is painted a band of rows at a
// time (to the same pixels): the painter's float rows of a screen-sized
// backdrop then take 8 MB rather than 32.
constexpr int kBandPixels = 1 << 19;

// A painting of more pixels than this (a backdrop wider than a phone's
// screen, which covers it at any shape) is painted only where the frame
// shows it, when that leaves out more than a quarter of it, with a margin
// for the filter and for a small shift of the screen's layout (a banner
// showing): 8 pixels and a 32nd of the part on each side. Not a close-up
// (shown larger than kCutMaxScale times its catalogue size: the bride
// zoomed in on), which zooms back out.
constexpr long long kCutPixels = 1ll << 22;
constexpr int kCutMargin = 8;
constexpr double kCutShare = 0.75;
constexpr float kCutMaxScale = 1.6f;

// About how many pixels a painting of `desc` at `ppu` takes.
float paintArea(const nlohmann::json& desc, float ppu) {
  float w = 1, h = 1;
  if (auto size = desc.find("size"); size != desc.end() && size->is_array() && size->size() == 2 &&
                                     (*size)[0].is_number() && (*size)[1].is_number()) {
    w = (*size)[0].get<float>();
    h = (*size)[1].get<float>();
  }
  return w * h * ppu * ppu;
}

}  // namespace

SpriteStore::SpriteStore() {
  // A painting's canvas is large and short-lived: kept in its own mapping,
  // it goes back to the system when the painting is done. (Left to itself
  // the allocator raises this bar after the first such free and keeps the
  // pages of every later canvas for good.)
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

SpriteStore::~SpriteStore() {
  labels_.clear();
  fonts_.clear();
}

void SpriteStore::beginFrame(std::uint64_t frame, float ppu) {
  frame_ = frame;
  ppu_ = ppu;
  asked_.clear();
}

void SpriteStore::ask(Engine& engine, const std::string& path, float scale, bool atRest,
                      const FloatRect* seen) {
  const nlohmann::json* desc = engine.content().spriteDescriptor(path);
  if (!desc) return;
  // The share of the painting the frame shows, from its top left corner.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool part = false;
  if (SpriteExtent e;
      seen && engine.content().spriteExtent(path, e) && e.x1 > e.x0 && e.y1 > e.y0) {
    const float w = e.x1 - e.x0, h = e.y1 - e.y0;
    u0 = std::clamp((seen->x - e.x0) / w, 0.f, 1.f);
    u1 = std::clamp((seen->x + seen->w - e.x0) / w, 0.f, 1.f);
    v0 = std::clamp((e.y1 - seen->y - seen->h) / h, 0.f, 1.f);
    v1 = std::clamp((e.y1 - seen->y) / h, 0.f, 1.f);
    part = u1 > u0 && v1 > v0;  // wholly off the frame, it is asked for whole
  }
  const float shown = std::clamp(scale, kMinScale, kMaxScale);
  // At rest it is painted at the size shown; moving, at least at its
  // catalogue size, so what pops in or zooms is not drawn blurred as it grows.
  scale = atRest ? shown : std::max(shown, 1.f);
  auto it = sprites_.find(path);
  // The content keeps its descriptors in place: the same one found again is
  // unchanged, and only another is compared in full.
  bool fresh = it == sprites_.end() || (it->second.seen != desc && it->second.desc != *desc) ||
               ppu_ > it->second.ppu * kRepaintRatio || ppu_ < it->second.ppu / kRepaintRatio;
  bool moves = false;
  if (!fresh) {
    Sprite& s = it->second;
    s.seen = desc;
    s.used = frame_;
    // Shown beyond the part of it that was painted, it is painted again at
    // once (the rest would show as a hole). Once seen moving it is painted
    // whole from then on: what moved once moves again (a close-up zooms
    // back out), and a part would be outgrown on the way.
    const bool within = part ? u0 >= s.u0 && v0 >= s.v0 && u1 <= s.u1 && v1 <= s.v1
                             : s.u0 <= 0 && s.v0 <= 0 && s.u1 >= 1 && s.v1 >= 1;
    if (!atRest) s.moves = true;
    moves = s.moves;
    // Moving, it is drawn stretched from the painting it has; painted again
    // only once it stands still at the larger size. One painted below its
    // catalogue size that starts to grow is painted again at once (once: it
    // is then painted at its catalogue size or more).
    if (within && !(shown * ppu_ > s.scale * s.ppu * kGrowRatio && (atRest || s.scale < 1))) return;
  }
  Ask& a = asked_[path];
  a.scale = std::max(a.scale, scale);
  a.fresh = a.fresh || fresh;
  if (!part || !atRest || moves || shown > kCutMaxScale) {
    a.whole = true;
  } else {
    a.u0 = std::min(a.u0, u0);
    a.v0 = std::min(a.v0, v0);
    a.u1 = std::max(a.u1, u1);
    a.v1 = std::max(a.v1, v1);
  }
}

namespace {

// The part of a painting `w` x `h` pixels large that a sprite needs painted
// when the frame shows the share [u0, u1) x [v0, v1) of it: only a painting
// larger than any screen is cut, and only where that saves a good part of it.
// False for the whole painting.
bool cutFor(const PixelWindow& size, float u0, float v0, float u1, float v1, PixelWindow& out) {
  const long long all = static_cast<long long>(size.w) * size.h;
  if (all < kCutPixels || !(u1 > u0) || !(v1 > v0)) return false;
  const int mx = kCutMargin + static_cast<int>((u1 - u0) * static_cast<float>(size.w)) / 32;
  const int my = kCutMargin + static_cast<int>((v1 - v0) * static_cast<float>(size.h)) / 32;
  const int x0 = std::max(0, static_cast<int>(std::floor(u0 * size.w)) - mx);
  const int y0 = std::max(0, static_cast<int>(std::floor(v0 * size.h)) - my);
  const int x1 = std::min(size.w, static_cast<int>(std::ceil(u1 * size.w)) + mx);
  const int y1 = std::min(size.h, static_cast<int>(std::ceil(v1 * size.h)) + my);
  if (static_cast<double>(x1 - x0) * (y1 - y0) > kCutShare * static_cast<double>(all)) return false;
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

}  // namespace

int SpriteStore::paintAsked(Engine& engine, Compositor& comp) {
  paintedPixels_ = 0;
  if (asked_.empty()) return 0;
  struct Job {
    std::string path;
    const nlohmann::json* desc;
    float ppu;
    Sprite out;
    std::string warning;
    const Ask* ask;
    long long pixels = 0;
  };
  // Everything this frame draws has been asked for by now, and the frame
  // before is composed: what this one leaves out makes room first, so a new
  // screen's paintings do not pile onto the last one's.
  shed();
  std::vector<Job> jobs;
  for (const auto& [path, a] : asked_) {
    const nlohmann::json* desc = engine.content().spriteDescriptor(path);
    if (!desc) continue;
    // A sprite painted larger before keeps that size when painted afresh.
    float scale = a.scale;
    if (auto it = sprites_.find(path); it != sprites_.end() && !a.fresh)
      scale = std::max(scale, it->second.scale);
    jobs.push_back({path, desc, ppu_ * scale, {}, {}, &a});
    // As asked, even where it has to be painted coarser: asked again, it
    // would come out no finer.
    jobs.back().out.scale = scale;
  }
  // The largest first: its painter's scratch is spent while the rest of the
  // batch holds nothing yet (one painting at a time in the browser).
  std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
    return paintArea(*a.desc, a.ppu) > paintArea(*b.desc, b.ppu);
  });
  comp.parallel(static_cast<int>(jobs.size()), [&jobs](int i) {
    Job& j = jobs[static_cast<std::size_t>(i)];
    // Painted straight into its picture's rows, a band at a time.
    Pixmap all;
    auto paint = [&j, &all] {
      PixelWindow cut;
      const Ask& a = *j.ask;
      const bool part =
          !a.whole && cutFor(paintedSize(*j.desc, j.ppu), a.u0, a.v0, a.u1, a.v1, cut);
      return paintSpriteRows(*j.desc, j.ppu, &j.warning, kBandPixels, part ? &cut : nullptr,
                             [&all](const PaintedSprite& painting, int row, RgbaImage rows) {
                               if (row == 0) all.reset(painting.part.w, painting.part.h);
                               all.putRgba(row, rows.px.data(), rows.h);
                             });
    };
    PaintedSprite painted = paint();
    const float side = std::max(painted.width, painted.height) * j.ppu;
    if (side > kMaxSide) {
      j.ppu *= kMaxSide / side;
      painted = paint();
    }
    j.out.width = painted.width;
    j.out.height = painted.height;
    j.out.pivotX = painted.pivotX;
    j.out.pivotY = painted.pivotY;
    const PixelWindow& got = painted.part;
    j.pixels = static_cast<long long>(got.w) * got.h;
    j.out.u0 = static_cast<float>(got.x) / static_cast<float>(painted.fullW);
    j.out.v0 = static_cast<float>(got.y) / static_cast<float>(painted.fullH);
    j.out.u1 = static_cast<float>(got.x + got.w) / static_cast<float>(painted.fullW);
    j.out.v1 = static_cast<float>(got.y + got.h) / static_cast<float>(painted.fullH);
    if (!all.empty()) {
      all.scanRows();
      j.out.pic = Picture::inked(std::move(all), got.x, got.y, painted.fullW, painted.fullH);
    }
  });
  asked_.clear();
  for (Job& j : jobs) {
    paintedPixels_ += j.pixels;
    // A missing font, say, shows as a sprite without its label: the log says why.
    if (!j.warning.empty()) engine.reportError("sprite " + j.path, "", j.warning);
    Sprite& s = sprites_[j.path];
    const int generation = s.generation + 1;
    j.out.desc = *j.desc;
    j.out.seen = j.desc;
    j.out.ppu = ppu_;
    j.out.used = frame_;
    j.out.generation = generation;
    j.out.moves = s.moves;
    s = std::move(j.out);
  }
  return static_cast<int>(jobs.size());
}

SpriteStore::Sprite* SpriteStore::sprite(Engine& engine, const std::string& path) {
  auto it = sprites_.find(path);
  if (it == sprites_.end()) {
    ask(engine, path, 1, true);
    return nullptr;
  }
  it->second.used = frame_;
  return it->second.pic.empty() ? nullptr : &it->second;
}

art::FontFace* SpriteStore::font(int px, bool bold) {
  px = std::clamp(px, 4, 1024);
  auto [it, added] = fonts_.try_emplace(px * 2 + (bold ? 1 : 0));
  if (added) {
    std::string error;
    it->second = art::FontFace::open(bold ? art::Face::Bold : art::Face::Regular, px, error);
    if (!it->second && !fontWarned_) {
      // Said once: every label on every frame would say it again.
      fontWarned_ = true;
      std::cerr << "bride: labels cannot be drawn: " << error << "\n";
    }
  }
  return it->second.get();
}

SpriteStore::Label* SpriteStore::label(const std::string& text, int px, Rgba8 c, bool bold) {
  std::string key = text;
  key += '\x1f';
  key += std::to_string(px);
  key += bold ? 'b' : 'r';
  key += static_cast<char>(c.r);
  key += static_cast<char>(c.g);
  key += static_cast<char>(c.b);
  auto it = labels_.find(key);
  if (it != labels_.end()) {
    it->second.used = frame_;
    return it->second.pic.empty() ? nullptr : &it->second;
  }
  Label l;
  l.used = frame_;
  art::GlyphMask mask;
  std::string error;
  if (art::FontFace* f = font(px, bold); f && f->render(text, 0, mask, error)) {
    // The ink, premultiplied by the glyphs' coverage.
    const std::uint32_t ink = 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 |
                              static_cast<std::uint32_t>(c.g) << 8 | c.b;
    Pixmap img;
    img.reset(mask.w, mask.h);
    for (int y = 0; y < mask.h; ++y) {
      std::uint32_t* row = img.row(y);
      for (int x = 0; x < mask.w; ++x) row[x] = pixels::scale(ink, mask.at(x, y));
    }
    img.scanRows();
    l.pic = Picture::whole(std::move(img));
    l.w = l.pic.fullW;
    l.h = l.pic.fullH;
  }
  Label& slot = labels_[key] = std::move(l);
  return slot.pic.empty() ? nullptr : &slot;
}

long long SpriteStore::spriteBytes() const {
  long long n = 0;
  for (const auto& [path, s] : sprites_) n += s.pic.bytes();
  return n;
}

void SpriteStore::shed() {
  // Past their allowance, the sprites this frame does not draw go, longest
  // unused first (a closed scene's first); past the budget, those unused for
  // a few seconds. A sprite shown again is painted again, to the same pixels.
  long long total = 0, idle = 0;
  std::vector<std::pair<std::uint64_t, const std::string*>> old;
  for (const auto& [path, s] : sprites_) {
    total += s.pic.bytes();
    // One asked to be painted again keeps its count of paintings going.
    if (s.used < frame_ && !asked_.contains(path)) {
      idle += s.pic.bytes();
      old.emplace_back(s.used, &path);
    }
  }
  if (idle <= kIdleSpriteBytes && total <= kSpriteBudgetBytes) return;
  std::sort(old.begin(), old.end());
  std::vector<std::string> drop;
  for (const auto& [used, path] : old) {
    const bool stale = frame_ - used > kSpriteKeepFrames;
    if (idle <= kIdleSpriteBytes && !(stale && total > kSpriteBudgetBytes)) break;
    const long long bytes = sprites_.at(*path).pic.bytes();
    idle -= bytes;
    total -= bytes;
    drop.push_back(*path);
  }
  for (const std::string& path : drop) sprites_.erase(path);
  // Their ready copies went with them.
  if (!drop.empty()) {
    copyPixels_ = 0;
    for (auto& [path, s] : sprites_) copyPixels_ += s.pic.forgetCopies(0);
    for (auto& [key, l] : labels_) copyPixels_ += l.pic.forgetCopies(0);
  }
}

void SpriteStore::forgetOld() {
  // Checked on every frame, so the ceiling holds for real.
  shed();
  if (frame_ % kLabelKeepFrames != 0) return;
  std::erase_if(labels_,
                [this](const auto& kv) { return frame_ - kv.second.used > kLabelKeepFrames; });
  // Ready copies not shown that way for as long go too.
  const std::uint64_t since = frame_ > kLabelKeepFrames ? frame_ - kLabelKeepFrames : 0;
  copyPixels_ = 0;
  for (auto& [path, s] : sprites_) copyPixels_ += s.pic.forgetCopies(since);
  for (auto& [key, l] : labels_) copyPixels_ += l.pic.forgetCopies(since);
}

}  // namespace bride
