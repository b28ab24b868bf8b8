// A list of callbacks without arguments that code adds to and removes from
// (the drag behaviours' press, drag and release events). Adding returns a
// token that removes that callback again.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace bride {

class CallbackList {
 public:
  int add(std::function<void()> fn) {
    entries_.push_back({++lastToken_, std::move(fn)});
    return lastToken_;
  }
  void remove(int token) {
    std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
  }
  bool empty() const { return entries_.empty(); }
  // Calls each in the order added; a callback may add or remove callbacks
  // (the change counts from the next call).
  void call() const {
    if (entries_.empty()) return;
    const auto copy = entries_;
    for (const Entry& e : copy) e.fn();
  }

 private:
  struct Entry {
    int token;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
  int lastToken_ = 0;
};

}  // namespace bride
