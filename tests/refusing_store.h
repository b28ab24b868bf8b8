// A memory store for tests that can be told to refuse writes, as a full or
// locked file does, and that remembers each transaction that landed.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace bride {

// A memory store that throws on every write while `refusing` is set, as a
// full or locked file does.
class RefusingStore : public PrefStore {
 public:
  bool refusing = false;
  std::optional<PrefValue> get(std::string_view key) const override { return inner_->get(key); }
  std::vector<std::pair<std::string, PrefValue>> entries() const override {
    return inner_->entries();
  }
  void set(std::string_view key, PrefValue value) override {
    refuse(key);
    inner_->set(key, std::move(value));
  }
  void remove(std::string_view key) override {
    refuse(key);
    inner_->remove(key);
  }
  void setMany(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) override {
    refuse(changes.empty() ? "" : changes.front().first);
    inner_->setMany(changes);
    std::vector<std::string> keys;
    for (const auto& [key, value] : changes) keys.push_back(key);
    transactions.push_back(std::move(keys));
  }
  // The keys of each transaction that landed, in order.
  std::vector<std::vector<std::string>> transactions;

 private:
  void refuse(std::string_view key) const {
    if (refusing) throw std::runtime_error("cannot set " + std::string(key) + ": disk full");
  }
  std::unique_ptr<PrefStore> inner_ = makeMemoryStore();
};

}  // namespace bride
