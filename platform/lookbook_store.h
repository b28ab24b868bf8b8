// The lookbook: every finished contest keeps the player's bride as a look
// (the theme, the sprite on every layer, both totals, the outcome and the
// date), newest first, the newest 50 kept. The real game keeps them in an
// SQLite file of their own, "lookbook.sqlite", beside the preference file:
// WAL mode, each save committed before it returns, so a killed game loses no
// look it saved; a damaged file is moved aside (never deleted) and a fresh
// lookbook started, without touching the preferences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bride {

struct Look {
  std::int64_t id = 0;              // given by the store, rising with each save
  std::string theme;                // the theme id ("indianwedding", ...)
  std::vector<std::string> layers;  // the sprite on each layer of the bride, "" where bare
  int playerTotal = 0;
  int rivalTotal = 0;
  std::string outcome;  // "win", "loss" or "tie"
  std::string savedAt;  // local date and time, "YYYY-MM-DDTHH:MM:SS"
  bool operator==(const Look&) const = default;
};

// "win", "loss" or "tie" for the player's total against the rival's.
std::string lookOutcome(int playerTotal, int rivalTotal);

class LookStore {
 public:
  static constexpr std::size_t kKept = 50;

  virtual ~LookStore() = default;
  // Saves a look and lets the oldest go beyond the newest kKept, in one
  // transaction; returns the look as kept (with its id). A save the store
  // refuses throws std::runtime_error and changes nothing.
  virtual Look add(Look look) = 0;
  // Every kept look, newest first.
  virtual std::vector<Look> newest() const = 0;
  // Why the last save was refused, until a save goes through: the lookbook
  // tells the player.
  const std::string& refusal() const { return refusal_; }

 protected:
  std::string refusal_;
};

// A lookbook that lives as long as the process (tests, `bride run` without --data).
std::unique_ptr<LookStore> makeMemoryLookStore();

struct OpenedLooks {
  std::unique_ptr<LookStore> store;
  // Empty when the file opened cleanly; otherwise what was wrong and where the
  // damaged file went.
  std::string notice;
};

// Opens (creating if missing) "lookbook.sqlite" in `dir`, which must exist. A
// damaged file is moved aside and a fresh lookbook started; one that is
// healthy but cannot be written (full disk, read-only, locked, I/O errors) is
// never set aside: its looks are shown and each save tries to write again.
// Throws std::runtime_error only when no lookbook can be kept or read there.
// `vfs`: the SQLite file layer to open through, null for the system's own.
OpenedLooks openLookbook(const std::filesystem::path& dir, const char* vfs = nullptr);

}  // namespace bride
