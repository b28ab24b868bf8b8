// Frames drawn without a window: into a caller's surface, or into a kept
// headless screen that is written out as a screenshot.
#include <memory>
#include <string>

#include "art/sprite_art.h"
#include "platform/engine.h"
#include "platform/media/png_writer.h"
#include "platform/media/renderer.h"

namespace bride {

bool renderToSurface(Engine& engine, SDL_Surface* surface, std::string& error, RenderStats* stats) {
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    error = std::string("cannot draw into a surface: ") + SDL_GetError();
    return false;
  }
  {
    SceneRenderer scene(r);
    scene.setStills(true);
    scene.draw(engine);
    SDL_RenderPresent(r);
    if (stats) *stats = scene.stats();
  }
  SDL_DestroyRenderer(r);
  return true;
}

namespace {

// The headless screen: kept between screenshots so the painted sprites,
// labels and their halved levels are made once, not for every frame written.
struct Headless {
  SurfacePtr surface;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneRenderer> scene;
  ~Headless() {
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
  }
};

std::unique_ptr<Headless>& headless() {
  static std::unique_ptr<Headless> h;
  return h;
}

}  // namespace

bool writeScreenshot(Engine& engine, const std::string& path, std::string& error, float scale) {
  if (!(scale > 0 && scale <= 1)) {
    error = "screenshot: the scale is above 0 and at most 1";
    return false;
  }
  const int w = std::max(1, static_cast<int>(std::lround(engine.device().width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(engine.device().height * scale)));
  auto& ctx = headless();
  if (!ctx || ctx->surface->w != w || ctx->surface->h != h) {
    ctx.reset();
    auto fresh = std::make_unique<Headless>();
    fresh->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!fresh->surface) {
      error = std::string("screenshot: cannot make a frame: ") + SDL_GetError();
      return false;
    }
    fresh->renderer = SDL_CreateSoftwareRenderer(fresh->surface.get());
    if (!fresh->renderer) {
      error = std::string("screenshot: cannot draw into a frame: ") + SDL_GetError();
      return false;
    }
    fresh->scene = std::make_unique<SceneRenderer>(fresh->renderer);
    fresh->scene->setStills(true);
    ctx = std::move(fresh);
  }
  ctx->scene->draw(engine);
  SDL_RenderPresent(ctx->renderer);
  if (!writePng(ctx->surface.get(), path, error)) {
    error = "screenshot: " + error;
    return false;
  }
  return true;
}

}  // namespace bride
