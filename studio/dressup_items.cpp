// Category panels and the catalogue item handlers: a category button opens its
// item panel, peeks the item strip and zooms the bride; an item button puts
// the matching catalogue sprite on its layer, or sends a locked premium item to
// the unlocking step. The sixteen item handlers differ only in one table row.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {

struct ItemCategory {
  std::string_view handler;
  std::string_view premium;  // item numbers locked until bought, compared as text
  std::size_t layer;
  std::vector<std::string> Velmora_Dressup::*catalogue;
  bool hidesBase;  // turns the base outfit layer off
  bool marker;     // keeps the dress-worn marker
};

namespace {

using D = Velmora_Dressup;

constexpr std::size_t kDressLayer = 0;
constexpr std::size_t kBaseOutfitLayer = 10;

// clang-format off
const std::array<ItemCategory, 16> kCategories{{
    {"dressup_btn",      "2 5 7 13 15 19 21 24 29", 0,  &D::Dress_Sprites,      true,  true},
    {"top_btn",          "2 4 8 12 14 17",          3,  &D::Top_Sprite,         true,  true},
    {"bottom_btn",       "2 4 8 12 14 17",          15, &D::Bottom_Sprite,      false, true},
    {"shoes_btn",        "2 4 8 12 14 17",          2,  &D::Shoes_Sprite,       false, false},
    {"bag_btn",          "2 4 6 10",                5,  &D::Bags_Sprite,        false, false},
    {"hair_btn",         "3 5 7 8 13 19",           1,  &D::Hair_Sprite,        false, false},
    {"eyeshade_btn",     "2 4 8 12 14",             8,  &D::Eyes_Sprite,        false, false},
    {"lipstick_btn",     "3 5 7 8 13",              9,  &D::Lips_Sprite,        false, false},
    {"bindi_btn",        "2 4 8 12 14",             11, &D::Bindi_Sprite,       false, false},
    {"earing_btn",       "3 5 7 8 11 13 18",        7,  &D::Earings_Sprite,     false, false},
    {"necklace_btn",     "3 5 7 8 11 13",           6,  &D::Necklace_Sprite,    false, false},
    {"managlsutar_btn",  "3 5 7 8",                 12, &D::Mangalsutar_Sprite, false, false},
    {"headnecklace_btn", "2 4 8 12 14",             13, &D::Mathapati_Sprite,   false, false},
    {"nosering_btn",     "2 4 8 12 14",             14, &D::NoseRing_Sprite,    false, false},
    {"flower_btn",       "2 4 8 12 14",             16, &D::Flower_Sprite,      false, false},
    {"crown_btn",        "2 4 8 12",                15, &D::Crown_Sprite,       false, false},
}};
// clang-format on

const ItemCategory& category(std::string_view handler) {
  for (const ItemCategory& c : kCategories)
    if (c.handler == handler) return c;
  throw std::logic_error("no item category for " + std::string(handler));
}

// Category buttons whose panels dress the whole figure, and those that dress
// the face.
constexpr std::string_view kFullBodyButtons[] = {
    "Dress_Panel_Button", "Bags_Panel_Button",   "Shoes_Panel_Button",
    "Top_Panel_Button",   "Bottom_Panel_Button", "Flower_Panel_Button",
};
constexpr std::string_view kFaceButtons[] = {
    "Hair_Panel_Button",     "Necklace_Panel_Button",     "Earrings_Panel_Button",
    "Lipstick_Panel_Button", "EyeShade_Panel_Button",     "Mangalsutar_Panel_Button",
    "NoseRing_Panel_Button", "HeadNecklace_Panel_Button", "Bindi_Panel_Button",
    "Crown_Panel_Button",
};

template <std::size_t N>
bool among(const std::string_view (&names)[N], std::string_view name) {
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

}  // namespace

void Velmora_Dressup::MainPanel_Btn() {
  GameObject& clicked = clickedControl(engine());
  hidePricePanel();
  playSound(2);
  for (std::size_t i = 0; i < MainPanel_Button.size(); ++i)
    linkAt(MP_BTN, i, "MP_BTN").need<Image>().sprite = MainPanel_Button[i];
  const std::string selectedFace = clicked.name() + "_Select";
  for (const std::string& face : MainPanel_Button_Select)
    if (spriteName(face) == selectedFace) clicked.need<Image>().sprite = face;

  const float outY = Bottom_OutDummy->position().y;
  for (std::size_t i = 0; i < MakeupPanel_ArrayMain.size(); ++i) {
    GameObject& panel = linkAt(MakeupPanel_ArrayMain, i, "MakeupPanel_ArrayMain");
    moveY(panel, outY, 0.3f, eased(Ease::Linear));
    panel.setActive(false);
  }
  const float inY = Bottom_InDummy->position().y;
  for (std::size_t i = 0; i < MakeupPanel_ArrayMain.size(); ++i) {
    GameObject& panel = linkAt(MakeupPanel_ArrayMain, i, "MakeupPanel_ArrayMain");
    if (panel.name() + "_Button" != clicked.name()) continue;
    GameObject& scroll = linkAt(MakeupScroll, i, "MakeupScroll");
    ObjRef strip(&scroll);
    strip.setLabel("srollRect");
    startRoutine("MUAutoScroll", MUAutoScroll(strip, 1, 0, 0.8f));
    panel.setActive(true);
    // Started after the hide tween, so it decides where the panel ends.
    moveY(panel, inY, 0.4f, eased(Ease::Linear));
  }

  if (among(kFullBodyButtons, clicked.name())) {
    localMoveTo(*CharObj, {-0.41f, -1.66f, 0}, 0.5f, eased(Ease::Linear));
    scaleTo(*CharObj, Vec3{0.8f, 0.8f, 0}, 0.5f, eased(Ease::Linear));
  } else if (among(kFaceButtons, clicked.name())) {
    localMoveTo(*CharObj, {-0.02f, -12.4f, 0}, 0.5f, eased(Ease::Linear));
    scaleTo(*CharObj, Vec3{2, 2, 0}, 0.5f, eased(Ease::Linear));
  }
}

// Half a second after the panel opens, runs the item strip from one end to the
// other so the player sees there is more to scroll.
Routine Velmora_Dressup::MUAutoScroll(ObjRef srollRect, float startPosition, float endPosition,
                                      float duration) {
  co_await wait(0.5);
  float t = 0;
  for (;;) {
    t += engine().deltaTime() / duration;
    srollRect->need<ScrollView>().normalized.x =
        startPosition + std::clamp(t, 0.0f, 1.0f) * (endPosition - startPosition);
    if (!(t < 1)) break;
    co_await wait(0);
  }
}

void Velmora_Dressup::applyItem(const ItemCategory& cat) {
  GameObject& clicked = clickedControl(engine());
  relink(Selected_Save, &clicked);
  Tap_Items();
  if (GameObject* panel = clicked.parent())
    for (GameObject* item : panel->children()) scaleTo(*item, 1, 0, eased(Ease::Linear));

  GameManager& record = GameManager::Instance();
  if (listed(cat.premium, itemNumber(clicked.name()))) {
    std::string key = keys::boughtKey(clicked.name(), record.ThemeName);
    if (engine().prefs().getInt(key) != 1) {
      // Refused: the bride keeps what she wore, and so does the dress-worn
      // marker; clearing it here would refuse a dressed bride at Submit.
      buy_item(&clicked);
      return;
    }
  }

  GameObject& dress = layer(kDressLayer);
  const std::string face = clicked.need<Image>().sprite;
  if (cat.marker) {
    // A bride with no dress sprite yet still counts as dressed once an item
    // is on, or she could never be submitted.
    const std::string& worn = dress.need<SpriteRenderer>().sprite;
    record.DressWear = std::string(spriteName(worn.empty() ? face : worn));
  }
  auto& renderer = layer(cat.layer).need<SpriteRenderer>();
  for (const std::string& piece : this->*cat.catalogue)
    if (spriteName(piece) == spriteName(face)) renderer.sprite = piece;
  renderer.setEnabled(true);
  countItemTask(cat.handler, clicked.name(), renderer.sprite);
  if (cat.hidesBase) layer(kBaseOutfitLayer).need<SpriteRenderer>().setEnabled(false);
  scaleTo(clicked, Vec3{1.14f, 1.1f, 1}, 0, eased(Ease::Linear));
  // The sparkles always spread over the dress, whatever was put on.
  playSparkles(dress);
}

void Velmora_Dressup::dressup_btn() {
  applyItem(category("dressup_btn"));
}
void Velmora_Dressup::top_btn() {
  applyItem(category("top_btn"));
}
void Velmora_Dressup::bottom_btn() {
  applyItem(category("bottom_btn"));
}
void Velmora_Dressup::shoes_btn() {
  applyItem(category("shoes_btn"));
}
void Velmora_Dressup::bag_btn() {
  applyItem(category("bag_btn"));
}
void Velmora_Dressup::hair_btn() {
  applyItem(category("hair_btn"));
}
void Velmora_Dressup::eyeshade_btn() {
  applyItem(category("eyeshade_btn"));
}
void Velmora_Dressup::lipstick_btn() {
  applyItem(category("lipstick_btn"));
}
void Velmora_Dressup::bindi_btn() {
  applyItem(category("bindi_btn"));
}
void Velmora_Dressup::earing_btn() {
  applyItem(category("earing_btn"));
}
void Velmora_Dressup::necklace_btn() {
  applyItem(category("necklace_btn"));
}
void Velmora_Dressup::managlsutar_btn() {
  applyItem(category("managlsutar_btn"));
}
void Velmora_Dressup::headnecklace_btn() {
  applyItem(category("headnecklace_btn"));
}
void Velmora_Dressup::nosering_btn() {
  applyItem(category("nosering_btn"));
}
void Velmora_Dressup::flower_btn() {
  applyItem(category("flower_btn"));
}
void Velmora_Dressup::crown_btn() {
  applyItem(category("crown_btn"));
}

}  // namespace bride
