// The diagnostic log: lines the game writes for its developers, never shown to
// the player. The runner captures them; the windowed game also echoes them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace bride {

class Log {
 public:
  void write(std::string_view line) {
    if (keep_) lines_.emplace_back(line);
    if (echo_) echo_(line);
  }
  // Lines since the last take.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
  }
  void setEcho(std::function<void(std::string_view)> echo) { echo_ = std::move(echo); }
  // Lines are kept only when someone reads them (the runner); otherwise echoed.
  void setKeep(bool keep) { keep_ = keep; }
  bool keep() const { return keep_; }

 private:
  std::vector<std::string> lines_;
  std::function<void(std::string_view)> echo_;
  bool keep_ = true;
};

}  // namespace bride
