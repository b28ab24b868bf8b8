// The locked-item overlays (see velmora_panels_script.h).
#include "studio/velmora_panels_script.h"

#include <utility>

#include "platform/engine.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "studio/studio_parts.h"

namespace bride {

namespace {

using P = Velmora_PanelsScript;

// The sixteen item lists, in the order their unlocks are restored.
constexpr std::pair<std::string_view, std::vector<ObjRef> P::*> kPanels[] = {
    {"Dress_Panel1", &P::Dress_Panel1},
    {"Top_Panel1", &P::Top_Panel1},
    {"Bottom_Panel1", &P::Bottom_Panel1},
    {"Shoes_Panel1", &P::Shoes_Panel1},
    {"Hair_Panel1", &P::Hair_Panel1},
    {"Earing_Panel1", &P::Earing_Panel1},
    {"Eyes_Panel1", &P::Eyes_Panel1},
    {"Bags_Panel1", &P::Bags_Panel1},
    {"Necklace_Panel1", &P::Necklace_Panel1},
    {"Bindi_Panel1", &P::Bindi_Panel1},
    {"Mangalsutar_Panel1", &P::Mangalsutar_Panel1},
    {"Lisptick_Panel1", &P::Lisptick_Panel1},
    {"HeadNecklace_Panel1", &P::HeadNecklace_Panel1},
    {"NoseRing_Panel1", &P::NoseRing_Panel1},
    {"Flower_Panel1", &P::Flower_Panel1},
    {"Crown_Panel1", &P::Crown_Panel1},
};

}  // namespace

// The same pass is also registered as a handler, so it can run again after the start.
void Velmora_PanelsScript::start() {
  AdsBuys_fun();
}

// Goes through the lists in table order and reads two saved flags for each item. The keys are
// built from the item's object name and the theme, so renaming an item object cuts it off from its
// saved unlocks.
void Velmora_PanelsScript::AdsBuys_fun() {
  const std::string& theme = GameManager::Instance().ThemeName;
  const PrefStore& prefs = engine().prefs();
  for (const auto& [name, member] : kPanels) {
    const std::vector<ObjRef>& items = this->*member;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // One broken entry must not leave the player's other unlocks locked.
      try {
        GameObject& item = linkAt(items, i, name);
        // Only a stored 1 counts as bought. Child 0 must be the lock overlay, since that is what
        // gets hidden.
        if (prefs.getInt(keys::boughtKey(item.name(), theme)) == 1) item.child(0).setActive(false);
        // Checked independently of the purchase, so an item with both flags goes through both
        // steps.
        if (prefs.getInt(keys::videoKey(item.name(), theme)) == 1) unlockByVideo(item);
      } catch (const MissingThing& e) {
        // Only MissingThing is caught here; after the report the loop carries on with the next
        // item.
        engine().reportError(describe(), "AdsBuys_fun", e.what());
      }
    }
  }
}

void registerPanelsScript(ControllerRegistry& reg) {
  auto type = reg.add<P>("Velmora_PanelsScript");
  // Fields come from the same table the restore walks, so a new list needs one row there to be
  // both loaded and unlocked.
  for (const auto& [name, member] : kPanels) type.field(std::string(name), member);
  type.handler("AdsBuys_fun", &P::AdsBuys_fun);
}

}  // namespace bride
