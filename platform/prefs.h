// The preference store: the player's persistent ints and strings (gems, unlocks,
// task progress, settings). Absent keys read 0 or empty. The SQLite-backed store
// commits every write at once so a killed game loses nothing it already wrote.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace bride {

// A stored value: an int or a string. Ints and strings share one key space; a
// key holds one kind at a time and reading it as the other kind gives the
// absent value (0 or "").
using PrefValue = std::variant<int, std::string>;

class PrefStore {
 public:
  virtual ~PrefStore() = default;

  virtual std::optional<PrefValue> get(std::string_view key) const = 0;
  virtual void set(std::string_view key, PrefValue value) = 0;
  virtual void remove(std::string_view key) = 0;
  // Writes (value set) and removals (nullopt) of many keys in one transaction:
  // either all of them land or none does.
  virtual void setMany(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) = 0;
  // Every stored key with its value, in key order (a recording starts from them).
  virtual std::vector<std::pair<std::string, PrefValue>> entries() const = 0;

  int getInt(std::string_view key) const;
  std::string getString(std::string_view key) const;
  bool has(std::string_view key) const { return get(key).has_value(); }
  void setInt(std::string_view key, int value) { set(key, PrefValue{value}); }
  void setString(std::string_view key, std::string value) { set(key, PrefValue{std::move(value)}); }
};

// A store that lives only as long as the process: tests and `bride run` without --data.
std::unique_ptr<PrefStore> makeMemoryStore();

struct OpenedStore {
  std::unique_ptr<PrefStore> store;
  // Empty when the file opened cleanly; otherwise says what was wrong and where
  // the damaged file was moved to (it is never deleted).
  std::string notice;
  // The file is there but cannot be written now (a full disk, a read-only file
  // or folder): what it holds is shown, and each write tries to open it for
  // writing again first.
  bool readOnly = false;
};

struct StoreOptions {
  // The SQLite file layer to open through, by name; null for the system's own
  // (tests open through one that fails on purpose).
  const char* vfs = nullptr;
  // How long a write waits for a lock another process holds before it is refused.
  int busyTimeoutMs = 2000;
  // Told each notice as soon as it is known (before a fresh store is even
  // tried, so where a damaged file went is never lost).
  std::function<void(const std::string&)> report;
};

// Opens (creating if missing) "prefs.sqlite" in `dir`, creating `dir` too. A
// damaged file is renamed aside (never deleted) and every row still readable in
// it is copied into a fresh store. A file that is healthy but cannot be written
// (full disk, read-only, locked, I/O errors) is never set aside: it is opened
// read-only instead. Throws std::runtime_error only when no store can be made
// at all and there is none to show (e.g. the directory cannot be created).
OpenedStore openSqliteStore(const std::filesystem::path& dir, const StoreOptions& options = {});

// For the other stores kept beside this one (the lookbook): moves a damaged
// store file, its write-ahead log and its index aside under a name no earlier
// copy has (never deleting anything) and returns where each piece went; throws
// std::runtime_error when a piece cannot be moved.
std::vector<std::filesystem::path> moveStoreAside(const std::filesystem::path& file);
// Why a store file's write-ahead log was left without its file (the file gone
// or empty), or nothing when that is not so.
std::optional<std::string> strandedLog(const std::filesystem::path& file);

// $XDG_DATA_HOME/bride-studio, else ~/.local/share/bride-studio.
std::filesystem::path defaultDataDir();

// The CREATE TABLE statement of the SQLite store's one table, as the store
// writes it, for work on the same table outside the store (the benchmark's
// bare SQLite side).
const char* sqliteStoreSchema();

}  // namespace bride
