// The device around the game: screen size, the application identifier, outside
// links, and the local clock (which the runner can set and which advances with
// game time).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bride {

// A local date and time to the second, without a time zone (the device's own
// wall clock). Stored as text in the invariant form "YYYY-MM-DDTHH:MM:SS".
// Every date-time lies between earliest() and latest() (years 0000 to 9999,
// what the text form holds), so whatever the clock shows can be stored and
// read back: arithmetic stops at the ends instead of leaving the range.
struct DateTime {
  std::int64_t seconds = 0;  // since 1970-01-01T00:00:00 local

  static std::optional<DateTime> parse(std::string_view text);
  static DateTime fromParts(int year, int month, int day, int hour, int minute, int second);
  static DateTime earliest();  // 0000-01-01T00:00:00
  static DateTime latest();    // 9999-12-31T23:59:59
  std::string text() const;
  // Moved by a number of minutes or seconds (whole seconds, rounded down),
  // held at earliest() or latest() when it would go beyond them.
  DateTime addMinutes(double minutes) const;
  DateTime addSeconds(double secs) const;
  // The same move, or nothing when it would leave the range.
  std::optional<DateTime> plusSeconds(double secs) const;
  auto operator<=>(const DateTime&) const = default;
};

// A length of time split into parts, as the task board shows its countdown.
struct TimeSpan {
  std::int64_t totalSeconds = 0;
  std::int64_t days() const { return totalSeconds / 86400; }
  int hours() const { return static_cast<int>(totalSeconds / 3600 % 24); }
  int minutes() const { return static_cast<int>(totalSeconds / 60 % 60); }
  int seconds() const { return static_cast<int>(totalSeconds % 60); }
  double totalMinutes() const { return totalSeconds / 60.0; }
};
inline TimeSpan operator-(DateTime a, DateTime b) {
  return {a.seconds - b.seconds};
}

DateTime localNow();

// A density-independent pixel of the screen, in device pixels: a 9:16 phone
// is 360 units wide, and a wider screen counts as the widest 9:16 phone that
// fits its height. Ads and cutouts are measured in it.
inline float screenUnit(int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height) * 9.f / 16.f;
  return (w < h ? w : h) / 360.f;
}

// Strips along the screen's edges, in device pixels.
struct Insets {
  float top = 0, right = 0, bottom = 0, left = 0;
  constexpr bool operator==(const Insets&) const = default;
};

// What a phone of this screen size keeps for itself: phones longer than 18:9
// have a camera cutout at the top and a gesture bar at the bottom; 16:9 and
// 18:9 phones and tablets have neither.
Insets cutoutInsetsFor(int width, int height);

class Device {
 public:
  int width = 1080;
  int height = 1920;
  // The cutout strips of this phone's screen; unset: what its size suggests.
  std::optional<Insets> cutoutOverride;
  Insets cutout() const {
    return cutoutOverride ? *cutoutOverride : cutoutInsetsFor(width, height);
  }
  std::string appId = "com.bridestudio.game";
  // The three outside links are settings (the command line may override them):
  // the store page is the prefix followed by the app id.
  std::string storePagePrefix = "https://play.bridestudio.example/store/apps/details?id=";
  std::string developerPage =
      "https://play.bridestudio.example/store/apps/developer?id=BrideStudio";
  std::string privacyPolicy = "https://bridestudio.example/privacy.html";
  std::string storePage() const { return storePagePrefix + appId; }

  // The local clock: a base moment plus the game time elapsed since it was set.
  DateTime now() const { return base_.addSeconds(gameSeconds_ - baseGameSeconds_); }
  void setClock(DateTime t) {
    base_ = t;
    baseGameSeconds_ = gameSeconds_;
  }
  // Moves the clock; refused (false, the clock unchanged) when it would leave
  // the range a date-time holds. The clock itself stops at latest().
  bool shiftClock(double minutes);
  void advance(double gameSeconds) {
    gameSeconds_ += gameSeconds;
    if (poll_) poll_();
  }

  // Opens an outside address if linkProblem() finds nothing wrong with it
  // (returns false otherwise). The opener starts the system browser; every
  // opened address is recorded for the runner. `poll`, when given, runs every
  // frame (the system opener collects its ended children there).
  bool openUrl(std::string_view url);
  void setOpener(std::function<void(const std::string&)> opener, std::function<void()> poll = {}) {
    opener_ = std::move(opener);
    poll_ = std::move(poll);
  }
  std::vector<std::string> takeLinks() {
    std::vector<std::string> out;
    out.swap(links_);
    return out;
  }

 private:
  DateTime base_;
  double baseGameSeconds_ = 0;
  double gameSeconds_ = 0;
  std::function<void(const std::string&)> opener_;
  std::function<void()> poll_;
  std::vector<std::string> links_;
};

// Why an outside address must not be opened, or nothing when it may be: it is
// an http or https address with a host, valid UTF-8 without a control
// character (C0, DEL or C1) anywhere. A tap and the command line both ask this.
std::optional<std::string> linkProblem(std::string_view url);

// Starts a program (the desktop's browser opener by default) on addresses, as
// child processes without a shell (the address is one argument, whatever it
// holds), and collects the children that have ended without ever waiting for
// one, so a long session of opened links leaves no dead processes behind.
class ProgramOpener {
 public:
  explicit ProgramOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ProgramOpener(const ProgramOpener&) = delete;
  ProgramOpener& operator=(const ProgramOpener&) = delete;
  // False when the program could not be started.
  bool open(const std::string& url);
  // Collects every child that has ended; returns at once.
  void reap();
  // Children started and not yet collected.
  std::size_t running() const { return children_.size(); }

 private:
  std::string program_;
  std::vector<int> children_;  // process ids
};

}  // namespace bride
