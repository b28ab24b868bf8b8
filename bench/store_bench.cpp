// What the preference store costs on top of SQLite: each store write path is paired
// with bare SQLite doing the same work (same table, pragmas and prepared statement).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/prefs.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Changes = std::vector<std::pair<std::string, std::optional<bride::PrefValue>>>;

// A new game's defaults: what "reset progress" writes.
const Changes& resetChanges() {
  // The list is built on the first call and later calls return the same object, so the loops that
  // fetch it per iteration don't go on building 42 strings.
  static const Changes changes = [] {
    Changes c;
    for (int i = 0; i < 42; ++i) {
      const std::string key = "task." + std::to_string(i);
      // Multiples of 3 from 0 to 39 give 14 string rows, and the other 28 are ints, so a batch
      // goes through both binding branches of upsert.
      if (i % 3 == 0) {
        c.emplace_back(key, bride::PrefValue{"locked"});
      } else {
        c.emplace_back(key, bride::PrefValue{0});
      }
    }
    return c;
  }();
  return changes;
}

// Owns one connection and three statements compiled once, so a timed write costs only binding,
// stepping and resetting. Copying is deleted because two owners would finalize the same handles.
class BareDb {
 public:
  explicit BareDb(const fs::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot open " + file.string());
    }
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    exec(bride::sqliteStoreSchema());  // the store's own table, so only the store differs
    // Compiled after the schema has run, because preparing fails while the table is absent. A key
    // that already exists is overwritten in its row.
    sqlite3_prepare_v3(
        db_,
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    // IMMEDIATE takes the write lock at BEGIN, not at the first upsert.
    sqlite3_prepare_v3(db_, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr);
    sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &commit_, nullptr);
  }
  ~BareDb() {
    // Statements go before the connection: sqlite3_close refuses with SQLITE_BUSY while one is
    // still alive.
    sqlite3_finalize(upsert_);
    sqlite3_finalize(begin_);
    sqlite3_finalize(commit_);
    sqlite3_close(db_);
  }
  BareDb(const BareDb&) = delete;
  BareDb& operator=(const BareDb&) = delete;

  void upsert(const std::string& key, const bride::PrefValue& value) {
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so key and value must stay
    // alive until run() has stepped the statement.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 3, *i);
    } else {
      const std::string& s = std::get<std::string>(value);
      sqlite3_bind_text(upsert_, 2, "string", 6, SQLITE_STATIC);
      sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    run(upsert_);
  }

  // One transaction around the whole list, so 42 upserts share one commit. Each optional must hold
  // a value, as those from resetChanges() do.
  void batch(const Changes& changes) {
    run(begin_);
    for (const auto& [key, value] : changes) upsert(key, *value);
    run(commit_);
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
  }
  void run(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    // Reset before the check, so a failed statement can be bound again; binding one that is still
    // mid-step is an error.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
};

// Both sides start from a played game's 42 keys so the tree has a realistic size.
void BM_StoreWrite(benchmark::State& state) {
  // Declared before the store so that it is destroyed after it.
  bride::TempDir dir("bride-store-bench");
  auto store = bride::openSqliteStore(dir.path()).store;
  store->setMany(resetChanges());
  int gems = 0;
  for (auto _ : state) store->setInt("gems", ++gems);
}
BENCHMARK(BM_StoreWrite);

void BM_BareSqliteUpsert(benchmark::State& state) {
  bride::TempDir dir("bride-store-bench");
  BareDb db(dir.path() / "prefs.sqlite");
  db.batch(resetChanges());
  const std::string key = "gems";
  int gems = 0;
  // With no BEGIN around it, each upsert commits on its own.
  for (auto _ : state) db.upsert(key, bride::PrefValue{++gems});
}
BENCHMARK(BM_BareSqliteUpsert);

void BM_StoreReset42(benchmark::State& state) {
  bride::TempDir dir("bride-store-bench");
  auto store = bride::openSqliteStore(dir.path()).store;
  // The first iteration inserts the 42 rows; later ones overwrite them.
  for (auto _ : state) store->setMany(resetChanges());
}
BENCHMARK(BM_StoreReset42);

void BM_BareSqliteBatch42(benchmark::State& state) {
  bride::TempDir dir("bride-store-bench");
  BareDb db(dir.path() / "prefs.sqlite");
  // Each iteration steps 44 statements: BEGIN, 42 upserts and COMMIT.
  for (auto _ : state) db.batch(resetChanges());
}
BENCHMARK(BM_BareSqliteBatch42);

}  // namespace
