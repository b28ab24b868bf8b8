// Opening the store at game start over a file layer that fails its Nth
// operation (a full disk, a lock held elsewhere, a failing device, a file
// turned read-only), for every N until the opening runs through, from a file
// closed cleanly and from one a killed game left with its log: the healthy
// file is never set aside, the game starts showing all the progress (read-only
// if it must), and the next start, with the trouble gone, finds it all there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine_test_util.h"
#include "fault_vfs.h"
#include "game/game_controllers.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "temp_dir.h"

namespace bride {
namespace {

namespace fs = std::filesystem;

std::map<std::string, int> progress() {
  std::map<std::string, int> rows{{"GemsTotal", 1350}, {"KeyVal", 2}, {"Day", 3}};
  for (int i = 1; i <= 40; ++i) rows["Dress_" + std::to_string(i) + "_buyindianwedding"] = 1;
  return rows;
}

// The progress in `dir`, closed cleanly or, with `logLeft`, as a game killed
// after its last write leaves it: the newest rows only in the write-ahead log.
void writeProgress(const fs::path& dir, bool logLeft) {
  {
    auto store = openSqliteStore(dir).store;
    store->setString("UserIcon", "Avatar_3");
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  if (logLeft) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  std::string sql = "BEGIN;";
  for (const auto& [key, value] : progress())
    sql += "INSERT INTO prefs VALUES ('" + key + "', 'int', " + std::to_string(value) + ");";
  sql += "COMMIT;";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(fs::exists(dir / "prefs.sqlite-wal"), logLeft);
}

void expectAllProgress(PrefStore& store) {
  for (const auto& [key, value] : progress()) EXPECT_EQ(store.getInt(key), value) << key;
  EXPECT_EQ(store.getString("UserIcon"), "Avatar_3");
}

int setAside(const fs::path& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir))
    n += entry.path().filename().string().find("damaged") != std::string::npos ? 1 : 0;
  return n;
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

TEST(StoreStartupFaults, AFailingStartNeverSetsTheFileAsideAndTheGameStartsWithItsProgress) {
  FaultVfs& vfs = FaultVfs::instance();
  int runs = 0, readOnly = 0, refusedStarts = 0;
  for (const bool logLeft : {false, true}) {
    SCOPED_TRACE(logLeft ? "left with its log" : "closed cleanly");
    for (const bool once : {false, true}) {
      SCOPED_TRACE(once ? "one failure" : "lasting failure");
      for (Fault kind : {Fault::Full, Fault::Busy, Fault::IoError, Fault::ReadOnly}) {
        SCOPED_TRACE(kindName(kind));
        for (std::int64_t n = 0;; ++n) {
          SCOPED_TRACE("failing from operation " + std::to_string(n));
          TempDir dir("bride-startup");
          writeProgress(dir.path(), logLeft);
          ++runs;
          bool fired = false;
          {
            vfs.failAfter(n, kind, once);
            OpenedStore opened;
            std::string refused;
            try {
              opened = openSqliteStore(dir.path(), {.vfs = FaultVfs::name(), .busyTimeoutMs = 5});
            } catch (const std::exception& e) {
              refused = e.what();
            }
            fired = vfs.fired();
            EXPECT_EQ(setAside(dir.path()), 0) << opened.notice << refused;
            if (!refused.empty()) {
              // Only a file that cannot even be read keeps the game from
              // starting, and the player is told which file and why.
              EXPECT_FALSE(once) << refused;
              EXPECT_TRUE(kind == Fault::Busy || kind == Fault::IoError) << refused;
              EXPECT_NE(refused.find("prefs.sqlite"), std::string::npos) << refused;
              ++refusedStarts;
            } else {
              ASSERT_NE(opened.store, nullptr);
              expectAllProgress(*opened.store);
              if (opened.readOnly) {
                ++readOnly;
                EXPECT_NE(opened.notice, "");
              }
              Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 7, 1080, 1920},
                            std::move(opened.store));
              registerGameControllers(engine.controllers());
              ASSERT_TRUE(engine.openFirst("MainMenu"));
              for (int frame = 0; frame < 30; ++frame) engine.frame(1.0 / 60);
              EXPECT_TRUE(errorLines(engine.log().take()).empty());
            }
            vfs.clear();
          }
          // The restart, with the trouble gone, opens the same file whole.
          OpenedStore again = openSqliteStore(dir.path());
          EXPECT_EQ(again.notice, "");
          EXPECT_FALSE(again.readOnly);
          expectAllProgress(*again.store);
          again.store->setInt("GemsTotal", 1400);
          EXPECT_EQ(setAside(dir.path()), 0);
          if (!fired) break;
        }
      }
    }
  }
  RecordProperty("fault_runs", runs);
  RecordProperty("read_only_starts", readOnly);
  RecordProperty("refused_starts", refusedStarts);
}

}  // namespace
}  // namespace bride
