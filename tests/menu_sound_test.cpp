// The sound and music settings: how the stored "SoundState" and "MusicState"
// act on the music and the effects, and the background music across screens
// (started once, kept, never doubled, silenced everywhere by the settings).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace bride {
namespace {

// What the mixer is told: a restart of a playing source shows as a stop and a
// start, a source the pause lets go as a start.
struct Heard : AudioBackend {
  // Counts are keyed by the source's address, so two sources sharing a name or clip are still told
  // apart.
  std::map<const AudioSource*, int> starts, stops;
  void started(const AudioSource& s) override { ++starts[&s]; }
  void stopped(const AudioSource& s) override { ++stops[&s]; }
  // Looks sources up with find, because operator[] would insert and this method is const; a source
  // never heard of counts as 0. Starts and stops are added together, so one restart counts as 2.
  int events(const AudioSource& s) const {
    auto count = [&](const std::map<const AudioSource*, int>& m) {
      auto it = m.find(&s);
      return it == m.end() ? 0 : it->second;
    };
    return count(starts) + count(stops);
  }
};

// One row of the table: the stored settings and the sources' state before Call_fun, then what must
// hold after it.
struct SettingsCase {
  const char* name;
  const char* sound;  // stored "SoundState"; null: absent
  const char* music;  // stored "MusicState"; null: absent
  // Created in this order, each with the clip "music". The names matter, since the rows expect the
  // controller to choose by name: BG_Sound1 ahead of both BG_Sound2 and BG_Sound.
  std::vector<std::string> musicObjects;
  std::vector<std::string> silentBefore;  // music objects not playing beforehand
  bool pausedBefore;                      // a pause left by an earlier screen
  bool pausedAfter;
  // A source left out of this list must be inaudible, so each row settles the outcome for every
  // source it creates.
  std::vector<std::string> audibleAfter;  // of the music objects and "Effect"
  std::vector<std::string> log;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of its raw bytes, so it has to stay in the namespace of SettingsCase.
void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

class SoundSettings : public ::testing::TestWithParam<SettingsCase> {};

// Builds a fresh engine for each row, sets up the sources and preferences, calls the handler once,
// then compares the log, the pause and each source's audibility with the row.
TEST_P(SoundSettings, CallFunAppliesBothSettings) {
  const SettingsCase& c = GetParam();
  Heard heard;  // outlives the engine, which stops its sources as it closes
  Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 0, 1080, 1920}, nullptr);
  registerGameControllers(engine.controllers());
  engine.audio().setBackend(&heard);
  // A null column skips the write, so the controller meets a missing key and not an empty value.
  if (c.sound) engine.prefs().setString("SoundState", c.sound);
  if (c.music) engine.prefs().setString("MusicState", c.music);
  // Set before any source plays, so in rows with an earlier pause the sources are started under
  // it.
  engine.audio().setPaused(c.pausedBefore);

  std::map<std::string, AudioSource*> sources;
  auto source = [&](const std::string& name, const std::string& clip) {
    auto& s = engine.create(name).add<AudioSource>();
    s.clip = clip;
    s.loop = true;
    sources[name] = &s;
    return &s;
  };
  // Plays in every row with a clip other than "music", which shows whether a setting reaches the
  // effects as well as the music.
  source("Effect", "cheer")->play();
  for (const std::string& name : c.musicObjects) {
    AudioSource* s = source(name, "music");
    // Names in silentBefore get a source that is never played. MusicOnStartsStoppedMusic relies on
    // this: BG_Sound1 exists but is silent, so the handler has something to start.
    if (std::find(c.silentBefore.begin(), c.silentBefore.end(), name) == c.silentBefore.end())
      s->play();
  }
  GameObject& holder = engine.create("SoundSettings");
  auto made = engine.controllers().find("SoundsOnOff_Script")->make();
  // Taken before the move below, after which the pointer can no longer be used to reach the
  // controller.
  Controller& settings = *made;
  holder.attach(std::move(made));
  std::map<std::string, bool> audibleBefore;
  for (auto& [name, s] : sources) audibleBefore[name] = Audio::audible(*s);
  // The play() calls above were reported to the backend too. Clearing both maps and taking the log
  // here leaves only what Call_fun itself causes.
  heard.starts.clear();
  heard.stops.clear();
  engine.log().take();

  // Called directly with no frame run, so what is checked below is the immediate effect of the
  // call.
  ASSERT_TRUE(settings.callHandler("Call_fun"));

  // The whole log is compared, so a missing, extra or reordered line fails the row.
  EXPECT_EQ(engine.log().take(), c.log);
  EXPECT_EQ(engine.audio().paused(), c.pausedAfter);
  for (auto& [name, s] : sources) {
    SCOPED_TRACE(name);
    bool audible =
        std::find(c.audibleAfter.begin(), c.audibleAfter.end(), name) != c.audibleAfter.end();
    EXPECT_EQ(Audio::audible(*s), audible);
    // What played on plays on from where it was, never from the top.
    if (audibleBefore[name] && audible) {
      // Applies only to sources audible both before and after. In
      // SoundOffLetsGoMusicAnEarlierPauseHeld the music was held beforehand, so the start it gets
      // on release is not counted against it.
      EXPECT_EQ(heard.events(*s), 0);
    }
  }
}

// The expected logs show sound handled before music. In BothOffReachTheKeptMusic, "sound off"
// pauses all but BG_Sound, then "Music off" stops that one too, leaving nothing audible. "Music
// off" is expected only where music was playing. The lambda at the end turns each row's name into
// its test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, SoundSettings,
    ::testing::Values(
        SettingsCase{"AbsentKeysChangeNothing",
                     nullptr,
                     nullptr,
                     {"BG_Sound1"},
                     {},
                     false,
                     false,
                     {"BG_Sound1", "Effect"},
                     {"now"}},
        SettingsCase{"AbsentKeysLeaveAPauseAsItWas",
                     nullptr,
                     nullptr,
                     {"BG_Sound1"},
                     {},
                     true,
                     true,
                     {},
                     {"now"}},
        SettingsCase{"OtherValuesChangeNothing",
                     "OFF",
                     "yes",
                     {"BG_Sound1"},
                     {},
                     false,
                     false,
                     {"BG_Sound1", "Effect"},
                     {"now"}},
        SettingsCase{"SoundOffPausesAllButTheFirstMusic",
                     "off",
                     nullptr,
                     {"BG_Sound1", "BG_Sound2"},
                     {},
                     false,
                     true,
                     {"BG_Sound1"},
                     {"sound off", "now"}},
        SettingsCase{"SoundOffSparesTheSecondMusicAlone",
                     "off",
                     nullptr,
                     {"BG_Sound2"},
                     {},
                     false,
                     true,
                     {"BG_Sound2"},
                     {"sound off", "now"}},
        SettingsCase{"SoundOffLetsGoMusicAnEarlierPauseHeld",
                     "off",
                     nullptr,
                     {"BG_Sound1"},
                     {},
                     true,
                     true,
                     {"BG_Sound1"},
                     {"sound off", "now"}},
        SettingsCase{
            "SoundOffWithoutMusicStillPauses", "off", nullptr, {}, {}, false, true, {}, {"now"}},
        SettingsCase{"SoundOnResumesEverything",
                     "on",
                     nullptr,
                     {"BG_Sound1"},
                     {},
                     true,
                     false,
                     {"BG_Sound1", "Effect"},
                     {"sound on", "now"}},
        SettingsCase{"MusicOffStopsTheFirstMusic",
                     nullptr,
                     "off",
                     {"BG_Sound1", "BG_Sound2"},
                     {},
                     false,
                     false,
                     {"BG_Sound2", "Effect"},
                     {"now", "33", "43", "Music off"}},
        SettingsCase{"MusicOffStopsTheSecondMusicAlone",
                     nullptr,
                     "off",
                     {"BG_Sound2"},
                     {},
                     false,
                     false,
                     {"Effect"},
                     {"now", "33", "Music off"}},
        SettingsCase{"MusicOffWhenAlreadyStopped",
                     nullptr,
                     "off",
                     {"BG_Sound1"},
                     {"BG_Sound1"},
                     false,
                     false,
                     {"Effect"},
                     {"now", "33", "43"}},
        SettingsCase{"MusicOnDoesNotRestartPlayingMusic",
                     nullptr,
                     "on",
                     {"BG_Sound1"},
                     {},
                     false,
                     false,
                     {"BG_Sound1", "Effect"},
                     {"now"}},
        SettingsCase{"MusicOnStartsStoppedMusic",
                     nullptr,
                     "on",
                     {"BG_Sound1"},
                     {"BG_Sound1"},
                     false,
                     false,
                     {"BG_Sound1", "Effect"},
                     {"now", "Music on"}},
        SettingsCase{"BothOffReachTheKeptMusic",
                     "off",
                     "off",
                     {"BG_Sound"},
                     {},
                     false,
                     true,
                     {},
                     {"sound off", "now", "33", "Music off"}},
        SettingsCase{"ScreenMusicIsPreferredToTheKeptMusic",
                     nullptr,
                     "off",
                     {"BG_Sound1", "BG_Sound"},
                     {},
                     false,
                     false,
                     {"BG_Sound", "Effect"},
                     {"now", "33", "43", "Music off"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The game's own screens, played frame by frame.
class MusicAcrossScreens : public ::testing::Test {
 protected:
  // The backend is set before any screen opens, so the very first start of the music is counted.
  MusicAcrossScreens() : engine(EngineConfig{BRIDE_CONTENT_DIR, 0, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
    engine.audio().setBackend(&heard);
  }

  // A new screen's copy lives from the scene change to its first frame.
  int musicObjects(bool keptOnly = true) {
    // Looks at root objects only. By default a new screen's own copy is left out; passing false
    // counts it too, which shows whether such copies have gone.
    int n = 0;
    for (GameObject* r : engine.objects().roots())
      if (r->name() == "BG_Sound" && (r->keptAcrossLoads() || !keptOnly)) ++n;
    return n;
  }
  // Returns the audible sources on one side of a split by clip: those playing "music" for true,
  // everything else for false.
  std::vector<const AudioSource*> audible(bool music) {
    std::vector<const AudioSource*> out;
    for (const AudioSource* s : engine.audio().playing())
      if (Audio::audible(*s) && (s->clip == "music") == music) out.push_back(s);
    return out;
  }
  // Plays `seconds` of frames; after every one a single music object is
  // kept, and `musicHeard` music sources and no effect audible unless
  // `effects`.
  void play(double seconds, std::size_t musicHeard, bool effects) {
    // Adding 0.5 rounds to the nearest frame, so 4.3 seconds gives 258 frames even if the product
    // falls just under. A failed ASSERT returns from this helper only, and the calling test
    // carries on.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      engine.frame(1.0 / 60);
      ASSERT_EQ(musicObjects(), 1) << engine.sceneName() << " at " << engine.time();
      ASSERT_EQ(audible(true).size(), musicHeard) << engine.sceneName() << " at " << engine.time();
      // Passing true for effects permits them but does not require any to be heard.
      if (!effects) {
        ASSERT_TRUE(audible(false).empty()) << engine.sceneName();
      }
    }
  }
  // engine.press gives nullopt when the press is taken and otherwise a reason, which the failed
  // assertion then prints.
  void press(std::string_view name) {
    GameObject* o = engine.findActive(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_EQ(engine.press(*o), std::nullopt) << name;
  }
  // Takes the log, so called once at the end of a test it covers the whole run.
  std::vector<std::string> errors() { return errorLines(engine.log().take()); }

  // Must stay declared above engine: members are destroyed in reverse order, and the engine still
  // reports to this backend while it closes.
  Heard heard;
  Engine engine;
};

TEST_F(MusicAcrossScreens, StartsOnceAndNeverPlaysTwice) {
  ASSERT_TRUE(engine.openFirst("Splash"));
  // No press is needed here: Splash has to reach MainMenu by itself within these 258 frames, with
  // the music audible from the first.
  play(4.3, 1, true);
  ASSERT_EQ(engine.sceneName(), "MainMenu");
  // Keeps the source's address, so the comparison at the end also catches the music being swapped
  // for another single source.
  const std::vector<const AudioSource*> music = audible(true);
  ASSERT_EQ(music.size(), 1u);
  play(1.5, 1, true);
  press("Play");
  play(1, 1, true);
  ASSERT_EQ(engine.sceneName(), "Loading");
  // Screens opened again bring their copies of the music while it plays.
  for (const char* scene : {"MainMenu", "Splash", "Loading"}) {
    ASSERT_TRUE(engine.openFirst(scene));
    play(0.5, 1, true);
  }
  // By now the copies brought by the reopened screens must be gone too, not merely left unkept.
  EXPECT_EQ(musicObjects(/*keptOnly=*/false), 1);
  EXPECT_EQ(audible(true), music);
  // The counts run from the constructor on and are never cleared, so one start and no stop covers
  // every screen change above.
  EXPECT_EQ(heard.starts[music.front()], 1);
  EXPECT_EQ(heard.stops[music.front()], 0);
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(MusicAcrossScreens, StoredSettingsSilenceEveryScreenAndTheTogglesUndoThem) {
  // Stored before the first screen opens, so the music must be silent from the first frame. play
  // still demands one kept music object, silent or not.
  engine.prefs().setString("SoundState", "off");
  engine.prefs().setString("MusicState", "off");
  ASSERT_TRUE(engine.openFirst("Splash"));
  play(4.3, 0, false);
  ASSERT_EQ(engine.sceneName(), "MainMenu");
  play(1.5, 0, false);  // the model's entrance sound among them

  press("MusicToggle");
  EXPECT_EQ(engine.prefs().getString("MusicState"), "on");
  // Sound is still off here, so the music must come back alone, with no effect audible.
  play(0.5, 1, false);
  press("SoundToggle");
  EXPECT_EQ(engine.prefs().getString("SoundState"), "on");
  EXPECT_FALSE(engine.audio().paused());
  press("MusicToggle");
  // From here effects are allowed and the music must be silent again, including after the change
  // to Loading, where the stored "off" still has to hold.
  play(0.2, 0, true);
  press("Play");
  play(1, 0, true);
  ASSERT_EQ(engine.sceneName(), "Loading");
  EXPECT_EQ(errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace bride
