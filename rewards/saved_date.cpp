/*
 * Both writers store a date in the same text() form that the reader parses, so a deadline saved
 * alone or within a transaction reads back alike.
 */
#include "rewards/saved_date.h"

namespace bride::DateTimeExtension {

void SaveDate(PrefStore& prefs, DateTime _date, std::string_view Key) {
  prefs.setString(Key, _date.text());
}

PrefChange SavedDateChange(DateTime date, std::string_view key) {
  return {std::string(key), PrefValue{date.text()}};
}

DateTime GetSavedDate(const PrefStore& prefs, std::string_view key, DateTime now,
                      std::string* problem) {
  auto stored = prefs.get(key);
  // A missing key leaves `problem` untouched, so a caller that tests it for emptiness must pass it
  // in empty.
  if (!stored) return now;
  // Null when the entry holds a number; otherwise it points into `stored`.
  const std::string* text = std::get_if<std::string>(&*stored);
  if (text)
    if (auto date = DateTime::parse(*text)) return *date;
  if (problem) {
    // Built by appending: g++ 12 warns (falsely) on the shorter forms here.
    std::string what(1, '"');
    what.append(key);
    what.append(text ? "\" holds \"" : "\" holds a number, not a date");
    if (text) what.append(*text).append("\", which is not a date");
    *problem = std::move(what);
  }
  return now;
}

}  // namespace bride::DateTimeExtension
