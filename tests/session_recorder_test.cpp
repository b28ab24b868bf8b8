// A session written down by the recorder, inputs fed to the game the way the
// window feeds them, plays back through the runner to the same end: the same
// scene, frame and store, checked both by the recording's own closing expects
// and by comparing the two engines. The last-minutes recording (F11) starts at
// a later scene change and ends the same way.
#include "runner/session_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "runner/script_runner.h"
#include "shell/game_manager.h"
#include "temp_dir.h"

namespace bride {
namespace {

std::unique_ptr<Engine> gameEngine(std::uint64_t seed) {
  auto e = std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, seed, 540, 960}, nullptr);
  registerGameControllers(e->controllers());
  e->device().setClock(*DateTime::parse("2026-03-01T23:58:30"));
  return e;
}

// A new process's game record, before a replay.
void freshRecord() {
  for (const char* f :
       {"RandomChar_Name", "ThemeName", "DressWear", "Char1_Score", "Char2_Score", "Scene_Name"})
    GameManager::Instance().setField(f, "");
  GameManager::Instance().setField("val", "0");
  GameManager::Instance().setField("showAd", "false");
}

class Recorded : public ::testing::Test {
 protected:
  void begin(const std::string& scene, double recentSeconds = 300) {
    freshRecord();
    engine = gameEngine(41);
    engine->prefs().setInt("GemsTotal", 250);
    engine->prefs().setString("Note", "two words, a \"quote\" and # too");
    engine->looks().add({.theme = "topmodel",
                         .layers = {"Dress/Model_2", "", "Hair/Bun 3"},
                         .playerTotal = 12,
                         .rivalTotal = 9,
                         .outcome = "win",
                         .savedAt = "2026-02-27T18:04:00"});
    // As the window leaves the ads: the player closes them, videos run their time.
    engine->ads().setAutoClose(false);
    engine->ads().setAutoFinish(false);
    SessionRecorder::Options o;
    o.screen = "540x960";
    o.recentSeconds = recentSeconds;
    recorder = std::make_unique<SessionRecorder>(*engine, o);
    std::string error;
    ASSERT_TRUE(recorder->start(scene, dir / "session.bride", error)) << error;
    ASSERT_TRUE(engine->openFirst(scene));
    engine->frame(0);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine->frame(1.0 / 60);
      recorder->afterFrame();
    }
  }
  // Told to the recorder, then done as the window does it.
  void feed(SessionInput in) {
    recorder->input(in);
    using K = SessionInput::Kind;
    InputField* field = focusedInputField(*engine);
    switch (in.kind) {
      case K::Pointer:
        if (in.pointer == Input::Kind::Down) {
          engine->input().pointerDown(in.px);
          focusInputFieldAt(*engine, in.px);
        } else if (in.pointer == Input::Kind::Move) {
          engine->input().pointerMove(in.px);
        } else {
          engine->input().pointerUp(in.px);
        }
        break;
      case K::Text:
        ASSERT_TRUE(field);
        field->type(in.text);
        break;
      case K::Erase:
        ASSERT_TRUE(field);
        field->erase();
        break;
      case K::CloseKeyboard:
        focusInputField(*engine, nullptr);
        break;
      case K::Back:
        engine->back();
        break;
      case K::CloseAd:
        engine->ads().closeInterstitial();
        break;
      case K::EndVideo:
        engine->ads().finishVideo(in.watched);
        break;
      case K::ShiftClock:
        engine->device().shiftClock(in.minutes);
        break;
      case K::Screenshot:
        break;
    }
  }
  void tap(const std::string& name, Vec3 offset = {}) {
    GameObject* o = engine->findActive(name);
    ASSERT_TRUE(o) << name;
    const Vec3 px = engine->camera().worldToScreen(o->position()) + offset;
    feed({.kind = SessionInput::Kind::Pointer, .pointer = Input::Kind::Down, .px = px});
    frames(2);
    feed({.kind = SessionInput::Kind::Pointer, .pointer = Input::Kind::Up, .px = px});
    frames(1);
  }

  // Plays a script in a new engine; its status, with what it printed.
  int replay(const std::string& script, std::unique_ptr<Engine>& into, std::string& said) {
    freshRecord();
    into = gameEngine(0);  // the options line is the command line's; the runner takes none
    std::istringstream head(script);
    std::string first;
    std::getline(head, first);
    // The recording's seed and clock, as `bride run` takes them from that line.
    const auto seedAt = first.find("--seed ") + 7;
    into->random().reseed(std::stoull(first.substr(seedAt)));
    into->device().setClock(*DateTime::parse(first.substr(first.find("--now ") + 6, 19)));
    std::ostringstream out, err;
    ScriptRunner runner(*into, out, err, 60);
    std::istringstream in(script);
    const int status = runner.run(in);
    said = out.str() + err.str();
    return status;
  }

  std::string fileText() {
    std::ifstream in(dir / "session.bride");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempDir dir{"bride-recorder"};
  std::unique_ptr<Engine> engine;
  std::unique_ptr<SessionRecorder> recorder;
};

TEST_F(Recorded, AMenuToThemeBoardSessionPlaysBackToTheSameEnd) {
  begin("MainMenu", /*recentSeconds=*/1);
  frames(40);
  tap("SoundToggle");
  frames(200);  // the Play button grows in
  tap("Play");
  frames(300);  // the loading screen's interstitial holds the game until closed
  ASSERT_TRUE(engine->ads().interstitialShown())
      << engine->sceneName() << " " << engine->prefs().getString("SoundState") << "\n"
      << fileText();
  frames(20);
  feed({.kind = SessionInput::Kind::CloseAd});
  feed({.kind = SessionInput::Kind::ShiftClock, .minutes = 2.5});  // past midnight
  frames(30);
  ASSERT_EQ(engine->sceneName(), "Selection");
  // A drag across the theme strip.
  const Vec3 from{400, 500, 0};
  feed({.kind = SessionInput::Kind::Pointer, .pointer = Input::Kind::Down, .px = from});
  for (int i = 1; i <= 6; ++i) {
    frames(1);
    feed({.kind = SessionInput::Kind::Pointer,
          .pointer = Input::Kind::Move,
          .px = from + Vec3{-23.37f * i, 1.5f, 0}});
  }
  feed({.kind = SessionInput::Kind::Pointer,
        .pointer = Input::Kind::Up,
        .px = from + Vec3{-140.2f, 9, 0}});
  frames(90);
  const std::string recent = recorder->recent();
  recorder->finish();

  const std::string script = fileText();
  EXPECT_NE(script.find("\nads close\nads hold\n"), std::string::npos) << script;
  EXPECT_NE(script.find("\nshift clock 2.5\n"), std::string::npos) << script;
  EXPECT_NE(script.find("\nexpect pref.SoundState = off\n"), std::string::npos) << script;

  std::unique_ptr<Engine> again;
  std::string said;
  ASSERT_EQ(replay(script, again, said), 0) << said << script;
  EXPECT_EQ(again->sceneName(), engine->sceneName());
  EXPECT_EQ(again->frameCount(), engine->frameCount());
  EXPECT_DOUBLE_EQ(again->time(), engine->time());
  EXPECT_EQ(again->prefs().entries(), engine->prefs().entries());
  EXPECT_EQ(again->looks().newest(), engine->looks().newest());
  EXPECT_EQ(again->device().now(), engine->device().now());
  EXPECT_EQ(again->random().draws(), engine->random().draws());

  // The last second of play starts where the theme board opened, with the
  // banner, the game record and the chance as they stood there.
  EXPECT_NE(recent.find("\nopen loaded Selection Loading\n"), std::string::npos) << recent;
  EXPECT_NE(recent.find("\nads show banner\n"), std::string::npos) << recent;
  EXPECT_NE(recent.find("\nset record Scene_Name Selection\n"), std::string::npos) << recent;
  EXPECT_NE(recent.find("\nset pref SoundState string off\n"), std::string::npos) << recent;
  std::unique_ptr<Engine> last;
  ASSERT_EQ(replay(recent, last, said), 0) << said << recent;
  EXPECT_EQ(last->prefs().entries(), engine->prefs().entries());
  EXPECT_EQ(last->random().draws(), engine->random().draws());
  EXPECT_EQ(last->previousScene(), engine->previousScene());
}

TEST_F(Recorded, TypingIntoAFieldPlaysBackLetterForLetter) {
  begin("SelectionScreen");
  frames(30);
  tap("NameField");
  for (const char* piece : {"Zo", "ya \"Z\"", " #1"})
    feed({.kind = SessionInput::Kind::Text, .text = piece});
  frames(1);
  feed({.kind = SessionInput::Kind::Erase});
  feed({.kind = SessionInput::Kind::Text, .text = "2"});
  frames(5);
  ASSERT_EQ(engine->prefs().getString("InputName"), "Zoya \"Z\" #2");
  feed({.kind = SessionInput::Kind::CloseKeyboard});
  frames(10);
  recorder->finish();

  std::unique_ptr<Engine> again;
  std::string said;
  const std::string script = fileText();
  ASSERT_EQ(replay(script, again, said), 0) << said << script;
  EXPECT_EQ(again->prefs().entries(), engine->prefs().entries());
  GameObject* field = again->findAny("NameField");
  ASSERT_TRUE(field);
  EXPECT_EQ(field->get<InputField>()->text, "Zoya \"Z\" #2");
  EXPECT_FALSE(focusedInputField(*again));
}

}  // namespace
}  // namespace bride
