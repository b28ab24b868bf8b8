// The roulette board of the theme screen: a highlight border hops over six
// theme tiles for three laps, then runs to a tile drawn at random (never the
// one drawn last time), flashes, marks the other tiles as not chosen, records
// the tile's theme in the game record and brings in the start button.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/controller.h"
#include "platform/math.h"
#include "shell/pref_keys.h"

namespace bride {

class SelectTheme_Script : public Controller {
 public:
  // The board: children 0 to 5 are the tiles (each with its not-chosen overlay
  // as child 2), child 6 the highlight border, child 7 the flash.
  ObjRef Themeobject;
  // Holder of the start button, its child 4.
  ObjRef SelectionObject;
  // The border's local position on each tile, as x, y pairs in tile order.
  std::vector<float> Border_Pos;
  int val = 0;        // full laps run so far
  int i = 0;          // the tile the border visits next
  int j = 0;          // steps in the current lap
  bool check = true;  // still running full laps

  // The spin button.
  void Boarder_fun();
  // Draws the target tile (never the one stored in "LevelNo") and sets the
  // last lap running to it.
  void RandomLevel_fun();
  // The start button: leads on to the contestant screen with the theme the
  // spin recorded.
  void Start_Btn();

  static constexpr int kTiles = 6;
  static constexpr std::string_view kLevelKey = keys::LevelNo;

  struct Tile {
    Vec3 border;  // where the border rests on it
    std::string_view themeName;
  };
  static const std::array<Tile, kTiles> kTileTable;
  // The tile whose border position this is (squared distance below 1e-10).
  static std::optional<int> tileAt(Vec3 borderLocal);

 private:
  Routine StartBtn_Wait();
  Routine Buttons_fun();
  bool spinning() const;
  Vec3 borderPos(int tile) const;

  RoutineId run_, reveal_;
};

void registerSelectThemeScript(ControllerRegistry& reg);

}  // namespace bride
