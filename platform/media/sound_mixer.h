// The game's mixer: plays the synthesised clips of the sound catalogue for the
// sources the engine reports audible, into whatever pulls its samples. It
// knows no sound device: the desktop's SDL device (sdl_audio.h) pulls from it
// on SDL's own thread, the browser page from Web Audio on the main thread. So
// everything the mixer needs is copied out of the engine on the game thread;
// sources are only keys here.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace bride {

class Engine;

class SoundMixer : public AudioBackend {
 public:
  static constexpr int kChannels = 2;  // interleaved stereo frames

  // Synthesises every clip of the engine's catalogue at `sampleRate`. Must go
  // before the engine does, as it detaches from it on the way out.
  explicit SoundMixer(Engine& engine, int sampleRate = 44100);
  ~SoundMixer() override;
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Becomes the engine's backend, picking up sources already audible.
  void attach();
  // Stops being the engine's backend and forgets every voice; attaching again
  // afterwards works.
  void detach();
  // Once a frame on the game thread: takes in the master volume and the
  // volumes of playing sources, and forgets sources the engine has let go of
  // while the global pause held them.
  void update();
  // Makes the clips again at another rate (a device that runs at its own);
  // voices already placed keep the same moment of their clip.
  void setSampleRate(int sampleRate);

  void started(const AudioSource& source) override;
  void stopped(const AudioSource& source) override;
  void released(const AudioSource& source) override;
  void playedOnce(const std::string& clip) override;

  // Writes `frames` stereo frames of the audible sources; safe on another
  // thread than the game's.
  void mix(float* out, int frames);

  int sampleRate() const;
  // Sounding now (not stopped, not held by the global pause, not yet ended).
  bool active(const AudioSource& source) const;
  int activeCount() const;
  // Where in its clip a source sounds or is held, in seconds.
  std::optional<double> position(const AudioSource& source) const;
  // The synthesised samples of a catalogue clip, or null.
  const std::vector<float>* clip(std::string_view name) const;

 protected:
  Engine& engine() { return engine_; }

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
  Voice* find(const AudioSource* key);
  const Voice* find(const AudioSource* key) const;

  Engine& engine_;
  std::vector<Clip> clips_;
  mutable std::mutex mutex_;  // guards everything below, shared with a device's thread
  std::vector<Voice> voices_;
  float master_ = 1;
  int rate_;
  int rampFrames_;
  bool attached_ = false;
};

}  // namespace bride
