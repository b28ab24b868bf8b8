// Every action that changes the player's state, run over a store whose file
// layer fails its Nth operation (a full disk, a lock held elsewhere, a failing
// device, a file turned read-only), for every N until the action runs through:
// what a restart then finds is wholly the state before the action, wholly the
// state after it or, for an action of several transactions (the contest's
// draws and its credit), the state after one of them; what the screen shows is
// what is stored, the screen does not stall, and the healthy file is never set
// aside.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contest/velmora_random.h"
#include "engine_test_util.h"
#include "fault_vfs.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "rewards/result_final_scene.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"
#include "studio/velmora_dressup.h"
#include "temp_dir.h"

namespace bride {
namespace {

using Rows = std::map<std::string, std::string>;

// What a fresh process would read from the file now, through its own connection.
Rows storedRows(const std::filesystem::path& dir) {
  sqlite3* db = nullptr;
  Rows rows;
  const std::string file = (dir / "prefs.sqlite").string();
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "cannot read " << file;
    return rows;
  }
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    rows[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// Passes everything to the file store and says when a write has landed.
class WatchedStore final : public PrefStore {
 public:
  WatchedStore(std::unique_ptr<PrefStore> inner, std::function<void()> landed)
      : inner_(std::move(inner)), landed_(std::move(landed)) {}
  std::optional<PrefValue> get(std::string_view key) const override { return inner_->get(key); }
  std::vector<std::pair<std::string, PrefValue>> entries() const override {
    return inner_->entries();
  }
  void set(std::string_view key, PrefValue value) override {
    inner_->set(key, std::move(value));
    landed_();
  }
  void remove(std::string_view key) override {
    inner_->remove(key);
    landed_();
  }
  void setMany(const PrefChanges& changes) override {
    inner_->setMany(changes);
    landed_();
  }

 private:
  std::unique_ptr<PrefStore> inner_;
  std::function<void()> landed_;
};

// One game over a store in `dir` opened through the failing layer; `landed`,
// if given, is told of every write that lands.
struct World {
  World(const std::string& content, const std::filesystem::path& dir,
        std::function<void()> landed = {}) {
    auto opened = openSqliteStore(dir, {.vfs = FaultVfs::name(), .busyTimeoutMs = 5});
    EXPECT_EQ(opened.notice, "");
    std::unique_ptr<PrefStore> store = std::move(opened.store);
    if (landed) store = std::make_unique<WatchedStore>(std::move(store), std::move(landed));
    engine = std::make_unique<Engine>(EngineConfig{content, 7, 1080, 1920}, std::move(store));
    registerGameControllers(engine->controllers());
    engine->device().setClock(DateTime::fromParts(2026, 5, 1, 12, 0, 0));
  }
  GameObject& any(std::string_view name) {
    GameObject* o = engine->findAny(name);
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
  }
  void open(std::string_view scene) {
    ASSERT_TRUE(engine->openFirst(scene));
    engine->frame(0);
  }
  void press(GameObject& o) {
    engine->press(o);
    noticed();
  }
  void press(std::string_view name) { press(any(name)); }
  void run(double seconds) {
    for (int n = static_cast<int>(seconds * 60 + 0.5); n > 0; --n) {
      engine->frame(1.0 / 60);
      noticed();
    }
  }
  // Whether the save notice has shown since the action began.
  void noticed() {
    if (GameObject* notice = engine->findAny("SaveNotice"))
      noticeSeen = noticeSeen || notice->activeInHierarchy();
  }
  bool noticeSeen = false;
  int shown(std::string_view label) { return std::stoi(any(label).need<Text>().text); }
  PrefStore& prefs() { return engine->prefs(); }
  std::unique_ptr<Engine> engine;
};

// A value on screen, the key it must equal, and how that key reads when absent.
struct Shown {
  std::string key;
  std::string value;
  std::string absent = "0";
};
using ShownList = std::vector<Shown>;

std::string kept(const PrefStore& prefs, const Shown& s) {
  const auto value = prefs.get(s.key);
  if (!value) return s.absent;
  if (const int* i = std::get_if<int>(&*value)) return std::to_string(*i);
  return std::get<std::string>(*value);
}

struct Action {
  const char* name;
  std::string content;
  std::function<void(World&)> prepare;  // up to the moment before the action
  std::function<void(World&)> act;      // the action and what it shows after
  // Each shown value with the key it must equal.
  std::function<ShownList(World&)> shown;
  // Whether the screen went on to its end (a refused write must not stall it).
  std::function<bool(World&)> settled = [](World&) { return true; };
};

ShownList ints(std::vector<std::pair<std::string, int>> values) {
  ShownList out;
  for (auto& [key, value] : values) out.push_back({std::move(key), std::to_string(value)});
  return out;
}

std::string studioFixture() {
  return std::string(BRIDE_TEST_DIR) + "/fixtures/studio";
}
std::string contestFixture() {
  return std::string(BRIDE_TEST_DIR) + "/fixtures/contest";
}

void seed(World& w, const std::map<std::string, int>& values) {
  PrefChanges changes;
  for (const auto& [k, v] : values) changes.push_back({k, PrefValue{v}});
  w.prefs().setMany(changes);
}

int keysShown(World& w) {
  auto& bar = *w.engine->findController<ResultFinal_Scene>()->KeyBar;
  int n = 0;
  for (std::size_t i = 0; i < 3; ++i) n += bar.child(i).activeSelf() ? 1 : 0;
  return n;
}

void toResultPanel(World& w) {
  seed(w, {{"StartVal", 1}, {"KeyVal", 2}, {"GemsTotal", 1000}, {"Day", 2}});
  GameManager& record = GameManager::Instance();
  record.Char1_Score = "24";
  record.Char2_Score = "19";
  record.RandomChar_Name = "Mehr";
  w.open("Result");
}

std::vector<Action> actions() {
  auto gems = [](const char* label) {
    return [label](World& w) { return ints({{"GemsTotal", w.shown(label)}}); };
  };
  auto toSelection = [](World& w) {
    w.prefs().setString("UserIcon", "Avatar_2");
    w.prefs().setString("InputName", "Mira");
    w.open("SelectionScreen");
    w.run(0.5);
  };
  return {
      {"purchase", studioFixture(),
       [](World& w) {
         GameManager::Instance().ThemeName = "indianwedding";
         seed(w, {{"GemsTotal", 500}});
         w.open("Studio");
       },
       [](World& w) {
         w.press("Dress_2");
         w.run(0.4);
       },
       [](World& w) {
         return ints(
             {{"GemsTotal", w.shown("GemLabel")},
              {"Dress_2_buyindianwedding", w.any("Dress_2").child(0).activeSelf() ? 0 : 1}});
       }},
      {"video unlock", studioFixture(),
       [](World& w) {
         GameManager::Instance().ThemeName = "indianwedding";
         w.open("Studio");
         w.engine->ads().setVideoAvailable(true);
       },
       [](World& w) {
         w.press("Video");
         w.run(0.4);
       },
       [](World& w) {
         return ints({{"Dress_6indianwedding", w.any("Dress_6").need<Button>().enabled() ? 1 : 0}});
       }},
      {"result prize", BRIDE_CONTENT_DIR, toResultPanel,
       [](World& w) {
         w.run(4.1);
         w.press("CollectGems");
         w.run(0.6);
       },
       gems("GemsText")},
      {"result key", BRIDE_CONTENT_DIR,
       [](World& w) {
         toResultPanel(w);
         w.run(4.1);
         w.press("CollectGems");
         w.run(0.6);
       },
       [](World& w) {
         w.press("CollectKey");
         w.run(0.6);
       },
       [](World& w) {
         return ints({{"KeyVal", keysShown(w)}, {"GemsTotal", w.shown("GemsText")}});
       }},
      {"chest", BRIDE_CONTENT_DIR,
       [](World& w) {
         toResultPanel(w);
         w.run(4.1);
         w.press("CollectGems");
         w.press("CollectKey");
         w.run(0.6);
         w.press("CloseBtn");
         w.run(0.5);
       },
       [](World& w) {
         auto& screen = *w.engine->findController<ResultFinal_Scene>();
         w.press(screen.TreasurePanel->child(2).child(0));
         w.run(5);
       },
       gems("GemsText")},
      {"task claim", BRIDE_CONTENT_DIR,
       [](World& w) {
         seed(w, {{"key", 1}, {"Day", 1}, {"Check", 1}, {"UseEarrings", 2}, {"GemsTotal", 500}});
         w.prefs().setString("SavedDate", "2026-05-01T13:00:00");
         w.open("SelectionScreen");
         w.press("TasksButton");
       },
       [](World& w) {
         w.press(w.any("Day1_Task1").child(3));
         w.run(1);
       },
       gems("GemsText")},
      {"day change", BRIDE_CONTENT_DIR,
       [](World& w) {
         seed(w, {{"key", 1}, {"Day", 4}, {"Check", 1}, {"Day4_Task1", 1}, {"GemsTotal", 300}});
         w.prefs().setString("SavedDate", "2026-05-01T12:00:02");
         w.open("SelectionScreen");
       },
       [](World& w) { w.run(3); },
       [](World& w) {
         return ints({{"GemsTotal", w.shown("GemsText")}});
       }},
      // Three draws remembered for the next game (each its own write), then
      // the credit; the show must reach its Next button whatever is refused.
      {"contest", contestFixture(),
       [](World& w) {
         GameManager& record = GameManager::Instance();
         record.ThemeName = "indianwedding";
         record.DressWear = "Dress/1";
         seed(w, {{"GemsTotal", 500}});
         w.open("Contest");
       },
       [](World& w) {
         w.press("Submit_Button");
         w.run(29);
       },
       [](World& w) {
         auto& studio = *w.engine->findController<Velmora_Dressup>();
         return ints({{"GemsTotal", std::stoi(studio.GemsBar->child(1).need<Text>().text)}});
       },
       [](World& w) { return w.engine->findController<Velmora_Random>()->NextBtn->activeSelf(); }},
      {"sound toggle", BRIDE_CONTENT_DIR, [](World& w) { w.open("MainMenu"); },
       [](World& w) {
         w.press("SoundToggle");
         w.run(0.2);
       },
       [](World& w) {
         const bool off = w.any("SoundToggle").need<SpriteRenderer>().sprite == "Menu/SoundOff";
         return ShownList{{"SoundState", off ? "off" : "on", "on"}};
       }},
      {"avatar choice", BRIDE_CONTENT_DIR, toSelection,
       [](World& w) {
         w.press("Avatar_5");
         w.run(0.2);
       },
       [](World& w) {
         std::string ringed = "Avatar_2";
         for (int i = 1; i <= 9; ++i) {
           GameObject& tile = w.any("Avatar_" + std::to_string(i));
           if (tile.child(0).activeSelf()) ringed = tile.name();
         }
         return ShownList{{"UserIcon", ringed, ""}};
       }},
      {"name choice", BRIDE_CONTENT_DIR, toSelection,
       [](World& w) {
         w.any("NameField").need<InputField>().type("n");
         w.run(0.2);
       },
       [](World& w) {
         return ShownList{{"InputName", w.any("NameField").need<InputField>().text, ""}};
       }},
  };
}

const char* kindName(Fault kind) {
  switch (kind) {
    case Fault::Full:
      return "full";
    case Fault::Busy:
      return "busy";
    case Fault::IoError:
      return "I/O error";
    case Fault::ReadOnly:
      return "read-only";
    case Fault::None:
      break;
  }
  return "none";
}

TEST(StoreFaults, EveryActionLandsWhollyOrNotAtAllAndTheScreenShowsWhatIsStored) {
  FaultVfs& vfs = FaultVfs::instance();
  int runs = 0;
  for (const Action& action : actions()) {
    SCOPED_TRACE(action.name);
    // The action once without faults gives the state after it, and the
    // state after each of its transactions.
    Rows before, after;
    std::vector<Rows> whole;
    {
      TempDir dir("bride-faults");
      {
        bool acting = false;
        World w(action.content, dir.path(), [&] {
          if (acting) whole.push_back(storedRows(dir.path()));
        });
        action.prepare(w);
        before = storedRows(dir.path());
        whole.push_back(before);
        acting = true;
        action.act(w);
        acting = false;
        after = storedRows(dir.path());
        ASSERT_TRUE(action.settled(w));
      }
      ASSERT_NE(before, after) << "the action changes nothing stored";
    }
    for (Fault kind : {Fault::Full, Fault::Busy, Fault::IoError, Fault::ReadOnly}) {
      SCOPED_TRACE(kindName(kind));
      int refused = 0;
      for (std::int64_t n = 0;; ++n) {
        SCOPED_TRACE("failing from operation " + std::to_string(n));
        TempDir dir("bride-faults");
        ++runs;
        bool fired = false;
        {
          World w(action.content, dir.path());
          action.prepare(w);
          ASSERT_EQ(storedRows(dir.path()), before);
          w.noticeSeen = false;
          vfs.failAfter(n, kind);
          action.act(w);
          fired = vfs.fired();
          vfs.clear();
          const Rows now = storedRows(dir.path());
          ASSERT_NE(std::find(whole.begin(), whole.end(), now), whole.end()) << "a torn action";
          for (const Shown& shown : action.shown(w)) {
            EXPECT_EQ(shown.value, kept(w.prefs(), shown)) << shown.key << " as shown and as kept";
            const auto it = now.find(shown.key);
            EXPECT_EQ(shown.value, it == now.end() ? shown.absent : it->second)
                << shown.key << " as shown and as stored";
          }
          EXPECT_TRUE(action.settled(w)) << "the screen stalled";
          if (now != after) {
            ++refused;
            EXPECT_FALSE(errorLines(w.engine->log().take()).empty()) << "a refusal is logged";
            EXPECT_TRUE(w.noticeSeen) << "the player is told";
          }
        }
        // The restart opens the same healthy file.
        auto reopened = openSqliteStore(dir.path());
        EXPECT_EQ(reopened.notice, "");
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
          EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos);
        if (!fired) break;
      }
      EXPECT_GT(refused, 0) << "no fault reached the action";
    }
  }
  RecordProperty("fault_runs", runs);
}

}  // namespace
}  // namespace bride
