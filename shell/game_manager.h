// The game record: the one object that lives for the whole process and carries
// the player's choices from scene to scene. Not persisted; the game never resets it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bride {

class GameManager {
 public:
  static GameManager& Instance();

  int val = 0;
  std::string RandomChar_Name;
  std::string ThemeName;
  std::string DressWear;
  std::string Char1_Score;
  std::string Char2_Score;
  std::string Scene_Name;
  bool showAd = false;

  // By field name, for the script runner: the value as text ("true"/"false"
  // for the flag), or nullopt for an unknown field.
  std::optional<std::string> field(std::string_view name) const;
  // Sets a field from text; false for an unknown field or a value it cannot hold.
  bool setField(std::string_view name, std::string_view value);
  // Back to what a launch of the game starts with, for a tool that launches
  // the game many times in one process (the economy simulator).
  void reset() { *this = GameManager(); }

 private:
  GameManager() = default;
};

}  // namespace bride
