// Audio: sources play clips; a global pause silences every source but those
// exempt from it (the music), and resuming restarts only what the pause
// stopped. While the game is held (an advert in front of it, a dialog over
// it) the sources that were playing fall silent in place and go on when the
// hold ends; sounds started during the hold (the dialog's) play as usual.
// Headless, nothing is heard but the state is kept the same way.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/components.h"

namespace bride {

// Where sound goes: the window's mixer, or nowhere.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void started(const AudioSource&) {}
  virtual void stopped(const AudioSource&) {}
  // A one-shot source went away while sounding: its clip may play out.
  virtual void released(const AudioSource& s) { stopped(s); }
  // A clip played once with no source behind it.
  virtual void playedOnce(const std::string& /*clip*/) {}
};

// What a hold of the game silences: nothing, every effect but the music
// (a dialog over the game), or everything (an advert in front of it).
enum class AudioHold : std::uint8_t { None, Effects, All };

class Audio {
 public:
  Audio();
  void setBackend(AudioBackend* b) { backend_ = b ? b : &silent_; }

  void setPaused(bool paused);
  bool paused() const { return paused_; }
  void setVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  float volume() const { return volume_; }

  // Clip lengths in seconds, from content; unknown clips last one second.
  void setClipLength(const std::string& clip, double seconds) { lengths_[clip] = seconds; }
  double clipLength(const std::string& clip) const;

  // Sources currently playing (paused ones included), for the mixer.
  const std::vector<AudioSource*>& playing() const { return playing_; }
  static bool audible(const AudioSource& s) {
    return s.playing_ && !s.pausedByGlobal_ && !s.heldByGame_;
  }

  // Called by the engine when a hold of the game begins, changes or ends.
  void setHold(AudioHold h);
  AudioHold hold() const { return hold_; }

  // Sets a source's exemption from the global pause and applies it at once.
  void setIgnorePause(AudioSource& s, bool on);

  void advance(double dt);
  // A source going away stops without telling anyone.
  void forget(AudioSource& s);
  // A source going away with its object or scene: a one-shot that sounds
  // plays its clip out (the click of a button that changes the screen), a
  // loop or a held sound stops.
  void release(AudioSource& s);
  // A clip of the catalogue played once, with no source (the click of the
  // ad's close button, which belongs to no screen). Silent while paused.
  void playOnce(const std::string& clip);

 private:
  friend class AudioSource;
  void play(AudioSource& s);
  void stop(AudioSource& s);
  // Changes one of the reasons a source is silent, telling the backend when
  // that makes it audible or silent.
  void silence(AudioSource& s, bool AudioSource::*reason, bool on);

  AudioBackend silent_;
  AudioBackend* backend_;
  std::map<std::string, double, std::less<>> lengths_;
  std::vector<AudioSource*> playing_;
  bool paused_ = false;
  AudioHold hold_ = AudioHold::None;
  float volume_ = 1;
};

}  // namespace bride
