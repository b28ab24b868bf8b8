// The desktop's sound device: SDL's default audio device pulling the game's
// mixer (sound_mixer.h) on SDL's own thread.
#pragma once

#include <cstdint>

#include "platform/media/sound_mixer.h"

namespace bride {

class SdlAudio : public SoundMixer {
 public:
  // Synthesises every clip of the engine's catalogue at `sampleRate`; opening a
  // device that runs at another rate makes them again at its rate.
  explicit SdlAudio(Engine& engine, int sampleRate = 44100) : SoundMixer(engine, sampleRate) {}
  ~SdlAudio() override;

  // Whether SDL has an audio driver to start (SDL_AUDIODRIVER may choose one).
  static bool available();
  // Opens the default device, attaches to the engine and starts pulling.
  // False, with one log line, when there is no device: the game runs silent.
  bool open();
  bool isOpen() const { return device_ != 0; }
  // Detaches from the engine and closes the device; the destructor does this.
  // Opening again afterwards works.
  void close();

 private:
  static void callback(void* self, std::uint8_t* stream, int len);

  std::uint32_t device_ = 0;
};

}  // namespace bride
