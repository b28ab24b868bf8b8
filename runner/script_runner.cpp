// The runner's reading of a script: lines split into tokens, each line handed
// to the one command of the table that it names, failures reported with the
// line number; and how game time is run for `wait` and `frame`.
#include "runner/script_runner.h"

#include <cmath>
#include <exception>
#include <iostream>

#include "runner/script_text.h"

namespace bride {

ScriptRunner::ScriptRunner(Engine& engine, std::ostream& out, std::ostream& err, int fps,
                           ScreenshotWriter screenshot)
    : engine_(engine),
      out_(out),
      err_(err),
      fps_(fps > 0 ? fps : 60),
      screenshot_(std::move(screenshot)) {}

std::optional<std::vector<Token>> ScriptRunner::tokenize(const std::string& line,
                                                         std::string& error) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#' && (out.empty() || i + 1 >= line.size() || line[i + 1] == ' ')) break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '\\' && i < line.size()) {
          t.text += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          t.text += d;
        }
      }
      if (!closed) {
        error = "a quoted token is not closed";
        return std::nullopt;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text += line[i++];
    }
    out.push_back(std::move(t));
  }
  return out;
}

int ScriptRunner::run(std::istream& script) {
  std::string line;
  int n = 0;
  while (std::getline(script, line)) {
    ++n;
    if (!runLine(line, n)) return 1;
  }
  return 0;
}

bool ScriptRunner::runLine(const std::string& line, int lineNo) {
  line_ = lineNo;
  std::string error;
  auto tokens = tokenize(line, error);
  try {
    if (!tokens) throw Failure{error};
    if (tokens->empty()) return true;  // blank, or only a comment
    exec(*tokens);
  } catch (const Failure& f) {
    if (f.message.starts_with("expect failed:"))
      err_ << f.message << "\n";
    else
      err_ << "script error: line " << lineNo << ": " << f.message << "\n";
    return false;
  } catch (const std::exception& e) {
    // Whatever else a line runs into (a store that refuses a write, memory
    // running out) ends the script with its line, never the process.
    err_ << "script error: line " << lineNo << ": " << e.what() << "\n";
    return false;
  }
  return true;
}

void ScriptRunner::Args::need(std::size_t n) const {
  if (tok.size() != n) throw Failure{"usage: " + std::string(usage)};
}

// The row whose words open the line, the longest such row if several do
// ("ads close" before a bare "ads"). A line that starts like a command but
// fits none of its forms is answered with every form.
void ScriptRunner::exec(const std::vector<Token>& tok) {
  const std::string& first = tok[0].text;
  const Command* best = nullptr;
  std::size_t bestWords = 0;
  std::string forms;
  for (const Command& c : commands()) {
    std::vector<std::string_view> words;
    for (std::string_view rest = c.command; !rest.empty();) {
      std::size_t sp = rest.find(' ');
      words.push_back(rest.substr(0, sp));
      rest = sp == std::string_view::npos ? std::string_view() : rest.substr(sp + 1);
    }
    if (words[0] != first) continue;
    forms += (forms.empty() ? "" : "; ") + std::string(c.usage);
    bool fits = words.size() <= tok.size();
    for (std::size_t i = 1; fits && i < words.size(); ++i) fits = words[i] == tok[i].text;
    if (fits && words.size() > bestWords) {
      best = &c;
      bestWords = words.size();
    }
  }
  if (!best) {
    if (forms.empty()) throw Failure{"unknown command \"" + first + "\""};
    throw Failure{"usage: " + forms};
  }
  (this->*best->handler)(Args{tok, best->usage});
}

void ScriptRunner::requireOpen() const {
  if (!opened_) throw Failure{"no scene is open yet (start with: open SCENE)"};
}

long ScriptRunner::maxFrames() const {
  return kMaxWaitSeconds * fps_;
}

void ScriptRunner::runFrames(long n) {
  const double dt = 1.0 / fps_;
  for (long i = 0; i < n; ++i) engine_.frame(dt);
}

void ScriptRunner::waitSeconds(double s) {
  if (s <= 0) return;
  const double dt = 1.0 / fps_;
  if (engine_.timeScale <= 0) {
    // Game time stands still: run the frames the wait would take at scale 1.
    runFrames(static_cast<long>(std::ceil(s * fps_ - 1e-6)));
    return;
  }
  // A frame that holds the game (an advert in front of it, a dialog over it)
  // passes no game time; it counts by its own length, so a wait under a held
  // advert is the time the player looks at it. A game slowed almost to a
  // stop would make that endless: a wait runs at most a day of frames.
  const double target = engine_.time() + s;
  double heldFor = 0;
  for (long frames = 0; engine_.time() + heldFor + 1e-6 < target; ++frames) {
    if (frames == maxFrames())
      throw Failure{"wait: game time did not reach its end in " + std::to_string(frames) +
                    " frames (the game runs at " + script::fmtNum(engine_.timeScale) +
                    " times normal speed)"};
    const double before = engine_.time();
    engine_.frame(dt);
    if (engine_.time() == before) heldFor += dt * engine_.timeScale;
  }
}

}  // namespace bride
