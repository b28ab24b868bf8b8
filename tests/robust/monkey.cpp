// The monkey: random taps, seeded, over every screen of the game, played
// headless on game time. Each seed starts at the splash and walks the game's
// road, then opens each screen in turn (the theme board, the contestant
// screen with its task board, every theme's studio and contest, the result
// screen and its chests, the lookbook, the main menu) and taps there: mostly
// on a control that a tap at its centre reaches, sometimes anywhere, now and
// then a drag, the back key, the device's clock moved on, a video's outcome
// changed; between taps a random stretch of game time passes.
//
// After every tap: every commit made since keeps the rules of an action
// (action_rules.h) and leaves the store in range (gems never below zero, keys
// 0 to 3, the task day 1 to 7); the gem counter on screen shows a balance the
// store has held, and after a quiet spell the one it holds now; the game
// logged no error and threw nothing. The store is the game's own SQLite
// file, seen only through a recording layer, so the gems never change but by
// a commit.
//
//   bride_monkey [--seeds N] [--taps N] [--first-seed S]
//
// Exit status 0 when no seed broke an invariant.
#include <charconv>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "action_rules.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "recording_store.h"
#include "rewards/result_final_scene.h"
#include "shell/game_manager.h"
#include "temp_dir.h"

namespace bride {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kWidth = 1080, kHeight = 1920;
// Every this many taps the game is left alone long enough for every credit
// in flight to land on its counter, and the counter must show the store.
constexpr int kQuietEvery = 40;
constexpr double kQuietSeconds = 6;

struct Stop {
  const char* scene;
  const char* theme;  // the game record's theme for a theme scene, or null
};

// Where each seed taps, in turn: the road from the splash first.
constexpr Stop kStops[] = {
    {"Splash", nullptr},
    {"Selection", nullptr},
    {"SelectionScreen", "indianwedding"},
    {"IndianWedding", "indianwedding"},
    {"IndianFashionWedding", "indianfashion"},
    {"TopModelDressup", "topmodel"},
    {"MuslimGirl", "muslimgirl"},
    {"SuperStylistFashion", "superstylist"},
    {"SouthIndian", "southindian"},
    {"RoyalPrincessGirl", "royalprincess"},
    {"Result", nullptr},
    {"SelectionScreen", "royalprincess"},
    {"Lookbook", nullptr},
    {"MainMenu", nullptr},
};

std::optional<int> shownInt(const std::string& text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

class Monkey {
 public:
  Monkey(std::uint64_t seed, int taps) : seed_(seed), taps_(taps), rng_(seed) {}

  // Plays the seed's taps; returns the violations found.
  int play() {
    // The game record lives as long as the process: each seed starts it afresh.
    GameManager& record = GameManager::Instance();
    record.val = 0;
    record.showAd = false;
    for (std::string* field : {&record.RandomChar_Name, &record.ThemeName, &record.DressWear,
                               &record.Char1_Score, &record.Char2_Score, &record.Scene_Name})
      field->clear();
    OpenedStore opened = openSqliteStore(dir_.path());
    std::uniform_int_distribution<int> gems(0, 3000);
    opened.store->setInt("GemsTotal", gems(rng_));
    Rows rows;
    for (const auto& [key, value] : opened.store->entries()) rows[key] = rowText(value);
    held_.insert(rowInt(rows, "GemsTotal"));
    auto recording = std::make_unique<RecordingStore>(
        std::move(opened.store), rows,
        [this](const Rows& after, const StoreChanges& changes) { committed(after, changes); });
    store_ = recording.get();
    before_ = rows;
    engine_ = std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, seed_, kWidth, kHeight},
                                       std::move(recording));
    registerGameControllers(engine_->controllers());
    engine_->device().setClock(DateTime::fromParts(2026, 5, 1, 9, 0, 0));

    const int stops = static_cast<int>(std::size(kStops));
    const int perStop = std::max(1, taps_ / stops);
    for (tap_ = 0; tap_ < taps_; ++tap_) {
      if (tap_ % perStop == 0 && tap_ / perStop < stops) open(kStops[tap_ / perStop]);
      try {
        step();
        if (tap_ % kQuietEvery == kQuietEvery - 1) quiet();
      } catch (const std::exception& e) {
        violation(std::string("the game threw: ") + e.what());
      }
      check();
      ++tapsIn_[engine_->sceneName()];
    }
    return violations_;
  }

  const std::map<std::string, int>& tapsIn() const { return tapsIn_; }
  const std::map<std::string, int>& kinds() const { return kinds_; }
  std::int64_t commits() const { return store_ ? store_->commits() : 0; }

 private:
  void open(const Stop& stop) {
    GameManager& record = GameManager::Instance();
    if (stop.theme) record.ThemeName = stop.theme;
    if (std::string_view(stop.scene) == "Result") {
      // A game just played: won, lost or tied, with any number of keys held.
      std::uniform_int_distribution<int> score(9, 30), keys(0, 3);
      record.Char1_Score = std::to_string(score(rng_));
      record.Char2_Score = std::to_string(score(rng_));
      arranging_ = true;
      engine_->prefs().setInt("KeyVal", keys(rng_));
      arranging_ = false;
    }
    note(std::string("open ") + stop.scene);
    if (!engine_->openFirst(stop.scene)) violation(std::string("cannot open ") + stop.scene);
    run(0);
  }

  void step() {
    SimulatedAds& ads = engine_->ads();
    std::uniform_real_distribution<double> u(0, 1);
    if (ads.interstitialShown() && u(rng_) < 0.8) ads.closeInterstitial();
    const double r = u(rng_);
    if (r < 0.65)
      tapControl();
    else if (r < 0.82)
      note("tap anywhere"),
          tapAt({static_cast<float>(u(rng_) * kWidth), static_cast<float>(u(rng_) * kHeight), 0},
                u(rng_) < 0.3);
    else if (r < 0.87)
      note("back"), engine_->back();
    else if (r < 0.89)
      engine_->device().setClock(
          engine_->device().now().addMinutes(static_cast<long long>(u(rng_) * 30 * 60)));
    else if (r < 0.92) {
      ads.setVideoAvailable(u(rng_) < 0.7);
      ads.setVideoOutcome(u(rng_) < 0.7 ? SimulatedAds::VideoOutcome::Watched
                                        : SimulatedAds::VideoOutcome::Skipped);
    }
    // Time between taps: mostly a moment, sometimes long enough for a
    // contest or a chest to play out.
    const double w = u(rng_);
    const double pause = w < 0.7    ? u(rng_) * 0.5
                         : w < 0.95 ? 0.5 + u(rng_) * 2.5
                                    : 3 + u(rng_) * 27;
    note("wait " + std::to_string(pause));
    run(pause);
  }

  // The last few things the monkey did, for the report of a violation.
  void note(std::string what) {
    trail_.push_back(engine_->sceneName() + ": " + std::move(what));
    if (trail_.size() > 40) trail_.pop_front();
  }

  // A tap at the centre of a control that a tap there reaches.
  void tapControl() {
    std::vector<GameObject*> reachable;
    std::vector<GameObject*> stack(engine_->objects().roots().begin(),
                                   engine_->objects().roots().end());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (!o->activeInHierarchy()) continue;
      if (o->get<Button>() && engine_->hitTest(o->position()) == o) reachable.push_back(o);
      for (GameObject* c : o->children()) stack.push_back(c);
    }
    if (reachable.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, reachable.size() - 1);
    GameObject* target = reachable[pick(rng_)];
    note("tap " + target->name());
    tapAt(engine_->camera().worldToScreen(target->position()), false);
  }

  void tapAt(Vec3 px, bool drag) {
    Input& input = engine_->input();
    input.pointerDown(px);
    frame();
    if (drag) {
      std::uniform_real_distribution<float> d(-400, 400);
      input.pointerMove({px.x + d(rng_), px.y + d(rng_), 0});
      frame();
    }
    input.pointerUp(px);
    frame();
  }

  void frame() {
    const std::string was = engine_->sceneName();
    engine_->frame(kFrame);
    justOpened_ = engine_->sceneName() != was;
    for (const std::string& line : engine_->log().take())
      if (line.starts_with("error:")) violation("logged " + line);
  }

  void run(double seconds) {
    if (seconds <= 0) return frame();
    for (int n = static_cast<int>(seconds / kFrame + 0.5); n > 0; --n) frame();
  }

  // A quiet spell, then the counter must show what is stored; on the result
  // screen it may still wait for the prize the player has not collected.
  void quiet() {
    run(kQuietSeconds);
    const int stored = engine_->prefs().getInt("GemsTotal");
    auto* result = engine_->findController<ResultFinal_Scene>();
    const int uncollected = result ? result->GemsNo : 0;
    if (auto shown = gemsShown(true); shown && *shown != stored && *shown != stored - uncollected)
      violation("after a quiet spell the gem counter shows " + std::to_string(*shown) +
                " while the store holds " + std::to_string(stored));
  }

  // The number on the screen's gem counter, when one shows. A counter left
  // blank (as the content has it until the screen's opening step fills it)
  // shows nothing, unless the screen has had time to fill it.
  std::optional<int> gemsShown(bool settled = false) {
    // Under a full-screen advert the counter is out of sight, and the game
    // (its opening steps included) stands still.
    if (engine_->ads().coversScreen()) return std::nullopt;
    GameObject* bar = engine_->findActive("GemsBar");
    if (!bar || bar->childCount() < 2 || !bar->child(1).activeInHierarchy()) return std::nullopt;
    const Text* label = bar->child(1).get<Text>();
    if (!label || (label->text.empty() && (!settled || justOpened_))) return std::nullopt;
    const auto n = shownInt(label->text);
    if (!n) {
      violation("the gem counter shows \"" + label->text + "\"" + (engine_->held() ? " held" : "") +
                (engine_->heldForDialog() ? " dialog" : "") +
                " t=" + std::to_string(engine_->time()));
      return std::nullopt;
    }
    return n;
  }

  void check() {
    if (auto shown = gemsShown()) {
      if (*shown < 0) violation("the gem counter shows " + std::to_string(*shown));
      if (!held_.contains(*shown))
        violation("the gem counter shows " + std::to_string(*shown) +
                  ", a balance never stored (stored now: " +
                  std::to_string(engine_->prefs().getInt("GemsTotal")) + ")");
    }
  }

  void committed(const Rows& after, const StoreChanges& changes) {
    if (auto broken =
            arranging_ ? std::nullopt : brokenAction(before_, after, changes, ActionRules::Game))
      violation("a commit " + *broken + describe(changes));
    if (auto out = stateOutOfRange(after)) violation("the store: " + *out);
    const int gems = rowInt(after, "GemsTotal") - rowInt(before_, "GemsTotal");
    if (!arranging_) {
      if (gems < 0) ++kinds_["purchases"];
      if (gems > 0) ++kinds_["credits"];
      if (rowInt(after, "KeyVal") < rowInt(before_, "KeyVal")) ++kinds_["keys spent"];
      if (rowInt(after, "Day") != rowInt(before_, "Day")) ++kinds_["day changes"];
      for (const auto& [key, value] : changes)
        if (key.find("_buy") == std::string::npos &&
            key.ends_with(GameManager::Instance().ThemeName) && value)
          ++kinds_["video unlocks"];
    }
    held_.insert(rowInt(after, "GemsTotal"));
    before_ = after;
  }

  static std::string describe(const StoreChanges& changes) {
    std::string out = " (";
    for (const auto& [key, value] : changes)
      out += (out.size() > 2 ? ", " : "") + key + "=" + (value ? rowText(*value) : "removed");
    return out + ")";
  }

  void violation(const std::string& what) {
    ++violations_;
    if (violations_ > 10) return;
    std::cerr << "seed " << seed_ << ", tap " << tap_ << ", "
              << (engine_ ? engine_->sceneName() : std::string("-")) << ": " << what << "\n";
    if (getenv("BRIDE_MONKEY_TRAIL"))
      for (const std::string& t : trail_) std::cerr << "    after " << t << "\n";
  }

  std::uint64_t seed_;
  int taps_;
  std::mt19937_64 rng_;
  TempDir dir_{"bride-monkey"};  // the store's folder, gone after the game
  std::unique_ptr<Engine> engine_;
  RecordingStore* store_ = nullptr;
  Rows before_;
  std::set<int> held_;  // every balance the store has held
  std::map<std::string, int> tapsIn_;
  std::map<std::string, int> kinds_;  // the game's commits by what they did
  std::deque<std::string> trail_;
  bool arranging_ = false;   // the monkey's own writes, not the game's
  bool justOpened_ = false;  // the last frame opened a screen, not yet started
  int tap_ = 0;
  int violations_ = 0;
};

}  // namespace
}  // namespace bride

int main(int argc, char** argv) {
  int seeds = 2, taps = 3000;
  std::uint64_t first = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--seeds" && hasValue)
      seeds = std::atoi(argv[++i]);
    else if (arg == "--taps" && hasValue)
      taps = std::atoi(argv[++i]);
    else if (arg == "--first-seed" && hasValue)
      first = std::strtoull(argv[++i], nullptr, 10);
    else {
      std::cerr << "usage: bride_monkey [--seeds N] [--taps N] [--first-seed S]\n";
      return 2;
    }
  }
  if (seeds < 1 || taps < 1) {
    std::cerr << "bride_monkey: --seeds and --taps take whole numbers from 1\n";
    return 2;
  }
  int total = 0;
  std::map<std::string, int> tapsIn, kinds;
  std::int64_t commits = 0;
  for (std::uint64_t s = first; s < first + static_cast<std::uint64_t>(seeds); ++s) {
    bride::Monkey monkey(s, taps);
    try {
      total += monkey.play();
    } catch (const std::exception& e) {
      std::cerr << "seed " << s << ": " << e.what() << "\n";
      ++total;
    }
    for (const auto& [scene, n] : monkey.tapsIn()) tapsIn[scene] += n;
    for (const auto& [kind, n] : monkey.kinds()) kinds[kind] += n;
    commits += monkey.commits();
  }
  std::cout << "monkey: " << seeds << " seeds x " << taps << " taps, " << commits
            << " commits, taps by screen:";
  for (const auto& [scene, n] : tapsIn) std::cout << " " << scene << " " << n;
  std::cout << "\ncommits by kind:";
  for (const auto& [kind, n] : kinds) std::cout << " " << kind << " " << n;
  std::cout << "\ninvariant violations: " << total << "\n";
  return total == 0 ? 0 : 1;
}
