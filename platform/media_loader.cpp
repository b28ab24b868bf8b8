// Opening libbride_media.so with dlopen.
#include "platform/media_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace bride {

// Resolves the library's entry point to a function table and hands it out only when its version
// equals kMediaVersion. loadMedia builds the path beside the executable and calls loadMediaFrom
// once, keeping the table or the failure text in statics for later calls.
const MediaApi* loadMediaFrom(const std::string& path, std::string& error) {
  const std::string what = "cannot load the window and sound library " + path + ": ";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = what + (why ? why : "unknown reason");
    return nullptr;
  }
  // Clears any earlier loader error, so a dlerror() after the lookup speaks of this dlsym alone.
  dlerror();
  void* entry = dlsym(handle, kMediaEntryPoint);
  if (!entry) {
    const char* why = dlerror();
    error = what + (why ? why : "no entry point");
    dlclose(handle);
    return nullptr;
  }
  const MediaApi* api = reinterpret_cast<const MediaApi* (*)()>(entry)();
  if (!api || api->version != kMediaVersion) {
    // The message is finished before dlclose, as the table may lie in the library's memory; a null
    // table is reported as version 0.
    error = what + "it is version " + std::to_string(api ? api->version : 0) +
            ", this program needs version " + std::to_string(kMediaVersion);
    dlclose(handle);
    return nullptr;
  }
  // Kept open: windows, sound and cached frames made by it live to the end.
  return api;
}

const MediaApi* loadMedia(std::string& error) {
  static std::string firstError;
  static const MediaApi* api = [] {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
      firstError = std::string("cannot load the window and sound library: cannot find the ") +
                   "program's own folder (/proc/self/exe): " + ec.message();
      return static_cast<const MediaApi*>(nullptr);
    }
    return loadMediaFrom((exe.parent_path() / kMediaLibrary).string(), firstError);
  }();
  if (!api) error = firstError;
  return api;
}

}  // namespace bride
