// Fuzz target: the stored date text. Whatever a damaged or edited store holds
// under a date key or as a look's date, reading and showing it never crashes;
// a text that reads as a date writes back as exactly the same text, and moving
// it on by whole minutes and back again lands on the same moment.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/device.h"
#include "platform/prefs.h"
#include "rewards/saved_date.h"
#include "selection/lookbook_screen.h"

namespace {

using bride::DateTime;

[[noreturn]] void broken(const char* what) {
  __builtin_printf("date fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The text, then (after a NUL) eight bytes of a shift in minutes.
  const auto* chars = reinterpret_cast<const char*>(data);
  const std::size_t textSize = ::strnlen(chars, size);
  const std::string text(chars, textSize);
  std::int64_t shift = 0;
  if (size - textSize > sizeof shift) std::memcpy(&shift, chars + textSize + 1, sizeof shift);

  const std::optional<DateTime> parsed = DateTime::parse(text);
  if (parsed) {
    if (parsed->text() != text) broken("a parsed date does not write back as its text");
    // Within two thousand years either way: the clock's own range.
    const double minutes = static_cast<double>(shift % (2000LL * 366 * 24 * 60));
    // A shift stops at the first or last date; short of them it can be undone.
    const DateTime moved = parsed->addMinutes(minutes);
    const bool atAnEnd = moved == DateTime::earliest() || moved == DateTime::latest();
    if (!atAnEnd && moved.addMinutes(-minutes) != *parsed)
      broken("a shift and its undoing do not meet");
    auto again = DateTime::parse(moved.text());
    if (!again) broken("a moved date writes a text that does not read back");
    if (*again != moved) broken("a moved date reads back as another moment");
    // Any shift at all, the same eight bytes as a number (huge, infinite, not
    // a number): the clock stays within its dates and writes a text that reads.
    double wild;
    std::memcpy(&wild, &shift, sizeof wild);
    const DateTime far = parsed->addMinutes(wild);
    if (far < DateTime::earliest() || far > DateTime::latest())
      broken("a shift leaves the clock's dates");
    if (auto back = DateTime::parse(far.text()); !back || *back != far)
      broken("a date shifted that far does not read back");
  }

  // The same text through the store, as the task board reads its deadline.
  auto prefs = bride::makeMemoryStore();
  prefs->setString("fuzz.date", text);
  const DateTime now = DateTime::fromParts(2024, 6, 1, 12, 0, 0);
  std::string problem;
  const DateTime got = bride::DateTimeExtension::GetSavedDate(*prefs, "fuzz.date", now, &problem);
  if (parsed ? got != *parsed || !problem.empty() : got != now || problem.empty())
    broken("the stored date reads otherwise than the text parses");

  // The lookbook shows a saved look's date as "29 February 2024", and a text
  // that is not a date as it stands.
  const std::string shown = bride::LookbookScreen::dateText(text);
  if (parsed ? shown.empty() || shown == text : shown != text)
    broken("the lookbook shows a saved date otherwise than it reads");
  return 0;
}
