// The lookbook behind platform/lookbook_store.h: a list in memory for tests,
// and an SQLite file with one "looks" table for the real game. The file is
// handled the way the preference file is (platform/prefs.cpp): a write SQLite
// refuses throws and changes nothing; a file that cannot be used when it is
// opened is moved aside, never deleted.
#include "platform/lookbook_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/prefs.h"
#include "platform/store_files.h"

namespace bride {

std::string lookOutcome(int playerTotal, int rivalTotal) {
  return playerTotal > rivalTotal ? "win" : playerTotal < rivalTotal ? "loss" : "tie";
}

namespace {

class MemoryLooks final : public LookStore {
 public:
  Look add(Look look) override {
    refusal_.clear();
    look.id = ++lastId_;
    looks_.insert(looks_.begin(), look);
    if (looks_.size() > kKept) looks_.resize(kKept);
    return look;
  }
  std::vector<Look> newest() const override { return looks_; }

 private:
  std::vector<Look> looks_;
  std::int64_t lastId_ = 0;
};

// Compared verbatim with what an existing file declares: changing it makes old
// files count as damaged, so add a migration before touching it.
constexpr const char* kSchema =
    "CREATE TABLE looks (\n"
    "  id INTEGER PRIMARY KEY,\n"
    "  theme TEXT NOT NULL,\n"
    "  layers TEXT NOT NULL,\n"
    "  player_total INTEGER NOT NULL,\n"
    "  rival_total INTEGER NOT NULL,\n"
    "  outcome TEXT NOT NULL CHECK (outcome IN ('win', 'loss', 'tie')),\n"
    "  saved_at TEXT NOT NULL\n"
    ")";

constexpr const char* kFileName = "lookbook.sqlite";
constexpr int kBusyTimeoutMs = 2000;

struct Damage {
  std::string what;
};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets on scope exit, so no statement keeps a read lock or bound pointers.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
  ~StmtUse() {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* s_;
};

std::string errorText(sqlite3* db) {
  return std::string(sqlite3_errmsg(db)) + " (code " +
         std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// Only these say "this file is bad"; busy, full, read-only, permission and I/O
// errors are trouble with the machine, and a healthy file is never set aside
// for them.
bool isDamage(int rc) {
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

std::string columnText(sqlite3_stmt* s, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
              : std::string();
}

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text64(s, index, text.c_str(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

class SqliteLooks final : public LookStore {
 public:
  // A lookbook opened to read loads its looks and lets go of the file; each
  // save then tries to open it for writing again first.
  SqliteLooks(const std::filesystem::path& file, const char* vfs,
              StoreAccess access = StoreAccess::Write)
      : file_(file), vfs_(vfs), readOnly_(access != StoreAccess::Write) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(storeOpenName(file, access).c_str(), &raw, storeOpenFlags(access), vfs);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
      const std::string why = raw ? errorText(raw) : "out of memory";
      std::error_code ec;
      if (isDamage(rc) || std::filesystem::is_directory(file, ec))
        throw Damage{"it could not be opened: " + why};
      throw std::runtime_error("cannot open lookbook " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db(), kBusyTimeoutMs);
    // A damaged file and its log are moved aside as found: no checkpoint on
    // closing until the file has been judged sound.
    sqlite3_db_config(db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (access == StoreAccess::ReadWithoutIndexFile) {
      // Holding the file's lock to itself keeps the index in memory; the
      // connection is kept from writing anything.
      exec("PRAGMA query_only = 1");
      exec("PRAGMA locking_mode = EXCLUSIVE");
    }
    const bool hasTable = validate();
    if (readOnly_) {
      db_.reset();
      return;
    }
    if (sqlite3_db_readonly(db(), "main") == 1)
      throw std::runtime_error("lookbook " + file.string() + " cannot be written to");
    countCommits(db());
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    if (!hasTable) exec(kSchema);
    sqlite3_db_config(db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    insert_ = prepare(
        "INSERT INTO looks (theme, layers, player_total, rival_total, outcome, saved_at) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    trim_ = prepare(
        "DELETE FROM looks WHERE id NOT IN (SELECT id FROM looks ORDER BY id DESC LIMIT ?1)");
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
  }

  Look add(Look look) override {
    if (readOnly_) reopenForWriting();
    const std::string layers = nlohmann::json(look.layers).dump();
    if (!step(begin_.get())) fail("cannot start saving a look");
    {
      StmtUse use(insert_.get());
      bindText(insert_.get(), 1, look.theme);
      bindText(insert_.get(), 2, layers);
      sqlite3_bind_int(insert_.get(), 3, look.playerTotal);
      sqlite3_bind_int(insert_.get(), 4, look.rivalTotal);
      bindText(insert_.get(), 5, look.outcome);
      bindText(insert_.get(), 6, look.savedAt);
      if (sqlite3_step(insert_.get()) != SQLITE_DONE) abandon("cannot save a look");
    }
    look.id = sqlite3_last_insert_rowid(db());
    {
      StmtUse use(trim_.get());
      sqlite3_bind_int64(trim_.get(), 1, static_cast<sqlite3_int64>(kKept));
      if (sqlite3_step(trim_.get()) != SQLITE_DONE) abandon("cannot let the oldest look go");
    }
    if (!step(commit_.get())) abandon("cannot commit a look");
    refusal_.clear();
    looks_.insert(looks_.begin(), look);
    if (looks_.size() > kKept) looks_.resize(kKept);
    return look;
  }

  std::vector<Look> newest() const override { return looks_; }

 private:
  sqlite3* db() const { return db_.get(); }

  void reopenForWriting() {
    try {
      SqliteLooks again(file_, vfs_);
      std::swap(db_, again.db_);
      std::swap(insert_, again.insert_);
      std::swap(trim_, again.trim_);
      std::swap(begin_, again.begin_);
      std::swap(commit_, again.commit_);
      std::swap(rollback_, again.rollback_);
      std::swap(looks_, again.looks_);
      readOnly_ = false;
    } catch (const std::exception& e) {
      refusal_ = "lookbook " + file_.string() + " is read-only for now (" + e.what() + ")";
      throw std::runtime_error(refusal_);
    } catch (const Damage& d) {
      refusal_ = "lookbook " + file_.string() + " is read-only for now (" + d.what + ")";
      throw std::runtime_error(refusal_);
    }
  }

  [[noreturn]] void fail(const std::string& doing) {
    refusal_ = doing + " in " + file_.string() + ": " + errorText(db());
    throw std::runtime_error(refusal_);
  }
  // Fails after undoing what the transaction did so far.
  [[noreturn]] void abandon(const std::string& doing) {
    const std::string why = errorText(db());
    // Some errors (a full disk among them) already end the transaction.
    if (!sqlite3_get_autocommit(db())) step(rollback_.get());
    refusal_ = doing + " in " + file_.string() + ": " + why;
    throw std::runtime_error(refusal_);
  }

  bool validate() {
    bool hasTable = false, hasOther = false;
    {
      StmtPtr master = check("SELECT name, sql FROM sqlite_master", "listing its tables");
      StmtUse use(master.get());
      int rc;
      while ((rc = sqlite3_step(master.get())) == SQLITE_ROW) {
        const std::string name = columnText(master.get(), 0);
        if (name == "looks") {
          if (columnText(master.get(), 1) != kSchema)
            throw Damage{"its looks table does not have the layout this game writes"};
          hasTable = true;
        } else {
          hasOther = true;
        }
      }
      checkRead(rc, "listing its tables");
    }
    if (!hasTable && hasOther) throw Damage{"it is a database, but not a lookbook"};
    {
      StmtPtr verdict = check("PRAGMA integrity_check", "checking its integrity");
      StmtUse use(verdict.get());
      std::string problem;
      int rc;
      // The first finding follows a "*** in database main ***" banner, in
      // the same row or a row of its own.
      while ((rc = sqlite3_step(verdict.get())) == SQLITE_ROW) {
        std::string text = columnText(verdict.get(), 0);
        if (text.starts_with("***")) {
          const auto end = text.find('\n');
          text = end == std::string::npos ? std::string() : text.substr(end + 1);
        }
        if (!text.empty()) {
          problem = text.substr(0, text.find('\n'));
          break;
        }
      }
      if (problem != "ok") {
        checkRead(rc, "checking its integrity");
        // A page it could not read for a failing device, or no verdict at
        // all, says nothing about the file itself.
        const auto at = problem.find("error code=");
        if (problem.empty() ||
            (at != std::string::npos && !isDamage(std::atoi(problem.c_str() + at + 11))))
          throw std::runtime_error(
              "cannot open lookbook " + file_.string() +
              " (checking its integrity): " + (problem.empty() ? "no verdict" : problem));
        throw Damage{"its integrity check failed: " + problem};
      }
    }
    if (hasTable) load();
    return hasTable;
  }

  void load() {
    StmtPtr rows = check(
        "SELECT id, theme, layers, player_total, rival_total, outcome, saved_at, "
        "typeof(player_total), typeof(rival_total) FROM looks ORDER BY id DESC",
        "reading its looks");
    StmtUse use(rows.get());
    sqlite3_stmt* s = rows.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      Look look;
      look.id = sqlite3_column_int64(s, 0);
      look.theme = columnText(s, 1);
      const std::string layers = columnText(s, 2);
      const std::string where = "look " + std::to_string(look.id);
      if (columnText(s, 7) != "integer" || columnText(s, 8) != "integer")
        throw Damage{where + " holds totals that are not whole numbers"};
      const sqlite3_int64 p = sqlite3_column_int64(s, 3), r = sqlite3_column_int64(s, 4);
      if (p < INT_MIN || p > INT_MAX || r < INT_MIN || r > INT_MAX)
        throw Damage{where + " holds an oversized total"};
      look.playerTotal = static_cast<int>(p);
      look.rivalTotal = static_cast<int>(r);
      look.outcome = columnText(s, 5);
      look.savedAt = columnText(s, 6);
      if (look.outcome != "win" && look.outcome != "loss" && look.outcome != "tie")
        throw Damage{where + " has an unknown outcome"};
      const auto parsed = nlohmann::json::parse(layers, nullptr, /*allow_exceptions=*/false);
      if (!parsed.is_array() ||
          !std::all_of(parsed.begin(), parsed.end(), [](const auto& e) { return e.is_string(); }))
        throw Damage{where + " holds layers that are not a list of sprite names"};
      for (const auto& e : parsed) look.layers.push_back(e.template get<std::string>());
      if (looks_.size() < kKept) looks_.push_back(std::move(look));
    }
    checkRead(rc, "reading its looks");
  }

  StmtPtr check(const char* sql, const char* doing) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db(), sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    checkRead(rc, doing);
    return stmt;
  }

  void checkRead(int rc, const char* doing) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    const std::string why = errorText(db());
    if (!isDamage(rc))
      throw std::runtime_error("cannot open lookbook " + file_.string() + " (" + doing +
                               "): " + why);
    throw Damage{std::string("it could not be read while ") + doing + ": " + why};
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot set up lookbook " + file_.string() + ": " + errorText(db()));
  }

  StmtPtr prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot set up lookbook " + file_.string() + ": " + errorText(db()));
    return StmtPtr(raw);
  }

  static bool step(sqlite3_stmt* s) {
    StmtUse use(s);
    return sqlite3_step(s) == SQLITE_DONE;
  }

  std::filesystem::path file_;
  const char* vfs_ = nullptr;
  bool readOnly_ = false;
  DbPtr db_;
  StmtPtr insert_, trim_, begin_, commit_, rollback_;
  std::vector<Look> looks_;  // newest first, as the file holds them
};

}  // namespace

std::unique_ptr<LookStore> makeMemoryLookStore() {
  return std::make_unique<MemoryLooks>();
}

OpenedLooks openLookbook(const std::filesystem::path& dir, const char* vfs) {
  const std::filesystem::path file = dir / kFileName;
  OpenedLooks opened;
  const bool exists = existsOrDangles(file);
  try {
    if (auto why = strandedLog(file)) throw Damage{*why};
    opened.store = std::make_unique<SqliteLooks>(file, vfs);
  } catch (const std::runtime_error& trouble) {
    // Full, read-only, busy or failing: the looks it holds are shown, and
    // each save tries to write again.
    if (!exists) throw;
    try {
      opened.store = openToRead(file, ::access(dir.c_str(), W_OK) == 0, [&](StoreAccess access) {
        return std::make_unique<SqliteLooks>(file, vfs, access);
      });
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(std::string(trouble.what()) +
                               "; reading it failed too: " + e.what());
    } catch (const Damage& d) {
      throw std::runtime_error(std::string(trouble.what()) + "; reading it failed too: " + d.what);
    }
    opened.notice = "Lookbook " + file.string() + " cannot be written (" + trouble.what() +
                    "); its looks are shown and new ones are not kept until it can be.";
  } catch (const Damage& damage) {
    std::string places;
    for (const auto& path : moveStoreAside(file)) {
      if (!places.empty()) places += ", ";
      places += path.string();
    }
    opened.notice = "Lookbook " + file.string() + " was damaged (" + damage.what +
                    "); it was moved to " + places + " and a fresh lookbook was started.";
    try {
      opened.store = std::make_unique<SqliteLooks>(file, vfs);
    } catch (const Damage& again) {
      throw std::runtime_error("cannot start a fresh lookbook " + file.string() + ": " +
                               again.what);
    }
  }
  return opened;
}

}  // namespace bride
