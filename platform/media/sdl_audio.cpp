// The SDL sound device under the game's mixer.
#include "platform/media/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include "platform/engine.h"

namespace bride {

SdlAudio::~SdlAudio() {
  close();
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
    engine().log().write(std::string("audio: no sound, the audio driver did not start: ") +
                         SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate();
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
    engine().log().write(std::string("audio: no sound, no audio device opened: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  setSampleRate(have.freq);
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
  detach();
}

void SdlAudio::callback(void* self, std::uint8_t* stream, int len) {
  static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream),
                                    len / static_cast<int>(sizeof(float) * kChannels));
}

}  // namespace bride
