// Drawing a scene: every shown sprite, image, label and particle effect in
// sorting order with its world transform, and the simulated ads as labelled
// placeholders. The window and headless screenshots share this code, so a
// screenshot is laid out exactly as the window shows it. The pixels are made
// by the game's own compositor (platform/media/compositor.h) on a few threads
// and reach SDL's renderer as one texture, redrawn only where it changed.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/media/ad_placeholders.h"

namespace bride {

class Engine;

struct RenderStats {
  int objectsDrawn = 0;
  int spritesPainted = 0;   // paintings made for this frame
  int copiesMade = 0;       // ready copies at the size shown made for this frame
  bool composited = false;  // whether any pixel of the frame was drawn again
};

// What shows behind every scene where nothing is drawn.
inline constexpr SDL_Color kSceneBackground{255, 250, 252, 255};

class SceneRenderer {
 public:
  // Sprites are painted from the content's descriptors on first use and kept
  // (see SpriteStore); each frame goes to `renderer` as one streaming texture,
  // of which only the changed rows are uploaded.
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;

  // Brings the frame up to date with the engine (mapping the device screen,
  // engine.device().width x height, onto `area` of the renderer's current
  // target; null: the whole target), drawing again only what changed since
  // the last update. True when the frame changed or moved.
  bool update(Engine& engine, const SDL_Rect* area = nullptr);
  // Copies the frame into its area of the target. Nothing is drawn outside it.
  void present();
  // Both: the engine's current frame into the target.
  void draw(Engine& engine, const SDL_Rect* area = nullptr);
  // The next update draws the whole frame again.
  void invalidate();
  // Frames drawn one at a time (screenshots): everything counts as at rest,
  // so every sprite is painted at the size it is shown at.
  void setStills(bool stills);
  const RenderStats& stats() const { return stats_; }

  // Seconds left on a showing rewarded video, as the window counts them in
  // real time; negative shows no number.
  void setVideoCountdown(double seconds) { videoSeconds_ = seconds; }
  // Lines of text in a dark box at the top left of the last drawn area, over
  // the frame present() copied (the frame itself never holds it).
  void drawOverlay(const std::string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  double videoSeconds_ = -1;
};

// Draws the current frame into `surface` with SDL's software renderer, the
// device screen mapped onto the whole surface. On failure returns false and
// says why in `error`.
bool renderToSurface(Engine& engine, SDL_Surface* surface, std::string& error,
                     RenderStats* stats = nullptr);

// Renders the current frame headless with SDL's software renderer at the
// device's screen size times `scale` (in (0, 1]: a smaller picture of the same
// screen) and writes it as a PNG. On failure returns false and says why in
// `error`.
bool writeScreenshot(Engine& engine, const std::string& path, std::string& error, float scale = 1);

}  // namespace bride
