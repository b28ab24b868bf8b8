// Synthesised clips, and the game's mixer driven through the engine's audio
// sources. The mixer is pulled by calling mix() directly, so no sound card or
// wall clock is involved (the SDL device has its own test, sdl_audio_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/media/sound_mixer.h"
#include "platform/synth.h"

namespace bride {
namespace {

constexpr int kRate = 44100;

double rms(std::span<const float> s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size());
}

float peak(std::span<const float> s) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  return top;
}

// Largest difference between a and b scaled by `gain`, over their common part.
float maxDiff(std::span<const float> a, std::span<const float> b, float gain = 1) {
  float worst = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    worst = std::max(worst, std::abs(a[i] - gain * b[i]));
  return worst;
}

TEST(Synth, EveryCatalogueClipHasItsLengthAndItsOwnSoundWithinRange) {
  Content content(BRIDE_CONTENT_DIR);
  ASSERT_FALSE(content.clips().empty());
  for (const auto& [name, desc] : content.clips()) {
    SCOPED_TRACE(name);
    const double length = desc["length"].get<double>();
    const std::string kind = desc["kind"].get<std::string>();
    const std::vector<float> s = synthesize(kind, length, kRate);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(std::lround(length * kRate)));
    EXPECT_GT(rms(s), 0.01);
    EXPECT_LE(peak(s), 1.0f);
    EXPECT_EQ(s, synthesize(kind, length, kRate));
    EXPECT_NE(s, synthesize("no such kind", length, kRate));
    if (kind != "music") {  // one-shots fade in and out instead of clicking
      EXPECT_LT(std::abs(s.front()), 0.01f);
      EXPECT_LT(std::abs(s.back()), 0.01f);
    }
  }
}

TEST(Synth, AnUnknownKindBeepsBrieflyAndTheLengthFollowsTheRate) {
  const std::vector<float> beep = synthesize("kazoo", 0.5, kRate);
  ASSERT_EQ(beep.size(), 22050u);
  EXPECT_GT(rms(std::span(beep).first(kRate / 10)), 0.05);
  EXPECT_EQ(peak(std::span(beep).subspan(kRate / 5)), 0.0f);

  struct Case {
    double seconds;
    int rate;
    std::size_t size;
  };
  const Case cases[] = {{0.8, 48000, 38400}, {0.05, 22050, 1103}, {0, kRate, 0},
                        {-1, kRate, 0},      {1, 0, 0},           {NAN, kRate, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s at " << c.rate);
    EXPECT_EQ(synthesize("chime", c.seconds, c.rate).size(), c.size);
  }
}

TEST(Synth, TheMusicEndJoinsItsStartWithoutAJumpOrADip) {
  const std::vector<float> m = synthesize("music", 24, kRate);
  ASSERT_FALSE(m.empty());
  float steepest = 0;
  for (std::size_t i = 1; i < m.size(); ++i)
    steepest = std::max(steepest, std::abs(m[i] - m[i - 1]));
  EXPECT_LE(std::abs(m.front() - m.back()), steepest);
  // A track that merely faded out and in would join without a jump too.
  const std::size_t edge = kRate / 10;
  const double whole = rms(m);
  EXPECT_GT(rms(std::span(m).first(edge)), 0.3 * whole);
  EXPECT_GT(rms(std::span(m).last(edge)), 0.3 * whole);
}

class Mixer : public ::testing::Test {
 protected:
  Mixer() : engine(EngineConfig{BRIDE_CONTENT_DIR, 7, 1080, 1920}, nullptr), mixer(engine) {
    mixer.attach();
  }

  AudioSource& source(const std::string& clip, bool loop = false) {
    auto& s = engine.create(clip).add<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  int frames(double seconds) const { return static_cast<int>(std::lround(seconds * kRate)); }
  // Pulls `seconds` from the mixer; both channels carry the same mono mix.
  std::vector<float> pull(double seconds) {
    const int n = frames(seconds);
    std::vector<float> stereo(static_cast<std::size_t>(n) * 2), left(n);
    mixer.mix(stereo.data(), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
      left[i] = stereo[2 * i];
    }
    return left;
  }
  // The clip from `at` seconds on.
  std::span<const float> clip(const std::string& name, double at = 0) {
    return std::span(*mixer.clip(name)).subspan(frames(at));
  }
  static constexpr double kRamp = 0.006;  // beyond the de-click ramp

  Engine engine;
  SoundMixer mixer;
};

TEST_F(Mixer, AStartedSourcePlaysItsClipFromTheTopUntilStopped) {
  AudioSource& s = source("chime");
  EXPECT_FALSE(mixer.active(s));
  s.play();
  EXPECT_TRUE(mixer.active(s));
  EXPECT_EQ(mixer.activeCount(), 1);
  const std::vector<float> heard = pull(0.3);
  EXPECT_GT(rms(heard), 0.01);
  EXPECT_LT(maxDiff(std::span(heard).subspan(frames(kRamp)), clip("chime", kRamp)), 1e-6f);

  s.stop();
  EXPECT_FALSE(mixer.active(s));
  EXPECT_EQ(mixer.activeCount(), 0);
  EXPECT_LE(peak(pull(kRamp)), peak(heard));  // fades, no cut
  EXPECT_EQ(peak(pull(0.1)), 0.0f);
}

TEST_F(Mixer, SourcesAlreadyPlayingWhenABackendAttachesAreHeard) {
  AudioSource& music = source("music", true);
  music.play();
  SoundMixer late(engine);
  EXPECT_FALSE(late.active(music));
  late.attach();
  EXPECT_TRUE(late.active(music));
}

TEST_F(Mixer, MasterAndSourceVolumesScaleTheMix) {
  AudioSource& s = source("whoosh");
  s.play();
  const std::vector<float> full = pull(0.2);
  struct Case {
    float master, volume;
  };
  const Case cases[] = {{0.5f, 1}, {1, 0.25f}, {0.5f, 0.5f}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.master << " x " << c.volume);
    s.stop();
    pull(0.05);
    engine.audio().setVolume(c.master);
    s.volume = c.volume;
    s.play();
    EXPECT_LT(maxDiff(pull(0.2), full, c.master * c.volume), 1e-6f);
  }

  // A change while playing is taken in on the next update.
  engine.audio().setVolume(1);
  s.volume = 1;
  s.stop();
  pull(0.05);
  s.play();
  pull(0.1);
  engine.audio().setVolume(0.5f);
  mixer.update();
  EXPECT_LT(maxDiff(pull(0.05), clip("whoosh", 0.1), 0.5f), 1e-6f);
}

TEST_F(Mixer, AOneShotEndsByItselfWhileALoopGoesOnFromItsStart) {
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop ? "loop" : "one-shot");
    AudioSource& s = source("chime", loop);
    s.play();
    pull(0.9);  // the clip lasts 0.8 s
    const std::vector<float> after = pull(0.1);
    EXPECT_EQ(mixer.active(s), loop);
    if (loop) {
      EXPECT_LT(maxDiff(after, clip("chime", 0.1)), 1e-6f);
    } else {
      EXPECT_EQ(peak(after), 0.0f);
    }
    s.stop();
    pull(0.05);
  }
}

TEST_F(Mixer, TheGlobalPauseHoldsMusicInPlaceAndSparesExemptSources) {
  AudioSource& music = source("music", true);
  AudioSource& fanfare = source("cheer");
  fanfare.ignorePause = true;
  music.play();
  pull(1.0);

  engine.audio().setPaused(true);
  EXPECT_FALSE(mixer.active(music));
  pull(kRamp);
  EXPECT_EQ(peak(pull(0.2)), 0.0f);
  fanfare.play();
  EXPECT_TRUE(mixer.active(fanfare));
  EXPECT_GT(rms(pull(0.2)), 0.01);
  fanfare.stop();
  pull(kRamp);

  engine.audio().setPaused(false);
  EXPECT_TRUE(mixer.active(music));
  const double held = mixer.position(music).value();
  EXPECT_NEAR(held, 1.0, kRamp);
  const std::vector<float> resumed = pull(0.1);
  EXPECT_LT(maxDiff(std::span(resumed).subspan(frames(kRamp)), clip("music", held + kRamp)), 1e-6f);
}

TEST_F(Mixer, APauseNeverStartsAnEndedOrStoppedClipOver) {
  // The mixer finished the clip before the engine's clock did.
  AudioSource& chime = source("chime");
  chime.play();
  pull(0.9);
  engine.audio().setPaused(true);
  engine.audio().setPaused(false);
  EXPECT_FALSE(mixer.active(chime));
  EXPECT_EQ(peak(pull(0.1)), 0.0f);

  // Stopped while held, which tells no backend, then played again.
  AudioSource& music = source("music", true);
  music.play();
  pull(1.0);
  engine.audio().setPaused(true);
  music.stop();
  mixer.update();
  engine.audio().setPaused(false);
  music.play();
  EXPECT_EQ(mixer.position(music), 0.0);
}

// A button that changes the screen takes its click down with the old scene:
// the click plays out, while a loop stops; the ad's close button plays a clip
// of its own, silent under the global pause.
TEST_F(Mixer, AOneShotOutlivesItsSourceAndAClipPlaysOnceWithoutOne) {
  AudioSource& chime = source("chime");
  AudioSource& music = source("music", true);
  music.play();
  pull(0.5);
  chime.play();
  pull(0.1);
  engine.destroy(music.object());
  engine.destroy(chime.object());
  EXPECT_TRUE(engine.audio().playing().empty());
  const std::vector<float> after = pull(0.3);
  EXPECT_LT(maxDiff(std::span(after).subspan(frames(kRamp)), clip("chime", 0.1 + kRamp)), 1e-6f)
      << "the chime goes on alone";
  pull(0.45);
  EXPECT_EQ(peak(pull(0.1)), 0.0f) << "and ends with its clip";
  EXPECT_EQ(mixer.activeCount(), 0);

  engine.audio().playOnce("click");
  const std::vector<float> click = pull(0.12);
  EXPECT_LT(maxDiff(std::span(click).subspan(frames(kRamp)), clip("click", kRamp)), 1e-6f);
  engine.audio().setPaused(true);
  engine.audio().playOnce("click");
  engine.audio().playOnce("no such clip");
  EXPECT_EQ(peak(pull(0.12)), 0.0f);
}

}  // namespace
}  // namespace bride
