// Writing a session down in the runner's language: the opening (options,
// store, game record, chance, ads), one line per input with `frame N` for the
// frames between, and the closing checks.
#include "runner/session_recorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>

#include "shell/game_manager.h"

namespace bride {
namespace {

constexpr const char* kRecordFields[] = {"val",        "RandomChar_Name", "ThemeName",
                                         "DressWear",  "Char1_Score",     "Char2_Score",
                                         "Scene_Name", "showAd"};

// A token as the runner reads it back: bare when it can be, else quoted.
std::string token(std::string_view s) {
  bool bare = !s.empty();
  for (char c : s)
    if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '#' || c == '\r') bare = false;
  if (bare) return std::string(s);
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The shortest text that reads back as the same float, so a replayed pointer
// lands on the very pixel fraction the window gave.
#if __cpp_lib_to_chars >= 201611L
std::string exact(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string exact(double v) {
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "0";
}
#else
// The web build's C++ library writes no floating-point numbers with
// to_chars: the fewest significant digits that read back as the same value.
template <class T>
std::string shortestText(T v, int maxDigits) {
  if (!std::isfinite(v)) return "0";
  char buf[48];
  for (int digits = 1; digits <= maxDigits; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    if (static_cast<T>(std::strtod(buf, nullptr)) == v) break;
  }
  return buf;
}
std::string exact(float v) {
  return shortestText(v, 9);
}
std::string exact(double v) {
  return shortestText(v, 17);
}
#endif

// A line break cannot stand inside a script line.
bool writable(std::string_view s) {
  return s.find('\n') == std::string_view::npos;
}

std::string prefText(const PrefValue& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  return std::get<std::string>(v);
}

// Game seconds for the comments a reader edits by.
std::string seconds(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", t);
  return buf;
}

}  // namespace

SessionRecorder::SessionRecorder(Engine& engine, Options options)
    : engine_(engine), options_(std::move(options)) {}

SessionRecorder::Snapshot SessionRecorder::snapshot(bool first) const {
  Snapshot s;
  s.frame = engine_.frameCount();
  s.first = first;
  s.time = engine_.time();
  s.scene = engine_.sceneName();
  s.previous = engine_.previousScene();
  s.clock = engine_.device().now().text();
  s.seed = engine_.random().seed();
  s.draws = engine_.random().draws();
  s.prefs = engine_.prefs().entries();
  s.looks = engine_.looks().newest();
  GameManager& record = GameManager::Instance();
  for (const char* f : kRecordFields) s.record.emplace_back(f, record.field(f).value_or(""));
  s.banner = engine_.ads().bannerShown();
  s.mrec = engine_.ads().mrecShown();
  s.interstitial = engine_.ads().interstitialShown();
  return s;
}

std::string SessionRecorder::opening(const Snapshot& s) const {
  std::ostringstream out;
  out << "# options: --seed " << s.seed << " --screen " << options_.screen << " --now " << s.clock;
  if (options_.fps != 60) out << " --fps " << options_.fps;
  if (!options_.cutout.empty()) out << " --cutout " << options_.cutout;
  if (!options_.content.empty()) out << " --content " << token(options_.content);
  out << "\n# A recorded session of play; `bride run` on this file plays it again.\n";
  if (!s.first)
    out << "# It starts where the scene " << s.scene << " opened, " << seconds(s.time)
        << " into the session.\n";
  out << "# The store as it stood:\n";
  for (const auto& [key, value] : s.prefs) {
    if (!writable(key) || (value.index() == 1 && !writable(std::get<std::string>(value)))) {
      out << "# (a key holding a line break is left out)\n";
      continue;
    }
    out << "set pref " << token(key) << (value.index() == 0 ? " int " : " string ")
        << token(prefText(value)) << "\n";
  }
  if (!s.looks.empty()) out << "# The lookbook, oldest first:\n";
  for (auto it = s.looks.rbegin(); it != s.looks.rend(); ++it) {
    bool plain = writable(it->theme) && writable(it->savedAt);
    for (const std::string& l : it->layers) plain = plain && writable(l);
    if (!plain) continue;
    out << "add look " << token(it->theme) << " " << it->playerTotal << " " << it->rivalTotal << " "
        << token(it->savedAt);
    for (const std::string& l : it->layers) out << " " << (l.empty() ? "\"\"" : token(l));
    out << "\n";
  }
  // A new process starts with an empty game record; a later scene may need its fields.
  for (const auto& [field, value] : s.record) {
    const std::string empty = field == "val" ? "0" : field == "showAd" ? "false" : "";
    if (value != empty && writable(value))
      out << "set record " << field << " " << token(value) << "\n";
  }
  if (!s.first && s.draws > 0) out << "set random " << s.seed << " " << s.draws << "\n";
  if (s.banner) out << "ads show banner\n";
  if (s.mrec) out << "ads show mrec\n";
  if (options_.windowAds) {
    out << "# Adverts stay until the player closes them or a video ends, as in the window.\n";
    out << "ads hold\nads video hold\n";
  }
  // Asked for on the frame the scene opened, it stands in front of it.
  if (s.interstitial) out << "ads show interstitial\n";
  if (s.first) {
    out << "open " << token(s.scene) << "\n";
  } else {
    out << "open loaded " << token(s.scene);
    if (!s.previous.empty()) out << " " << token(s.previous);
    out << "\n";
  }
  return out.str();
}

std::string SessionRecorder::ending(const Snapshot& from, std::uint64_t& last) const {
  std::ostringstream out;
  const std::uint64_t now = engine_.frameCount();
  if (now > last) out << "frame " << now - last << "\n";
  last = now;
  out << "# Where it ended, " << seconds(engine_.time()) << " into the session:\n";
  out << "expect scene = " << token(engine_.sceneName()) << "\n";
  const auto end = engine_.prefs().entries();
  for (const auto& [key, value] : end) {
    if (!writable(key) || (value.index() == 1 && !writable(std::get<std::string>(value)))) continue;
    // An empty text needs its quotes to count as a value.
    const std::string text = prefText(value);
    out << "expect pref." << token(key) << " = " << (text.empty() ? "\"\"" : token(text)) << "\n";
  }
  for (const auto& [key, value] : from.prefs) {
    bool kept = false;
    for (const auto& e : end) kept = kept || e.first == key;
    if (!kept && writable(key)) out << "expect pref." << token(key) << " = absent\n";
  }
  return out.str();
}

bool SessionRecorder::start(const std::string& firstScene, const std::filesystem::path& file,
                            std::string& error) {
  // Taken before the first frame: what that frame writes, the replay writes too.
  Snapshot first = snapshot(true);
  first.scene = firstScene;
  // The frame `open` runs.
  ++first.frame;
  scene_ = firstScene;
  recent_.clear();
  recent_.push_back({std::move(first), {}});
  started_ = true;
  if (file.empty()) return true;
  file_.open(file);
  if (!file_) {
    error = "cannot write the recording " + file.string();
    return false;
  }
  fileStart_ = recent_.back().start;
  fileLast_ = fileStart_.frame;
  file_ << opening(fileStart_);
  file_.flush();
  return true;
}

void SessionRecorder::add(std::string text) {
  const std::uint64_t now = engine_.frameCount();
  if (file_.is_open()) {
    if (now > fileLast_) file_ << "frame " << now - fileLast_ << "\n";
    fileLast_ = now;
    // Flushed line by line: whatever ends the game, the file holds what came before.
    file_ << text << "\n";
    file_.flush();
  }
  if (!recent_.empty()) recent_.back().lines.push_back({now, std::move(text)});
}

void SessionRecorder::input(const SessionInput& in) {
  if (!started_) return;
  using K = SessionInput::Kind;
  switch (in.kind) {
    case K::Pointer: {
      const char* what = in.pointer == Input::Kind::Down   ? "down"
                         : in.pointer == Input::Kind::Move ? "move"
                                                           : "up";
      add(std::string("pointer ") + what + " " + exact(in.px.x) + " " + exact(in.px.y));
      break;
    }
    case K::Text:
      add("keyboard text " + token(in.text));
      break;
    case K::Erase:
      add("keyboard erase");
      break;
    case K::CloseKeyboard:
      add("keyboard close");
      break;
    case K::Back:
      add("back");
      break;
    case K::CloseAd:
      // `ads close` ends the hold too; the next advert is held again.
      add("ads close");
      add("ads hold");
      break;
    case K::EndVideo:
      add(std::string("ads video end ") + (in.watched ? "watched" : "skipped"));
      break;
    case K::ShiftClock:
      add("shift clock " + exact(in.minutes));
      break;
    case K::Screenshot: {
      // Beside the player's picture, never over it.
      std::filesystem::path p(in.text);
      add("screenshot " +
          token((p.parent_path() / (p.stem().string() + "-replayed.png")).string()));
      break;
    }
  }
}

void SessionRecorder::afterFrame() {
  if (!started_ || engine_.sceneName() == scene_) return;
  scene_ = engine_.sceneName();
  add("# " + seconds(engine_.time()) + ": scene " + scene_);
  // A new start for the last minutes; starts that no longer cover them go.
  recent_.push_back({snapshot(false), {}});
  while (recent_.size() >= 2 && oldEnough(recent_[1])) recent_.pop_front();
}

// A start from which the recording covers the last minutes.
bool SessionRecorder::oldEnough(const Segment& s) const {
  const double keep = options_.recentSeconds * options_.fps;
  return static_cast<double>(engine_.frameCount() - s.start.frame) >= keep;
}

std::string SessionRecorder::recent() const {
  if (recent_.empty()) return "";
  std::size_t at = 0;
  while (at + 1 < recent_.size() && oldEnough(recent_[at + 1])) ++at;
  const Snapshot& from = recent_[at].start;
  std::string out = opening(from);
  std::uint64_t last = from.frame;
  for (std::size_t i = at; i < recent_.size(); ++i) {
    for (const Line& l : recent_[i].lines) {
      if (l.frame > last) out += "frame " + std::to_string(l.frame - last) + "\n";
      last = l.frame;
      out += l.text + "\n";
    }
  }
  return out + ending(from, last);
}

void SessionRecorder::saveRecent() {
  if (!started_) return;
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = std::string("bride-recording-") + stamp;
  std::filesystem::path path = options_.recentFolder / (base + ".bride");
  for (int n = 2; std::filesystem::exists(path); ++n)
    path = options_.recentFolder / (base + "-" + std::to_string(n) + ".bride");
  std::ofstream out(path);
  out << recent();
  out.close();
  if (!out) {
    std::cerr << "bride: cannot write the recording " << path.string() << "\n";
    engine_.log().write("cannot write the recording " + path.string());
    return;
  }
  // Counted in frames: an advert in front of the game stops game time, not play.
  std::size_t at = 0;
  while (at + 1 < recent_.size() && oldEnough(recent_[at + 1])) ++at;
  const auto frames = engine_.frameCount() - recent_[at].start.frame;
  const std::string line = "the last " + std::to_string(frames / std::max(1, options_.fps)) +
                           " s of play recorded to " +
                           std::filesystem::absolute(path).lexically_normal().string();
  std::cerr << "bride: " << line << "\n";
  engine_.log().write(line);
}

void SessionRecorder::finish() {
  if (!file_.is_open()) return;
  file_ << ending(fileStart_, fileLast_);
  file_.close();
}

}  // namespace bride
