// Local date arithmetic on the proleptic Gregorian calendar, and outside links:
// which addresses may be opened, and the child processes that open them.
#include "platform/device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>

extern char** environ;

namespace bride {
namespace {

// Days since 1970-01-01 for a civil date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
  out = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

int daysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

}  // namespace

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second) {
  return {daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second};
}

DateTime DateTime::earliest() {
  return fromParts(0, 1, 1, 0, 0, 0);
}
DateTime DateTime::latest() {
  return fromParts(9999, 12, 31, 23, 59, 59);
}

std::optional<DateTime> DateTime::parse(std::string_view t) {
  int y, mo, d, h, mi, s;
  if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':')
    return std::nullopt;
  if (!digits(t, 0, 4, y) || !digits(t, 5, 2, mo) || !digits(t, 8, 2, d) || !digits(t, 11, 2, h) ||
      !digits(t, 14, 2, mi) || !digits(t, 17, 2, s))
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
    return std::nullopt;
  return fromParts(y, mo, d, h, mi, s);
}

std::string DateTime::text() const {
  // A date-time made from a raw count beyond the range still writes a text
  // that reads back: the nearest end.
  const std::int64_t at = std::clamp(seconds, earliest().seconds, latest().seconds);
  std::int64_t days = at >= 0 ? at / 86400 : (at - 86399) / 86400;
  std::int64_t rest = at - days * 86400;
  int y, m, d;
  civilFromDays(days, y, m, d);
  char buf[64];  // room for any int the compiler imagines in each part
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d,
                static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return buf;
}

DateTime DateTime::addMinutes(double minutes) const {
  return addSeconds(minutes * 60);
}

DateTime DateTime::addSeconds(double secs) const {
  if (std::isnan(secs)) return *this;
  const std::int64_t lo = earliest().seconds, hi = latest().seconds;
  const std::int64_t from = std::clamp(seconds, lo, hi);
  // Bounded in double first: the whole range is about 3.2e11 s, far inside
  // what a double counts exactly, and the cast can then never overflow.
  const double step = std::floor(secs + 1e-6);
  const double to = std::clamp(static_cast<double>(from) + step, static_cast<double>(lo),
                               static_cast<double>(hi));
  return {static_cast<std::int64_t>(to)};
}

std::optional<DateTime> DateTime::plusSeconds(double secs) const {
  if (!std::isfinite(secs)) return std::nullopt;
  const double to = static_cast<double>(seconds) + std::floor(secs + 1e-6);
  if (to < static_cast<double>(earliest().seconds) || to > static_cast<double>(latest().seconds))
    return std::nullopt;
  return DateTime{static_cast<std::int64_t>(to)};
}

DateTime localNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  const DateTime now = DateTime::fromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                           tm.tm_min, tm.tm_sec);
  return now.addSeconds(0);  // a system clock set beyond the range reads as its end
}

bool Device::shiftClock(double minutes) {
  // Checked where the clock will stand, not only its base: the game time
  // since it was set moves it further.
  const auto base = base_.plusSeconds(minutes * 60);
  if (!base || !base->plusSeconds(gameSeconds_ - baseGameSeconds_)) return false;
  base_ = *base;
  return true;
}

Insets cutoutInsetsFor(int width, int height) {
  // Phones longer than 18:9 (19.5:9 and on) have them; the strips are in
  // density-independent units.
  if (width <= 0 || height * 20 <= width * 41) return {};
  const float u = screenUnit(width, height);
  return {32 * u, 0, 16 * u, 0};
}

namespace {

// The length of the UTF-8 sequence starting at s[i] and the character it
// encodes, or 0 when the bytes there are not valid UTF-8.
std::size_t utf8At(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    cp = c & 0x0f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3f);
  }
  // Overlong forms, surrogates and code points beyond Unicode are not text.
  static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
  return n;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

std::optional<std::string> linkProblem(std::string_view url) {
  // Control characters first: they are refused wherever they stand, and the
  // answer names them by code, never by printing them.
  for (std::size_t i = 0; i < url.size();) {
    char32_t cp = 0;
    const std::size_t n = utf8At(url, i, cp);
    if (n == 0) return "it is not valid UTF-8 (at byte " + std::to_string(i + 1) + ")";
    if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      return "it holds a control character (" + std::string(code) + ", at byte " +
             std::to_string(i + 1) + ")";
    }
    i += n;
  }
  std::string_view rest;
  if (startsWithNoCase(url, "https://"))
    rest = url.substr(8);
  else if (startsWithNoCase(url, "http://"))
    rest = url.substr(7);
  else
    return std::string("it is not an http:// or https:// address");
  // The authority runs to the path, query or fragment; its host follows any
  // user part and comes before any port.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos)
    authority = authority.substr(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host[0] == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return std::string("its host is not closed with ]");
    host = host.substr(0, close + 1);
    authority = authority.substr(close + 1);
  } else {
    const auto colon = host.find(':');
    host = host.substr(0, colon);
    authority = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
  }
  if (host.empty() || host == "[]") return std::string("it has no host");
  if (!authority.empty()) {
    if (authority[0] != ':' || !std::all_of(authority.begin() + 1, authority.end(),
                                            [](char c) { return c >= '0' && c <= '9'; }))
      return std::string("its port is not a number");
  }
  if (host.find(' ') != std::string_view::npos) return std::string("its host holds a space");
  return std::nullopt;
}

bool Device::openUrl(std::string_view url) {
  if (linkProblem(url)) return false;
  links_.emplace_back(url);
  if (opener_) opener_(std::string(url));
  return true;
}

#ifdef __EMSCRIPTEN__
// In the browser an outside link opens in a new tab, cut off from the game's
// page; under node (the web build's tests) there is no browser to open it.
bool ProgramOpener::open(const std::string& url) {
  return EM_ASM_INT(
             {
               if (typeof window == "undefined") return 0;
               window.open(UTF8ToString($0), "_blank", "noopener");
               return 1;
             },
             url.c_str()) != 0;
}

void ProgramOpener::reap() {}
#else
bool ProgramOpener::open(const std::string& url) {
  reap();
  std::string prog = program_;
  std::string arg = url;
  char* argv[] = {prog.data(), arg.data(), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  children_.push_back(pid);
  return true;
}

void ProgramOpener::reap() {
  std::erase_if(children_, [](int pid) {
    int status;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    // Ended (collected now), or no longer ours to collect.
    return got == pid || (got < 0 && errno != EINTR);
  });
}
#endif

}  // namespace bride
