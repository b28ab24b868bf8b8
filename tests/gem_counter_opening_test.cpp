// A screen with a gem counter is drawn once before its opening step fills the
// counter in (a new scene starts on the frame after the load): on that frame
// the counter must not show a balance the player never had.
#include <gtest/gtest.h>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "shell/game_manager.h"

namespace bride {
namespace {

TEST(GemCounterOpening, NoFrameShowsABalanceNeverStored) {
  for (const char* scene : {"SelectionScreen", "Result", "IndianWedding"}) {
    SCOPED_TRACE(scene);
    Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 3, 1080, 1920}, makeMemoryStore());
    registerGameControllers(engine.controllers());
    engine.prefs().setInt("GemsTotal", 437);
    GameManager::Instance().ThemeName = "indianwedding";
    ASSERT_TRUE(engine.openFirst("Selection"));
    engine.frame(0);
    engine.loadScene(scene);
    // The frame that opens the screen, as the window then draws it.
    engine.frame(1.0 / 60);
    ASSERT_EQ(engine.sceneName(), scene);
    GameObject* bar = engine.findActive("GemsBar");
    ASSERT_NE(bar, nullptr);
    const std::string& shown = bar->child(1).need<Text>().text;
    EXPECT_TRUE(shown.empty() || shown == "437") << "the first frame shows " << shown;
    engine.frame(1.0 / 60);
    EXPECT_EQ(bar->child(1).need<Text>().text, "437");
  }
}

}  // namespace
}  // namespace bride
