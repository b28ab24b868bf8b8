// The simulated player's road through one launch of the game (see player.h).
// Every step waits for what the game shows, in game time, and gives up with
// Stuck when it does not come: a game that stops offering its way on is a
// fault the simulation reports, never a hang.
#include "economy/player.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "contest/velmora_random.h"
#include "effects/blink_animation.h"
#include "platform/components.h"
#include "shell/game_manager.h"
#include "shell/loading_script.h"
#include "shell/pref_keys.h"
#include "studio/velmora_dressup.h"

namespace bride::economy {

namespace {

// The road's own pace: a moment between two taps on one screen.
constexpr double kTapGap = 0.3;

// Where the game stores what frame times decide, it runs at the runner's 60
// frames a second, so the same taps leave the same store at either rate:
// - the opponent's avatar is the frame of a quick flicker (a frame every
//   0.044 s) showing when a random wait ends, on the contestant screen, from
//   the avatar popup's close until the draw is stored;
// - the task board's deadline is stored to the second from the clock when the
//   contestant screen opens on a new task day (or when its countdown runs out
//   there), and the roads that lead there (the menu's Play through the loading
//   screen, the result screen's Home through the curtain) are chains of
//   waits, each ending on the first frame past it: those run fine while a
//   deadline is due soon (kDeadlineNear), or none is stored yet.
// Everywhere else (the studio, the contest, the result screen, and the roads
// to the board far from a deadline) the game runs at the simulation's rate.
constexpr double kDeadlineNear = 600;  // seconds: more than a visit could take
constexpr double kFineStep = 1.0 / 60;

int shownNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return 0;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool takesPress(const GameObject& obj) {
  const auto* b = obj.get<Button>();
  return obj.activeInHierarchy() && b && b->enabled() && b->interactable;
}

}  // namespace

std::uint64_t Chance::next() {
  // splitmix64: small, fast and the same everywhere.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int Chance::range(int lo, int hi) {
  if (hi <= lo) return lo;
  const std::uint64_t n = static_cast<std::uint64_t>(hi - lo) + 1;
  return lo + static_cast<int>(next() % n);
}

double Chance::unit() {
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

bool Chance::chance(double p) {
  return p > 0 && unit() < p;
}

void freshLaunch() {
  GameManager::Instance().reset();
}

std::string freshLaunchScript() {
  std::string out;
  for (const char* field :
       {"RandomChar_Name", "ThemeName", "DressWear", "Char1_Score", "Char2_Score", "Scene_Name"})
    out += std::string("set record ") + field + " \"\"\n";
  return out + "set record val 0\nset record showAd false\n";
}

Player::Player(Engine& engine, const Profile& profile, Chance& chance, int fps,
               std::ostream* script)
    : e_(engine), profile_(profile), chance_(chance), dt_(1.0 / fps), script_(script) {}

void Player::frame() {
  const double dt = step();
  e_.frame(dt);
  sinceAction_ += dt;
  ++frames_;
  // The draw is stored once the flicker is gone.
  if (drawing_) {
    GameObject* icon = e_.findActive("NewRandomIcon");
    drawing_ = icon && icon->get<BlinkAnimation>();
  }
}

bool Player::deadlineNear() const {
  const PrefStore& prefs = e_.prefs();
  if (prefs.getInt(keys::Check) == 0) return true;
  const auto due = DateTime::parse(prefs.getString(keys::SavedDate));
  return !due || (*due - e_.device().now()).totalSeconds < kDeadlineNear;
}

double Player::step() const {
  // A frame under a full-screen advert (a rewarded video playing) passes no
  // game time, only its own length, which the script's waits count: it is
  // kept as short as the runner's so the device clock agrees to the second.
  if (e_.ads().coversScreen() || drawing_) return kFineStep;
  const bool board = e_.sceneName() == "SelectionScreen" && !leavingBoard_;
  return (fine_ || board) && deadlineNear() ? kFineStep : dt_;
}

std::string Player::target(GameObject& obj) const {
  // The nearest object up the tree that its name finds, then child indices.
  std::vector<std::size_t> path;
  GameObject* at = &obj;
  while (at && e_.findActive(at->name()) != at) {
    GameObject* parent = at->parent();
    if (!parent) break;
    const auto& kids = parent->children();
    path.push_back(
        static_cast<std::size_t>(std::find(kids.begin(), kids.end(), at) - kids.begin()));
    at = parent;
  }
  std::string t = "#" + (at ? at->name() : obj.name());
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    t += '/';
    t += std::to_string(*it);
  }
  return t;
}

bool Player::inView(Vec3 at) const {
  const Vec3 px = e_.camera().worldToScreen(at);
  return px.x >= 0 && px.y >= 0 && px.x < static_cast<float>(e_.device().width) &&
         px.y < static_cast<float>(e_.device().height);
}

bool Player::resting(GameObject& obj) {
  const Vec3 at = obj.position();
  for (Seen& s : seen_)
    if (s.obj.get() == &obj) {
      const bool still = at.x == s.at.x && at.y == s.at.y;
      s.at = at;
      return still;
    }
  // A few controls are watched at a time (a card and the strip's arrows).
  seen_[nextSeen_] = {ObjRef(&obj), at};
  nextSeen_ = (nextSeen_ + 1) % seen_.size();
  return false;
}

bool Player::reachable(GameObject& obj) {
  if (!takesPress(obj)) return false;
  GameObject* tile = obj.name() == "Video" ? obj.parent() : &obj;
  GameObject* content = tile ? tile->parent() : nullptr;
  GameObject* view = content && content->name() == "Content" ? content->parent() : nullptr;
  // A piece of a category strip: she scrolls to it once the strip has come
  // to rest on the screen. (A popup in front takes the tap: the engine's
  // press refuses what is behind one.)
  if (view) return resting(*view) && inView(view->position());
  // Anything else once it stands still on the screen, with nothing drawn
  // over its middle.
  const Vec3 at = obj.position();
  return resting(obj) && inView(at) && e_.hitTest(at) == &obj;
}

bool Player::tryPress(GameObject* obj) {
  if (!obj || e_.ads().coversScreen() || !reachable(*obj)) return false;
  const std::string name = script_ ? target(*obj) : std::string();
  if (e_.press(*obj)) return false;
  flushWait();
  if (script_) *script_ << "press " << name << "\n";
  return true;
}

void Player::pressWhen(const std::function<GameObject*()>& find, const std::string& what,
                       double within) {
  for (double waited = 0;; waited += step()) {
    if (tryPress(find())) return;
    if (waited > within)
      throw Stuck(what + " took no press within " + std::to_string(within) + " s on " +
                  e_.sceneName());
    frame();
  }
}

void Player::pressWhen(const std::string& name, double within) {
  pressWhen([&] { return e_.findActive(name); }, name, within);
}

void Player::waitScene(const std::string& scene, double within) {
  for (double waited = 0; e_.sceneName() != scene || e_.sceneChangePending(); waited += step()) {
    if (waited > within)
      throw Stuck(scene + " did not open within " + std::to_string(within) + " s (still on " +
                  e_.sceneName() + ")");
    frame();
  }
}

void Player::idle(double seconds) {
  for (double t = step() / 2; t < seconds; t += step()) frame();
}

void Player::pressBack() {
  flushWait();
  e_.back();
  if (script_) *script_ << "back\n";
}

void Player::flushWait() {
  if (script_ && sinceAction_ > 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", sinceAction_);
    *script_ << "wait " << buf << "\n";
  }
  sinceAction_ = 0;
}

void Player::playSession(int games, DayRow& row) {
  sinceAction_ = 0;
  fine_ = leavingBoard_ = false;
  // However the launch ends, the script runs the frames it ran.
  struct Flush {
    Player& p;
    ~Flush() { p.flushWait(); }
  } flush{*this};
  menuToBoard();
  pickTheme();
  for (int g = 0; g < games; ++g) {
    contestant();
    if (e_.findActive("ReadyMark") && chance_.chance(profile_.claimChance)) claimTasks();
    pressWhen("StartGame", 15);
    fine_ = false;
    leavingBoard_ = true;
    waitScene(std::string(LoadingScript::routeFor(theme_)), 20);
    studio();
    contest(row);
    result();
    waitScene("SelectionScreen", 20);
    fine_ = leavingBoard_ = false;
    if (!row.gamePeaks.empty()) row.gamePeaks += ' ';
    row.gamePeaks += std::to_string(row.gemsPeak);
    if (g + 1 < games && chance_.chance(profile_.changeTheme)) {
      contestant();
      pressWhen("BackButton", 10);
      fine_ = false;
      leavingBoard_ = true;
      waitScene("Selection", 15);
      pickTheme();
    }
  }
  // Back on the contestant screen after the last game: what is ready is
  // claimed before she puts the phone away.
  contestant();
  if (e_.findActive("ReadyMark") && chance_.chance(profile_.claimChance)) claimTasks();
  // She puts the phone away once the draw is stored.
  for (double waited = 0;
       e_.findActive("NewRandomIcon") && e_.findActive("NewRandomIcon")->get<BlinkAnimation>();
       waited += step()) {
    if (waited > 10) throw Stuck("the opponent's draw did not end");
    frame();
  }
}

void Player::menuToBoard() {
  waitScene("MainMenu", 10);
  pressWhen(
      [&]() -> GameObject* {
        // The how-to-play pager of a first launch: the back key closes it.
        if (e_.openModal()) {
          pressBack();
          return nullptr;
        }
        return e_.findActive("Play");
      },
      "Play", 10);
  fine_ = true;
  waitScene("Selection", 15);
  fine_ = false;
}

void Player::pickTheme() {
  if (chance_.chance(profile_.spinChance)) {
    // The roulette: its tile decides the theme, and its start button goes on.
    pressWhen("SpinButton", 10);
    pressWhen("StartButton", 15);
    theme_ = GameManager::Instance().ThemeName;
    fine_ = true;
    waitScene("SelectionScreen", 5);
    leavingBoard_ = false;
    return;
  }
  double total = 0;
  for (const auto& [id, w] : profile_.themes) total += w;
  double at = chance_.unit() * total;
  std::string pick = profile_.themes.back().first;
  for (const auto& [id, w] : profile_.themes) {
    if (at < w && w > 0) {
      pick = id;
      break;
    }
    at -= w;
  }
  theme_ = pick;
  // The strip's arrows bring her card to the middle, where it takes the tap.
  pressWhen(
      [&]() -> GameObject* {
        GameObject* card = e_.findActive("Card_" + theme_);
        if (!card || reachable(*card)) return card;
        const float x = card->position().x;
        // One step a press, taken only at rest: she waits for each to end.
        if ((x > 0.5f && tryPress(e_.findActive("NextButton"))) ||
            (x < -0.5f && tryPress(e_.findActive("PrevButton"))))
          idle(0.35);
        return nullptr;
      },
      "Card_" + theme_, 15);
  // The contestant screen opens at the end of the next frame.
  fine_ = true;
  waitScene("SelectionScreen", 5);
  leavingBoard_ = false;
}

void Player::contestant() {
  waitScene("SelectionScreen", 5);
  pressWhen("Avatar_" + std::to_string(chance_.range(1, 9)), 5);
  idle(kTapGap);
  pressWhen("DoneButton", 5);
  drawing_ = true;
  // The popup shrinks away before the screen behind it takes taps again.
  for (double waited = 0; e_.openModal(); waited += step()) {
    if (waited > 5) throw Stuck("the avatar popup did not close");
    frame();
  }
}

void Player::claimTasks() {
  pressWhen("TasksButton", 5);
  const int day = e_.prefs().getInt("Day");
  bool claimed = false;
  for (int slot = 1; slot <= 3; ++slot) {
    GameObject* task = e_.findActive("Day" + std::to_string(day) + "_Task" + std::to_string(slot));
    if (!task || task->childCount() < 4) continue;
    GameObject* claim = &task->child(3);
    if (!takesPress(*claim)) continue;
    idle(kTapGap);
    pressWhen([claim] { return claim; }, task->name() + "/3", 5);
    claimed = true;
  }
  // The claimed gems fly to the counter before the board closes.
  if (claimed) idle(0.5);
  pressWhen("CloseTasks", 5);
  idle(kTapGap);
}

void Player::studio() {
  auto* d = e_.findController<Velmora_Dressup>();
  if (!d) throw Stuck("the theme scene " + e_.sceneName() + " has no studio");
  std::vector<GameObject*> panels;
  for (const ObjRef& ref : d->MakeupPanel_ArrayMain) {
    GameObject* panel = ref.get();
    GameObject* view = panel ? panel->findChild("Viewport") : nullptr;
    if (view && view->findChild("Content")) panels.push_back(panel);
  }
  if (panels.empty()) throw Stuck("the studio of " + e_.sceneName() + " shows no item strip");
  // The dress (or the two-piece top) first: the contest takes only a dressed
  // bride. Then other categories at random.
  const int n =
      std::clamp(chance_.in(profile_.categoriesPerGame), 1, static_cast<int>(panels.size()));
  for (int i = 0; i < n; ++i) {
    const int k = i == 0 ? 0 : chance_.range(i, static_cast<int>(panels.size()) - 1);
    std::swap(panels[i], panels[k]);
    GameObject& panel = *panels[i];
    pressWhen(panel.name() + "_Button", 10);
    styleCategory(panel);
  }
  // A premium piece only tried on leaves her undressed: a plain one goes on.
  if (GameManager::Instance().DressWear.empty()) {
    GameObject& first = *panels[0];
    pressWhen(first.name() + "_Button", 10);
    GameObject& content = *first.findChild("Viewport")->findChild("Content");
    for (GameObject* item : content.children()) {
      if (!GameManager::Instance().DressWear.empty()) break;
      if (!takesPress(*item) || (item->childCount() > 0 && item->child(0).name() == "Lock" &&
                                 item->child(0).activeSelf()))
        continue;
      idle(kTapGap);
      pressWhen([item] { return item; }, item->name(), 5);
    }
    if (GameManager::Instance().DressWear.empty())
      throw Stuck("no piece of " + first.name() + " dressed the bride");
  }
  pressWhen("NextButton", 10);
  pressWhen("Submit_Button", 10);
}

void Player::styleCategory(GameObject& panel) {
  auto* d = e_.findController<Velmora_Dressup>();
  GameObject& content = *panel.findChild("Viewport")->findChild("Content");
  std::vector<GameObject*> open, gem, video;
  for (GameObject* item : content.children()) {
    if (!item->get<Button>()) continue;
    GameObject* lock = item->findChild("Lock");
    GameObject* clip = item->findChild("Video");
    if (clip && clip->activeSelf())
      video.push_back(item);
    else if (lock && lock->activeSelf() && lock->childCount() > 2)
      gem.push_back(item);
    else
      open.push_back(item);
  }
  const int pieces = chance_.in(profile_.itemsPerCategory);
  for (int p = 0; p < pieces; ++p) {
    idle(kTapGap);
    GameObject* pick = nullptr;
    if (chance_.chance(profile_.premiumChance)) {
      // What she can pay for and still keep what she means to keep.
      const int balance = shownNumber(d->GemsBar->child(1).need<Text>().text);
      std::vector<GameObject*> affordable;
      for (GameObject* item : gem) {
        const int price = shownNumber(item->child(0).child(2).need<Text>().text);
        if (item->child(0).activeSelf() && balance - price >= profile_.keepGems)
          affordable.push_back(item);
      }
      const bool watch = !video.empty() && chance_.chance(profile_.videoChance);
      if (watch && (affordable.empty() || chance_.chance(0.5))) {
        GameObject* item = video[chance_.range(0, static_cast<int>(video.size()) - 1)];
        pressWhen([item] { return item->findChild("Video"); }, item->name() + "/Video", 5);
        // The video plays and its completion unlocks the piece.
        pressWhen([item] { return item; }, item->name(), 60);
        std::erase(video, item);
        open.push_back(item);
        continue;
      }
      if (!affordable.empty()) {
        GameObject* item = affordable[chance_.range(0, static_cast<int>(affordable.size()) - 1)];
        // The first press buys it, the next one puts it on.
        pressWhen([item] { return item; }, item->name(), 5);
        idle(kTapGap);
        pick = item;
        std::erase(gem, item);
        open.push_back(item);
      }
    }
    if (!pick) {
      if (open.empty()) continue;
      pick = open[chance_.range(0, static_cast<int>(open.size()) - 1)];
    }
    pressWhen([pick] { return pick; }, pick->name(), 5);
  }
}

void Player::contest(DayRow& row) {
  auto* rival = e_.findController<Velmora_Random>();
  if (!rival) throw Stuck("the theme scene " + e_.sceneName() + " has no contest");
  GameObject* next = rival->NextBtn.get();
  for (double waited = 0; !next || !takesPress(*next); waited += step()) {
    if (waited > 90) throw Stuck("the contest's Next did not come");
    frame();
    next = rival->NextBtn.get();
  }
  auto* d = e_.findController<Velmora_Dressup>();
  const int mine = d->TotalScore_Char1, hers = d->TotalScore_Char2;
  ++row.games;
  (mine > hers ? row.wins : mine < hers ? row.losses : row.ties) += 1;
  won_ = mine > hers ? Outcome::Win : mine < hers ? Outcome::Loss : Outcome::Tie;
  pressWhen([next] { return next; }, "NextBtn", 5);
  waitScene("Result", 5);
}

void Player::result() {
  pressWhen("CollectGems", 15);
  if (won_ != Outcome::Loss) pressWhen("CollectKey", 5);
  pressWhen("CloseBtn", 10);
  // Three keys held: the chest room; otherwise the home button.
  for (double waited = 0;; waited += step()) {
    if (e_.findActive("ChestRoomm")) break;
    if (GameObject* home = e_.findActive("Home_btn"); home && tryPress(home)) {
      fine_ = true;
      return;
    }
    if (waited > 10) throw Stuck("neither the chest room nor Home came");
    frame();
  }
  std::vector<int> slots = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (int i = 0; i < 3; ++i) {
    const int k = chance_.range(i, 8);
    std::swap(slots[i], slots[k]);
    const std::string slot = "ChestSlot" + std::to_string(slots[i]);
    idle(kTapGap);
    pressWhen(
        [&]() -> GameObject* {
          GameObject* s = e_.findActive(slot);
          return s && s->childCount() > 0 ? &s->child(0) : nullptr;
        },
        slot, 5);
  }
  pressWhen("Arrow", 15);
  pressWhen("Home_btn", 10);
  fine_ = true;
}

}  // namespace bride::economy
