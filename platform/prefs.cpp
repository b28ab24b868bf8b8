// The preference store behind platform/prefs.h: an in-memory map for tests and a
// SQLite file (WAL mode, one "prefs" table) for the real game.
//
// Failure behaviour: a write that SQLite refuses at run time (disk full, I/O
// error, another process holding the lock for too long) throws std::runtime_error
// whose message names the key; nothing is changed in that case, neither in the
// file nor in what get() returns, and the store stays usable. A file that cannot
// be used when the store is opened is moved aside, never deleted.
#include "platform/prefs.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <stdexcept>
#include <system_error>

#include "platform/store_files.h"
#include "platform/store_salvage.h"

namespace bride {

int PrefStore::getInt(std::string_view key) const {
  const auto value = get(key);
  const int* i = value ? std::get_if<int>(&*value) : nullptr;
  return i ? *i : 0;
}

std::string PrefStore::getString(std::string_view key) const {
  auto value = get(key);
  std::string* s = value ? std::get_if<std::string>(&*value) : nullptr;
  return s ? std::move(*s) : std::string{};
}

namespace {

using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// Shared by both stores so the memory store cannot drift from what the file keeps.
void applyChange(PrefMap& map, std::string_view key, std::optional<PrefValue> value) {
  const auto it = map.find(key);
  if (!value) {
    if (it != map.end()) map.erase(it);
  } else if (it != map.end()) {
    it->second = std::move(*value);
  } else {
    map.emplace(std::string(key), std::move(*value));
  }
}

class MemoryStore final : public PrefStore {
 public:
  std::optional<PrefValue> get(std::string_view key) const override {
    const auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
  }
  void set(std::string_view key, PrefValue value) override {
    applyChange(map_, key, std::move(value));
  }
  void remove(std::string_view key) override { applyChange(map_, key, std::nullopt); }
  void setMany(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) override {
    // Staged on a copy so a throwing allocation leaves the old contents, as the file does.
    PrefMap next = map_;
    for (const auto& [key, value] : changes) applyChange(next, key, value);
    map_.swap(next);
  }
  std::vector<std::pair<std::string, PrefValue>> entries() const override {
    return {map_.begin(), map_.end()};
  }

 private:
  PrefMap map_;
};

// The layout is compared verbatim with what an existing file declares, so changing
// this text makes old files count as damaged: add a migration before touching it.
constexpr const char* kSchema =
    "CREATE TABLE prefs (\n"
    "  key TEXT PRIMARY KEY NOT NULL,\n"
    "  kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),\n"
    "  value NOT NULL,\n"
    "  CHECK ((kind = 'int' AND typeof(value) = 'integer'\n"
    "          AND value BETWEEN -2147483648 AND 2147483647)\n"
    "      OR (kind = 'string' AND typeof(value) = 'text'))\n"
    ") WITHOUT ROWID";

constexpr const char* kFileName = "prefs.sqlite";

// The file is there but cannot serve as a store; `what` ends up in the notice.
struct Damage {
  std::string what;
};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Resets on scope exit so an exception between step and reset cannot leave a
// statement holding a read lock or pointers into the caller's strings.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StmtUse() { sqlite3_reset(stmt_); }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

std::string errorText(sqlite3* db) {
  return std::string(sqlite3_errmsg(db)) + " (code " +
         std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// A string_view built from nothing has a null data(), which SQLite would bind as
// NULL rather than as an empty text.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

void bindValue(sqlite3_stmt* stmt, const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) {
    bindText(stmt, 2, "int");
    sqlite3_bind_int(stmt, 3, *i);
  } else {
    bindText(stmt, 2, "string");
    bindText(stmt, 3, std::get<std::string>(value));
  }
}

std::string quoteKey(std::string_view key) {
  // Built with append: g++ 12 warns (falsely) on "\"" + std::string(key).
  std::string quoted(1, '"');
  quoted.append(key);
  quoted.push_back('"');
  return quoted;
}

// Only these say "this file is bad". Everything else (busy, locked, full,
// read-only, permission, I/O errors, out of memory) is trouble with the machine
// or another process, and moving a healthy file aside for it would lose it.
bool isDamage(int rc) {
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// A file shorter than the smallest page cannot be a database, but SQLite may
// take it for a new empty one and write over it.
constexpr std::uintmax_t kSmallestDatabase = 512;

class SqliteStore final : public PrefStore {
 public:
  // Throws Damage when the existing file cannot be used, std::runtime_error when
  // nothing could be used at all.
  // A store opened to read loads what is kept and lets go of the file; every
  // write then tries to open it for writing again first.
  SqliteStore(const std::filesystem::path& file, const StoreOptions& options,
              StoreAccess access = StoreAccess::Write)
      : file_(file), options_(options), readOnly_(access != StoreAccess::Write) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(storeOpenName(file, access).c_str(), &raw,
                                   storeOpenFlags(access), options.vfs);
    db_.reset(raw);
    if (rc != SQLITE_OK) {
      const std::string why = raw ? errorText(raw) : "out of memory";
      std::error_code ec;
      if (isDamage(rc) || std::filesystem::is_directory(file, ec)) {
        throw Damage{"it could not be opened: " + why};
      }
      throw std::runtime_error("cannot open preference file " + file.string() + ": " + why);
    }
    sqlite3_busy_timeout(db(), options.busyTimeoutMs);
    // Until the file has been judged sound, closing must not checkpoint the
    // write-ahead log into it: a damaged file and its log are moved aside as found.
    sqlite3_db_config(db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // On a full disk the shared index beside the log may not be able to grow;
    // a connection that holds its lock to itself keeps the index in memory.
    if (access == StoreAccess::ReadWithoutIndexFile) {
      exec("PRAGMA query_only = 1");
      exec("PRAGMA locking_mode = EXCLUSIVE");
    }

    const bool hasTable = validate();
    if (readOnly_) {
      // Everything is in the cache now; holding the file open would only keep
      // a lock on it and a view that goes stale.
      db_.reset();
      return;
    }
    if (sqlite3_db_readonly(db(), "main") == 1) {
      throw std::runtime_error("preference file " + file.string() + " cannot be written to");
    }

    countCommits(db());
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    if (!hasTable) exec(kSchema);
    sqlite3_db_config(db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    prepareWrites();
  }

  bool readOnly() const { return readOnly_; }
  // Rows of the wrong kind met while loading, left out of what get() returns.
  const std::vector<std::string>& skipped() const { return skipped_; }

  std::optional<PrefValue> get(std::string_view key) const override {
    const auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<std::pair<std::string, PrefValue>> entries() const override {
    return {cache_.begin(), cache_.end()};
  }

  void set(std::string_view key, PrefValue value) override {
    writable(key);
    write(key, &value);
    applyChange(cache_, key, std::move(value));
  }

  void remove(std::string_view key) override {
    writable(key);
    write(key, nullptr);
    applyChange(cache_, key, std::nullopt);
  }

  void setMany(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) override {
    if (changes.empty()) return;
    writable(changes.front().first);
    if (!step(begin_.get())) {
      throw std::runtime_error("cannot start writing preferences " + keyList(changes) + ": " +
                               errorText(db()));
    }
    for (const auto& [key, value] : changes) {
      try {
        write(key, value ? &*value : nullptr);
      } catch (...) {
        rollback();
        throw;
      }
    }
    if (!step(commit_.get())) {
      const std::string why = errorText(db());
      rollback();
      throw std::runtime_error("cannot commit preferences " + keyList(changes) + ": " + why);
    }
    for (const auto& [key, value] : changes) applyChange(cache_, key, value);
  }

 private:
  sqlite3* db() const { return db_.get(); }

  // A store opened read-only tries, at each write, to open its file for
  // writing again (space freed, permission given back): when that works it
  // goes on as a normal store, with what the file holds then.
  void writable(std::string_view key) {
    if (!readOnly_) return;
    std::string why;
    try {
      SqliteStore again(file_, options_);
      std::swap(upsert_, again.upsert_);
      std::swap(delete_, again.delete_);
      std::swap(begin_, again.begin_);
      std::swap(commit_, again.commit_);
      std::swap(rollback_, again.rollback_);
      std::swap(db_, again.db_);
      std::swap(cache_, again.cache_);
      readOnly_ = false;
      return;
    } catch (const std::exception& e) {
      why = e.what();
    } catch (const Damage& d) {
      why = d.what;
    }
    throw std::runtime_error("cannot set preference " + quoteKey(key) + ": " + file_.string() +
                             " is read-only for now (" + why + ")");
  }

  void prepareWrites() {
    upsert_ = prepare(
        "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    delete_ = prepare("DELETE FROM prefs WHERE key = ?1");
    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
  }

  // Returns whether the prefs table is already there; fills the cache from it.
  bool validate() {
    bool hasTable = false;
    bool hasOther = false;
    {
      StmtPtr master = prepareForCheck("SELECT name, sql FROM sqlite_master", "listing its tables");
      StmtUse use(master.get());
      int rc;
      while ((rc = sqlite3_step(master.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 0));
        const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(master.get(), 1));
        if (name && std::strcmp(name, "prefs") == 0) {
          if (!sql || !sameLayout()) {
            throw Damage{"its prefs table does not have the layout this game writes"};
          }
          hasTable = true;
        } else {
          hasOther = true;
        }
      }
      checkRead(rc, "listing its tables");
    }
    if (!hasTable && hasOther) throw Damage{"it is a database, but not a preference store"};

    {
      StmtPtr check = prepareForCheck("PRAGMA integrity_check", "checking its integrity");
      StmtUse use(check.get());
      int rc;
      std::string problem;
      // The first finding is what tells a reader what broke; it comes after a
      // "*** in database main ***" banner, in the same row or a row of its own.
      while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string_view text = line ? line : "";
        if (text.starts_with("***")) {
          const auto end = text.find('\n');
          text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        }
        if (!text.empty()) {
          problem = text.substr(0, text.find('\n'));
          break;
        }
      }
      if (problem != "ok") {
        checkRead(rc, "checking its integrity");
        // A page the check could not read for a failing device or a full
        // disk says nothing about the file itself; nor does a check that
        // stopped without a verdict.
        if (problem.empty()) {
          throw std::runtime_error("cannot open preference file " + file_.string() +
                                   ": its integrity check gave no verdict");
        }
        if (const auto at = problem.find("error code="); at != std::string::npos) {
          const int code = std::atoi(problem.c_str() + at + 11);
          if (!isDamage(code)) {
            throw std::runtime_error("cannot open preference file " + file_.string() +
                                     " (checking its integrity): " + problem);
          }
        }
        throw Damage{"its integrity check failed: " + problem};
      }
    }

    if (hasTable) load();
    return hasTable;
  }

  void load() {
    StmtPtr rows = prepareForCheck("SELECT key, kind, value FROM prefs", "reading its preferences");
    StmtUse use(rows.get());
    sqlite3_stmt* s = rows.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                      sqlite3_column_bytes(s, 0));
      const std::string_view kind(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                  sqlite3_column_bytes(s, 1));
      const int type = sqlite3_column_type(s, 2);
      // The table's CHECK forbids these and integrity_check reports breaches of it,
      // but not every SQLite build checks that; a value of the wrong kind must
      // never reach the game.
      if (kind == "int" && type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s, 2);
        if (v < INT_MIN || v > INT_MAX) {
          skipped_.push_back(quoteKey(key) + " holds an oversized int");
          continue;
        }
        cache_.emplace(std::move(key), static_cast<int>(v));
      } else if (kind == "string" && type == SQLITE_TEXT) {
        std::string text(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)),
                         sqlite3_column_bytes(s, 2));
        cache_.emplace(std::move(key), std::move(text));
      } else {
        skipped_.push_back(quoteKey(key) + " holds a value that does not match its kind");
      }
    }
    checkRead(rc, "reading its preferences");
  }

  StmtPtr prepareForCheck(const char* sql, const char* doing) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db(), sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    checkRead(rc, doing);
    return stmt;
  }

  void checkRead(int rc, const char* doing) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    const std::string why = errorText(db());
    if (!isDamage(rc)) {
      throw std::runtime_error("cannot open preference file " + file_.string() + " (" + doing +
                               "): " + why);
    }
    throw Damage{std::string("it could not be read while ") + doing + ": " + why};
  }

  void exec(const char* sql) {
    if (sqlite3_exec(db(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot set up preference file " + file_.string() + ": " +
                               errorText(db()));
    }
  }

  StmtPtr prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
      throw std::runtime_error("cannot set up preference file " + file_.string() + ": " +
                               errorText(db()));
    }
    return StmtPtr(raw);
  }

  static bool step(sqlite3_stmt* stmt) {
    StmtUse use(stmt);
    return sqlite3_step(stmt) == SQLITE_DONE;
  }

  // One statement; in autocommit mode it is its own transaction.
  void write(std::string_view key, const PrefValue* value) {
    sqlite3_stmt* stmt = value ? upsert_.get() : delete_.get();
    bindText(stmt, 1, key);
    if (value) bindValue(stmt, *value);
    if (!step(stmt)) {
      throw std::runtime_error(std::string(value ? "cannot set" : "cannot remove") +
                               " preference " + quoteKey(key) + " in " + file_.string() + ": " +
                               errorText(db()));
    }
  }

  void rollback() {
    // Some errors (a full disk among them) already end the transaction inside SQLite.
    if (!sqlite3_get_autocommit(db())) step(rollback_.get());
  }

  static std::string keyList(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) {
    constexpr std::size_t kShown = 8;
    std::string list;
    for (std::size_t i = 0; i < changes.size() && i < kShown; ++i) {
      if (i) list += ", ";
      list += quoteKey(changes[i].first);
    }
    if (changes.size() > kShown) {
      list += " and " + std::to_string(changes.size() - kShown) + " more";
    }
    return list;
  }

  // Whether the prefs table has the columns this game writes, compared column
  // by column (the text of its CREATE statement may differ in spacing or case).
  bool sameLayout() {
    struct Column {
      std::string name, type;
      int notNull, pk;
      bool operator==(const Column&) const = default;
    };
    const std::vector<Column> wanted = {
        {"key", "TEXT", 1, 1}, {"kind", "TEXT", 1, 0}, {"value", "", 1, 0}};
    std::vector<Column> found;
    StmtPtr info = prepareForCheck("PRAGMA table_info(prefs)", "reading its layout");
    StmtUse use(info.get());
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
      auto text = [&](int i) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), i));
        std::string out = t ? t : "";
        for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return out;
      };
      Column c{text(1), text(2), sqlite3_column_int(info.get(), 3),
               sqlite3_column_int(info.get(), 5)};
      for (char& ch : c.name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      found.push_back(std::move(c));
    }
    checkRead(rc, "reading its layout");
    return found == wanted;
  }

  std::filesystem::path file_;
  StoreOptions options_;
  bool readOnly_ = false;
  std::vector<std::string> skipped_;
  DbPtr db_;
  StmtPtr upsert_, delete_, begin_, commit_, rollback_;
  PrefMap cache_;
};

void checkLogHasItsFile(const std::filesystem::path& file) {
  if (auto why = strandedLog(file)) throw Damage{*why};
}

}  // namespace

std::unique_ptr<PrefStore> makeMemoryStore() {
  return std::make_unique<MemoryStore>();
}

namespace {

void checkLength(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > 0 && size < kSmallestDatabase) {
    throw Damage{"it is " + std::to_string(size) + " bytes long, too short to be a database"};
  }
}

}  // namespace

OpenedStore openSqliteStore(const std::filesystem::path& dir, const StoreOptions& options) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    throw std::runtime_error("cannot create preference directory " + dir.string() + ": " +
                             ec.message());
  }
  const std::filesystem::path file = dir / kFileName;
  const bool exists = existsOrDangles(file);
  // An unwritable directory is never mistaken for a damaged file (SQLite
  // reports both as "cannot open"), and the file in it is still shown.
  const bool writableDir = ::access(dir.c_str(), W_OK | X_OK) == 0;
  if (!writableDir && !exists) {
    throw std::runtime_error("preference directory " + dir.string() +
                             " is not writable: " + std::strerror(errno));
  }

  OpenedStore opened;
  try {
    checkLogHasItsFile(file);
    checkLength(file);
    if (!writableDir) throw std::runtime_error("its folder " + dir.string() + " is not writable");
    auto store = std::make_unique<SqliteStore>(file, options);
    if (!store->skipped().empty()) throw Damage{"key " + store->skipped().front()};
    opened.store = std::move(store);
  } catch (const Damage& damage) {
    const std::vector<std::filesystem::path> moved = moveStoreAside(file);
    std::string places;
    for (const auto& path : moved) {
      if (!places.empty()) places += ", ";
      places += path.string();
    }
    opened.notice = "Preference file " + file.string() + " was damaged (" + damage.what +
                    "); it was moved to " + places + ".";
    // Said before anything else can fail, so the player learns where the
    // old file went even when no fresh store can be made.
    if (options.report) options.report(opened.notice);
    std::unique_ptr<SqliteStore> fresh;
    try {
      fresh = std::make_unique<SqliteStore>(file, options);
    } catch (const Damage& again) {
      throw std::runtime_error("cannot start a fresh preference file " + file.string() + ": " +
                               again.what);
    }
    const SalvagedRows saved = moved.empty() ? SalvagedRows{} : salvageRows(moved.front());
    std::vector<std::pair<std::string, std::optional<PrefValue>>> rows;
    for (const auto& [key, value] : saved.rows) rows.emplace_back(key, value);
    fresh->setMany(rows);
    std::string kept = " A fresh store was started with the " + std::to_string(saved.rows.size()) +
                       " values that could still be read";
    if (saved.wrongKind)
      kept += " (" + std::to_string(saved.wrongKind) + " of the wrong kind left out)";
    opened.notice += kept + ".";
    if (options.report) options.report(kept.substr(1) + ".");
    opened.store = std::move(fresh);
  } catch (const std::runtime_error& trouble) {
    // Full, read-only, busy or failing: never damage. The progress that is
    // there is shown from a read-only connection, and writes keep trying.
    if (!exists) throw;
    try {
      opened.store = openToRead(file, writableDir, [&](StoreAccess access) {
        return std::make_unique<SqliteStore>(file, options, access);
      });
    } catch (const Damage& d) {
      throw std::runtime_error(std::string(trouble.what()) + "; reading it failed too: " + d.what);
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(std::string(trouble.what()) +
                               "; reading it failed too: " + e.what());
    }
    opened.readOnly = true;
    opened.notice = "Preference file " + file.string() + " cannot be written (" + trouble.what() +
                    "); the game shows the progress it holds and saves nothing new until it can.";
    if (options.report) options.report(opened.notice);
  }
  return opened;
}

const char* sqliteStoreSchema() {
  return kSchema;
}

}  // namespace bride
