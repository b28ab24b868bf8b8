// The theme board's strip: seven theme cards on one sliding row, stepped with
// next and previous, and one handler per theme that records the theme in the
// game record and opens the contestant screen. Back (the button or the back
// key) returns to the main menu.
#pragma once

#include <string_view>

#include "platform/controller.h"

namespace bride {

class SelectionScript : public Controller {
 public:
  // The strip; its local x says which card is centred (card k at -13 * k).
  ObjRef theme;

  void indianwedding();
  void indianfashion();
  void topmodel();
  void muslimgirl();
  void superstylist();
  void southindian();
  void royalprincess();

  void nexttheme();
  void prevtheme();
  void Back_Btn();
  bool onBack() override;

  // Distance between neighbouring cards on the strip, and the last card's index.
  static constexpr float kCardSpacing = 13;
  static constexpr int kLastCard = 6;

 private:
  void click();  // every control of the board answers with the button sound
  void choose(std::string_view themeId);
  void stepStrip(int direction);
};

void registerSelectionScript(ControllerRegistry& reg);

}  // namespace bride
