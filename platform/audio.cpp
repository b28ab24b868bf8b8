// Audio sources and the global pause.
#include "platform/audio.h"

#include <algorithm>

#include "platform/engine.h"

namespace bride {

Audio::Audio() : backend_(&silent_) {}

double Audio::clipLength(const std::string& clip) const {
  auto it = lengths_.find(clip);
  return it == lengths_.end() ? 1.0 : it->second;
}

void Audio::play(AudioSource& s) {
  if (!s.playing_) playing_.push_back(&s);
  s.playing_ = true;
  s.elapsed_ = 0;
  s.pausedByGlobal_ = paused_ && !s.ignorePause;
  if (!s.pausedByGlobal_) backend_->started(s);
}

void Audio::stop(AudioSource& s) {
  if (!s.playing_) return;
  // A source held by the global pause is stopped too: the mixer must let it
  // go, or a replay before the next frame would resume the old position.
  bool tell = audible(s) || s.pausedByGlobal_;
  s.playing_ = false;
  s.pausedByGlobal_ = false;
  playing_.erase(std::remove(playing_.begin(), playing_.end(), &s), playing_.end());
  if (tell) backend_->stopped(s);
}

void Audio::forget(AudioSource& s) {
  stop(s);
}

void Audio::release(AudioSource& s) {
  if (!s.playing_) return;
  if (s.loop || s.pausedByGlobal_) {
    stop(s);
    return;
  }
  s.playing_ = false;
  playing_.erase(std::remove(playing_.begin(), playing_.end(), &s), playing_.end());
  backend_->released(s);
}

void Audio::playOnce(const std::string& clip) {
  if (!paused_) backend_->playedOnce(clip);
}

void Audio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (AudioSource* s : playing_) {
    if (s->ignorePause) continue;
    if (paused && !s->pausedByGlobal_) {
      s->pausedByGlobal_ = true;
      backend_->stopped(*s);
    } else if (!paused && s->pausedByGlobal_) {
      s->pausedByGlobal_ = false;
      backend_->started(*s);
    }
  }
}

void Audio::setIgnorePause(AudioSource& s, bool on) {
  s.ignorePause = on;
  if (!s.playing_) return;
  const bool held = paused_ && !on;
  if (held == s.pausedByGlobal_) return;
  s.pausedByGlobal_ = held;
  if (held)
    backend_->stopped(s);
  else
    backend_->started(s);
}

void Audio::advance(double dt) {
  // One-shot sounds end after their clip; looping ones play until stopped.
  for (std::size_t i = 0; i < playing_.size();) {
    AudioSource* s = playing_[i];
    if (!s->pausedByGlobal_ && !s->loop) {
      s->elapsed_ += dt;
      if (s->elapsed_ >= clipLength(s->clip)) {
        stop(*s);
        continue;
      }
    }
    ++i;
  }
}

void AudioSource::play() {
  if (!live()) return;  // an inactive source stays silent
  engine().audio().play(*this);
}

void AudioSource::setIgnorePause(bool on) {
  engine().audio().setIgnorePause(*this, on);
}

void AudioSource::onDisable() {
  if (destroyed())
    engine().audio().release(*this);
  else
    stop();
}

void AudioSource::stop() {
  if (object().destroyed() && !playing_) return;
  engine().audio().stop(*this);
}

}  // namespace bride
