// The studio opening: the gem label, then the side panel and the backdrop
// slide in; plus the pieces every studio handler shares (sounds, layers,
// popups, sparkles).
#include "platform/audio.h"
#include "platform/tweening.h"
#include "shell/pref_keys.h"
#include "studio/screen_class.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {

void Velmora_Dressup::start() {
  startRoutine("Opening", Opening());
}

Routine Velmora_Dressup::Opening() {
  // Every visit starts at normal speed with sound on, whatever the last screen left.
  engine().timeScale = 1;
  engine().audio().setPaused(false);
  engine().audio().setVolume(1);
  engine().input().multiTouch = false;
  GemsBar->child(1).need<Text>().text = std::to_string(engine().prefs().getInt(keys::GemsTotal));
  co_await wait(0.5);
  startRoutine("DressupBtn_Wait", DressupBtn_Wait());
}

Routine Velmora_Dressup::DressupBtn_Wait() {
  co_await wait(0.2);
  moveX(*SidePanels, MainSP_INDummy->position().x, 0.6f, eased(Ease::OutBounce));
  co_await wait(0.1);
  const Device& d = engine().device();
  float x = isNarrowScreen(d.width, d.height) ? 1.1f : 1.59f;
  moveX(*BG_Object, x, 0.3f, eased(Ease::Linear));
}

void Velmora_Dressup::Tap_Items() {
  playSound(1);
}

void Velmora_Dressup::playSound(std::size_t slot) {
  SoundsObject->child(slot).need<AudioSource>().play();
}

GameObject& Velmora_Dressup::layer(std::size_t n) const {
  return CharObj->child(n);
}

std::string Velmora_Dressup::loadSprite(std::string_view path, std::string_view step) {
  if (engine().content().hasSprite(path)) return std::string(path);
  engine().reportError(describe(), step, "no sprite \"" + std::string(path) + "\"");
  return {};
}

void Velmora_Dressup::hidePricePanel() {
  moveY(*PricePanel, PP_OutDummy->position().y, 0.3f, eased(Ease::Linear));
}

void Velmora_Dressup::playSparkles(GameObject& shape) {
  auto& sparkles = ParticlesObject->child(1).need<ParticleEffect>();
  sparkles.shapeFrom = ObjRef(&shape);
  sparkles.order = shape.need<SpriteRenderer>().order + 1;
  sparkles.play();
}

}  // namespace bride
