// The window's mixer: plays the synthesised clips of the sound catalogue on an
// SDL audio device for the sources the engine reports audible. The device
// pulls samples on SDL's own thread, so everything the mixer needs is copied
// out of the engine on the game thread; sources are only keys there.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace bride {

class Engine;

class SdlAudio : public AudioBackend {
 public:
  static constexpr int kChannels = 2;  // interleaved stereo frames

  // Synthesises every clip of the engine's catalogue at `sampleRate`; opening a
  // device that runs at another rate makes them again at its rate. Must go
  // before the engine does, as it detaches from it on the way out.
  explicit SdlAudio(Engine& engine, int sampleRate = 44100);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Whether SDL has an audio driver to start (SDL_AUDIODRIVER may choose one).
  static bool available();
  // Opens the default device, attaches to the engine and starts pulling.
  // False, with one log line, when there is no device: the game runs silent.
  bool open();
  bool isOpen() const { return device_ != 0; }
  // Detaches from the engine and closes the device; the destructor does this.
  // Opening again afterwards works.
  void close();

  // Becomes the engine's backend, picking up sources already audible. open()
  // does this itself; called alone, mix() is pulled by hand (headless, tests).
  void attach();
  // Once a frame on the game thread: takes in the master volume and the
  // volumes of playing sources, and forgets sources the engine has let go of
  // while the global pause held them.
  void update();

  void started(const AudioSource& source) override;
  void stopped(const AudioSource& source) override;
  void released(const AudioSource& source) override;
  void playedOnce(const std::string& clip) override;

  // Writes `frames` stereo frames of the audible sources; the device callback
  // calls this, and so may anyone without a device.
  void mix(float* out, int frames);

  int sampleRate() const;
  // Sounding now (not stopped, not held by the global pause, not yet ended).
  bool active(const AudioSource& source) const;
  int activeCount() const;
  // Where in its clip a source sounds or is held, in seconds.
  std::optional<double> position(const AudioSource& source) const;
  // The synthesised samples of a catalogue clip, or null.
  const std::vector<float>* clip(std::string_view name) const;

 private:
  struct Clip {
    std::string name, kind;
    double seconds;
    std::vector<float> samples;
  };
  struct Voice {
    const AudioSource* key;  // never dereferenced; null once let go
    std::size_t clip;
    std::size_t pos;
    bool loop;
    float volume;
    float gain;    // de-click ramp, 0..1
    bool fading;   // ramping down to silence
    bool holding;  // kept at its position when silent: the global pause
  };

  void synthesizeAll(int sampleRate);
  static void callback(void* self, std::uint8_t* stream, int len);
  Voice* find(const AudioSource* key);
  const Voice* find(const AudioSource* key) const;

  Engine& engine_;
  std::vector<Clip> clips_;
  mutable std::mutex mutex_;  // guards everything below, shared with SDL's thread
  std::vector<Voice> voices_;
  float master_ = 1;
  int rate_;
  int rampFrames_;
  std::uint32_t device_ = 0;
  bool attached_ = false;
};

}  // namespace bride
