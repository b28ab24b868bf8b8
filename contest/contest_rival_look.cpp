// Velmora_Random (contest/velmora_random.h), the rival's own look: the bride
// the player meets on stage is the one whose avatar flickered to a stop on
// the contestant screen. The sprite catalogue holds, per avatar, her face (a
// figure in the avatar's skin) and her hair (the avatar's hairstyle and
// colour) under "Contest/Rival/Face/" and "Contest/Rival/Hair/" plus the
// avatar's name; an avatar without them keeps the stage's own figure and a
// drawn hairstyle.
#include <string>

#include "contest/velmora_random.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "shell/pref_keys.h"

namespace bride {

namespace {

constexpr std::size_t kHairLayer = 1, kFigureLayer = 10;

bool wearLook(Velmora_Random& rival, std::string_view folder, std::size_t layer) {
  Engine& engine = rival.engine();
  const std::string avatar = engine.prefs().getString(keys::RandomCharIcon);
  if (avatar.empty()) return false;
  const std::string path = std::string(folder) + avatar;
  if (!engine.content().hasSprite(path)) return false;
  auto& sprite = rival.RandomChar->child(layer).need<SpriteRenderer>();
  sprite.sprite = path;
  sprite.setEnabled(true);
  return true;
}

}  // namespace

bool Velmora_Random::wearAvatarFace() {
  return wearLook(*this, "Contest/Rival/Face/", kFigureLayer);
}

bool Velmora_Random::wearAvatarHair() {
  return wearLook(*this, "Contest/Rival/Hair/", kHairLayer);
}

}  // namespace bride
