// The two-piece outfit: tops and bottoms loaded by their icon's name, worn
// together in place of the dress, each with a clear button that puts the plain
// piece back. Wearing a top on day 6 of the "Hippie" week counts for the daily
// task "UseTop".
#include "platform/tweening.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {

namespace {

constexpr std::size_t kDressLayer = 0;
constexpr std::size_t kTopLayer = 3;
constexpr std::size_t kBottomLayer = 4;

struct PieceKind {
  std::string_view handler;
  std::string_view clearButton;
  std::string_view folder;
  std::string_view plainPiece;
  std::size_t layer;
  bool countsForTask;
};

constexpr PieceKind kTop{"Shirts_fun", "ClearBtn_Top", "Shirts/", "Shirt_Default", kTopLayer, true};
constexpr PieceKind kBottom{"Bottoms_fun",    "ClearBtn_Bottom", "Bottoms/",
                            "Bottom_Default", kBottomLayer,      false};

// Premium pieces, for tops and bottoms alike, compared as text.
constexpr std::string_view kPremiumPieces = "3 5 8 9";

bool topTaskDay(const PrefStore& prefs) {
  return GameManager::Instance().ThemeName == "Hippie" && prefs.getInt(keys::Day) == 6;
}

}  // namespace

void Velmora_Dressup::Shirts_fun() {
  wearPiece(true);
}
void Velmora_Dressup::Bottoms_fun() {
  wearPiece(false);
}

void Velmora_Dressup::wearPiece(bool top) {
  const PieceKind& kind = top ? kTop : kBottom;
  GameObject& clicked = clickedControl(engine());
  relink(Selected_Save, &clicked);
  log(clicked.name());
  PrefStore& prefs = engine().prefs();
  std::string& marker = GameManager::Instance().DressWear;

  // Layers 3 and 4 are worn together, always instead of the dress.
  auto showTwoPiece = [&](const std::string& sprite) {
    auto& piece = layer(kind.layer).need<SpriteRenderer>();
    piece.sprite = sprite;
    layer(kTopLayer).need<SpriteRenderer>().setEnabled(true);
    layer(kBottomLayer).need<SpriteRenderer>().setEnabled(true);
    layer(kDressLayer).need<SpriteRenderer>().setEnabled(false);
    return &piece;
  };

  if (clicked.name() == kind.clearButton) {
    playSound(6);
    showTwoPiece(loadSprite(kind.plainPiece, kind.handler));
    hidePricePanel();
    marker.clear();
    GameObject* panel = clicked.parent();
    if (!panel) throw MissingThing("\"" + clicked.name() + "\" has no parent");
    GameObject& items = panel->child(0).child(0);
    for (GameObject* item : items.children()) {
      item->need<Image>().sprite = loadSprite("SquareIcon", kind.handler);
      scaleTo(*item, 1, 0, eased(Ease::Linear));
    }
    if (kind.countsForTask && topTaskDay(prefs) && prefs.getInt(keys::UseTop) <= 1 && t_task == 1) {
      const int count = prefs.getInt(keys::UseTop) - 1;
      if (commitChanges(*this, {{std::string(keys::UseTop), PrefValue{count}}})) {
        log("Removetop" + std::to_string(count));
        t1 = t_task = 0;
      }
    }
    return;
  }

  if (kind.countsForTask && topTaskDay(prefs) && prefs.getInt(keys::UseTop) <= 0 && t1 == 0) {
    const int count = prefs.getInt(keys::UseTop) + 1;
    if (commitChanges(*this, {{std::string(keys::UseTop), PrefValue{count}}})) {
      log("UseTop =" + std::to_string(count));
      t1 = t_task = 1;
    }
  }
  Tap_Items();
  const std::string icon(spriteName(clicked.child(0).need<Image>().sprite));
  if (GameObject* panel = clicked.parent())
    for (GameObject* item : panel->children()) {
      item->need<Image>().sprite = loadSprite("SquareIcon", kind.handler);
      scaleTo(*item, 1, 0, eased(Ease::Linear));
    }
  SpriteRenderer* piece = showTwoPiece(loadSprite(std::string(kind.folder) + icon, kind.handler));
  clicked.need<Image>().sprite = loadSprite("SquareIcon_Selected", kind.handler);
  scaleTo(clicked, Vec3{1.14f, 1.1f, 1}, 0, eased(Ease::Linear));
  playSparkles(layer(kind.layer));

  if (!listed(kPremiumPieces, itemNumber(clicked.name()))) {
    marker = std::string(spriteName(piece->sprite));
    hidePricePanel();
    log("3rd cond");
    return;
  }
  // A premium piece is shown at once but counts as worn only once bought.
  log(clicked.name());
  if (prefs.getInt(keys::pieceBoughtKey(clicked.name())) == 1) {
    log("ist cond");
    marker = std::string(spriteName(piece->sprite));
    hidePricePanel();
  } else {
    log("2nd cond");
    marker.clear();
  }
}

}  // namespace bride
