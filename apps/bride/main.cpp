// The game's executable: `bride play` plays, `bride run SCRIPT` drives the game
// headless from a script, `bride economy` simulates players for an economy report. The window,
// sound and drawing come from libbride_media.so, opened only by `play` and a script's first
// `screenshot`, so a headless run starts without any display or sound library.
#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "apps/bride/economy_command.h"
#include "game/game_controllers.h"
#include "platform/engine.h"
#include "platform/log_file.h"
#include "platform/media_loader.h"
#include "runner/script_runner.h"
#include "runner/session_recorder.h"

namespace {

using namespace bride;

struct Common {
  std::string screen = "1080x1920";
  std::string cutout;  // empty: what the screen's shape suggests
  std::string data;
  std::uint64_t seed = 0;
  std::string now;
  int fps = 60;
  std::string content = BRIDE_CONTENT_DIR;
  // The outside links; empty keeps the device's own setting.
  std::string storePagePrefix;
  std::string developerPage;
  std::string privacyPage;
};

bool parseScreen(const std::string& s, int& w, int& h) {
  auto x = s.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t a, b;
    w = std::stoi(s.substr(0, x), &a);
    h = std::stoi(s.substr(x + 1), &b);
    return a == x && b == s.size() - x - 1 && w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
  } catch (...) {
    return false;
  }
}

// "T,R,B,L": the screen's cutout strips in pixels, each 0 or more.
bool parseCutout(const std::string& s, Insets& out) {
  float v[4];
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = i < 3 ? s.find(',', at) : s.size();
    if (end == std::string::npos) return false;
    try {
      std::size_t used;
      v[i] = std::stof(s.substr(at, end - at), &used);
      if (used != end - at || !(v[i] >= 0) || v[i] > 16384) return false;
    } catch (...) {
      return false;
    }
    at = end + 1;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Makes the engine the options describe; prints why and returns null if it cannot.
std::unique_ptr<Engine> makeEngine(const Common& c, bool persistentByDefault) {
  EngineConfig cfg;
  cfg.contentDir = c.content;
  cfg.seed = c.seed;
  if (!parseScreen(c.screen, cfg.screenWidth, cfg.screenHeight)) {
    std::cerr << "bride: --screen takes WxH, e.g. 1080x1920\n";
    return nullptr;
  }
  std::optional<DateTime> now;
  if (!c.now.empty()) {
    now = DateTime::parse(c.now);
    if (!now) {
      std::cerr << "bride: --now takes YYYY-MM-DDTHH:MM:SS\n";
      return nullptr;
    }
  }
  std::unique_ptr<PrefStore> store;
  std::unique_ptr<LookStore> looks;
  if (!c.data.empty() || persistentByDefault) {
    const std::filesystem::path dir =
        c.data.empty() ? defaultDataDir() : std::filesystem::path(c.data);
    try {
      // Each notice is printed as soon as it is known, before a fresh store is tried.
      OpenedStore opened = openSqliteStore(
          dir, {.report = [](const std::string& line) { std::cerr << "bride: " << line << "\n"; }});
      store = std::move(opened.store);
    } catch (const std::exception& e) {
      std::cerr << "bride: " << e.what() << "\n";
      return nullptr;
    }
    // The lookbook is kept beside the progress; without it the game still
    // plays, keeping this session's looks in memory.
    try {
      OpenedLooks opened = openLookbook(dir);
      if (!opened.notice.empty()) std::cerr << "bride: " << opened.notice << "\n";
      looks = std::move(opened.store);
    } catch (const std::exception& e) {
      std::cerr << "bride: " << e.what() << "; looks are kept for this session only\n";
    }
  }
  std::unique_ptr<Engine> engine;
  try {
    engine = std::make_unique<Engine>(cfg, std::move(store));
  } catch (const std::exception& e) {
    std::cerr << "bride: content: " << e.what() << "\n";
    return nullptr;
  }
  if (looks) engine->setLooks(std::move(looks));
  registerGameControllers(engine->controllers());
  if (now) engine->device().setClock(*now);
  Device& device = engine->device();
  if (!c.cutout.empty()) {
    Insets cut;
    if (!parseCutout(c.cutout, cut)) {
      std::cerr << "bride: --cutout takes TOP,RIGHT,BOTTOM,LEFT in pixels, e.g. 96,0,48,0\n";
      return nullptr;
    }
    device.cutoutOverride = cut;
  }
  if (!c.storePagePrefix.empty()) device.storePagePrefix = c.storePagePrefix;
  if (!c.developerPage.empty()) device.developerPage = c.developerPage;
  if (!c.privacyPage.empty()) device.privacyPolicy = c.privacyPage;
  return engine;
}

void addCommon(CLI::App* app, Common& c) {
  app->add_option("--data", c.data, "Folder of the player's saved progress (created if missing)");
  app->add_option("--cutout", c.cutout,
                  "The screen's cutout strips in pixels, TOP,RIGHT,BOTTOM,LEFT (default: a "
                  "camera cutout and a gesture bar on phones longer than 18:9; 0,0,0,0 for none)");
  // Checked before CLI11 converts it: its conversion wraps numbers beyond
  // 64 bits and negative ones instead of refusing them.
  const CLI::Validator seed(
      [](std::string& s) -> std::string {
        std::uint64_t v;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty()
                   ? ""
                   : "takes a whole number from 0 to 18446744073709551615";
      },
      "SEED");
  app->add_option("--seed", c.seed, "Seed of the game's chance (same seed, same game)")
      ->check(seed);
  app->add_option("--screen", c.screen, "Device screen size the game sees, WxH")
      ->capture_default_str();
  app->add_option("--now", c.now, "Local clock at the start, YYYY-MM-DDTHH:MM:SS");
  app->add_option("--fps", c.fps, "Frames per second of game time")->check(CLI::Range(1, 1000));
  app->add_option("--content", c.content, "Folder of the scene content")->capture_default_str();
  // The game opens only what a tap would open; anything else is refused here
  // rather than silently when the player taps the button.
  const CLI::Validator web(
      [](std::string& s) -> std::string {
        auto problem = linkProblem(s);
        return problem ? "takes an http:// or https:// address with a host and no control "
                         "characters; " +
                             *problem
                       : "";
      },
      "URL");
  app->add_option("--store-page-prefix", c.storePagePrefix,
                  "Address of the app's store page, without the app id that follows it")
      ->check(web);
  app->add_option("--developer-page", c.developerPage, "Address of the maker's developer page")
      ->check(web);
  app->add_option("--privacy-page", c.privacyPage, "Address of the privacy policy")->check(web);
}

volatile std::sig_atomic_t gQuit = 0;

struct PlayOptions {
  double seconds = 0;
  bool stats = false;
  bool log = false;             // the diagnostic log on the console too
  std::string open = "Splash";  // the first scene
  std::string record;           // write the session here as a script
};

SessionRecorder::Options recorderOptions(const Common& c) {
  SessionRecorder::Options o;
  o.screen = c.screen;
  o.cutout = c.cutout;
  if (c.content != BRIDE_CONTENT_DIR) o.content = c.content;
  o.fps = c.fps;
  o.recentFolder = ".";
  return o;
}

// Without a display the game still runs, at real speed, so a script or a
// server can watch its log.
int playHeadless(Engine& engine, const Common& c, double seconds, const std::string& first,
                 const std::string& record) {
  // Nobody touches a headless game, so its recording is its frames and its end.
  SessionRecorder::Options ro = recorderOptions(c);
  ro.windowAds = false;
  SessionRecorder recorder(engine, ro);
  std::string why;
  if (!recorder.start(first, record, why)) {
    std::cerr << "bride: " << why << "\n";
    return 2;
  }
  if (!engine.openFirst(first)) return 1;
  std::signal(SIGINT, [](int) { gQuit = 1; });
  std::signal(SIGTERM, [](int) { gQuit = 1; });
  const double dt = 1.0 / c.fps;
  auto next = std::chrono::steady_clock::now();
  std::string shown;
  engine.frame(0);
  while (!gQuit && !engine.quitRequested() && (seconds <= 0 || engine.time() < seconds)) {
    if (engine.sceneName() != shown) {
      shown = engine.sceneName();
      std::cerr << "bride: scene " << shown << "\n";
    }
    next += std::chrono::microseconds(static_cast<long>(dt * 1e6));
    std::this_thread::sleep_until(next);
    engine.frame(dt);
    recorder.afterFrame();
  }
  recorder.finish();
  return 0;
}

int play(const Common& c, const PlayOptions& p) {
  if (!p.record.empty() && !std::ofstream(p.record)) {
    std::cerr << "bride: cannot write the recording " << p.record << "\n";
    return 2;
  }
  auto engine = makeEngine(c, /*persistentByDefault=*/true);
  if (!engine) return 2;
  engine->log().setKeep(false);
  // The diagnostic log goes to the data folder, where the engine's store
  // already made sure there is one; on the console only when asked.
  std::string why;
  std::shared_ptr<LogFile> file =
      LogFile::open(c.data.empty() ? defaultDataDir() : std::filesystem::path(c.data), why);
  const bool console = p.log || !file;
  if (!file) std::cerr << "bride: " << why << "; the log goes to the console\n";
  engine->log().setEcho([file, console](std::string_view l) {
    if (file) file->write(l);
    if (console) std::cerr << l << "\n";
  });
  engine->ads().setAutoFinish(true);
  // The desktop's browser opener, started once per link; the children it
  // leaves are collected on the frames that follow, never waited for.
  auto browser = std::make_shared<ProgramOpener>();
  engine->device().setOpener([browser](const std::string& url) { browser->open(url); },
                             [browser] { browser->reap(); });

  const MediaApi* media = loadMedia(why);
  if (!media) {
    std::cerr << "bride: " << why << "\n";
    return 1;
  }
  // Every input is written down as it reaches the game: the whole session
  // when asked, the last minutes always (F11 saves them).
  SessionRecorder recorder(*engine, recorderOptions(c));
  MediaPlayOptions wo;
  wo.fps = c.fps;
  wo.seconds = p.seconds;
  wo.stats = p.stats;
  wo.session = &recorder;
  wo.followRealClock = c.now.empty();
  std::unique_ptr<MediaWindow> window = media->openWindow(*engine, wo, why);
  if (!window) {
    std::cerr << "bride: no display (" << why << "); playing headless (Ctrl-C quits)\n";
    return playHeadless(*engine, c, p.seconds, p.open, p.record);
  }
  std::cerr << "bride: opened a window (" << window->describe() << ") for the "
            << engine->device().width << "x" << engine->device().height << " screen\n";
  // The mixer becomes the engine's audio backend; without a device the game
  // plays silent.
  std::unique_ptr<MediaAudio> audio = media->startAudio(*engine);
  if (audio) window->onFrame([&audio] { audio->update(); });
  // Opening the window took a moment of the real clock the game's has not run.
  if (c.now.empty()) engine->device().setClock(localNow());
  if (!recorder.start(p.open, p.record, why)) {
    std::cerr << "bride: " << why << "\n";
    return 2;
  }
  if (!engine->openFirst(p.open)) return 1;
  engine->frame(0);
  const int status = window->run();
  recorder.finish();
  if (!p.record.empty())
    std::cerr << "bride: the session is recorded in "
              << std::filesystem::absolute(p.record).string() << "\n";
  return status;
}

int run(const Common& c, const std::string& scriptPath) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (scriptPath != "-") {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "bride: cannot read the script " << scriptPath << "\n";
      return 2;
    }
    in = &file;
  }
  auto engine = makeEngine(c, /*persistentByDefault=*/false);
  if (!engine) return 2;
  // Failures inside the game show at once; the script reads the rest with `print log`.
  engine->log().setEcho([](std::string_view l) {
    if (l.starts_with("error: ")) std::cerr << l << "\n";
  });
  ScriptRunner runner(*engine, std::cout, std::cerr, c.fps,
                      [](Engine& e, const std::string& path, float scale, std::string& error) {
                        const MediaApi* media = loadMedia(error);
                        if (!media) {
                          error = "screenshot: " + error;
                          return false;
                        }
                        return media->writeScreenshot(e, path, error, scale);
                      });
  int status = runner.run(*in);
  std::cout.flush();
  return status;
}

// The options a script's first line "# options: ..." gives (recordings and
// test scripts start so), or an empty list. Where the player's progress is
// kept is never the script's to say.
std::optional<std::vector<std::string>> scriptOptions(const std::string& path) {
  std::vector<std::string> out;
  if (path == "-") return out;
  std::ifstream in(path);
  std::string first;
  if (!in || !std::getline(in, first) || !first.starts_with("# options:")) return out;
  std::string error;
  auto tokens = ScriptRunner::tokenize(first.substr(10), error);
  if (!tokens) {
    std::cerr << "bride: the options line of " << path << ": " << error << "\n";
    return std::nullopt;
  }
  for (const Token& t : *tokens) {
    if (t.text == "--data" || t.text.starts_with("--data=")) {
      std::cerr << "bride: the options line of " << path
                << " may not choose --data (give it on the command line)\n";
      return std::nullopt;
    }
    out.push_back(t.text);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Bride Studio: style a bride, win the contest."};
  app.require_subcommand(1);
  Common playOpts, runOpts;
  PlayOptions playFlags;
  std::string script;

  CLI::App* playCmd = app.add_subcommand("play", "Play the game");
  addCommon(playCmd, playOpts);
  playCmd
      ->add_option("--seconds", playFlags.seconds,
                   "Quit after this many seconds of game time (0: play on)")
      // A range check lets "nan" through (every comparison with it is false).
      ->check(CLI::Validator(
          [](std::string& text) {
            const double v = std::strtod(text.c_str(), nullptr);
            return std::isfinite(v) && v >= 0 && v <= 1e9 ? std::string()
                                                          : "a number of seconds from 0 to 1e9";
          },
          "SECONDS"));
  playCmd->add_flag("--log", playFlags.log,
                    "Show the diagnostic log on the console too (it is always written to "
                    "bride.log in the data folder)");
  playCmd->add_flag("--stats", playFlags.stats,
                    "Show frame time, objects drawn, live tweens and routines over the game");
  playCmd->add_option("--open", playFlags.open,
                      "Open this scene first instead of the splash (to look at one screen)");

  playCmd->add_option("--record", playFlags.record,
                      "Write the session to this file as a script that `bride run` plays again "
                      "(F11 saves the last minutes of any session)");

  CLI::App* runCmd = app.add_subcommand(
      "run",
      "Drive the game headless from a script (see docs/runner.md); SCRIPT may be - for stdin. "
      "A first line \"# options: ...\" gives options too; the command line's win");
  // The script's options come first, the command line's after them and win.
  runCmd->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  addCommon(runCmd, runOpts);
  runCmd->add_option("SCRIPT", script, "The script to run")->required();
  std::string commandList = "Script commands (docs/runner.md says what each does):\n";
  for (const ScriptRunner::Command& c : ScriptRunner::commands())
    commandList += "  " + std::string(c.usage) + "\n";
  runCmd->footer(commandList);

  EconomyOptions economyOpts;
  CLI::App* economyCmd = addEconomyCommand(app, economyOpts);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  if (*playCmd) {
    // Without a seed every launch plays a new game; the recording keeps the seed.
    if (playCmd->get_option("--seed")->count() == 0) playOpts.seed = std::random_device{}();
    return play(playOpts, playFlags);
  }
  if (*economyCmd) {
    std::string line = "bride";
    for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
    return runEconomy(economyOpts, line);
  }
  const auto extra = scriptOptions(script);
  if (!extra) return 2;
  if (!extra->empty()) {
    // CLI11 takes the arguments last first.
    int at = 1;
    while (at < argc && std::string_view(argv[at]) != "run") ++at;
    std::vector<std::string> args;
    for (int i = argc - 1; i >= 1; --i) {
      if (i == at)
        for (auto it = extra->rbegin(); it != extra->rend(); ++it) args.push_back(*it);
      args.emplace_back(argv[i]);
    }
    try {
      app.parse(args);
    } catch (const CLI::ParseError& e) {
      std::cerr << "bride: the options line of " << script << ": " << e.what() << "\n";
      return 2;
    }
  }
  return run(runOpts, script);
}
