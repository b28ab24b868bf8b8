// The player's store against sudden death. A child process plays the kill
// road (kill_road.bride: claims, the day change, purchases, the contest's
// credit, the result's prize, key and chests) over and over against a store
// file, through the runner and the game's own screens, and is killed with
// SIGKILL at a random moment. After every kill the file must pass SQLite's
// integrity check, open without being set aside, and hold exactly a state
// that some commit of the road left: never part of one (an item unlocked and
// not paid, a credit without its counter) and never one older than the last
// commit the child saw land.
//
// Which states the road commits is learnt from a second run of it, not
// killed, over a copy of the same starting rows in memory: the road is the
// same every time (a fixed seed, the device clock set, game time only), and
// the child's account of its commits is checked against that run.
//
//   bride_store_kill [--cycles N] [--seed S] [--road FILE]
//
// Exit status 0 when every kill left a whole, committed state.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "action_rules.h"
#include "game/game_controllers.h"
#include "platform/engine.h"
#include "recording_store.h"
#include "runner/script_runner.h"
#include "temp_dir.h"

namespace bride {
namespace {

struct RoadLine {
  int number;
  std::string text;
};

std::vector<RoadLine> readRoad(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the road " + path);
  std::vector<RoadLine> road;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    road.push_back({n, line});
  }
  if (road.empty()) throw std::runtime_error("the road " + path + " has no commands");
  return road;
}

// Appends whole lines to a report file with one write each, so what a killed
// process wrote is there to the last line it finished.
class Report {
 public:
  explicit Report(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644)) {}
  ~Report() {
    if (fd_ >= 0) ::close(fd_);
  }
  void say(std::string line) const {
    line += '\n';
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

std::vector<std::string> reportLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A line without its newline was cut off by the kill: it is not counted.
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

// The game the road plays, over `store`, as `bride run --seed S --now ...` would.
std::unique_ptr<Engine> makeGame(std::unique_ptr<PrefStore> store, std::uint64_t seed) {
  auto engine =
      std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, seed, 1080, 1920}, std::move(store));
  registerGameControllers(engine->controllers());
  engine->device().setClock(DateTime::fromParts(2026, 5, 1, 12, 0, 0));
  return engine;
}

// Plays the road over and over, `loops` times (0: until killed), calling
// `after` with each line once it has run; a line that fails ends the play
// with its message.
template <class After>
std::optional<std::string> playRoad(Engine& engine, const std::vector<RoadLine>& road, int loops,
                                    After&& after,
                                    const std::function<void(const RoadLine&)>& before = {}) {
  std::ostringstream out, err;
  ScriptRunner runner(engine, out, err);
  for (int loop = 0; loops == 0 || loop < loops; ++loop) {
    for (const RoadLine& line : road) {
      if (before) before(line);
      if (!runner.runLine(line.text, line.number))
        return "line " + std::to_string(line.number) + " (" + line.text + "): " + err.str();
      for (const std::string& l : engine.log().take())
        if (l.starts_with("error:"))
          return "line " + std::to_string(line.number) + " (" + line.text + ") logged " + l;
      out.str("");
      if (!after(line)) return std::nullopt;
    }
  }
  return std::nullopt;
}

// Holds each commit of the game to the rules of an action, saying
// "V index why" for one that breaks them. The road's own writes (set pref,
// del pref) put the store where the road needs it and are not the game's.
struct RuleWatch {
  const Report& out;
  Rows before;
  const RoadLine* line = nullptr;
  std::int64_t index = 0;

  void operator()(const Rows& after, const StoreChanges& changes) {
    ++index;
    const bool roads =
        line && (line->text.starts_with("set pref") || line->text.starts_with("del pref"));
    auto broken =
        roads ? std::nullopt : brokenAction(before, after, changes, ActionRules::EveryCreditCounts);
    if (!broken) broken = stateOutOfRange(after);
    if (broken) out.say("V " + std::to_string(index) + " " + *broken);
    before = after;
  }
};

// The killed child: opens the file as the game does, plays, and reports each
// line it starts ("S line") and, after a line whose commits landed, how many
// it has seen and the rows they left, with their hash ("C count hash rows"). "X" is a
// store that did not open cleanly, "E" a road that went wrong.
[[noreturn]] void runChild(const std::filesystem::path& dir, const std::filesystem::path& report,
                           const std::vector<RoadLine>& road, std::uint64_t seed, Rows rows,
                           int loops) {
  Report out(report);
  try {
    OpenedStore opened = openSqliteStore(dir);
    if (!opened.notice.empty() || opened.readOnly) {
      out.say("X the store opened " + std::string(opened.readOnly ? "read-only" : "") + ": " +
              opened.notice);
      std::_Exit(3);
    }
    RuleWatch watch{out, rows};
    auto recording = std::make_unique<RecordingStore>(
        std::move(opened.store), std::move(rows),
        [&](const Rows& after, const StoreChanges& changes) { watch(after, changes); });
    RecordingStore& store = *recording;
    auto engine = makeGame(std::move(recording), seed);
    std::int64_t told = 0;
    auto failed = playRoad(
        *engine, road, loops,
        [&](const RoadLine&) {
          if (store.commits() != told) {
            told = store.commits();
            out.say("C " + std::to_string(told) + " " + std::to_string(hashRows(store.rows())) +
                    " " + serializeRows(store.rows()));
          }
          return true;
        },
        [&](const RoadLine& line) {
          watch.line = &line;
          out.say("S " + std::to_string(line.number));
        });
    if (failed) {
      out.say("E " + *failed);
      std::_Exit(4);
    }
  } catch (const std::exception& e) {
    out.say(std::string("E ") + e.what());
    std::_Exit(4);
  }
  std::_Exit(0);
}

// The run that is not killed: from the same rows, in memory, every commit's
// rows in order ("K index line rows"), until more than `target` commits have
// landed and the line that made them is done.
[[noreturn]] void runReference(const std::filesystem::path& report,
                               const std::vector<RoadLine>& road, std::uint64_t seed, Rows rows,
                               std::int64_t target) {
  Report out(report);
  try {
    auto memory = makeMemoryStore();
    loadRows(*memory, rows);
    RuleWatch watch{out, rows};
    auto recording = std::make_unique<RecordingStore>(
        std::move(memory), rows, [&](const Rows& after, const StoreChanges& changes) {
          watch(after, changes);
          out.say("K " + std::to_string(watch.index) + " " +
                  std::to_string(watch.line ? watch.line->number : 0) + " " + serializeRows(after));
        });
    RecordingStore& store = *recording;
    auto engine = makeGame(std::move(recording), seed);
    // Bounded: a road that stops committing must not hang the test.
    std::int64_t lines = 0;
    const std::int64_t maxLines = (target + 1) * 10000;
    auto failed = playRoad(
        *engine, road, 0,
        [&](const RoadLine&) { return store.commits() <= target && ++lines < maxLines; },
        [&](const RoadLine& l) { watch.line = &l; });
    if (failed) out.say("E " + *failed);
  } catch (const std::exception& e) {
    out.say(std::string("E ") + e.what());
  }
  std::_Exit(0);
}

template <class Body>
pid_t forkInto(Body&& body) {
  std::cout.flush();
  std::cerr.flush();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) body();
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

std::string describeDiff(const Rows& was, const Rows& now) {
  std::string out;
  for (const auto& [key, value] : now) {
    auto it = was.find(key);
    if (it == was.end())
      out += " +" + key + "=" + value;
    else if (it->second != value)
      out += " " + key + ": " + it->second + " -> " + value;
  }
  for (const auto& [key, value] : was)
    if (!now.contains(key)) out += " -" + key;
  return out.empty() ? " (none)" : out;
}

struct Tally {
  int cycles = 0;
  int torn = 0;
  int lost = 0;
  int damaged = 0;  // integrity check failed, or the store was set aside
  int harness = 0;  // the road went wrong or did not repeat
  int broken = 0;   // commits of the game that break an action's rules
  int unseen = 0;   // kills between a commit and the child's report of it
  int startup = 0;  // kills before the first line ran
  std::int64_t commitsSeen = 0;
  std::map<std::string, int> killedIn;  // committing lines a kill landed in
  int failures() const { return torn + lost + damaged + harness + broken; }
};

struct Kill {
  std::int64_t seen = 0;       // commits the child reported
  std::uint64_t seenHash = 0;  // the rows they left, as the child had them
  Rows seenRows;
  int line = 0;                               // the line under way (0: none yet)
  std::map<std::size_t, std::string> broken;  // its commits that break a rule
  std::string problem;                        // an X or E report
};

Kill readKill(const std::filesystem::path& report) {
  Kill k;
  for (const std::string& l : reportLines(report)) {
    if (l.starts_with("S ")) k.line = std::atoi(l.c_str() + 2);
    if (l.starts_with("C ")) {
      std::istringstream in(l.substr(2));
      in >> k.seen >> k.seenHash;
      in.get();
      std::string rest;
      std::getline(in, rest);
      k.seenRows = parseRows(rest);
    }
    if (l.starts_with("V ")) {
      char* end = nullptr;
      const auto index = static_cast<std::size_t>(std::strtoull(l.c_str() + 2, &end, 10));
      k.broken[index] = end ? end : "";
    }
    if (l.starts_with("X ") || l.starts_with("E ")) k.problem = l;
  }
  return k;
}

struct Committed {
  std::vector<Rows> states;                   // states[j]: after j commits (0: the start)
  std::vector<int> lines;                     // the road line each commit came from
  std::map<std::size_t, std::string> broken;  // commits that break a rule
  std::string problem;
};

Committed readReference(const std::filesystem::path& report, const Rows& start) {
  Committed c;
  c.states.push_back(start);
  c.lines.push_back(0);
  for (const std::string& l : reportLines(report)) {
    if (l.starts_with("E ")) c.problem = l;
    if (l.starts_with("V ")) {
      char* end = nullptr;
      const auto index = static_cast<std::size_t>(std::strtoull(l.c_str() + 2, &end, 10));
      c.broken[index] = end ? end : "";
    }
    if (!l.starts_with("K ")) continue;
    std::istringstream in(l.substr(2));
    std::int64_t index = 0;
    int line = 0;
    in >> index >> line;
    in.get();
    std::string rest;
    std::getline(in, rest);
    c.states.push_back(parseRows(rest));
    c.lines.push_back(line);
  }
  return c;
}

std::string lineText(const std::vector<RoadLine>& road, int number) {
  for (const RoadLine& l : road)
    if (l.number == number) return l.text;
  return "line " + std::to_string(number);
}

// One kill and what the file holds after it.
void judge(const std::filesystem::path& dir, const std::filesystem::path& work,
           const std::vector<RoadLine>& road, std::uint64_t seed, Rows& state, const Kill& kill,
           Tally& t) {
  auto fail = [&](int& counter, const std::string& what) {
    ++counter;
    if (t.failures() <= 10) std::cerr << "cycle " << t.cycles << ": " << what << "\n";
  };
  if (!kill.problem.empty()) return fail(t.harness, "the child reported " + kill.problem);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find("damaged") != std::string::npos)
      return fail(t.damaged, "a store was set aside: " + entry.path().string());
  const std::string integrity = integrityOf(dir);
  if (integrity != "ok") return fail(t.damaged, "integrity check: " + integrity);
  std::string error;
  auto now = readStoredRows(dir, error);
  if (!now) return fail(t.damaged, error);
  // The next child starts from what the file holds, whatever is found here.
  const Rows start = std::exchange(state, *now);
  t.commitsSeen += kill.seen;
  if (kill.line == 0) ++t.startup;
  auto broke = [&](std::size_t j, const std::string& line, const std::string& why) {
    ++t.broken;
    if (t.failures() <= 10)
      std::cerr << "cycle " << t.cycles << ": commit " << j << " (" << line
                << ") breaks a rule:" << why << "\n";
  };
  for (const auto& [j, why] : kill.broken) broke(j, "in the child", why);
  const auto seen = static_cast<std::size_t>(kill.seen);
  // Most kills leave the last state the child saw land.
  if (*now == (seen > 0 ? kill.seenRows : start)) {
    if (kill.broken.contains(seen))
      fail(t.torn, "the kill left commit " + std::to_string(seen) + ":" + kill.broken.at(seen));
    return;
  }

  // Otherwise what the road commits next, from a run that is not killed.
  const std::filesystem::path refReport = work / "reference.txt";
  std::filesystem::remove(refReport);
  waitFor(forkInto([&] { runReference(refReport, road, seed, start, kill.seen); }));
  const Committed ref = readReference(refReport, start);
  if (!ref.problem.empty()) return fail(t.harness, "the reference run reported " + ref.problem);
  if (seen >= ref.states.size() || (seen > 0 && hashRows(ref.states[seen]) != kill.seenHash))
    return fail(t.harness,
                "the road did not repeat: the child's commit " + std::to_string(kill.seen) +
                    " (line " + lineText(road, kill.line) + ") differs from the reference's:" +
                    (seen < ref.states.size() ? describeDiff(ref.states[seen], kill.seenRows)
                                              : std::string(" it has fewer")));
  for (const auto& [j, why] : ref.broken)
    if (!kill.broken.contains(j)) broke(j, lineText(road, ref.lines[j]), why);
  // What the kill may have left: the last state the child saw, or one of the
  // states the next committing line leaves on the way.
  std::optional<std::size_t> left;
  if (*now == ref.states[seen]) left = seen;
  for (std::size_t j = seen + 1;
       !left && j < ref.states.size() && ref.lines[j] == ref.lines[seen + 1]; ++j)
    if (*now == ref.states[j]) left = j;
  if (left && *left > seen) {
    ++t.unseen;
    ++t.killedIn[lineText(road, ref.lines[*left])];
  }
  if (left && ref.broken.contains(*left))
    return fail(t.torn, "the kill left commit " + std::to_string(*left) + " (" +
                            lineText(road, ref.lines[*left]) + "):" + ref.broken.at(*left));
  const bool whole = left.has_value();
  if (!whole) {
    for (std::size_t j = 0; j < seen; ++j)
      if (*now == ref.states[j])
        return fail(t.lost, "commit " + std::to_string(kill.seen) + " was seen to land, the file " +
                                "holds commit " + std::to_string(j) +
                                "; missing:" + describeDiff(*now, ref.states[seen]));
    std::string what =
        "a state no commit left; against the last one seen:" + describeDiff(ref.states[seen], *now);
    if (seen + 1 < ref.states.size())
      what += "; the next commit (" + lineText(road, ref.lines[seen + 1]) +
              ") would make:" + describeDiff(ref.states[seen], ref.states[seen + 1]);
    return fail(t.torn, what);
  }
}

int run(int cycles, std::uint64_t seed, const std::string& roadPath) {
  const std::vector<RoadLine> road = readRoad(roadPath);
  TempDir work("bride-kill");
  const std::filesystem::path dir = work / "store";
  const std::filesystem::path report = work / "child.txt";
  // The first game starts with enough gems for the road's purchases.
  {
    OpenedStore opened = openSqliteStore(dir);
    opened.store->setInt("GemsTotal", 1000);
  }
  std::string error;
  auto first = readStoredRows(dir, error);
  if (!first) throw std::runtime_error(error);
  Rows state = *first;

  // One whole loop of the road, not killed, sets how long a child may live:
  // kills land anywhere from the store's opening to past the first loop.
  const auto t0 = std::chrono::steady_clock::now();
  {
    TempDir probe("bride-kill-probe");
    std::filesystem::copy(dir, probe / "store");
    const int status =
        waitFor(forkInto([&] { runChild(probe / "store", report, road, seed, state, 1); }));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      for (const std::string& l : reportLines(report)) std::cerr << l << "\n";
      throw std::runtime_error("one loop of the road does not run through");
    }
  }
  const auto loopUs =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<long long> delay(0, loopUs * 3 / 2);

  Tally t;
  for (; t.cycles < cycles; ++t.cycles) {
    // Gone before the child starts, so a kill before it writes a word leaves
    // no earlier child's report to be read as its own.
    std::filesystem::remove(report);
    const pid_t child = forkInto([&] { runChild(dir, report, road, seed, state, 0); });
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(child, SIGKILL);
    const int status = waitFor(child);
    Kill kill = readKill(report);
    if (!WIFSIGNALED(status) && kill.problem.empty()) kill.problem = "an end before the kill";
    judge(dir, work.path(), road, seed, state, kill, t);
  }

  std::cout << "kill test: " << t.cycles << " kills (one loop of the road takes " << loopUs / 1000
            << " ms), " << t.commitsSeen << " commits seen by the children, " << t.startup
            << " kills before the road began, " << t.unseen << " between a commit and its report\n";
  for (const auto& [line, n] : t.killedIn) std::cout << "  " << n << " in: " << line << "\n";
  std::cout << "torn: " << t.torn << ", lost: " << t.lost << ", damaged: " << t.damaged
            << ", commits breaking a rule: " << t.broken << ", road faults: " << t.harness << "\n";
  return t.failures() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace bride

int main(int argc, char** argv) {
  int cycles = 200;
  std::uint64_t seed = 1;
  std::string road = std::string(BRIDE_ROBUST_DIR) + "/kill_road.bride";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--cycles" && hasValue) {
      cycles = std::atoi(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--road" && hasValue) {
      road = argv[++i];
    } else {
      std::cerr << "usage: bride_store_kill [--cycles N] [--seed S] [--road FILE]\n";
      return 2;
    }
  }
  if (cycles < 1) {
    std::cerr << "bride_store_kill: --cycles takes a whole number from 1\n";
    return 2;
  }
  try {
    return bride::run(cycles, seed, road);
  } catch (const std::exception& e) {
    std::cerr << "bride_store_kill: " << e.what() << "\n";
    return 1;
  }
}
