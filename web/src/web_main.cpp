// The browser page's entry points: the functions web/page/bride.js calls, and
// what the game tells the page back through the functions the page sets on
// Module. One game per page.
#include <emscripten.h>
#include <malloc.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "web/src/web_game.h"

namespace bride {
namespace {

class ModuleEvents final : public PageEvents {
 public:
  void sceneChanged(const std::string& name) override {
    EM_ASM({ Module.onScene(UTF8ToString($0)); }, name.c_str());
  }
  void keyboard(bool shown) override {
    EM_ASM({ Module.onKeyboard($0 != 0); }, shown ? 1 : 0);
  }
  void storeWritten() override {
    EM_ASM({ Module.saveStore(); });
  }
  void quit() override {
    EM_ASM({ Module.onQuit(); });
  }
  void paint(const std::uint8_t* rgba, int width, int y0, int rows) override {
    EM_ASM({ Module.paintRows($0, $1, $2, $3); }, rgba, width, y0, rows);
  }
};

ModuleEvents& events() {
  static ModuleEvents e;
  return e;
}

WebGame& game() {
  static WebGame g(events());
  return g;
}

// "WxH" as `bride play --screen` takes it.
bool parseSize(std::string_view s, int& w, int& h) {
  const auto x = s.find('x');
  if (x == std::string_view::npos) return false;
  auto whole = [](std::string_view t, int& v) {
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && end == t.data() + t.size() && !t.empty();
  };
  return whole(s.substr(0, x), w) && whole(s.substr(x + 1), h) && w >= 64 && h >= 64 &&
         w <= 16384 && h <= 16384;
}

}  // namespace
}  // namespace bride

extern "C" {

// Starts the game: `size` "WxH", `seed` a decimal number, `now` empty or
// YYYY-MM-DDTHH:MM:SS, `sampleRate` 0 for no sound. Returns null when it
// started, else what was wrong (the page shows it).
EMSCRIPTEN_KEEPALIVE const char* bride_start(const char* size, const char* seed, const char* now,
                                             int sampleRate) {
  static std::string problem;
  bride::WebStart how;
  how.sampleRate = sampleRate;
  if (!bride::parseSize(size, how.width, how.height)) {
    problem = "size= takes WxH in device pixels, each 64 to 16384, e.g. 1080x1920";
    return problem.c_str();
  }
  const std::string_view s(seed);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), how.seed);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) {
    problem = "seed= takes a whole number from 0 to 18446744073709551615";
    return problem.c_str();
  }
  if (*now) {
    how.now = bride::DateTime::parse(now);
    if (!how.now) {
      problem = "now= takes YYYY-MM-DDTHH:MM:SS";
      return problem.c_str();
    }
  }
  if (!bride::game().start(how)) {
    problem = "the game could not start (the console says why)";
    return problem.c_str();
  }
  return nullptr;
}

// Returns the engine frames run.
EMSCRIPTEN_KEEPALIVE int bride_tick(double seconds) {
  return bride::game().tick(seconds);
}
EMSCRIPTEN_KEEPALIVE int bride_still() {
  return bride::game().still() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void bride_step(int frames) {
  bride::game().step(frames);
}
EMSCRIPTEN_KEEPALIVE void bride_pointer(int kind, float x, float y) {
  bride::game().pointer(kind, x, y);
}
EMSCRIPTEN_KEEPALIVE void bride_back() {
  bride::game().back();
}
EMSCRIPTEN_KEEPALIVE void bride_type(const char* text) {
  bride::game().type(text);
}
EMSCRIPTEN_KEEPALIVE void bride_erase() {
  bride::game().erase();
}
EMSCRIPTEN_KEEPALIVE void bride_close_keyboard() {
  bride::game().closeKeyboard();
}
EMSCRIPTEN_KEEPALIVE void bride_mix(float* out, int frames) {
  bride::game().mixSound(out, frames);
}
EMSCRIPTEN_KEEPALIVE void bride_redraw() {
  bride::game().redrawAll();
}

// For the page's tests.
EMSCRIPTEN_KEEPALIVE int bride_locate(const char* name, float* out) {
  return bride::game().locate(name, out[0], out[1]) ? 1 : 0;
}
// Null when the key is absent.
EMSCRIPTEN_KEEPALIVE const char* bride_pref(const char* key) {
  static std::string value;
  std::optional<std::string> stored = bride::game().pref(key);
  if (!stored) return nullptr;
  value = std::move(*stored);
  return value.c_str();
}
EMSCRIPTEN_KEEPALIVE double bride_time() {
  return bride::game().gameTime();
}
// How the last frame was drawn: objects drawn, sprites painted, copies made,
// whether anything was composited.
EMSCRIPTEN_KEEPALIVE void bride_stats(int* out) {
  const bride::RenderStats& s = bride::game().drawStats();
  out[0] = s.objectsDrawn;
  out[1] = s.spritesPainted;
  out[2] = s.copiesMade;
  out[3] = s.composited ? 1 : 0;
}
// Memory, in KB: the allocator's whole arena, its bytes in use and free, the
// paintings' and the ready copies' pixels.
EMSCRIPTEN_KEEPALIVE void bride_memory(int* out) {
  const struct mallinfo m = mallinfo();
  const bride::RenderStats& s = bride::game().drawStats();
  out[0] = static_cast<int>(m.arena / 1024);
  out[1] = static_cast<int>(m.uordblks / 1024);
  out[2] = static_cast<int>(m.fordblks / 1024);
  out[3] = static_cast<int>(s.spriteBytes / 1024);
  out[4] = static_cast<int>(s.copyBytes / 1024);
}
}

// The page starts the game once its store has been read back from IndexedDB.
int main() {
  return 0;
}
