// The seven theme scenes as shipped: every item button, category button,
// catalogue and backdrop family follows the naming and structure the studio
// code finds things by, so that a slip in a theme file (an icon that matches
// no catalogue sprite, a premium item without a price, a category whose
// opponent catalogue is too short to draw from) fails here rather than on a
// player's screen.
#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"
#include "studio/velmora_panels_script.h"

namespace bride {
namespace {

// What each catalogue item handler expects of its items.
struct ItemKind {
  std::string_view word;       // item buttons are word_N
  std::string_view catalogue;  // the Velmora_Dressup sprite list it draws from
  // Must list the panel's item buttons in strip order, so entry n - 1 is word_n; the lock test
  // compares them by address.
  std::string_view lockList;   // the Velmora_PanelsScript list that restores its unlocks
  // One-based item numbers: 3 in the lipstick row means Lipstick_3. A listed item has to start
  // locked, with a price and without a video lock. Numbers past the end of a strip are not
  // reached.
  std::set<int> premium;
};
// Keyed by the handler in an item's first click binding. A new kind of catalogue panel needs a row
// here, or the lock test stops at that panel and prints the handler's name.
const std::map<std::string, ItemKind, std::less<>> kItemKinds = {
    {"dressup_btn", {"Dress", "Dress_Sprites", "Dress_Panel1", {2, 5, 7, 13, 15, 19, 21, 24, 29}}},
    {"top_btn", {"Top", "Top_Sprite", "Top_Panel1", {2, 4, 8, 12, 14, 17}}},
    {"bottom_btn", {"Bottom", "Bottom_Sprite", "Bottom_Panel1", {2, 4, 8, 12, 14, 17}}},
    {"shoes_btn", {"Shoes", "Shoes_Sprite", "Shoes_Panel1", {2, 4, 8, 12, 14, 17}}},
    {"bag_btn", {"Bag", "Bags_Sprite", "Bags_Panel1", {2, 4, 6, 10}}},
    {"hair_btn", {"Hair", "Hair_Sprite", "Hair_Panel1", {3, 5, 7, 8, 13, 19}}},
    {"eyeshade_btn", {"EyeShade", "Eyes_Sprite", "Eyes_Panel1", {2, 4, 8, 12, 14}}},
    {"lipstick_btn", {"Lipstick", "Lips_Sprite", "Lisptick_Panel1", {3, 5, 7, 8, 13}}},
    {"bindi_btn", {"Bindi", "Bindi_Sprite", "Bindi_Panel1", {2, 4, 8, 12, 14}}},
    {"earing_btn", {"Earring", "Earings_Sprite", "Earing_Panel1", {3, 5, 7, 8, 11, 13, 18}}},
    {"necklace_btn", {"Necklace", "Necklace_Sprite", "Necklace_Panel1", {3, 5, 7, 8, 11, 13}}},
    {"managlsutar_btn", {"Mangalsutra", "Mangalsutar_Sprite", "Mangalsutar_Panel1", {3, 5, 7, 8}}},
    {"headnecklace_btn",
     {"HeadNecklace", "Mathapati_Sprite", "HeadNecklace_Panel1", {2, 4, 8, 12, 14}}},
    {"nosering_btn", {"NoseRing", "NoseRing_Sprite", "NoseRing_Panel1", {2, 4, 8, 12, 14}}},
    {"flower_btn", {"Flower", "Flower_Sprite", "Flower_Panel1", {2, 4, 8, 12, 14}}},
    {"crown_btn", {"Crown", "Crown_Sprite", "Crown_Panel1", {2, 4, 8, 12}}},
};

// The two-piece handlers load "Shirts/" or "Bottoms/" plus the icon's name.
const std::map<std::string, std::pair<std::string, std::string>, std::less<>> kPieceKinds = {
    {"Shirts_fun", {"Shirts/", "ClearBtn_Top"}},
    {"Bottoms_fun", {"Bottoms/", "ClearBtn_Bottom"}},
};

const std::map<std::string, std::string, std::less<>> kBackdropFolders = {
    {"WeddingBG_fun", "BGs_Folder/WeddingBG/"}, {"CoffeeBG_fun", "BGs_Folder/CoffeeBG/"},
    {"GymBG_fun", "BGs_Folder/GymBG/"},         {"PartyBG_fun", "BGs_Folder/MonsterPartyBG/"},
    {"BusyBee_fun", "BGs_Folder/BusyBeeBG/"},
};

struct Theme {
  // Opened as the scene and also used as the suffix of the test's name, so it must be unique and
  // hold letters, digits or underscores.
  const char* scene;
  // The catalogues the contest dresses the opponent from in this theme.
  std::vector<std::string_view> opponent;
};
// Appended to a theme's own list before checking, so IndianWedding's seven catalogues become
// twelve.
const std::vector<std::string_view> kAlwaysDrawn = {"Shoes_Sprite", "Hair_Sprite", "Lips_Sprite",
                                                    "Eyes_Sprite", "Bags_Sprite"};
const Theme kThemes[] = {
    {"IndianWedding",
     {"Dress_Sprites", "Mangalsutar_Sprite", "Necklace_Sprite", "Earings_Sprite", "Bindi_Sprite",
      "Mathapati_Sprite", "NoseRing_Sprite"}},
    {"IndianFashionWedding",
     {"Dress_Sprites", "Earings_Sprite", "Necklace_Sprite", "Bindi_Sprite", "Mathapati_Sprite",
      "NoseRing_Sprite"}},
    {"TopModelDressup", {"Dress_Sprites", "Earings_Sprite", "Necklace_Sprite", "Bindi_Sprite"}},
    {"MuslimGirl", {"Dress_Sprites", "Earings_Sprite", "Necklace_Sprite"}},
    {"SuperStylistFashion",
     {"Top_Sprite", "Bottom_Sprite", "Earings_Sprite", "Necklace_Sprite", "Bindi_Sprite"}},
    {"SouthIndian",
     {"Dress_Sprites", "Earings_Sprite", "Necklace_Sprite", "Bindi_Sprite", "Mathapati_Sprite",
      "NoseRing_Sprite"}},
    {"RoyalPrincessGirl",
     {"Crown_Sprite", "Flower_Sprite", "Bindi_Sprite", "Dress_Sprites", "Necklace_Sprite",
      "Earings_Sprite"}},
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter;
// without it a Theme would be printed as raw bytes.
void PrintTo(const Theme& t, std::ostream* os) {
  *os << t.scene;
}

// Reaches a controller's field by name at run time, which lets the tables above hold field names
// as strings. The name must exist and T must be the field's declared type, since the cast does not
// check it.
template <class T>
T& fieldOf(Controller& c, std::string_view name) {
  const FieldDesc* f = c.controllerType().field(name);
  EXPECT_NE(f, nullptr) << name;
  return *static_cast<T*>(f->addr(c));
}

// Null both for an object without a Button and for a Button with no bindings. The pointer aims
// into the button's own onClick list, so it is good while that list is unchanged.
const Binding* firstBinding(const GameObject& o) {
  const Button* b = o.get<Button>();
  return b && !b->onClick.empty() ? &b->onClick.front() : nullptr;
}

std::string imageOf(const GameObject& o) {
  const Image* i = o.get<Image>();
  return i ? i->sprite : std::string();
}

// Reads the text of the third child of the item's first child, the lock. The whole label has to be
// a number: "100" gives 100, but "100 gems" gives 0 because parsing stops short of the end. A
// missing child or label gives 0 too, which the lock test treats as unpriced.
int priceOf(const GameObject& item) {
  if (item.childCount() == 0 || item.child(0).childCount() < 3) return 0;
  const Text* label = item.child(0).child(2).get<Text>();
  if (!label) return 0;
  int value = 0;
  const std::string& t = label->text;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return ec == std::errc() && end == t.data() + t.size() ? value : 0;
}

class ThemeScenes : public ::testing::TestWithParam<Theme> {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests use studio and locks
  // without checking for null. Both are looked up after the scene opens, since they come from it.
  void SetUp() override {
    engine = std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, 1, 1080, 1920}, nullptr);
    registerGameControllers(engine->controllers());
    ASSERT_TRUE(engine->openFirst(GetParam().scene))
        << testing::PrintToString(engine->log().take());
    studio = engine->findController<Velmora_Dressup>();
    ASSERT_NE(studio, nullptr);
    locks = engine->findController<Velmora_PanelsScript>();
    ASSERT_NE(locks, nullptr);
  }
  bool hasSprite(std::string_view path) const { return engine->content().hasSprite(path); }

  std::unique_ptr<Engine> engine;
  // Both pointers are borrowed from the engine's scene and must not outlive it.
  Velmora_Dressup* studio = nullptr;
  Velmora_PanelsScript* locks = nullptr;
};

TEST_P(ThemeScenes, TheBrideHasHerLayersAndBasePieces) {
  GameObject& bride = *studio->CharObj;
  // Fatal, because the lines below index children 0 to 16 directly.
  ASSERT_GE(bride.childCount(), 17u);
  for (std::size_t i = 0; i < 17; ++i)
    EXPECT_NE(bride.child(i).get<SpriteRenderer>(), nullptr) << "layer " << i;
  EXPECT_TRUE(hasSprite(bride.child(0).get<SpriteRenderer>()->sprite)) << "layer 0 has a base";
  const SpriteRenderer& base = *bride.child(10).get<SpriteRenderer>();
  EXPECT_TRUE(hasSprite(base.sprite));
  EXPECT_TRUE(base.enabled()) << "the base outfit is worn when the studio opens";
  ASSERT_GE(studio->SoundsObject->childCount(), 11u);
  for (std::size_t i = 0; i <= 10; ++i)
    EXPECT_NE(studio->SoundsObject->child(i).get<AudioSource>(), nullptr) << "sound slot " << i;
  EXPECT_NE(studio->ParticlesObject->child(1).get<ParticleEffect>(), nullptr);
  EXPECT_NE(studio->GemsBar->child(1).get<Text>(), nullptr);
}

TEST_P(ThemeScenes, EveryCategoryOpensItsOwnPanelWithItsOwnFaces) {
  const auto& panels = studio->MakeupPanel_ArrayMain;
  // The lists run in parallel: index i must mean the same category in all four. The size checks
  // are fatal because the loop reads each list by panel index.
  ASSERT_EQ(studio->MP_BTN.size(), panels.size());
  ASSERT_EQ(studio->MainPanel_Button.size(), panels.size());
  ASSERT_EQ(studio->MakeupScroll.size(), panels.size());
  std::set<std::string> selectFaces;
  // Selected faces are matched by name in whatever order they are listed, hence a set.
  // Lipstick_Panel, for example, needs the button Lipstick_Panel_Button and the face
  // Lipstick_Panel_Button_Select.
  for (const std::string& s : studio->MainPanel_Button_Select) selectFaces.emplace(spriteName(s));
  for (std::size_t i = 0; i < panels.size(); ++i) {
    GameObject& panel = *panels[i];
    GameObject& button = *studio->MP_BTN[i];
    SCOPED_TRACE(panel.name());
    EXPECT_EQ(button.name(), panel.name() + "_Button");
    EXPECT_EQ(imageOf(button), studio->MainPanel_Button[i]);
    EXPECT_TRUE(selectFaces.count(button.name() + "_Select"));
    EXPECT_EQ(studio->MakeupScroll[i].get(), &panel.child(0));
    EXPECT_NE(panel.child(0).get<ScrollView>(), nullptr);
    EXPECT_FALSE(panel.activeSelf()) << "panels wait for their category button";
  }
}

TEST_P(ThemeScenes, ItemsMatchTheirCatalogueAndAreLockedExactlyWhenPremium) {
  std::set<std::string> offered;
  int videoLocked = 0;
  for (const ObjRef& ref : studio->MakeupPanel_ArrayMain) {
    GameObject& panel = *ref;
    // Backdrop buttons sit one level deeper, grouped in families, and have a test of their own.
    if (panel.name() == "BG_Panel") continue;
    SCOPED_TRACE(panel.name());
    GameObject& strip = panel.child(0).child(0);
    ASSERT_GE(strip.childCount(), 10u);
    // The first item decides the panel's kind, and the rest are then held to the same handler, so
    // a strip cannot mix kinds.
    const Binding* first = firstBinding(strip.child(0));
    ASSERT_NE(first, nullptr);

    // These items are checked against a sprite folder instead of a catalogue, lock list and price.
    // Their icon is on the item's first child, whereas a catalogue item carries it itself.
    if (auto piece = kPieceKinds.find(first->handler); piece != kPieceKinds.end()) {
      const auto& [folder, clear] = piece->second;
      GameObject* clearButton = panel.findChild(clear);
      ASSERT_NE(clearButton, nullptr);
      EXPECT_EQ(firstBinding(*clearButton)->handler, first->handler);
      for (GameObject* item : strip.children()) {
        EXPECT_EQ(firstBinding(*item)->handler, first->handler) << item->name();
        EXPECT_TRUE(hasSprite(folder + std::string(spriteName(imageOf(item->child(0))))))
            << item->name() << " has no piece under " << folder;
      }
      // Recorded under the catalogue's name although this branch never looks at that list, so the
      // opponent check at the end finds tops and bottoms whichever kind of panel offers them.
      offered.insert(folder == "Shirts/" ? "Top_Sprite" : "Bottom_Sprite");
      continue;
    }

    auto kind = kItemKinds.find(first->handler);
    ASSERT_NE(kind, kItemKinds.end()) << first->handler;
    const ItemKind& k = kind->second;
    offered.emplace(k.catalogue);
    const auto& catalogue = fieldOf<std::vector<std::string>>(*studio, k.catalogue);
    const auto& lockList = fieldOf<std::vector<ObjRef>>(*locks, k.lockList);
    ASSERT_EQ(lockList.size(), strip.childCount()) << k.lockList;
    int priced = 0;
    // Counts from one as the names do: child 0 of a dress panel is Dress_1, and lockList[0] must
    // point to it.
    for (std::size_t n = 1; n <= strip.childCount(); ++n) {
      GameObject& item = strip.child(n - 1);
      SCOPED_TRACE(item.name());
      EXPECT_EQ(item.name(), std::string(k.word) + "_" + std::to_string(n));
      EXPECT_EQ(firstBinding(item)->handler, first->handler);
      EXPECT_EQ(lockList[n - 1].get(), &item);
      int matches = 0;
      // Each comparison adds 0 or 1. No match leaves the item without a sprite to draw, and two
      // leave it unclear which one is meant.
      for (const std::string& s : catalogue) matches += spriteName(s) == spriteName(imageOf(item));
      EXPECT_EQ(matches, 1) << "face " << imageOf(item);

      const bool premium = k.premium.count(static_cast<int>(n)) > 0;
      GameObject* video = item.findChild("Video");
      const bool videoOn = video && video->activeSelf();
      // The first child being active is the lock. It has to show for either reason, premium or
      // video, and stay hidden on an item with neither.
      const bool locked = item.childCount() > 0 && item.child(0).activeSelf();
      EXPECT_EQ(locked, premium || videoOn);
      if (premium) {
        EXPECT_GT(priceOf(item), 0);
        priced += priceOf(item) > 0;
        EXPECT_FALSE(videoOn) << "a video lock on a premium number would never open";
      }
      // A premium item keeps its button enabled, since pressing it is how it is bought. Under a
      // video lock the item's own button is off and the Video child's binding is the one to press.
      EXPECT_EQ(item.get<Button>()->enabled(), !videoOn);
      if (videoOn) {
        ++videoLocked;
        const Binding* b = firstBinding(*video);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->handler, "ShowRewardedVideo");
      }
    }
    // Three is what the shortest allowed strip can yield: with ten items a crown panel reaches the
    // premium numbers 2, 4 and 8 but not 12.
    EXPECT_GE(priced, 3);
  }
  // Counted over the whole scene, so a single panel may have no video lock.
  EXPECT_GE(videoLocked, 1);

  // The studio offers every category the opponent is dressed from, plus the
  // five the contest always draws, each with enough sprites to avoid a repeat.
  std::vector<std::string_view> drawn = GetParam().opponent;
  drawn.insert(drawn.end(), kAlwaysDrawn.begin(), kAlwaysDrawn.end());
  for (std::string_view cat : drawn) {
    EXPECT_TRUE(offered.count(std::string(cat))) << cat << " has no panel";
    EXPECT_GE(fieldOf<std::vector<std::string>>(*studio, cat).size(), 3u) << cat;
  }
}

TEST_P(ThemeScenes, BackdropFamiliesLoadWhatTheirIconsName) {
  ASSERT_FALSE(studio->Background_Sprite.empty());
  GameObject* panel = engine->findAny("BG_Panel");
  ASSERT_NE(panel, nullptr);
  std::set<std::string> families;
  for (GameObject* family : panel->child(0).child(0).children()) {
    ASSERT_GT(family->childCount(), 0u);
    for (GameObject* button : family->children()) {
      const Binding* b = firstBinding(*button);
      ASSERT_NE(b, nullptr);
      // The folder follows from the button's own handler, so a button bound to the wrong family is
      // looked up in that family's folder.
      auto folder = kBackdropFolders.find(b->handler);
      ASSERT_NE(folder, kBackdropFolders.end()) << b->handler;
      families.insert(b->handler);
      EXPECT_TRUE(hasSprite(folder->second + std::string(spriteName(imageOf(button->child(0))))))
          << button->name();
    }
  }
  // The set holds handler names, so two groups bound to the same handler count as one family.
  EXPECT_GE(families.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ThemeScenes, ::testing::ValuesIn(kThemes),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace bride
