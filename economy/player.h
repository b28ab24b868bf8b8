// The simulated player's hands on the real game: she launches it, goes through
// the menu, the theme board and the contestant screen, styles her bride in the
// studio with free pieces and the premium ones she can afford (buying with
// gems or watching a video, as her habits say), submits, collects the result
// screen's prizes, opens chests and claims tasks, exactly as a player taps:
// a control is pressed on the first frame at which it takes the press, and
// nothing in the game is called or set behind its back. What she does can be
// written out as a runner script (docs/runner.md) that plays the same taps.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "economy/ledger.h"
#include "economy/profile.h"
#include "platform/engine.h"

namespace bride::economy {

// The player's own chance (her choices), apart from the game's.
class Chance {
 public:
  explicit Chance(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  int range(int lo, int hi);  // lo..hi, both included
  int in(Span s) { return range(s.lo, s.hi); }
  bool chance(double p);
  double unit();  // [0, 1)

 private:
  std::uint64_t state_;
};

// A step of the road that did not come within its time: the game did not
// offer what the player waited for.
struct Stuck : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How a game of hers went, as the contest scored it.
enum class Outcome { Win, Tie, Loss };

class Player {
 public:
  // `script`, when given, receives her taps and waits as runner lines.
  Player(Engine& engine, const Profile& profile, Chance& chance, int fps,
         std::ostream* script = nullptr);

  // One launch of the game, from the splash to the contestant screen after
  // the last of `games` games (and the claims she makes there). Throws Stuck.
  void playSession(int games, DayRow& row);

  std::uint64_t frames() const { return frames_; }

 private:
  void frame();
  // The length of the next frame.
  double step() const;
  bool tryPress(GameObject* obj);
  bool inView(Vec3 world) const;
  // True when obj stands where it stood at the last look.
  bool resting(GameObject& obj);
  // Where her finger can press it now (a piece off a strip's edge counts
  // once the strip is in: she would scroll to it).
  bool reachable(GameObject& obj);
  // Runs frames until find() gives a control that takes the press (pressing
  // it), or throws Stuck after `within` seconds.
  void pressWhen(const std::function<GameObject*()>& find, const std::string& what, double within);
  void pressWhen(const std::string& name, double within);
  void waitScene(const std::string& scene, double within);
  void idle(double seconds);
  void pressBack();
  // Writes the frames run since the last line as a wait.
  void flushWait();
  std::string target(GameObject& obj) const;

  void menuToBoard();
  void pickTheme();
  void contestant();
  void claimTasks();
  void studio();
  void styleCategory(GameObject& panel);
  void contest(DayRow& row);
  void result();

  Engine& e_;
  const Profile& profile_;
  Chance& chance_;
  double dt_;
  bool fine_ = false;          // at the runner's rate (see kFineStep)
  bool leavingBoard_ = false;  // the contestant screen was left (Start or Back)
  bool drawing_ = false;       // the opponent's draw is running
  // A task day's deadline is due soon, or none is stored yet.
  bool deadlineNear() const;
  std::ostream* script_;
  double sinceAction_ = 0;  // seconds of frames since the last recorded line
  std::uint64_t frames_ = 0;
  std::string theme_;
  Outcome won_ = Outcome::Tie;
  struct Seen {
    ObjRef obj;
    Vec3 at;
  };
  std::array<Seen, 4> seen_{};  // controls last looked at, and where they stood
  std::size_t nextSeen_ = 0;
};

// The game record set back as a fresh launch of the game finds it, and the
// same as runner lines.
void freshLaunch();
std::string freshLaunchScript();

}  // namespace bride::economy
