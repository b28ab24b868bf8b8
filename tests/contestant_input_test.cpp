// The input field the player types a name into: what typing keeps (valid
// UTF-8, no control characters, a limit counted in characters), erasing whole
// characters, its content keys, the window's keyboard and the runner's `type`.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/media/window.h"
#include "runner/script_runner.h"

namespace bride {
namespace {

// One row for plainText: typed goes in with limit, and kept is the exact text that must come out.
// A limit of 0 means no limit, so such rows test filtering alone. The name becomes part of the
// test's name, where GoogleTest takes only letters, digits and underscores, and it must be unique.
struct Kept {
  const char* name;
  const char* typed;
  int limit;
  const char* kept;
};
// GoogleTest finds this by argument-dependent lookup and shows the row's name on failure; without
// it the struct is dumped as bytes.
void PrintTo(const Kept& k, std::ostream* os) {
  *os << k.name;
}

class PlainText : public ::testing::TestWithParam<Kept> {};

TEST_P(PlainText, KeepsWhatANameMayHold) {
  EXPECT_EQ(plainText(GetParam().typed, GetParam().limit), GetParam().kept);
}

// The limited Cyrillic row keeps 7 + 1 + 5 + 1 + 2 = 16 characters, which take 30 bytes, so a
// limit counted in bytes would cut far sooner. A malformed sequence goes whole while its valid
// neighbours stay: F4 90 80 80, one past U+10FFFF, leaves just "y".
INSTANTIATE_TEST_SUITE_P(
    Typing, PlainText,
    ::testing::Values(Kept{"MarkupIsText", "<b>Zoya</b>", 16, "<b>Zoya</b>"},
                      Kept{"ControlCharacters", "Zo\nya\t!\x7f", 0, "Zoya!"},
                      Kept{"AC1Control", "a\xC2\x85z", 0, "az"},
                      Kept{"CharactersNotBytes", "Приянка Шарма Дэви", 16, "Приянка Шарма Дэ"},
                      Kept{"FourByteCharacters", "💍💍💍", 2, "💍💍"},
                      Kept{"ACutSequence", "ab\xC3", 0, "ab"},
                      Kept{"AnOverlongSlash", "a\xC0\xAFz", 0, "az"},
                      Kept{"ASurrogate", "\xED\xA0\x80x", 0, "x"},
                      Kept{"BeyondU10FFFF", "\xF4\x90\x80\x80y", 0, "y"}, Kept{"Empty", "", 5, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class FieldTest : public ::testing::Test {
 protected:
  FieldTest() : engine(EngineConfig{fixturePath("contestant"), 1, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
    registerProbe(engine.controllers());
  }
  // Separate from the constructor, so a test can open the scene through the runner or make a
  // window first. Emptying the log drops the start-up lines, which keeps them out of the first
  // pings() count.
  void open() {
    ASSERT_TRUE(engine.openFirst("Field"));
    engine.frame(0);
    engine.log().take();
  }
  InputField& field(std::string_view name = "Field") {
    return engine.findAny(name)->need<InputField>();
  }
  // Taking the log empties it, so each call counts the pings since the log was last taken and
  // discards the other lines.
  int pings() {
    int n = 0;
    for (const std::string& l : engine.log().take()) n += l == "P ping";
    return n;
  }
  Engine engine;
};

TEST_F(FieldTest, ContentSetsEveryKeyAndTheTextKeepsToTheLimit) {
  open();
  InputField& f = field();
  EXPECT_EQ(f.text, "Ekate");
  EXPECT_EQ(f.placeholder, "Your name");
  EXPECT_EQ(f.characterLimit, 5);
  EXPECT_FLOAT_EQ(f.size, 0.3f);
  EXPECT_EQ(f.order, 4);
  try {
    // The load has to throw, and the error has to carry the JSON path of the bad key, not just the
    // file.
    engine.content().buildSceneFile(engine, fixturePath("contestant/broken/negative_limit.json"));
    FAIL() << "a negative limit loads";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/limit"), std::string::npos)
        << e.what();
  }
}

TEST_F(FieldTest, TypingStopsAtTheLimitAndErasingTakesWholeCharacters) {
  open();
  InputField& f = field();
  f.text.clear();
  EXPECT_TRUE(f.type("Дэ"));
  // Two characters plus three fill the limit of 5 exactly, though they take ten bytes.
  EXPECT_TRUE(f.type("💍ab"));
  EXPECT_EQ(f.text, "Дэ💍ab");
  EXPECT_EQ(pings(), 2) << "each edit tells its handlers";
  EXPECT_FALSE(f.type("c")) << "full";
  EXPECT_FALSE(f.type("\n"));
  EXPECT_EQ(pings(), 0);
  EXPECT_TRUE(f.erase());
  EXPECT_TRUE(f.erase());
  // After b and a, this erase removes the ring's four bytes in one go.
  EXPECT_TRUE(f.erase());
  EXPECT_EQ(f.text, "Дэ");
  EXPECT_TRUE(f.erase());
  EXPECT_EQ(f.text, "Д");
  EXPECT_TRUE(f.erase());
  EXPECT_FALSE(f.erase());
  // Five of the six erases removed something; the last met an empty field and sent no ping.
  EXPECT_EQ(pings(), 5);
}

TEST_F(FieldTest, TheRunnerTypesIntoShownFieldsOnly) {
  std::ostringstream out, err;
  ScriptRunner runner(engine, out, err);
  ASSERT_TRUE(runner.runLine("open Field", 1)) << err.str();
  field().text.clear();
  EXPECT_TRUE(runner.runLine("type #Field \"Mira J\"", 2)) << err.str();
  // The typed name has six characters, so the limit of 5 holds for the runner too and the space is
  // the last one kept.
  EXPECT_EQ(field().text, "Mira ");
  EXPECT_TRUE(runner.runLine("expect #Field:text = \"Mira \"", 3)) << err.str();
  EXPECT_FALSE(field().focused()) << "the keyboard is closed after typing";
  // A hidden field does not fail the script: the line succeeds, types nothing and leaves a note in
  // out. A target without an InputField fails its line and reports to err.
  EXPECT_TRUE(runner.runLine("type @Hidden \"x\"", 4));
  EXPECT_EQ(field("Hidden").text, "");
  EXPECT_NE(out.str().find("ignored: type @Hidden (not shown)"), std::string::npos) << out.str();
  EXPECT_FALSE(runner.runLine("type #Ctl \"x\"", 5));
  EXPECT_NE(err.str().find("has no InputField"), std::string::npos) << err.str();
}

class FieldWindow : public FieldTest {
 protected:
  void SetUp() override {
    // Set before the window opens, because SDL reads it when its video starts. If no window comes,
    // the skip below leaves SetUp early and the test body does not run.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    window = Window::open(engine, {}, error);
    if (!window) GTEST_SKIP() << "no window on SDL's dummy video driver: " << error;
    open();
    field().text.clear();
  }
  void TearDown() override { window.reset(); }

  // A tap at a world point, through the window's letterbox.
  void tap(Vec3 world) {
    Vec3 px = engine.camera().worldToScreen(world);
    // Two sample points give the letterbox's offset and scale on each axis, and the mapping is
    // then solved backwards. If 0 maps to -20 and 100 to 180, a target of 80 gives (80 + 20) * 100
    // / 200 = 50.
    float ox, oy, x1, y1;
    window->toDevice(0, 0, ox, oy);
    window->toDevice(100, 100, x1, y1);
    SDL_Event e{};
    e.button.x = static_cast<int>(std::lround((px.x - ox) * 100 / (x1 - ox)));
    e.button.y = static_cast<int>(std::lround((px.y - oy) * 100 / (y1 - oy)));
    e.button.button = SDL_BUTTON_LEFT;
    e.type = SDL_MOUSEBUTTONDOWN;
    window->handle(e);
    // A frame after each event lets the engine meet the press and the release separately.
    engine.frame(1.0 / 60);
    e.type = SDL_MOUSEBUTTONUP;
    window->handle(e);
    engine.frame(1.0 / 60);
  }
  void text(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a small fixed array, so longer text would be cut to fit.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
    window->handle(e);
  }
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    window->handle(e);
  }

  std::unique_ptr<Window> window;
};

TEST_F(FieldWindow, ATappedFieldTakesTheKeyboardUntilReturnOrATapElsewhere) {
  text("lost");
  EXPECT_EQ(field().text, "") << "no field has the keyboard yet";
  tap({0.5f, 0.2f, 0});
  ASSERT_TRUE(field().focused());
  text("Mé");
  text("ra");
  key(SDLK_BACKSPACE);
  EXPECT_EQ(field().text, "Mér");
  key(SDLK_ESCAPE);
  EXPECT_FALSE(field().focused()) << "back closes the keyboard first";
  EXPECT_FALSE(window->quitting());
  text("x");
  EXPECT_EQ(field().text, "Mér");

  tap({0, 0, 0});
  text("a");
  key(SDLK_RETURN);
  text("b");
  // The "a" arrived while the field had the keyboard; the "b" came after return had closed it and
  // is dropped.
  EXPECT_EQ(field().text, "Méra");
  tap({0, 0, 0});
  tap({0, 3, 0});  // nothing there
  EXPECT_FALSE(field().focused());
}

}  // namespace
}  // namespace bride
