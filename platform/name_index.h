// Names to small values in one open-addressed table of hashes: a lookup
// touches one slot and one name, where a node-based map chases several
// pointers. Every scene load asks it about hundreds of sprite names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bride {

class NameIndex {
 public:
  // False (and nothing added) when the name is there already.
  bool add(std::string name, std::uint32_t value) {
    if ((names_.size() + 1) * 2 > slots_.size()) grow();
    std::uint64_t h = hash(name);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.entry == kEmpty) {
        s = {h, static_cast<std::uint32_t>(names_.size())};
        names_.push_back(std::move(name));
        values_.push_back(value);
        return true;
      }
      if (s.hash == h && names_[s.entry] == name) return false;
    }
  }
  // The entry of a name (an index into names() and value()), or -1.
  long find(std::string_view name) const {
    if (slots_.empty()) return -1;
    std::uint64_t h = hash(name);
    for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.entry == kEmpty) return -1;
      if (s.hash == h && names_[s.entry] == name) return s.entry;
    }
  }
  bool contains(std::string_view name) const { return find(name) >= 0; }
  const std::vector<std::string>& names() const { return names_; }
  std::uint32_t value(long entry) const { return values_[static_cast<std::size_t>(entry)]; }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t entry = kEmpty;
  };
  static std::uint64_t hash(std::string_view s) { return std::hash<std::string_view>{}(s); }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old)
      if (s.entry != kEmpty)
        for (std::size_t i = s.hash & mask_;; i = (i + 1) & mask_)
          if (slots_[i].entry == kEmpty) {
            slots_[i] = s;
            break;
          }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::vector<std::string> names_;
  std::vector<std::uint32_t> values_;
};

}  // namespace bride
