// The desktop's sound device under the mixer: SDL's dummy driver opens and
// pulls, and a missing driver leaves the game silent with one log line.
#include "platform/media/sdl_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {
namespace {

TEST(SdlDevice, OpensTheDummyDriverAndFailsSoftlyWithoutADriver) {
  Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 7, 1080, 1920}, nullptr);
  AudioSource& s = engine.create("Sound").add<AudioSource>();
  s.clip = "music";
  s.loop = true;
  engine.log().take();

  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    SdlAudio audio(engine);
    EXPECT_FALSE(SdlAudio::available());
    EXPECT_FALSE(audio.open());
    EXPECT_FALSE(audio.isOpen());
    const std::vector<std::string> lines = engine.log().take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("audio: no sound")) << lines[0];
    s.play();  // the game plays on, silent
    EXPECT_TRUE(s.playing());
    EXPECT_FALSE(audio.active(s));
    s.stop();
  }

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio(engine);
  EXPECT_TRUE(SdlAudio::available());
  ASSERT_TRUE(audio.open());
  EXPECT_TRUE(audio.isOpen());
  EXPECT_GT(audio.sampleRate(), 0);
  EXPECT_EQ(audio.clip("music")->size(),
            static_cast<std::size_t>(std::lround(24.0 * audio.sampleRate())));
  s.play();
  EXPECT_TRUE(audio.active(s));
  s.stop();
  EXPECT_FALSE(audio.active(s));
  audio.close();
  EXPECT_FALSE(audio.isOpen());
  EXPECT_TRUE(engine.log().take().empty());
}

}  // namespace
}  // namespace bride
