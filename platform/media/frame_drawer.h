// The frame a scene is drawn into: every shown sprite, image, label and
// particle effect in sorting order with its world transform, and the simulated
// ads as labelled placeholders, composed by the game's own compositor into a
// plain buffer of 32-bit pixels. The desktop window, headless screenshots and
// the browser page all show this buffer, so they show the same pixels; each
// only copies the rows an update says changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace bride {

class Engine;

struct RenderStats {
  int objectsDrawn = 0;
  int spritesPainted = 0;       // paintings made for this frame
  long long pixelsPainted = 0;  // and their pixels
  int copiesMade = 0;           // ready copies at the size shown made for this frame
  bool composited = false;      // whether any pixel of the frame was drawn again
  long long spriteBytes = 0;    // held in paintings after the frame
  long long copyBytes = 0;      // held in ready copies after the frame
};

class FrameDrawer {
 public:
  // Sprites are painted from the content's descriptors on first use and kept.
  FrameDrawer();
  ~FrameDrawer();
  FrameDrawer(const FrameDrawer&) = delete;
  FrameDrawer& operator=(const FrameDrawer&) = delete;

  // Brings the frame (width x height pixels, the engine's device screen mapped
  // onto all of it) up to date, drawing again only what changed since the last
  // update. True when any pixel changed.
  bool update(Engine& engine, int width, int height);
  // width() * height() opaque 0xAARRGGBB words, row-major, pitch = width.
  const std::uint32_t* pixels() const;
  int width() const;
  int height() const;
  // [y0, y1) of the rows the last update changed (y0 == y1: none).
  std::pair<int, int> changedRows() const;
  // The next update draws everything again.
  void invalidate();
  // Frames drawn one at a time (screenshots): everything counts as at rest,
  // so every sprite is painted at the size it is shown at.
  void setStills(bool stills);
  // Seconds left on a showing rewarded video, as the window counts them in
  // real time; negative shows no number.
  void setVideoCountdown(double seconds);
  const RenderStats& stats() const;

  // Optional: where else an update copies the rows it draws again. Told the
  // frame's size and the rows [y0, y1) about to be drawn, the sink returns
  // where row y0 goes (rows `pitch` bytes apart), or no pixels for nowhere;
  // each band of rows is copied there on the drawing threads as soon as it
  // is drawn, while its pixels are still at hand (the window's texture, so it
  // costs no copy of its own afterwards).
  struct RowTarget {
    void* pixels = nullptr;
    int pitch = 0;
  };
  using RowSink = std::function<RowTarget(int width, int height, int y0, int y1)>;
  void setRowSink(RowSink sink);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bride
