// Frames drawn without a window: a kept headless frame drawer whose pixels
// are written out as a screenshot.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/media/frame_drawer.h"
#include "platform/media/png_writer.h"
#include "platform/media/renderer.h"

namespace bride {

namespace {

// Kept between screenshots so the painted sprites, labels and their halved
// levels are made once, not for every frame written.
std::unique_ptr<FrameDrawer>& headless() {
  static std::unique_ptr<FrameDrawer> drawer;
  return drawer;
}

}  // namespace

bool writeScreenshot(Engine& engine, const std::string& path, std::string& error, float scale) {
  if (!(scale > 0 && scale <= 1)) {
    error = "screenshot: the scale is above 0 and at most 1";
    return false;
  }
  const int w = std::max(1, static_cast<int>(std::lround(engine.device().width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(engine.device().height * scale)));
  auto& drawer = headless();
  if (!drawer || drawer->width() != w || drawer->height() != h) {
    drawer = std::make_unique<FrameDrawer>();
    drawer->setStills(true);
  }
  drawer->update(engine, w, h);
  if (!writePng(drawer->pixels(), drawer->width(), drawer->height(), path, error)) {
    error = "screenshot: " + error;
    return false;
  }
  return true;
}

}  // namespace bride
