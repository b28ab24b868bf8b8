// The scene renderer's software compositor: pictures in premultiplied ARGB,
// laid onto one 32-bit frame in tight integer loops. A frame is a list of
// fills, plain copies and resampled (turned, scaled, mirrored or tinted)
// pictures in drawing order, drawn in horizontal bands shared out to a few
// threads; every band draws every operation clipped to its rows, so the frame
// comes out the same however it is split.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/media/compositor_pool.h"
#include "platform/media/pixel_types.h"

namespace bride {

// A picture in premultiplied ARGB (0xAARRGGBB in each word), with where each
// row has ink, so drawing skips its clear margins and copies its solid middle.
struct Pixmap {
  struct Row {
    int x0 = 0, x1 = 0;  // pixels with some alpha are within [x0, x1)
    int o0 = 0, o1 = 0;  // the longest run of fully opaque pixels
  };
  int w = 0, h = 0;
  std::vector<Row> rows;

  Pixmap() = default;
  Pixmap(Pixmap&&) noexcept = default;
  Pixmap& operator=(Pixmap&&) noexcept = default;
  Pixmap(const Pixmap& other);
  Pixmap& operator=(const Pixmap& other);

  // A clear picture, its rows still to be scanned.
  void reset(int width, int height);
  std::uint32_t* row(int y) { return starts_[static_cast<std::size_t>(y)]; }
  const std::uint32_t* row(int y) const { return starts_[static_cast<std::size_t>(y)]; }
  // The bytes its pixels take.
  long long bytes() const { return 4ll * w * h; }
  // Finds the ink of rows [y0, y1) (after their pixels are written).
  void scanRows(int y0, int y1);
  void scanRows() { scanRows(0, h); }
  bool empty() const { return w <= 0 || h <= 0; }

  // From straight-alpha 0xAARRGGBB words, rows `pitch` words apart.
  static Pixmap fromArgb(const std::uint32_t* argb, int width, int height, int pitch);
  // From straight-alpha bytes in the order r, g, b, a, rows packed.
  static Pixmap fromRgba(const std::uint8_t* rgba, int width, int height);
  // Rows [y, y + n) from such bytes (w pixels a row); their ink is scanned
  // with scanRows.
  void putRgba(int y, const std::uint8_t* rgba, int n);

 private:
  // A large picture keeps its rows in blocks of at most kBlockBytes (a row
  // more for a very wide one). A painting freed on one screen then leaves
  // holes the size the next screen's paintings ask for, so the memory a long
  // game takes stays near what it holds at once (the browser's heap only
  // grows, and a backdrop in one piece seldom fits where another was).
  static constexpr std::size_t kBlockBytes = 256 << 10;
  std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
  std::vector<std::uint32_t*> starts_;  // each row's first pixel
};

// A colour a picture is multiplied by, per channel.
struct Tint {
  std::uint8_t r = 255, g = 255, b = 255;
  bool white() const { return r == 255 && g == 255 && b == 255; }
};

// How a picture lands on the target pixel grid: the rectangle of target
// pixels it may cover and, for each of them, where in the picture it samples.
// Made by warpFor from the corner of the picture's top left texel and the
// target pixels one texel steps along its width and height.
struct Warp {
  int x = 0, y = 0, w = 0, h = 0;        // covered target pixels, top left and size
  float minX = 0, minY = 0;              // the rectangle's corner from the picture's corner
  float ia = 1, ib = 0, ic = 0, id = 1;  // target pixels to texels
  int samples = 1;                       // per axis, for a picture shrunk
  int partW = 0, partH = 0;              // the texels used: [0, partW) x [0, partH)
  bool direct = false;                   // texel for pixel (upright, at its size), perhaps mirrored
  bool flipX = false, flipY = false;
  bool valid() const { return w > 0 && h > 0; }
};

// `corner` is where the top left corner of the picture lands, in target pixels;
// (a, b) the target pixels one texel steps along its width, (c, d) along its
// height; only the part [0, crop] of its width is drawn. An upright picture
// is snapped to whole pixels. Invalid (nothing to draw) when the picture is
// squashed flat or absurdly far out.
Warp warpFor(int srcW, int srcH, float crop, Vec3 corner, float a, float b, float c, float d);

// The premultiplied colour of pixel (x, y) of the warp's rectangle.
std::uint32_t samplePixel(const Pixmap& src, const Warp& warp, Tint tint, int x, int y);

// Fills `out` (already sized warp.w x warp.h) rows [y0, y1) with the picture
// as the warp lays it out: a copy drawn later as a plain blit looks exactly as
// the warp drawn directly.
void resampleRows(const Pixmap& src, const Warp& warp, Tint tint, Pixmap& out, int y0, int y1);

class Compositor {
 public:
  Compositor();

  // Starts a frame of width x height pixels cleared to `background`.
  void begin(int width, int height, Rgba8 background);
  int width() const { return w_; }
  int height() const { return h_; }
  const std::uint32_t* pixels() const { return frame_.data(); }

  // Queued in drawing order until run(). Coordinates are frame pixels; anything
  // outside the frame is clipped. Images must live until run() returns.
  void fill(int x0, int y0, int x1, int y1, Rgba8 color);  // straight alpha
  // The columns [0, cols) of `image` with its top left at (x, y), at `alpha`.
  void blit(const Pixmap& image, int x, int y, int cols, std::uint8_t alpha);
  void warp(const Pixmap& image, const Warp& warp, Tint tint, std::uint8_t alpha);
  // What is queued from now on is also kept inside [x0, x1) x [y0, y1) (a
  // scroll view's viewport); begin() and clearClip() lift it.
  void setClip(int x0, int y0, int x1, int y1);
  void clearClip() { setClip(0, 0, w_, h_); }
  // Where finished rows of the frame are copied to: the frame's rows
  // [y0, y1), row y0 at `pixels`, rows `pitch` bytes apart.
  struct Output {
    void* pixels = nullptr;
    int pitch = 0;
    int y0 = 0, y1 = 0;
  };
  // Rectangles of frame pixels, [x0, x1) x [y0, y1).
  struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };
  // How many operations are queued, and the pixels those of [first, end) cover.
  std::size_t queued() const { return ops_.size(); }
  Area queuedBounds(std::size_t first, std::size_t end = SIZE_MAX) const;
  // Whether one of the queued operations [first, end) lays opaque pixels
  // over all of `a` (nothing drawn before them shows there).
  bool covers(std::size_t first, std::size_t end, const Area& a) const;
  // The longest run of rows [y0, y1) of `a` that one of them covers so.
  std::pair<int, int> coveredRows(std::size_t first, std::size_t end, const Area& a) const;
  // The next run() draws only inside these rectangles, which must not overlap,
  // and leaves the rest of the frame as the runs before made it (begin() at
  // the same size keeps the pixels). Empty: the whole frame, as after begin().
  void setDamage(std::vector<Area> damage) { damage_ = std::move(damage); }
  // Draws what was queued, band by band on the pool, and empties the queue.
  // Each band is copied to `out` (if given) as soon as it is drawn, while its
  // pixels are still at hand.
  void run(const Output* out = nullptr);

  // Runs task(i) for i in [0, count) on the pool (for work other than bands).
  void parallel(int count, const std::function<void(int)>& task) { pool_.run(count, task); }

  // Rows per band, and the threads besides the caller; frames smaller than
  // kSerialPixels are drawn on the calling thread alone.
  void setBands(int rows, int helpers);
  static constexpr int kSerialPixels = 256 * 256;

 private:
  struct Op {
    enum class Kind : std::uint8_t { Fill, Blit, Warp } kind;
    std::uint8_t alpha = 255;
    int x0, y0, x1, y1;  // covered frame pixels, clipped
    std::uint32_t color = 0;
    const Pixmap* image = nullptr;
    int x = 0, y = 0;  // the image's top left
    Warp warp;
    Tint tint;
  };
  void drawBand(int y0, int y1, const Output* out);
  // Draws `op` over the frame pixels [x0, x1) x [y0, y1), already inside it.
  void drawOp(const Op& op, int x0, int x1, int y0, int y1);
  // Whether `op` lays opaque pixels over all of [x0, x1) x [y0, y1).
  bool coversOpaquely(const Op& op, int x0, int x1, int y0, int y1) const;
  // Cuts an op down to the clip; false when nothing is left of it.
  bool clip(Op& op) const;

  int w_ = 0, h_ = 0;
  int clip_[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
  std::vector<std::uint32_t> frame_;
  std::vector<Op> ops_;
  std::vector<Area> damage_;
  int bandRows_;
  long long minPooledPixels_ = kSerialPixels;
  WorkerPool pool_;
};

}  // namespace bride
