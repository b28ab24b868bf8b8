// Every screen of the game as shipped, on five phone and tablet shapes, read
// from the scene tree: every control a player can see (a shown button or
// input field, as far as its scroll view shows it) and everything pinned to an
// edge lies inside the safe area, and nothing of it under the banner, which
// shows from the main menu on and never hides. A control wholly off the screen
// (parked, waiting to slide in) is not seen and not counted. No two shown
// controls overlap either, so a tap never lands on the wrong one; a control
// inside another (a badge on its tile) is part of it and not counted.
//
// The cases: every scene under content/scenes as it settles after opening (a
// scene added later is checked without a line here), and the deeper screens
// of the table below, reached as a player reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/media/ad_placeholders.h"
#include "runner/script_runner.h"
#include "shell/game_manager.h"

namespace bride {
namespace {

struct Shape {
  const char* name;
  int w, h;
};
constexpr Shape kShapes[] = {{"Phone9x16", 1080, 1920},
                             {"Phone9x19_5", 1080, 2340},
                             {"Phone9x20", 1080, 2400},
                             {"Phone9x21", 1080, 2520},
                             {"Tablet3x4", 1536, 2048}};

struct Screen {
  std::string name;
  std::vector<std::string> lines;  // runner lines that reach it
};

// Screens deeper than a scene's opening.
std::vector<Screen> deeperScreens() {
  const std::vector<std::string> reviewIndianWedding = {"set record ThemeName indianwedding",
                                                        "open IndianWedding",
                                                        "wait 3.2",
                                                        "press #Dress_Panel_Button",
                                                        "wait 1",
                                                        "press #Dress_1",
                                                        "wait 0.5",
                                                        "press #NextButton",
                                                        "wait 1.2"};
  auto then = [](std::vector<std::string> lines, std::initializer_list<const char*> more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  std::vector<Screen> s = {
      {"MainMenu_QuitPopup",
       {"open MainMenu", "wait 2", "back", "wait 0.6", "expect #QuitPU:scale = 1 1 1"}},
      {"Selection_Roulette",
       {"open Selection", "press #SpinButton", "wait 7", "expect #StartButton:active = true"}},
      {"Selection_LastCard",
       {"open Selection", "wait 0.5", "press #NextButton", "wait 0.4", "press #NextButton",
        "wait 0.4", "press #NextButton", "wait 0.4", "press #NextButton", "wait 0.4",
        "press #NextButton", "wait 0.4", "press #NextButton", "wait 0.4",
        "expect #Card_royalprincess:pos = 0 2.25 0"}},
      {"SelectionScreen_AvatarPicked",
       {"set record ThemeName indianwedding", "open SelectionScreen", "wait 0.6", "press #Avatar_5",
        "expect #DoneButton:active = true"}},
      {"SelectionScreen_Opponent",
       {"set record ThemeName indianwedding", "open SelectionScreen", "wait 0.6", "press #Avatar_5",
        "press #DoneButton", "wait 5", "expect #StartGame:lpos = 0 -8.89 0"}},
      {"SelectionScreen_TaskBoard",
       {"set record ThemeName indianwedding", "open SelectionScreen", "wait 0.6", "press #Avatar_5",
        "press #DoneButton", "wait 5", "press #TasksButton", "wait 1",
        "expect #TasksPopup:active = true"}},
      {"SelectionScreen_Versus",
       {"set record ThemeName indianwedding", "open SelectionScreen", "wait 0.6", "press #Avatar_5",
        "press #DoneButton", "wait 5", "press #StartGame", "wait 1.3",
        "expect #TouchShield:active = true"}},
      {"IndianWedding_DressStrip",
       {"set record ThemeName indianwedding", "open IndianWedding", "wait 3.2",
        "press #Dress_Panel_Button", "wait 1", "expect #Dress_1:shown = true"}},
      {"IndianWedding_FaceCloseUp",
       {"set record ThemeName indianwedding", "open IndianWedding", "wait 3.2",
        "press #Earrings_Panel_Button", "wait 1.4", "expect #Earring_1:shown = true"}},
      {"IndianWedding_BackdropStrip",
       {"set record ThemeName indianwedding", "open IndianWedding", "wait 3.2",
        "press #BG_Panel_Button", "wait 1", "expect #BG_Panel:active = true"}},
      {"IndianWedding_NotEnoughGems",
       {"set pref GemsTotal int 0", "set record ThemeName indianwedding", "open IndianWedding",
        "wait 3.2", "press #Dress_Panel_Button", "wait 1", "press #Dress_2", "wait 0.5",
        "expect #PricePanel:active = true"}},
      {"IndianWedding_ExitPopup",
       {"set record ThemeName indianwedding", "open IndianWedding", "wait 3.2", "press #ExitButton",
        "wait 1", "expect #DimScreen:active = true"}},
      {"IndianWedding_Review",
       then(reviewIndianWedding, {"expect #Submit_Button:lpos = 0.29 -9.44 0"})},
      {"IndianWedding_SubmitUndressed",
       {"set record ThemeName indianwedding", "open IndianWedding", "wait 3.2", "press #NextButton",
        "wait 1.2", "press #Submit_Button", "wait 0.6", "expect #MessagePanel:active = true"}},
      {"IndianWedding_Judging", then(reviewIndianWedding, {"press #Submit_Button", "wait 2",
                                                           "expect #LoadingPanel:active = true"})},
      {"IndianWedding_ContestRound",
       then(reviewIndianWedding, {"press #Submit_Button", "wait 4.2", "ads close", "wait 15",
                                  "expect #Card_Char1:shown = true"})},
      {"IndianWedding_ContestResult",
       then(reviewIndianWedding, {"press #Submit_Button", "wait 4.2", "ads close", "wait 26",
                                  "ads close", "expect #NextBtn:active = true"})},
      {"Result_WonPrizes",
       {"set pref StartVal int 1", "set record Char1_Score 21", "set record Char2_Score 16",
        "open Result", "wait 4.1", "expect #CollectKey:shown = true"}},
      {"Result_ChestRoom",
       {"set pref StartVal int 1", "set pref KeyVal int 3", "set record Char1_Score 16",
        "set record Char2_Score 21", "open Result", "wait 4.1", "press #CollectGems", "wait 0.6",
        "press #CloseBtn", "wait 1", "press #ChestSlot2/Chest", "wait 1.5",
        "press #ChestSlot4/Chest", "wait 1.5", "press #ChestSlot9/Chest", "wait 3.6",
        "expect #Arrow:shown = true"}},
      {"Result_Home",
       {"set pref StartVal int 1", "set record Char1_Score 16", "set record Char2_Score 21",
        "open Result", "wait 4.1", "press #CollectGems", "wait 0.6", "press #CloseBtn", "wait 1",
        "expect #Home_btn:active = true"}},
      {"MainMenu_HowToPlay", {"open MainMenu", "wait 3", "expect #HowToPU:scale = 1 1 1"}},
      {"IndianWedding_MehndiCorner",
       {"set record ThemeName indianwedding", "open IndianWedding", "wait 3.2",
        "press #HennaButton", "wait 0.5", "expect #HennaCorner:scale = 1 1 1"}},
      {"Lookbook_WithALook",
       then(reviewIndianWedding, {"press #Submit_Button", "wait 29", "press #NextBtn", "frame",
                                  "open Lookbook", "wait 1", "expect #Counter:text = \"1 / 1\""})},
      {"SuperStylistFashion_TopStrip",
       {"set record ThemeName superstylist", "open SuperStylistFashion", "wait 3.2",
        "press #Top_Panel_Button", "wait 1", "expect #Top_1:shown = true"}},
  };
  return s;
}

std::vector<Screen> allScreens() {
  std::vector<Screen> out;
  std::vector<std::string> scenes;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(BRIDE_CONTENT_DIR) / "scenes"))
    if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
  std::sort(scenes.begin(), scenes.end());
  for (const std::string& scene : scenes)
    out.push_back({scene, {"set record ThemeName indianwedding", "open " + scene, "wait 6"}});
  for (Screen& s : deeperScreens()) out.push_back(std::move(s));
  return out;
}

struct Case {
  Screen screen;
  Shape shape;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.screen.name << " at " << c.shape.w << "x" << c.shape.h;
}

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (const Screen& s : allScreens())
    for (const Shape& shape : kShapes) out.push_back({s, shape});
  return out;
}

// A rectangle of screen pixels, y down.
struct PxBox {
  float x0, y0, x1, y1;
  bool empty() const { return !(x1 > x0 && y1 > y0); }
  PxBox cut(const PxBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  bool inside(const PxBox& o, float slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
};

std::string str(const PxBox& b) {
  std::ostringstream s;
  s << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
  return s.str();
}

// A local rectangle of `obj` on the screen, as the smallest upright box
// around its turned and scaled corners.
PxBox onScreen(const Engine& e, const GameObject& obj, float x0, float y0, float x1, float y1) {
  const Affine2 m = obj.worldMatrix();
  PxBox b{1e9f, 1e9f, -1e9f, -1e9f};
  for (Vec3 c : {Vec3{x0, y0}, Vec3{x1, y0}, Vec3{x1, y1}, Vec3{x0, y1}}) {
    const Vec3 p = e.camera().worldToScreen(m.apply(c));
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}

// What of a control the player can touch: its rect (with a button), else its
// collider, else the unit square a bare button takes; as the engine's hit test.
bool touchArea(const GameObject& o, Vec3& size) {
  const bool button = o.get<Button>() && o.get<Button>()->enabled();
  const InputField* field = o.get<InputField>();
  if (!button && !(field && field->live())) return false;
  if (const Rect* r = o.get<Rect>(); r && button) {
    size = r->size;
    return true;
  }
  if (const BoxCollider* c = o.get<BoxCollider>(); c && c->enabled()) {
    size = c->size;
    return true;
  }
  if (!button) return false;
  size = {1, 1, 0};
  return true;
}

// What is wrong with the screen as it stands: one line per misplaced thing.
std::vector<std::string> misplaced(Engine& e) {
  const int w = e.device().width, h = e.device().height;
  const Insets cut = e.device().cutout();
  const AdPlaceholders ads = adPlaceholders(e);
  const PxBox screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
  const PxBox banner{ads.bannerRect.x, ads.bannerRect.y, ads.bannerRect.x + ads.bannerRect.w,
                     ads.bannerRect.y + ads.bannerRect.h};
  const PxBox safe{cut.left, ads.banner ? banner.y1 : cut.top, w - cut.right, h - cut.bottom};
  std::vector<std::string> faults;
  struct Seen {
    const GameObject* obj;
    PxBox box;
  };
  std::vector<Seen> controls;

  struct Item {
    const GameObject* obj;
    PxBox clip;  // what the scroll views above it show
  };
  std::vector<Item> stack;
  for (auto it = e.objects().roots().rbegin(); it != e.objects().roots().rend(); ++it)
    stack.push_back({*it, screen});
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    const GameObject& o = *item.obj;
    if (!o.activeInHierarchy() || o.destroyed()) continue;
    PxBox clip = item.clip;
    if (const auto* view = o.get<ScrollView>(); view && view->live())
      if (const Rect* r = o.get<Rect>())
        clip =
            clip.cut(onScreen(e, o, -r->size.x / 2, -r->size.y / 2, r->size.x / 2, r->size.y / 2));

    std::vector<std::pair<const char*, PxBox>> parts;
    Vec3 size;
    if (touchArea(o, size))
      parts.emplace_back("control",
                         onScreen(e, o, -size.x / 2, -size.y / 2, size.x / 2, size.y / 2));
    SpriteExtent ext;
    const Anchor* anchor = o.get<Anchor>();
    const SpriteRenderer* sr = o.get<SpriteRenderer>();
    const Image* img = o.get<Image>();
    const std::string* sprite = sr && sr->enabled()     ? &sr->sprite
                                : img && img->enabled() ? &img->sprite
                                                        : nullptr;
    if (anchor && !anchor->cover && sprite && e.content().spriteExtent(*sprite, ext))
      parts.emplace_back("pinned sprite", onScreen(e, o, ext.x0, ext.y0, ext.x1, ext.y1));

    for (auto& [what, box] : parts) {
      const PxBox seen = box.cut(clip);
      // Shrunk to nothing (a closed popup), clipped away or parked off the screen.
      if (seen.empty() || box.x1 - box.x0 < 1 || box.y1 - box.y0 < 1) continue;
      if (std::string_view(what) == "control") controls.push_back({&o, seen});
      std::string where = std::string(what) + " \"" + o.name() + "\" at " + str(seen);
      if (ads.banner && !seen.cut(banner).empty())
        faults.push_back(where + " is under the banner " + str(banner));
      else if (!seen.inside(safe, 0.5f))
        faults.push_back(where + " is outside the safe area " + str(safe));
    }
    for (auto it = o.children().rbegin(); it != o.children().rend(); ++it)
      stack.push_back({*it, clip});
  }
  const GameObject* popup = e.openModal();
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      const Seen &a = controls[i], &b = controls[j];
      if (a.obj->isWithin(*b.obj) || b.obj->isWithin(*a.obj)) continue;
      // Behind an open popup nothing takes a tap, so nothing there can be mistaken.
      if (popup && !(a.obj->isWithin(*popup) && b.obj->isWithin(*popup))) continue;
      const PxBox both = a.box.cut(b.box);
      // Edges that touch, or cross by a rounding, are not an overlap.
      if (both.x1 - both.x0 <= 0.5f || both.y1 - both.y0 <= 0.5f) continue;
      faults.push_back("control \"" + a.obj->name() + "\" at " + str(a.box) + " overlaps \"" +
                       b.obj->name() + "\" at " + str(b.box));
    }
  return faults;
}

class ScreensAtEveryShape : public ::testing::TestWithParam<Case> {};

// The game record outlives scenes (and engines): each case starts from a new game's.
void freshRecord() {
  GameManager& gm = GameManager::Instance();
  gm.val = 0;
  gm.RandomChar_Name.clear();
  gm.ThemeName.clear();
  gm.DressWear.clear();
  gm.Char1_Score.clear();
  gm.Char2_Score.clear();
  gm.Scene_Name.clear();
  gm.showAd = false;
}

TEST_P(ScreensAtEveryShape, EveryControlIsInsideTheSafeAreaNoneUnderTheBannerAndNoTwoOverlap) {
  const Case& c = GetParam();
  freshRecord();
  Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 0, c.shape.w, c.shape.h}, nullptr);
  registerGameControllers(engine.controllers());
  // As after the main menu: its banner stays for the rest of the game.
  engine.ads().showTopBanner();
  std::ostringstream out, err;
  ScriptRunner runner(engine, out, err);
  for (std::size_t i = 0; i < c.screen.lines.size(); ++i)
    ASSERT_TRUE(runner.runLine(c.screen.lines[i], static_cast<int>(i) + 1))
        << c.screen.lines[i] << ": " << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(out.str().find("ignored"), std::string::npos) << out.str();
  for (const std::string& f : misplaced(engine)) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Game, ScreensAtEveryShape, ::testing::ValuesIn(allCases()),
                         [](const auto& info) {
                           return info.param.screen.name + "_" + info.param.shape.name;
                         });

}  // namespace
}  // namespace bride
