// Velmora_Random (contest/velmora_random.h), the opponent's outfit: each
// layer drawn at random from the studio's own catalogue, never the item that
// layer showed the game before (the last pick of every layer is stored).
// Which layers are dressed depends on the theme.
#include <array>
#include <string>
#include <vector>

#include "contest/draws.h"
#include "contest/velmora_random.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"
#include "studio/velmora_dressup.h"

namespace bride {

// One row of data per layer, so that pickLayer holds the drawing logic once. The catalogue is a
// pointer to member because the tables exist before there is a studio to read; the list is looked
// up at each draw.
struct LayerPick {
  std::string_view picker;
  std::size_t child;  // child of RandomChar
  std::vector<std::string> Velmora_Dressup::*sprites;
  std::string_view arrayName;
  std::string_view key;  // the stored last pick
  bool switchOn;         // hair, lipstick and lens keep the flag content gave them
  bool logDraws;         // every draw, refused ones too, goes to the log
};

namespace {

using D = Velmora_Dressup;

// These must stay equal to the child numbers in kDress, kTop and kBottom below, since the dress
// and top pickers switch each other's layers off by these positions.
constexpr std::size_t kDressLayer = 0, kTopLayer = 3, kBottomLayer = 4;

const LayerPick kDress{
    "RDress_Weddingfun", 0, &D::Dress_Sprites, "Dress_Sprites", keys::WeddingDress, true, true};
const LayerPick kHair{"RHair_fun", 1, &D::Hair_Sprite, "Hair_Sprite", keys::Hair, false, false};
const LayerPick kShoes{"RShoes_fun", 2, &D::Shoes_Sprite, "Shoes_Sprite", keys::Shoes, true, false};
const LayerPick kTop{"RShirts_fun", 3, &D::Top_Sprite, "Top_Sprite", keys::Shirts, true, true};
const LayerPick kBottom{"RBottoms_fun", 4,   &D::Bottom_Sprite, "Bottom_Sprite", keys::Bottoms,
                        true,           true};
const LayerPick kBag{"RBag_fun", 5, &D::Bags_Sprite, "Bags_Sprite", keys::Bag, true, false};
const LayerPick kNecklace{
    "RNecklace_fun", 6, &D::Necklace_Sprite, "Necklace_Sprite", keys::Necklace, true, false};
const LayerPick kEarring{"REarring_fun", 7,    &D::Earings_Sprite, "Earings_Sprite", keys::Earring,
                         true,           false};
// The stored key is named differently from the sprites, as it is for kBindi. Changing it would
// drop the remembered last pick.
const LayerPick kBracelet{"RMangalsutar_fun",
                          8,
                          &D::Mangalsutar_Sprite,
                          "Mangalsutar_Sprite",
                          keys::Bracelet,
                          true,
                          false};
const LayerPick kBindi{"RBindi_fun", 9, &D::Bindi_Sprite, "Bindi_Sprite", keys::Veil, true, false};
// Child numbers are positions on the figure, so gaps such as 9 to 14 are expected, and reordering
// her children would put sprites on the wrong layers.
const LayerPick kLense{"RLense_fun", 14, &D::Eyes_Sprite, "Eyes_Sprite", keys::Lense, false, false};
const LayerPick kLipstick{"RLipstick_fun", 16,   &D::Lips_Sprite, "Lips_Sprite", keys::Lipstick,
                          false,           false};
const LayerPick kHeadNecklace{"Rheadnecklace_fun",
                              17,
                              &D::Mathapati_Sprite,
                              "Mathapati_Sprite",
                              keys::headnecklace,
                              true,
                              false};
const LayerPick kNoseRing{
    "Rnosering_fun", 18, &D::NoseRing_Sprite, "NoseRing_Sprite", keys::nosering, true, false};
const LayerPick kCrown{"RCrown", 21, &D::Crown_Sprite, "Crown_Sprite", keys::Crown, true, true};
const LayerPick kFlower{"RFlower", 22,  &D::Flower_Sprite, "Flower_Sprite", keys::Flower,
                        true,      true};

using Picker = void (Velmora_Random::*)();
using R = Velmora_Random;

// Pickers run in the listed order. A layer that no picker reaches keeps the state it already had.
struct ThemeDress {
  std::string_view theme;
  std::vector<Picker> pickers;
};

// Tested in order by exact equality; the first match dresses her.
const std::array<ThemeDress, 7> kThemes{{
    {"superstylist",
     {&R::RShirts_fun, &R::RBottoms_fun, &R::REarring_fun, &R::RNecklace_fun, &R::RBindi_fun}},
    {"royalprincess",
     {&R::CrownFlower_fun, &R::RDress_Weddingfun, &R::RNecklace_fun, &R::REarring_fun}},
    {"southindian",
     {&R::RDress_Weddingfun, &R::REarring_fun, &R::RNecklace_fun, &R::BindiHeadNecklace_fun}},
    {"muslimgirl", {&R::RDress_Weddingfun, &R::REarring_fun, &R::RNecklace_fun}},
    {"topmodel", {&R::RDress_Weddingfun, &R::REarring_fun, &R::RNecklace_fun, &R::RBindi_fun}},
    {"indianfashion",
     {&R::RDress_Weddingfun, &R::REarring_fun, &R::RNecklace_fun, &R::BindiHeadNecklace_fun}},
    {"indianwedding", {&R::RDress_Weddingfun, &R::NecklaceEaring_fun, &R::BindiHeadNecklace_fun}},
}};

// Every theme, and none, ends with these.
const std::array<Picker, 5> kAlways{&R::RShoes_fun, &R::RHair_fun, &R::RLipstick_fun,
                                    &R::RLense_fun, &R::RBag_fun};

SpriteRenderer& layerSprite(GameObject& figure, std::size_t child) {
  return figure.child(child).need<SpriteRenderer>();
}

}  // namespace

// Each branch runs one or two pickers, with nullptr filling the unused second place.
struct ComboPick {
  std::string_view key;  // the stored last branch
  std::array<std::array<Picker, 2>, 3> branches;
};

namespace {

// This and kNecklaceEaring store their branch under the same key, so the last branch of one is the
// branch refused to the other. After a royalprincess game took branch 1 (the flower), the next
// indianwedding game cannot take its own branch 1 (the necklace).
const ComboPick kCrownFlower{
    keys::ValueNo2,
    {{{&R::RCrown, nullptr}, {&R::RFlower, nullptr}, {&R::RCrown, &R::RBindi_fun}}}};
const ComboPick kNecklaceEaring{keys::ValueNo2,
                                {{{&R::RMangalsutar_fun, nullptr},
                                  {&R::RNecklace_fun, nullptr},
                                  {&R::REarring_fun, &R::RNecklace_fun}}}};
// A separate key from kNecklaceEaring's, so when indianwedding runs both combinations in one game,
// neither draw limits the other.
const ComboPick kBindiHeadNecklace{keys::ValueNo3,
                                   {{{&R::RBindi_fun, nullptr},
                                     {&R::Rheadnecklace_fun, nullptr},
                                     {&R::Rnosering_fun, &R::Rheadnecklace_fun}}}};

}  // namespace

// Returns true once the layer has a new sprite. On false nothing was stored or changed, which lets
// the dress and top pickers leave the competing layers alone.
bool Velmora_Random::pickLayer(const LayerPick& p) {
  const std::vector<std::string>& sprites = studio().*(p.sprites);
  PrefStore& prefs = engine().prefs();
  auto logDraw = [&](int i) { log(std::to_string(i)); };
  // Index 0 of every catalogue is never drawn.
  std::optional<int> drawn =
      drawDifferent(engine().random(), 1, static_cast<int>(sprites.size()), prefs.getInt(p.key),
                    p.logDraws ? std::function<void(int)>(logDraw) : std::function<void(int)>());
  // A catalogue that is empty or holds only index 0 ends here: the problem is reported and the
  // remaining pickers still run.
  if (!drawn) {
    engine().reportError(describe(), p.picker,
                         "Velmora_Dressup." + std::string(p.arrayName) +
                             " holds no sprite after index 0; RandomChar layer " +
                             std::to_string(p.child) + " left as it is");
    return false;
  }
  // The index is stored, not the sprite name, so reordering a catalogue changes which item the
  // next game refuses.
  rememberChanges(*this, {{std::string(p.key), PrefValue{*drawn}}});
  SpriteRenderer& layer = layerSprite(*RandomChar, p.child);
  layer.sprite = sprites[static_cast<std::size_t>(*drawn)];
  // Without the flag the sprite is replaced but a renderer that was off stays off.
  if (p.switchOn) layer.setEnabled(true);
  return true;
}

// Draws branch 0, 1 or 2, but not the stored one. The result is dereferenced unchecked because
// refusing one of three branches still leaves two; cutting the table to fewer branches would break
// that.
void Velmora_Random::pickCombination(const ComboPick& c) {
  PrefStore& prefs = engine().prefs();
  int branch = *drawDifferent(engine().random(), 0, 3, prefs.getInt(c.key),
                              [&](int v) { log(std::to_string(v)); });
  rememberChanges(*this, {{std::string(c.key), PrefValue{branch}}});
  log(std::string(c.key) + std::to_string(branch));
  // Branch 2 of kCrownFlower runs RCrown and then RBindi_fun; branch 1 runs RFlower alone and
  // skips the nullptr.
  for (Picker p : c.branches[static_cast<std::size_t>(branch)])
    if (p) (this->*p)();
}

// Face first, then the theme's pickers, then the common five. A theme name that matches no entry,
// even by letter case, gets only the face and those five.
void Velmora_Random::dressOpponent() {
  wearAvatarFace();
  const std::string& theme = GameManager::Instance().ThemeName;
  for (const ThemeDress& t : kThemes) {
    if (t.theme != theme) continue;
    for (Picker p : t.pickers) (this->*p)();
    break;
  }
  for (Picker p : kAlways) (this->*p)();
}

// A one-piece dress is not to be covered by a top and bottom, and a top
// replaces the dress.
void Velmora_Random::RDress_Weddingfun() {
  // If no dress could be drawn, the top and bottom stay as they were, so she is not stripped of
  // them for nothing.
  if (!pickLayer(kDress)) return;
  layerSprite(*RandomChar, kTopLayer).setEnabled(false);
  layerSprite(*RandomChar, kBottomLayer).setEnabled(false);
}
void Velmora_Random::RShirts_fun() {
  // Only the dress is switched off here. The bottom is left to RBottoms_fun, which superstylist
  // runs next and which switches its own layer on.
  if (!pickLayer(kTop)) return;
  layerSprite(*RandomChar, kDressLayer).setEnabled(false);
}
// Her hair is her avatar's; only a rival without one gets a drawn hairstyle.
void Velmora_Random::RHair_fun() {
  // When the avatar supplies the hair, no draw is made here and no catalogue index is stored by
  // pickLayer.
  if (!wearAvatarHair()) pickLayer(kHair);
}
// This and the plain pickers below ignore pickLayer's result, since no other layer depends on
// theirs. They exist as methods so the theme and combination tables can point to them.
void Velmora_Random::RShoes_fun() {
  pickLayer(kShoes);
}
void Velmora_Random::RBottoms_fun() {
  pickLayer(kBottom);
}
void Velmora_Random::RBag_fun() {
  pickLayer(kBag);
}
void Velmora_Random::RNecklace_fun() {
  pickLayer(kNecklace);
}
void Velmora_Random::REarring_fun() {
  pickLayer(kEarring);
}
// The tables above reach this only through branch 0 of kNecklaceEaring.
void Velmora_Random::RMangalsutar_fun() {
  pickLayer(kBracelet);
}
void Velmora_Random::RBindi_fun() {
  pickLayer(kBindi);
}
void Velmora_Random::RLense_fun() {
  pickLayer(kLense);
}
void Velmora_Random::RLipstick_fun() {
  pickLayer(kLipstick);
}
void Velmora_Random::Rheadnecklace_fun() {
  pickLayer(kHeadNecklace);
}
// Reached from the tables only in branch 2 of kBindiHeadNecklace, always followed by the head
// necklace.
void Velmora_Random::Rnosering_fun() {
  pickLayer(kNoseRing);
}
void Velmora_Random::RCrown() {
  pickLayer(kCrown);
}
void Velmora_Random::RFlower() {
  pickLayer(kFlower);
}

void Velmora_Random::CrownFlower_fun() {
  pickCombination(kCrownFlower);
}
void Velmora_Random::NecklaceEaring_fun() {
  pickCombination(kNecklaceEaring);
}
// Three themes share this combination and its stored branch, so a southindian game followed by an
// indianfashion one cannot repeat the branch.
void Velmora_Random::BindiHeadNecklace_fun() {
  pickCombination(kBindiHeadNecklace);
}

}  // namespace bride
