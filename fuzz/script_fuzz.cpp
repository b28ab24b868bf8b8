// Fuzz target: the runner's script language. Each input is a script, run line
// by line as `bride run` runs it (stopping at the first failing line) on a
// fresh engine over the game's own content, headless, with the device clock
// fixed and game time advanced by the runner's frames. Inputs are kept fast:
// a few kilobytes, at most a budget of frames in all and a few scenes opened;
// a line that would go past either ends the script.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "game/game_controllers.h"
#include "platform/engine.h"
#include "runner/script_runner.h"
#include "runner/script_text.h"
#include "shell/game_manager.h"

namespace {

using namespace bride;

constexpr std::size_t kMaxScript = 4096;
constexpr double kFrameBudget = 600;  // ten seconds of game time at 60 frames a second
constexpr int kFps = 60;
constexpr int kMaxOpens = 4;  // a scene's opening is most of an input's time

// What a line costs, in frames: a wait's length, a frame count, and for
// `set random` its draws at a thousand to a frame (the runner allows a
// billion, seconds of drawing). Other lines cost nothing.
double framesAsked(const std::vector<Token>& tok) {
  double n;
  if (tok.size() == 1 && tok[0].text == "frame") return 1;
  if (tok.size() == 2 && (tok[0].text == "wait" || tok[0].text == "frame")) {
    if (!script::parseNumber(tok[1].text, n)) return 0;  // the runner refuses it
    return tok[0].text == "wait" ? std::ceil(n * kFps) : n;
  }
  if (tok.size() == 4 && tok[0].text == "set" && tok[1].text == "random")
    return script::parseNumber(tok[3].text, n) ? n / 1000 : 0;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxScript) return 0;
  static const GameManager pristine = GameManager::Instance();
  GameManager::Instance() = pristine;

  Engine engine(EngineConfig{BRIDE_CONTENT_DIR, 0, 1080, 1920}, nullptr);
  registerGameControllers(engine.controllers());
  engine.device().setClock(DateTime::fromParts(2024, 6, 1, 12, 0, 0));
  std::ostringstream out, err;
  ScriptRunner runner(engine, out, err, kFps);

  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  double frames = 0;
  int opens = 0;
  for (int n = 1; std::getline(script, line); ++n) {
    std::string error;
    if (auto tok = ScriptRunner::tokenize(line, error)) {
      frames += framesAsked(*tok);
      if (!tok->empty() && (*tok)[0].text == "open") ++opens;
      if (!(frames <= kFrameBudget) || opens > kMaxOpens) break;
    }
    if (!runner.runLine(line, n)) break;
  }
  return 0;
}
