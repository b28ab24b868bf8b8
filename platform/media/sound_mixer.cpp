// The game's mixer. Stopping and pausing ramp a voice down over a few
// milliseconds rather than cutting it mid-wave, which would click; a voice the
// global pause silenced keeps its place so the music resumes where it was.
#include "platform/media/sound_mixer.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/synth.h"

namespace bride {

SoundMixer::SoundMixer(Engine& engine, int sampleRate)
    : engine_(engine), rate_(sampleRate > 0 ? sampleRate : 44100) {
  for (const auto& [name, desc] : engine.content().clips()) {
    auto kind = desc.find("kind");
    clips_.push_back(Clip{name,
                          kind != desc.end() && kind->is_string() ? kind->get<std::string>() : name,
                          desc["length"].get<double>(),
                          {}});
  }
  synthesizeAll(rate_);
}

SoundMixer::~SoundMixer() {
  detach();
}

void SoundMixer::synthesizeAll(int sampleRate) {
  for (Clip& c : clips_) c.samples = synthesize(c.kind, c.seconds, sampleRate);
  // Voices already placed keep the same moment of their clip.
  for (Voice& v : voices_) {
    const std::size_t size = clips_[v.clip].samples.size();
    v.pos =
        std::min(size, static_cast<std::size_t>(static_cast<double>(v.pos) * sampleRate / rate_));
    if (v.loop && v.pos == size) v.pos = 0;
  }
  rate_ = sampleRate;
  rampFrames_ = std::max(1, sampleRate / 200);
}

void SoundMixer::setSampleRate(int sampleRate) {
  std::lock_guard lock(mutex_);
  if (sampleRate > 0 && sampleRate != rate_) synthesizeAll(sampleRate);
}

void SoundMixer::attach() {
  if (attached_) return;
  engine_.audio().setBackend(this);
  attached_ = true;
  for (const AudioSource* s : engine_.audio().playing())
    if (Audio::audible(*s)) started(*s);
  update();
}

void SoundMixer::detach() {
  if (attached_) {
    engine_.audio().setBackend(nullptr);
    attached_ = false;
  }
  // Detached, it hears of no source again: their keys would only go stale.
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void SoundMixer::update() {
  const Audio& audio = engine_.audio();
  const std::vector<AudioSource*>& playing = audio.playing();
  std::lock_guard lock(mutex_);
  master_ = audio.volume();
  for (const AudioSource* s : playing)
    if (Voice* v = find(s)) {
      v->volume = s->volume;
      v->loop = s->loop;
    }
  // Stopping a source the pause holds tells no backend: let its voice go here,
  // before another source can take its address.
  for (Voice& v : voices_)
    if (v.key && std::find(playing.begin(), playing.end(), v.key) == playing.end()) {
      v.key = nullptr;
      v.fading = true;
      v.holding = false;
    }
}

void SoundMixer::started(const AudioSource& source) {
  auto it = std::find_if(clips_.begin(), clips_.end(),
                         [&](const Clip& c) { return c.name == source.clip; });
  const float master = engine_.audio().volume();
  std::lock_guard lock(mutex_);
  master_ = master;
  const auto clip = static_cast<std::size_t>(it - clips_.begin());
  if (Voice* v = find(&source)) {
    if (v->holding && v->clip == clip) {  // the end of the global pause
      v->holding = v->fading = false;
      v->loop = source.loop;
      v->volume = source.volume;
      return;
    }
    // Played again: the old sound fades out on its own under the new one.
    v->key = nullptr;
    v->fading = true;
    v->holding = false;
  }
  if (it == clips_.end()) return;
  voices_.push_back(Voice{&source, clip, 0, source.loop, source.volume, 0, false, false});
}

void SoundMixer::stopped(const AudioSource& source) {
  const float master = engine_.audio().volume();
  std::lock_guard lock(mutex_);
  master_ = master;
  Voice* v = find(&source);
  if (!v) return;
  v->fading = true;
  // Still playing means only the global pause silenced it.
  v->holding = source.playing();
  if (!v->holding) v->key = nullptr;
}

void SoundMixer::released(const AudioSource& source) {
  std::lock_guard lock(mutex_);
  // Let go without a fade: the voice plays to its clip's end and then goes.
  if (Voice* v = find(&source)) v->key = nullptr;
}

void SoundMixer::playedOnce(const std::string& clip) {
  auto it =
      std::find_if(clips_.begin(), clips_.end(), [&](const Clip& c) { return c.name == clip; });
  if (it == clips_.end()) return;
  std::lock_guard lock(mutex_);
  voices_.push_back(
      Voice{nullptr, static_cast<std::size_t>(it - clips_.begin()), 0, false, 1, 0, false, false});
}

void SoundMixer::mix(float* out, int frames) {
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
  std::lock_guard lock(mutex_);
  const float step = 1.0f / static_cast<float>(rampFrames_);
  for (Voice& v : voices_) {
    const std::vector<float>& samples = clips_[v.clip].samples;
    const float level = v.volume * master_;
    for (int i = 0; i < frames && v.pos < samples.size(); ++i) {
      if (v.fading) {
        v.gain -= step;
        if (v.gain <= 0) {
          v.gain = 0;
          break;
        }
      } else if (v.gain < 1) {
        v.gain = std::min(1.0f, v.gain + step);
      }
      const float x = samples[v.pos] * v.gain * level;
      out[i * kChannels] += x;
      out[i * kChannels + 1] += x;
      if (++v.pos == samples.size() && v.loop) v.pos = 0;
    }
  }
  // A source's voice stays, silent once its clip ends, until the engine lets
  // the source go: a pause and resume then cannot start the clip over.
  std::erase_if(voices_, [this](const Voice& v) {
    return !v.key && ((v.fading && v.gain <= 0) || v.pos >= clips_[v.clip].samples.size());
  });
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int SoundMixer::sampleRate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

bool SoundMixer::active(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(&source);
  return v && !v->fading && v->pos < clips_[v->clip].samples.size();
}

int SoundMixer::activeCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.key && !v.fading && v.pos < clips_[v.clip].samples.size();
  }));
}

std::optional<double> SoundMixer::position(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(&source);
  if (!v) return std::nullopt;
  return static_cast<double>(v->pos) / rate_;
}

const std::vector<float>* SoundMixer::clip(std::string_view name) const {
  for (const Clip& c : clips_)
    if (c.name == name) return &c.samples;
  return nullptr;
}

SoundMixer::Voice* SoundMixer::find(const AudioSource* key) {
  if (!key) return nullptr;
  for (Voice& v : voices_)
    if (v.key == key) return &v;
  return nullptr;
}

const SoundMixer::Voice* SoundMixer::find(const AudioSource* key) const {
  if (!key) return nullptr;
  for (const Voice& v : voices_)
    if (v.key == key) return &v;
  return nullptr;
}

}  // namespace bride
