// The scripted runner: drives the game headless from a script of one command
// per line and inspects it (the language is described in docs/runner.md).
// It is the test harness of the game and a tool for designers.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace bride {

struct Token {
  std::string text;
  bool quoted = false;
};

// Writes the engine's current frame as a PNG at `path`; false with the reason
// in `error`. Drawing lives outside the runner so a headless run loads no
// drawing libraries until a script asks for a picture.
using ScreenshotWriter =
    std::function<bool(Engine& engine, const std::string& path, std::string& error)>;

class ScriptRunner {
 public:
  // Without a `screenshot` writer the `screenshot` command is a script error.
  ScriptRunner(Engine& engine, std::ostream& out, std::ostream& err, int fps = 60,
               ScreenshotWriter screenshot = {});

  // Runs the whole script; returns 0 when it ran to its end, 1 at a failed
  // expect or a script error.
  int run(std::istream& script);
  // Runs one line (tests use this); returns false on a failure, with the
  // message already written.
  bool runLine(const std::string& line, int lineNo);

  // Splits a line into tokens: spaces separate, double quotes group, '#' outside
  // quotes starts a comment unless it begins a token.
  static std::optional<std::vector<Token>> tokenize(const std::string& line, std::string& error);

  // Evaluates an expression as `print` shows it ("none" when it names nothing).
  std::string evaluate(const std::string& expr, bool consume = true);

 private:
  struct Failure {
    std::string message;
  };
  void exec(const std::vector<Token>& tok);
  void runFrames(long n);
  void waitSeconds(double s);
  GameObject* object(const std::string& expr, std::string* rest = nullptr);
  std::optional<std::string> property(GameObject* obj, const std::string& prop);
  std::optional<std::string> fieldValue(const std::string& base, GameObject** asObject);
  Value argument(const Token& token);

  Engine& engine_;
  std::ostream& out_;
  std::ostream& err_;
  int fps_;
  ScreenshotWriter screenshot_;
  bool opened_ = false;
  int line_ = 0;
};

}  // namespace bride
