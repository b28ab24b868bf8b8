// Timed routines: coroutines that step through a sequence with waits in game
// seconds (`co_await wait(1.5)`). A routine belongs to the controller that
// started it and is destroyed with it, so no step ever runs after its owner is
// gone. Starting one runs it at once up to its first wait; a wait ends on the
// first frame at which that much scaled game time has passed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time_base.h"

namespace bride {

class RoutineScheduler;
class Controller;

struct RoutineId {
  std::uint32_t slot = 0;
  std::uint32_t gen = 0;  // 0 never names a routine
  constexpr bool operator==(const RoutineId&) const = default;
  explicit operator bool() const { return gen != 0; }
};

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    std::uint32_t slot = 0;
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// `co_await wait(s)`: suspend for s seconds of game time (at least one frame).
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
inline Wait wait(double seconds) {
  return Wait{seconds};
}

// Logs a routine's failure; set by the engine.
using RoutineErrorSink =
    std::function<void(const Controller* owner, std::string_view routine, std::string_view what)>;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  void setErrorSink(RoutineErrorSink sink) { sink_ = std::move(sink); }

  // Adopts the routine and runs it up to its first wait. `owner` may be null
  // for routines that belong to the engine itself. Its waits count `clock`.
  RoutineId start(Controller* owner, std::string_view name, Routine routine,
                  TimeBase clock = TimeBase::Game);
  // Ends a routine (its frame is destroyed; a routine that stops itself ends
  // at its next wait). Unknown or finished ids are ignored.
  void stop(RoutineId id);
  bool running(RoutineId id) const;

  // Game time in seconds; advanced by the engine before routines step, with
  // interface time beside it (the two differ only while a dialog holds the game).
  double now() const { return now_; }
  void advance(double dt, double interfaceDt) {
    now_ += dt;
    interfaceNow_ += interfaceDt;
  }
  void advance(double dt) { advance(dt, dt); }
  // Marks a new frame: waits begun from here on end on a later frame at the earliest.
  void beginFrame() { ++frame_; }
  // Resumes every routine whose wait has ended by now, in wake order; while
  // the game is held only those on interface time (even zero waits park).
  void step(bool gameHeld = false);
  std::size_t liveCount() const { return live_; }

 private:
  friend struct Wait;
  struct Slot {
    Routine::Handle h;
    std::uint32_t gen = 1;
    Controller* owner = nullptr;
    std::string name;
    bool live = false;
    bool killed = false;     // stopped while running its own step
    bool resuming = false;   // its step is on the call stack right now
    bool interface = false;  // waits on interface time
  };
  struct Wake {
    double at;
    std::uint32_t seq;  // ties in wake time go in the order the waits began
    std::uint32_t slot, gen;
    std::uint32_t frame;  // the frame it started waiting in
  };
  // A type, not a function pointer, so the heap operations inline it.
  struct Later {
    bool operator()(const Wake& a, const Wake& b) const {
      return a.at > b.at || (a.at == b.at && static_cast<std::int32_t>(a.seq - b.seq) > 0);
    }
  };
  void sleep(std::uint32_t slot, double seconds);
  void resume(std::uint32_t slot);
  void finish(std::uint32_t slot);
  // Resumes the routines of one clock's heap that are due by `now`.
  void wake(std::vector<Wake>& heap, double now);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<Wake> heap_;
  std::vector<Wake> interfaceHeap_;
  std::vector<Wake> deferred_;
  double now_ = 0;
  double interfaceNow_ = 0;
  std::uint32_t seq_ = 0;
  std::uint32_t frame_ = 0;
  std::size_t live_ = 0;
  RoutineErrorSink sink_;
};

}  // namespace bride
