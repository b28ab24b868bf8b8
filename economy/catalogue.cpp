// Reading the premium pieces off a built theme scene (see catalogue.h).
#include "economy/catalogue.h"

#include "platform/components.h"
#include "shell/game_manager.h"
#include "shell/loading_script.h"
#include "studio/velmora_dressup.h"

namespace bride::economy {

// Builds the theme's scene, runs one frame of zero length and walks the studio's panels down to
// their item buttons, keeping those whose lock is active and carries a price text; items with an
// active video badge are passed over. GameManager gets the theme before the scene opens. No route,
// no scene or no studio gives an empty list.
std::vector<PremiumItem> premiumItems(Engine& engine, const std::string& theme) {
  std::vector<PremiumItem> out;
  GameManager::Instance().ThemeName = theme;
  const std::string_view scene = LoadingScript::routeFor(theme);
  if (scene.empty() || !engine.openFirst(scene)) return out;
  engine.frame(0);
  auto* studio = engine.findController<Velmora_Dressup>();
  if (!studio) return out;
  for (const ObjRef& ref : studio->MakeupPanel_ArrayMain) {
    GameObject* panel = ref.get();
    GameObject* view = panel ? panel->findChild("Viewport") : nullptr;
    GameObject* content = view ? view->findChild("Content") : nullptr;
    if (!content) continue;
    for (GameObject* item : content->children()) {
      if (!item->get<Button>() || item->childCount() < 2) continue;
      GameObject& lock = item->child(0);
      GameObject* video = item->findChild("Video");
      if ((video && video->activeSelf()) || !lock.activeSelf() || lock.childCount() < 3) continue;
      const auto* price = lock.child(2).get<Text>();
      if (!price) continue;
      int v = 0;
      // Keeps the digits and skips the rest: "1,500" reads as 1500, a tag without digits as 0.
      for (char c : price->text) v = c >= '0' && c <= '9' ? v * 10 + (c - '0') : v;
      out.push_back({theme, panel->name(), item->name(), v});
    }
  }
  return out;
}

}  // namespace bride::economy
