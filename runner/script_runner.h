// The scripted runner: drives the game headless from a script of one command
// per line and inspects it (the language is described in docs/runner.md).
// It is the test harness of the game and a tool for designers.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace bride {

struct Token {
  std::string text;
  bool quoted = false;
};

// Writes the engine's current frame as a PNG at `path`, at the screen's size
// times `scale`; false with the reason in `error`. Drawing lives outside the runner so a headless
// run loads no drawing libraries until a script asks for a picture.
using ScreenshotWriter =
    std::function<bool(Engine& engine, const std::string& path, float scale, std::string& error)>;

class ScriptRunner {
 public:
  // A command line as its handler sees it: the tokens (the command's own
  // words included) and the command's usage, for the error of a wrong count.
  struct Args {
    const std::vector<Token>& tok;
    std::string_view usage;
    const std::string& operator[](std::size_t i) const { return tok[i].text; }
    std::size_t size() const { return tok.size(); }
    // A script error naming the usage unless the line has exactly n tokens.
    void need(std::size_t n) const;
    // Token i as a number; a script error naming `what` if it is none.
    double number(std::size_t i, const char* what) const;
  };
  // One script command: the words that name it ("open", "set pref"), how it
  // is written (as docs/runner.md and `bride run --help` show it) and what
  // runs it. Every command is one row of commands().
  struct Command {
    std::string_view command;
    std::string_view usage;
    void (ScriptRunner::*handler)(const Args&);
  };
  static std::span<const Command> commands();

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
  // Thrown by a command or an expression; runLine reports it.
  struct Failure {
    std::string message;
  };
  void exec(const std::vector<Token>& tok);
  void requireOpen() const;

  // The commands (script_commands.cpp).
  void cmdOpen(const Args& a);
  void cmdOpenLoaded(const Args& a);
  void cmdWait(const Args& a);
  void cmdFrame(const Args& a);
  void cmdPress(const Args& a);
  void cmdBack(const Args& a);
  void cmdType(const Args& a);
  void cmdKeyboard(const Args& a);
  void cmdEvent(const Args& a);
  void cmdPointer(const Args& a);
  void cmdSetPref(const Args& a);
  void cmdSetRecord(const Args& a);
  void cmdSetClock(const Args& a);
  void cmdSetRandom(const Args& a);
  void cmdDelPref(const Args& a);
  void cmdAddLook(const Args& a);
  void cmdShiftClock(const Args& a);
  void cmdAdsVideo(const Args& a);
  void cmdAdsHold(const Args& a);
  void cmdAdsClose(const Args& a);
  void cmdAdsShow(const Args& a);
  void cmdAdsVideoHold(const Args& a);
  void cmdAdsVideoEnd(const Args& a);
  void cmdPrint(const Args& a);
  void cmdExpect(const Args& a);
  void cmdScreenshot(const Args& a);
  void storeWrite(std::string_view command, const std::function<void()>& write);

  // The longest `wait`, in seconds of game time, and the most frames one
  // `wait` or `frame` runs: a day, so a script can never run on endlessly.
  static constexpr long kMaxWaitSeconds = 86400;
  long maxFrames() const;
  void runFrames(long n);
  void waitSeconds(double s);
  // A whole-number index of a path or an array field; a script error when
  // it is too large to count.
  static std::size_t index(const std::string& digits);

  // Expressions (script_expressions.cpp).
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
