// The game record and its by-name access.
#include "shell/game_manager.h"

#include <charconv>

namespace bride {

// Keep the result as a reference: the class can be copied, and changes made to a copy would not
// reach the shared record.
GameManager& GameManager::Instance() {
  static GameManager record;  // made on first use, lives until the process ends
  return record;
}

// An empty text field still returns an empty string; nullopt is only for an unknown name. The
// names are repeated in setField, so a new field needs adding in both.
std::optional<std::string> GameManager::field(std::string_view name) const {
  if (name == "val") return std::to_string(val);
  if (name == "RandomChar_Name") return RandomChar_Name;
  if (name == "ThemeName") return ThemeName;
  if (name == "DressWear") return DressWear;
  if (name == "Char1_Score") return Char1_Score;
  if (name == "Char2_Score") return Char2_Score;
  if (name == "Scene_Name") return Scene_Name;
  if (name == "showAd") return std::string(showAd ? "true" : "false");
  return std::nullopt;
}

bool GameManager::setField(std::string_view name, std::string_view value) {
  std::string* text = nullptr;
  if (name == "RandomChar_Name")
    text = &RandomChar_Name;
  else if (name == "ThemeName")
    text = &ThemeName;
  else if (name == "DressWear")
    text = &DressWear;
  else if (name == "Char1_Score")
    text = &Char1_Score;
  else if (name == "Char2_Score")
    text = &Char2_Score;
  else if (name == "Scene_Name")
    text = &Scene_Name;
  if (text) {
    *text = std::string(value);
    return true;
  }
  if (name == "val") {
    int v;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    // The whole text must be a number that fits an int: "12a", "+5" and an empty value are
    // refused, and val keeps its old value.
    if (ec != std::errc() || p != value.data() + value.size()) return false;
    val = v;
    return true;
  }
  if (name == "showAd") {
    // Only these two exact lower-case spellings count; "True" or "1" leaves the flag unchanged.
    if (value != "true" && value != "false") return false;
    showAd = value == "true";
    return true;
  }
  return false;
}

}  // namespace bride
