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
struct DateTime {
  std::int64_t seconds = 0;  // since 1970-01-01T00:00:00 local

  static std::optional<DateTime> parse(std::string_view text);
  static DateTime fromParts(int year, int month, int day, int hour, int minute, int second);
  std::string text() const;
  DateTime addMinutes(double minutes) const;
  DateTime addSeconds(double secs) const;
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
  void shiftClock(double minutes) { base_ = base_.addMinutes(minutes); }
  void advance(double gameSeconds) { gameSeconds_ += gameSeconds; }

  // Opens an outside address. Only http and https are opened; anything else is
  // refused (returns false). The opener starts the system browser without a
  // shell; every opened address is recorded for the runner.
  bool openUrl(std::string_view url);
  void setOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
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
  std::vector<std::string> links_;
};

// Starts the desktop's browser on an address, as a child process without a shell.
void openInSystemBrowser(const std::string& url);

}  // namespace bride
