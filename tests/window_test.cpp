// The windowed game: `bride play` under a virtual X display opens its window,
// plays a few seconds of game time and quits cleanly; in process, on SDL's
// display-less video driver, taps reach buttons through the letterbox, taps on
// ad placeholders stay away from the game, and the back key closes or quits.
#include "platform/media/window.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "engine_test_util.h"
#include "platform/media/frame_drawer.h"
#include "platform/media/renderer.h"
#include "temp_dir.h"

namespace bride {
namespace {

bool onPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

struct Played {
  int status = -1;
  std::string out;  // standard output and error together
};

// `bride play ARGS` under a virtual X display, with its own data folder so the
// test never touches the player's saved progress. The X server's GL driver
// and D-Bus, which SDL loads, keep allocations past the end that a sanitized
// build's leak check reports; the game's own window code is leak-checked in
// this process by the cases below.
Played playUnderXvfb(const std::string& env, const std::string& args) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string cmd = "xvfb-run -a env " + env + " ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                    ":detect_leaks=0 " + std::string(BRIDE_EXE) + " play " + args + " 2>&1";
  Played r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Window, PlaysUnderAVirtualDisplayAndQuitsAfterItsGameTime) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  TempDir dir("bride-window");
  const Played r =
      playUnderXvfb("SDL_AUDIODRIVER=dummy", "--seconds 3 --stats --data " + dir.str());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("bride: opened a window"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("playing headless"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bride: scene Splash"), std::string::npos) << r.out;
  // The game's diagnostic lines (the sound settings note "now" as they apply)
  // go to the log file in the data folder, not to the console.
  EXPECT_EQ(r.out.find(" now\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("\nnow\n"), std::string::npos) << r.out;
  EXPECT_NE(fileText(dir.path() / "bride.log").find(" now\n"), std::string::npos);
}

// Asked for, the log shows on the console too; whatever sound driver the
// machine has, its own complaints (ALSA's, with no sound card) never do.
TEST(Window, TheLogShowsOnTheConsoleWhenAskedAndTheSoundDriverStaysQuiet) {
  if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb)";
  TempDir dir("bride-window");
  const Played r = playUnderXvfb("", "--seconds 1 --log --data " + dir.str());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\nnow\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ALSA lib"), std::string::npos) << r.out;
  EXPECT_NE(fileText(dir.path() / "bride.log").find(" now\n"), std::string::npos);
}

TEST(WindowFrames, TheWindowShowsTheDrawnFrameThoughOnlyItsChangedRowsAreCopied) {
  // A sprite swaying up and down over a still one: most frames change some
  // rows only, and only those reach the window's pixels.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  Engine engine(EngineConfig{fixturePath("render"), 1, 200, 400, 5, 10}, nullptr);
  ASSERT_TRUE(engine.openFirst("Sway"));
  std::string error;
  WindowOptions options;
  options.seconds = 0.5;
  std::unique_ptr<Window> window = Window::open(engine, options, error);
  if (!window) GTEST_SKIP() << "no window on SDL's dummy video driver: " << error;
  ASSERT_EQ(window->run(), 0);
  SDL_Surface* shown = SDL_GetWindowSurface(window->sdl());
  ASSERT_NE(shown, nullptr) << SDL_GetError();
  // The device screen letterboxed into the window, as the window places it.
  const double k = std::min(shown->w / 200.0, shown->h / 400.0);
  const int w = static_cast<int>(std::lround(200 * k)), h = static_cast<int>(std::lround(400 * k));
  const int left = (shown->w - w) / 2, top = (shown->h - h) / 2;
  FrameDrawer fresh;
  fresh.update(engine, w, h);
  ASSERT_EQ(SDL_LockSurface(shown), 0);
  int differ = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t px = 0;
      std::memcpy(&px,
                  static_cast<const std::uint8_t*>(shown->pixels) + (top + y) * shown->pitch +
                      (left + x) * 4,
                  4);
      std::uint8_t r, g, b;
      SDL_GetRGB(px, shown->format, &r, &g, &b);
      const std::uint32_t want = fresh.pixels()[static_cast<std::size_t>(y) * w + x];
      differ += (std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b) == (want & 0xFFFFFFu) ? 0 : 1;
    }
  SDL_UnlockSurface(shown);
  EXPECT_EQ(differ, 0) << "of " << w << "x" << h;
}

class WindowInput : public EngineTest {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    window = Window::open(engine, {}, error);
    if (!window) GTEST_SKIP() << "no window on SDL's dummy video driver: " << error;
    ASSERT_TRUE(engine.openFirst("Menu"));
    engine.frame(0);
    // The window maps its pixels to the device's by one scale and offset.
    window->toDevice(0, 0, origin.x, origin.y);
    Vec3 one;
    window->toDevice(100, 100, one.x, one.y);
    scale = {(one.x - origin.x) / 100, (one.y - origin.y) / 100, 0};
  }
  void TearDown() override { window.reset(); }

  void tapDevice(float x, float y) {
    const float wx = (x - origin.x) / scale.x, wy = (y - origin.y) / scale.y;
    SDL_Event e{};
    e.button.x = static_cast<int>(std::lround(wx));
    e.button.y = static_cast<int>(std::lround(wy));
    e.button.button = SDL_BUTTON_LEFT;
    e.type = SDL_MOUSEBUTTONDOWN;
    window->handle(e);
    engine.frame(1.0 / 60);
    e.type = SDL_MOUSEBUTTONUP;
    window->handle(e);
    engine.frame(1.0 / 60);
  }
  void tapWorld(Vec3 w) {
    Vec3 px = engine.camera().worldToScreen(w);
    tapDevice(px.x, px.y);
  }
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    window->handle(e);
  }
  int count() { return engine.findAny("Ctl")->get<Probe>()->Count; }

  std::unique_ptr<Window> window;
  Vec3 origin, scale;
};

TEST_F(WindowInput, TheWindowShowsTheWholeDeviceScreenCentred) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window->sdl(), &w, &h);
  float x, y;
  EXPECT_TRUE(window->toDevice(w / 2.f, h / 2.f, x, y));
  EXPECT_NEAR(x, engine.device().width / 2.f, 3);
  EXPECT_NEAR(y, engine.device().height / 2.f, 3);
  EXPECT_NEAR(scale.x / scale.y, 1, 5e-3) << "no stretching";
  EXPECT_FALSE(window->toDevice(w / 2.f, h + 5.f, x, y)) << "below the screen";
}

TEST_F(WindowInput, ATapPressesTheButtonUnderIt) {
  tapWorld({1, 2, 0});  // the Play button
  EXPECT_EQ(count(), 7);
}

TEST_F(WindowInput, TapsOnAnAdPlaceholderNeverReachTheGame) {
  engine.ads().showInterstitial();
  tapWorld({1, 2, 0});
  EXPECT_EQ(count(), 3) << "the button lies under the interstitial";
  EXPECT_TRUE(engine.ads().interstitialShown()) << "only the close control closes it";

  struct Clicks : AudioBackend {
    std::vector<std::string> clips;
    void playedOnce(const std::string& clip) override { clips.push_back(clip); }
  } clicks;
  engine.audio().setBackend(&clicks);
  AdPlaceholders p = adPlaceholders(engine);
  tapDevice(p.closeRect.x + p.closeRect.w / 2, p.closeRect.y + p.closeRect.h / 2);
  EXPECT_FALSE(engine.ads().interstitialShown());
  EXPECT_EQ(count(), 3);
  EXPECT_EQ(clicks.clips, std::vector<std::string>{"click"}) << "closing answers with a click";
  engine.audio().setBackend(nullptr);

  tapWorld({1, 2, 0});
  EXPECT_EQ(count(), 7) << "with the ad gone the button works again";
}

TEST_F(WindowInput, ClosingARewardedVideoEarlyIsNotWatching) {
  std::optional<bool> watched;
  engine.ads().setAutoFinish(false);
  engine.ads().showVideo([&](bool w) { watched = w; });
  AdPlaceholders p = adPlaceholders(engine);
  ASSERT_TRUE(p.fullScreen);
  tapDevice(p.closeRect.x + p.closeRect.w / 2, p.closeRect.y + p.closeRect.h / 2);
  ASSERT_TRUE(watched.has_value());
  EXPECT_FALSE(*watched);
  EXPECT_FALSE(engine.ads().videoShowing());
}

TEST_F(WindowInput, TheBackKeyClosesAFullScreenAdFirstThenQuits) {
  engine.ads().showInterstitial();
  key(SDLK_ESCAPE);
  EXPECT_FALSE(engine.ads().interstitialShown());
  EXPECT_FALSE(window->quitting());
  // Nothing in this scene takes the back key, so the game quits.
  key(SDLK_AC_BACK);
  EXPECT_TRUE(window->quitting());
}

TEST_F(WindowInput, TheGameEndsThePlayWhenItAsksToQuit) {
  engine.requestQuit();  // as the main menu's confirmed quit does
  EXPECT_EQ(window->run(), 0);
  EXPECT_LT(engine.time(), 0.5) << "quits after the frame, not after a while";
}

}  // namespace
}  // namespace bride
