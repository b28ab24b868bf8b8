// The routine scheduler: a min-heap of wake times over adopted coroutine frames.
#include "platform/routine.h"

#include <algorithm>

namespace bride {

namespace {
// Waits accumulate float game time; a wake this close to now counts as due so a
// 4.2 s wait at 60 fps ends on frame 252, not 253.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

void Wait::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.scheduler->sleep(p.slot, seconds);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& s : slots_)
    if (s.live && s.h) s.h.destroy();
}

RoutineId RoutineScheduler::start(Controller* owner, std::string_view name, Routine routine,
                                  TimeBase clock) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.h = h;
  s.owner = owner;
  s.name = name;
  s.live = true;
  s.killed = false;
  s.interface = clock == TimeBase::Interface;
  h.promise().scheduler = this;
  h.promise().slot = slot;
  ++live_;
  RoutineId id{slot, s.gen};
  resume(slot);
  return id;
}

void RoutineScheduler::sleep(std::uint32_t slot, double seconds) {
  // Heap entries carry the generation so a stopped routine's wake is skipped.
  const bool interface = slots_[slot].interface;
  std::vector<Wake>& heap = interface ? interfaceHeap_ : heap_;
  heap.push_back({(interface ? interfaceNow_ : now_) + std::max(0.0, seconds), seq_++, slot,
                  slots_[slot].gen, frame_});
  std::push_heap(heap.begin(), heap.end(), Later{});
}

void RoutineScheduler::resume(std::uint32_t slot) {
  Routine::Handle h = slots_[slot].h;
  slots_[slot].resuming = true;
  h.resume();
  Slot& s = slots_[slot];  // slots_ may have grown during the step
  s.resuming = false;
  if (s.killed || h.done()) {
    if (h.promise().error && sink_ && !s.killed) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        sink_(s.owner, s.name, e.what());
      } catch (...) {
        sink_(s.owner, s.name, "unknown failure");
      }
    }
    finish(slot);
  }
}

void RoutineScheduler::finish(std::uint32_t slot) {
  Slot& s = slots_[slot];
  Routine::Handle h = s.h;
  s.h = {};
  s.live = false;
  s.killed = false;
  s.owner = nullptr;
  ++s.gen;
  if (s.gen == 0) s.gen = 1;
  --live_;
  free_.push_back(slot);
  if (h) h.destroy();
}

void RoutineScheduler::stop(RoutineId id) {
  if (!running(id)) return;
  Slot& s = slots_[id.slot];
  if (s.resuming) {
    s.killed = true;  // destroyed when its current step reaches a wait
    return;
  }
  finish(id.slot);
}

bool RoutineScheduler::running(RoutineId id) const {
  return id.gen != 0 && id.slot < slots_.size() && slots_[id.slot].gen == id.gen &&
         slots_[id.slot].live && !slots_[id.slot].killed;
}

void RoutineScheduler::step(bool gameHeld) {
  if (!gameHeld) wake(heap_, now_);
  wake(interfaceHeap_, interfaceNow_);
}

void RoutineScheduler::wake(std::vector<Wake>& heap, double now) {
  const double due = now + kTimeEpsilon;
  while (!heap.empty() && heap.front().at <= due) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    Wake w = heap.back();
    heap.pop_back();
    if (w.slot >= slots_.size() || slots_[w.slot].gen != w.gen || !slots_[w.slot].live) continue;
    if (w.frame == frame_) {
      // Started waiting during this frame (a zero wait): next frame.
      deferred_.push_back(w);
      continue;
    }
    resume(w.slot);
  }
  for (const Wake& w : deferred_) {
    heap.push_back(w);
    std::push_heap(heap.begin(), heap.end(), Later{});
  }
  deferred_.clear();
}

}  // namespace bride
