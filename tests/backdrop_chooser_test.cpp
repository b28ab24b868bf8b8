// The backdrop chooser on a shipped theme scene when its content is wrong: a
// backdrop button whose icon names no backdrop in its family's folder leaves
// the backdrop without a sprite and says which sprite it looked for, and the
// game goes on.
#include <gtest/gtest.h>

#include <memory>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"

namespace bride {
namespace {

TEST(BackdropChooser, AnIconWithNoBackdropOfItsNameLeavesTheBackdropBlankAndSaysSo) {
  Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 1, 1080, 1920}, nullptr);
  registerGameControllers(engine.controllers());
  ASSERT_TRUE(engine.openFirst("IndianWedding"));
  engine.frame(0);
  ASSERT_EQ(engine.press(*engine.findAny("BG_Panel_Button")), std::nullopt);
  engine.log().take();

  GameObject& button = *engine.findAny("Wedding_3");
  button.child(0).get<Image>()->sprite = "Icons/Hair/Hair_1";  // a sprite, but no backdrop
  ASSERT_EQ(engine.press(button), std::nullopt);

  EXPECT_EQ(engine.findAny("BG")->get<SpriteRenderer>()->sprite, "");
  EXPECT_EQ(button.get<Image>()->sprite, "Round_Selected");
  std::vector<std::string> lines = engine.log().take();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("WeddingBG_fun"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("no sprite \"BGs_Folder/WeddingBG/Hair_1\""), std::string::npos)
      << lines[0];

  // The next family button still works.
  ASSERT_EQ(engine.press(*engine.findAny("Coffee_2")), std::nullopt);
  EXPECT_EQ(engine.findAny("BG")->get<SpriteRenderer>()->sprite, "BGs_Folder/CoffeeBG/Coffee_2");
}

}  // namespace
}  // namespace bride
