// What the long-running robustness programs (the kill test and the monkey)
// need to watch the player's store: its rows as plain text, read from the
// file as a fresh process would, and a store that passes everything through to
// the game's own store and keeps a copy of what each commit left, so a run
// knows every state it committed and in what order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace bride {

// key -> "i:123" or "s:text", so an int and a string of the same digits differ.
using Rows = std::map<std::string, std::string, std::less<>>;

std::string rowText(const PrefValue& value);
std::optional<PrefValue> rowValue(const std::string& text);

// The rows of DIR/prefs.sqlite through a connection of its own; the error
// names the file when it cannot be read.
std::optional<Rows> readStoredRows(const std::filesystem::path& dir, std::string& error);
// SQLite's integrity check of the file: "ok", or what it found.
std::string integrityOf(const std::filesystem::path& dir);

// One line of text per row set ("key=value" joined by tabs) and its hash.
std::string serializeRows(const Rows& rows);
Rows parseRows(std::string_view line);
std::uint64_t hashRows(const Rows& rows);

// Writes the rows into a store in one transaction (a test's starting state).
void loadRows(PrefStore& store, const Rows& rows);

class RecordingStore final : public PrefStore {
 public:
  // `rows` is what `inner` holds now; `onCommit` hears each commit that landed,
  // with the changes it made.
  using CommitHook = std::function<void(
      const Rows& after,
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes)>;
  RecordingStore(std::unique_ptr<PrefStore> inner, Rows rows, CommitHook onCommit = {})
      : inner_(std::move(inner)), rows_(std::move(rows)), onCommit_(std::move(onCommit)) {}

  std::optional<PrefValue> get(std::string_view key) const override { return inner_->get(key); }
  std::vector<std::pair<std::string, PrefValue>> entries() const override {
    return inner_->entries();
  }
  void set(std::string_view key, PrefValue value) override;
  void remove(std::string_view key) override;
  void setMany(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) override;

  const Rows& rows() const { return rows_; }
  std::int64_t commits() const { return commits_; }

 private:
  using Changes = std::vector<std::pair<std::string, std::optional<PrefValue>>>;
  void landed(const Changes& changes);
  std::unique_ptr<PrefStore> inner_;
  Rows rows_;
  CommitHook onCommit_;
  std::int64_t commits_ = 0;
};

}  // namespace bride
