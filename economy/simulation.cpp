// Playing the players (see simulation.h): one player's days and launches,
// and the workers that share the players out.
#include "economy/simulation.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "economy/player.h"
#include "shell/pref_keys.h"

namespace bride::economy {

namespace {

// Plays each player through her days on her own store and engine, then joins the rows, in this
// process or in forked workers. With one job, simulate calls playPlayer in a loop and merges each
// result; otherwise readWorkers forks the children, and each sends its players' results back as
// text lines through its own pipe. A player's random draws are seeded from the run's seed and her
// index, not from the process that plays her. Rows may arrive in any order between workers, so
// simulate sorts them at the end.
constexpr std::size_t kProblemsKept = 20;

// Multiplies one number by an odd constant, wrapping on overflow, xors in the other and returns
// the first draw from that seed. The order of the arguments matters: mix(1, 2) and mix(2, 1) start
// from different seeds.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  Chance c(a * 0x9e3779b97f4a7c15ull ^ b);
  return c.next();
}

struct Played {
  std::vector<DayRow> rows;
  long long games = 0, frames = 0;
  std::vector<std::string> problems;
};

Played playPlayer(const SimConfig& cfg, int index) {
  Played out;
  const Profile& profile = cfg.profiles[static_cast<std::size_t>(index) % cfg.profiles.size()];
  // Her habits draw from this generator and the game on her phone from launchSeed, which adds a
  // different offset to the index, so the two start from different seeds.
  Chance chance(mix(cfg.seed, static_cast<std::uint64_t>(index) + 1));
  PlayerStore store;
  std::ostream* script = cfg.script && cfg.scriptPlayer == index ? cfg.script : nullptr;
  // Her phone: one engine for all her launches, on her store. A launch opens
  // the splash afresh with the game record as a new process finds it.
  std::unique_ptr<Engine> engine = cfg.makeEngine(launchSeed(cfg.seed, index), launchStore(store));
  engine->log().setKeep(false);
  Engine* e = engine.get();
  store.setSceneSource([e]() -> std::string_view { return e->sceneName(); });
  Player player(*engine, profile, chance, cfg.fps, script);
  for (int day = 1; day <= cfg.days; ++day) {
    DayRow row;
    row.player = index;
    row.profile = profile.name;
    row.day = day;
    // The peak starts at the opening balance, so it is right even on a day when she gains nothing.
    row.gemsStart = row.gemsEnd = row.gemsPeak = store.getInt(keys::GemsTotal);
    store.bookInto(&row);
    const int sessions = chance.in(profile.sessionsPerDay);
    // When in the day she opens the game, earliest first.
    std::vector<int> minutes;
    // The whole last hour is included: hours 8 to 22 give bounds of 480 and 1379 minutes, which is
    // 08:00 to 22:59. All times are drawn before the first launch and then sorted, so the clock
    // does not run backwards within the day.
    for (int s = 0; s < sessions; ++s)
      minutes.push_back(chance.range(profile.dayHours.lo * 60, profile.dayHours.hi * 60 + 59));
    std::sort(minutes.begin(), minutes.end());
    for (int s = 0; s < sessions; ++s) {
      const int games = chance.in(profile.gamesPerSession);
      freshLaunch();
      engine->ads().take();
      // Day 1 adds no whole days. Day 3 at minute 600 is 2 * 1440 + 600 = 3480 minutes after the
      // start.
      const DateTime at = cfg.start.addMinutes((day - 1) * 1440.0 + minutes[s]);
      engine->device().setClock(at);
      if (script)
        *script << "# day " << day << ", launch " << s + 1 << "\n"
                << freshLaunchScript() << "set clock " << at.text() << "\nopen Splash\n";
      const int gamesBefore = row.games;
      try {
        if (!engine->openFirst("Splash")) throw Stuck("the splash did not open");
        engine->frame(0);
        player.playSession(games, row);
      } catch (const Stuck& why) {
        // Being stuck ends this session only; it still counts as a session, and the day's later
        // ones are played. Other exceptions leave the function. The game number is counted within
        // the session: 4 games before it and 6 now means she stuck in game 3.
        ++row.stuck;
        if (out.problems.size() < kProblemsKept)
          out.problems.push_back("player " + std::to_string(index) + " day " + std::to_string(day) +
                                 " game " + std::to_string(row.games - gamesBefore + 1) + ": " +
                                 why.what());
      }
      ++row.sessions;
    }
    row.gemsEnd = store.getInt(keys::GemsTotal);
    row.keysEnd = store.getInt(keys::KeyVal);
    row.taskDay = store.getInt(keys::Day);
    // The store was given this row's address, so it is detached before the row is moved into the
    // result.
    store.bookInto(nullptr);
    out.games += row.games;
    out.rows.push_back(std::move(row));
  }
  out.frames = static_cast<long long>(player.frames());
  if (script) {
    // The replayed taps must leave the store as the simulation left it.
    *script << "# her store after the last day\n";
    for (const auto& [key, value] : store.values()) {
      *script << "expect pref." << key << " = ";
      if (std::holds_alternative<int>(value))
        *script << std::get<int>(value) << "\n";
      else
        *script << "\"" << std::get<std::string>(value) << "\"\n";
    }
  }
  engine.reset();
  // The scene source holds a bare pointer to the engine just destroyed, so it is cleared before
  // the store is handed to onPlayerDone.
  store.setSceneSource({});
  if (cfg.onPlayerDone) cfg.onPlayerDone(index, store);
  return out;
}

void merge(SimResult& r, Played&& p) {
  r.games += p.games;
  r.frames += p.frames;
  for (auto& row : p.rows) r.rows.push_back(std::move(row));
  // The cap in playPlayer is per player, so it is applied again here for the whole run.
  for (auto& why : p.problems)
    if (r.problems.size() < kProblemsKept) r.problems.push_back(std::move(why));
}

bool writeAll(int fd, const std::string& s) {
  std::size_t done = 0;
  while (done < s.size()) {
    // A pipe may accept only part of the data, so the loop goes on from what was written. An
    // interrupted call is retried; any other failure gives false.
    ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A worker's players, one line each of rows ("R"), problems ("P") and the
// counts ("S"), written to `fd`.
[[noreturn]] void runWorker(const SimConfig& cfg, int worker, int jobs, int fd) {
  int status = 0;
  try {
    // Stepping by the number of jobs deals the players out without overlap: with 3 jobs, worker 1
    // plays 1, 4, 7 and so on.
    for (int i = worker; i < cfg.players; i += jobs) {
      Played p = playPlayer(cfg, i);
      std::string out;
      for (const DayRow& row : p.rows) out += "R " + csvLine(row) + "\n";
      for (const std::string& why : p.problems) out += "P " + why + "\n";
      out += "S " + std::to_string(p.games) + " " + std::to_string(p.frames) + "\n";
      // A player's lines are sent only once she is finished, so an exception halfway through her
      // days sends none of her rows.
      if (!writeAll(fd, out)) {
        status = 3;
        break;
      }
    }
  } catch (const std::exception& e) {
    // The parent would otherwise see only an exit status; readWorkers prefers this text when it
    // reports the failure.
    writeAll(fd, std::string("E ") + e.what() + "\n");
    status = 2;
  }
  ::close(fd);
  // No destructors or buffered streams of the parent's run here.
  ::_exit(status);
}

// The system counts only children that have been waited for, so this must be read after
// readWorkers has reaped them.
double cpuOfChildren() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double cpuOfSelf() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Polls all pipes together, so that a worker with a full pipe is not held up while another is
// being read. Errors from workers are thrown only after every worker has been waited for.
void readWorkers(const SimConfig& cfg, SimResult& r) {
  const int jobs = r.jobs;
  struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
  };
  std::vector<Worker> workers(static_cast<std::size_t>(jobs));
  for (int w = 0; w < jobs; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("cannot make a pipe for a worker");
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot start a worker process");
    if (pid == 0) {
      ::close(fds[0]);
      // A forked child inherits the read ends of the earlier workers' pipes. Left open, they would
      // keep those pipes alive even if the parent were gone, and the writers would not notice.
      for (int o = 0; o < w; ++o) ::close(workers[static_cast<std::size_t>(o)].fd);
      runWorker(cfg, w, jobs, fds[1]);
    }
    ::close(fds[1]);
    // The parent keeps only the read end. With its copy of the write end open, the read below
    // would never report the end of the data and the loop would not finish.
    workers[static_cast<std::size_t>(w)] = {pid, fds[0], {}};
  }
  std::string failure;
  auto takeLine = [&](const std::string& line) {
    if (line.starts_with("R ")) {
      if (auto row = parseCsvLine(line.substr(2))) r.rows.push_back(std::move(*row));
    } else if (line.starts_with("P ")) {
      if (r.problems.size() < kProblemsKept) r.problems.push_back(line.substr(2));
    } else if (line.starts_with("S ")) {
      std::istringstream in(line.substr(2));
      long long g = 0, f = 0;
      in >> g >> f;
      r.games += g;
      r.frames += f;
    } else if (line.starts_with("E ")) {
      failure = line.substr(2);
    }
  };
  std::vector<pollfd> polls;
  char buf[1 << 16];
  for (;;) {
    polls.clear();
    for (const Worker& w : workers)
      if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
    if (polls.empty()) break;
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("cannot read the workers");
    }
    for (const pollfd& p : polls) {
      // A worker that has exited may show only a hang-up, yet its pipe can still hold data;
      // reading goes on until it returns 0.
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      auto w = std::find_if(workers.begin(), workers.end(),
                            [&](const Worker& x) { return x.fd == p.fd; });
      const ssize_t n = ::read(p.fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(w->fd);
        w->fd = -1;
        continue;
      }
      // A read can stop in the middle of a line, so the tail waits here: "S 12 3" followed by "40"
      // and a newline is taken as one line, "S 12 340".
      w->pending.append(buf, static_cast<std::size_t>(n));
      std::size_t at = 0;
      for (std::size_t nl; (nl = w->pending.find('\n', at)) != std::string::npos; at = nl + 1)
        takeLine(w->pending.substr(at, nl - at));
      w->pending.erase(0, at);
    }
  }
  for (const Worker& w : workers) {
    int status = 0;
    while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (failure.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      failure = "a worker process ended abnormally (status " + std::to_string(status) + ")";
  }
  if (!failure.empty()) throw std::runtime_error("economy worker: " + failure);
}

}  // namespace

std::uint64_t launchSeed(std::uint64_t seed, int player) {
  return mix(seed, static_cast<std::uint64_t>(player) + 0x5eed);
}

SimResult simulate(const SimConfig& cfg) {
  if (cfg.profiles.empty()) throw std::invalid_argument("the simulation needs a profile");
  if (!cfg.makeEngine) throw std::invalid_argument("the simulation needs an engine maker");
  SimResult r;
  const auto began = std::chrono::steady_clock::now();
  int jobs =
      cfg.jobs > 0 ? cfg.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // There are never more workers than players: 8 cores and 3 players give 3 jobs. With no players
  // the count is still 1.
  jobs = std::max(1, std::min(jobs, cfg.players));
  // Only the process that plays a player can hand out her script and store.
  if (cfg.script || cfg.onPlayerDone) jobs = 1;
  r.jobs = jobs;
  // The system's figures cover the whole life of the process, so only the difference belongs to
  // this run.
  const double cpuBefore = jobs == 1 ? cpuOfSelf() : cpuOfChildren();
  if (jobs == 1) {
    for (int i = 0; i < cfg.players; ++i) merge(r, playPlayer(cfg, i));
  } else {
    readWorkers(cfg, r);
  }
  r.cpuSeconds = (jobs == 1 ? cpuOfSelf() : cpuOfChildren()) - cpuBefore;
  std::stable_sort(r.rows.begin(), r.rows.end(), [](const DayRow& a, const DayRow& b) {
    return a.player != b.player ? a.player < b.player : a.day < b.day;
  });
  r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  return r;
}

}  // namespace bride::economy
