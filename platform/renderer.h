// Drawing a scene: every shown sprite, image, label and particle effect in
// sorting order with its world transform, and the simulated ads as labelled
// placeholders. The window and headless screenshots share this code, so a
// screenshot is laid out exactly as the window shows it.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

namespace bride {

class Engine;

struct RenderStats {
  int objectsDrawn = 0;
};

class SceneRenderer {
 public:
  // Sprites are drawn from the content's descriptors into textures of
  // `renderer`, made on first use and kept.
  explicit SceneRenderer(SDL_Renderer* renderer);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;

  // Draws the engine's current frame into the renderer's current target,
  // mapping the device screen (engine.device().width x height) onto it.
  void draw(Engine& engine);
  const RenderStats& stats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
};

// Renders the current frame headless with SDL's software renderer at the
// device's screen size and writes it as a PNG. On failure returns false and
// says why in `error`.
bool writeScreenshot(Engine& engine, const std::string& path, std::string& error);

}  // namespace bride
