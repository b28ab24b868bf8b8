// Velmora_Random (contest/velmora_random.h) and the lookbook: once the totals
// are in, the player's bride is kept as a look, as she stands on stage: the
// theme scene, the sprite on each of her layers (bare where a layer is off),
// both totals, the outcome and the device's date. A lookbook that refuses the
// save leaves the show as it is; the lookbook screen tells the player.
#include "contest/velmora_random.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "studio/velmora_dressup.h"

namespace bride {

void Velmora_Random::saveLook(int playerTotal, int rivalTotal) {
  Look look;
  look.theme = engine().sceneName();
  for (const GameObject* layer : studio().CharObj->children()) {
    const auto* s = layer->get<SpriteRenderer>();
    look.layers.push_back(s && s->enabled() && layer->activeSelf() ? s->sprite : "");
  }
  look.playerTotal = playerTotal;
  look.rivalTotal = rivalTotal;
  look.outcome = lookOutcome(playerTotal, rivalTotal);
  look.savedAt = engine().device().now().text();
  try {
    engine().looks().add(std::move(look));
  } catch (const std::exception& e) {
    engine().reportError(describe(), "saveLook", e.what());
  }
}

}  // namespace bride
