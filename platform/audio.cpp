// Audio sources, the global pause and the hold of the game.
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
  s.heldByGame_ = false;  // a sound started during a hold is the dialog's
  if (audible(s)) backend_->started(s);
}

void Audio::stop(AudioSource& s) {
  if (!s.playing_) return;
  // A source held by the global pause is stopped too: the mixer must let it
  // go, or a replay before the next frame would resume the old position.
  bool tell = audible(s) || s.pausedByGlobal_ || s.heldByGame_;
  s.playing_ = false;
  s.pausedByGlobal_ = false;
  s.heldByGame_ = false;
  playing_.erase(std::remove(playing_.begin(), playing_.end(), &s), playing_.end());
  if (tell) backend_->stopped(s);
}

void Audio::forget(AudioSource& s) {
  stop(s);
}

void Audio::release(AudioSource& s) {
  if (!s.playing_) return;
  if (s.loop || s.pausedByGlobal_ || s.heldByGame_) {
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

void Audio::silence(AudioSource& s, bool AudioSource::*reason, bool on) {
  if (s.*reason == on) return;
  const bool was = audible(s);
  s.*reason = on;
  const bool now = audible(s);
  if (was && !now)
    backend_->stopped(s);
  else if (!was && now)
    backend_->started(s);
}

void Audio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  for (AudioSource* s : playing_)
    if (!s->ignorePause) silence(*s, &AudioSource::pausedByGlobal_, paused);
}

void Audio::setIgnorePause(AudioSource& s, bool on) {
  s.ignorePause = on;
  if (!s.playing_) return;
  silence(s, &AudioSource::pausedByGlobal_, paused_ && !on);
}

void Audio::setHold(AudioHold h) {
  if (h == hold_) return;
  const bool stronger = h > hold_;
  hold_ = h;
  for (AudioSource* s : playing_) {
    const bool covered = h == AudioHold::All || (h == AudioHold::Effects && !s->ignorePause);
    // A stronger hold silences what plays now; a weaker one only lets go.
    silence(*s, &AudioSource::heldByGame_, covered && (s->heldByGame_ || stronger));
  }
}

void Audio::advance(double dt) {
  // One-shot sounds end after their clip; looping ones play until stopped.
  for (std::size_t i = 0; i < playing_.size();) {
    AudioSource* s = playing_[i];
    if (!s->pausedByGlobal_ && !s->heldByGame_ && !s->loop) {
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
