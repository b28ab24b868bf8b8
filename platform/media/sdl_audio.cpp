// The SDL mixer. Stopping and pausing ramp a voice down over a few
// milliseconds rather than cutting it mid-wave, which would click; a voice the
// global pause silenced keeps its place so the music resumes where it was.
#include "platform/media/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>

#include "platform/engine.h"
#include "platform/synth.h"

namespace bride {

SdlAudio::SdlAudio(Engine& engine, int sampleRate)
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

SdlAudio::~SdlAudio() {
  close();
}

void SdlAudio::synthesizeAll(int sampleRate) {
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

bool SdlAudio::available() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return true;
}

namespace {

// ALSA's own error printer, which writes straight to the console: a machine
// with no sound card gets a screenful of it at every start. The game reports
// a missing device once in its log instead.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
  static const bool done = [] {
    // The same library SDL opens for its ALSA driver, so the setting reaches
    // SDL's calls; without ALSA there is nothing to quiet.
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return true;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler")))
      set(&ignoreAlsaError);
    return true;  // the library stays loaded for the handler's sake
  }();
  (void)done;
}

}  // namespace

bool SdlAudio::open() {
  if (device_) return true;
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine_.log().write(std::string("audio: no sound, the audio driver did not start: ") +
                        SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Any rate will do, as the clips are made again at it; SDL converts the rest.
  SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) {
    engine_.log().write(std::string("audio: no sound, no audio device opened: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if (have.freq != rate_) {
    std::lock_guard lock(mutex_);
    synthesizeAll(have.freq);
  }
  device_ = device;
  attach();
  SDL_PauseAudioDevice(device, 0);
  return true;
}

void SdlAudio::close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);  // waits for a callback under way
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (attached_) {
    engine_.audio().setBackend(nullptr);
    attached_ = false;
  }
  // Detached, it hears of no source again: their keys would only go stale.
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void SdlAudio::attach() {
  if (attached_) return;
  engine_.audio().setBackend(this);
  attached_ = true;
  for (const AudioSource* s : engine_.audio().playing())
    if (Audio::audible(*s)) started(*s);
  update();
}

void SdlAudio::update() {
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

void SdlAudio::started(const AudioSource& source) {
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

void SdlAudio::stopped(const AudioSource& source) {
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

void SdlAudio::released(const AudioSource& source) {
  std::lock_guard lock(mutex_);
  // Let go without a fade: the voice plays to its clip's end and then goes.
  if (Voice* v = find(&source)) v->key = nullptr;
}

void SdlAudio::playedOnce(const std::string& clip) {
  auto it =
      std::find_if(clips_.begin(), clips_.end(), [&](const Clip& c) { return c.name == clip; });
  if (it == clips_.end()) return;
  std::lock_guard lock(mutex_);
  voices_.push_back(
      Voice{nullptr, static_cast<std::size_t>(it - clips_.begin()), 0, false, 1, 0, false, false});
}

void SdlAudio::mix(float* out, int frames) {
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

int SdlAudio::sampleRate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

bool SdlAudio::active(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(&source);
  return v && !v->fading && v->pos < clips_[v->clip].samples.size();
}

int SdlAudio::activeCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
    return v.key && !v.fading && v.pos < clips_[v.clip].samples.size();
  }));
}

std::optional<double> SdlAudio::position(const AudioSource& source) const {
  std::lock_guard lock(mutex_);
  const Voice* v = find(&source);
  if (!v) return std::nullopt;
  return static_cast<double>(v->pos) / rate_;
}

const std::vector<float>* SdlAudio::clip(std::string_view name) const {
  for (const Clip& c : clips_)
    if (c.name == name) return &c.samples;
  return nullptr;
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int len) {
  static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream),
                                    len / static_cast<int>(sizeof(float) * kChannels));
}

SdlAudio::Voice* SdlAudio::find(const AudioSource* key) {
  if (!key) return nullptr;
  for (Voice& v : voices_)
    if (v.key == key) return &v;
  return nullptr;
}

const SdlAudio::Voice* SdlAudio::find(const AudioSource* key) const {
  if (!key) return nullptr;
  for (const Voice& v : voices_)
    if (v.key == key) return &v;
  return nullptr;
}

}  // namespace bride
