// The backdrop cycler: each press shows the next backdrop of the list on the
// scene's "BG", wrapping round to the first.
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {

void Velmora_Dressup::bg_fun() {
  Tap_Items();
  if (Background_Sprite.empty()) return;  // a theme without backdrops to cycle
  if (bg_no < 0) throw MissingThing("bg_no is " + std::to_string(bg_no));
  const std::string& next =
      spriteAt(Background_Sprite, static_cast<std::size_t>(bg_no), "Background_Sprite");
  find("BG").need<SpriteRenderer>().sprite = next;
  ++bg_no;
  if (bg_no == static_cast<int>(Background_Sprite.size())) bg_no = 0;
}

}  // namespace bride
