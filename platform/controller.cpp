// Controller routines, scheduled calls and handler dispatch.
#include "platform/controller.h"

#include <algorithm>

#include "platform/engine.h"

namespace bride {

// Resolves names from content to fields, handlers and controller types, turns loosely typed values
// into handler arguments, and keeps track of the routines a controller starts. A call by name goes
// through callHandler, which picks a descriptor and passes it to the engine; the descriptor's
// wrapper then converts each argument with fromValue, which throws BadArguments on a bad one.
// Scheduled calls become coroutines started through startRoutine, whose ids stay in routines_ so
// that the destructor can stop them.
const FieldDesc* ControllerType::field(std::string_view n) const {
  return findField(fields, n);
}

const HandlerDesc* ControllerType::handler(std::string_view n) const {
  for (const auto& h : handlers)
    if (h.name == n) return &h;
  return nullptr;
}

// With forms of 0 and 2 arguments, a call with 1 gets whichever was declared first, and that
// form's own count check then throws BadArguments. Null means the name itself is unknown.
const HandlerDesc* ControllerType::handler(std::string_view n, std::size_t arity) const {
  const HandlerDesc* first = nullptr;
  for (const auto& h : handlers)
    if (h.name == n) {
      if (h.arity == arity) return &h;
      if (!first) first = &h;
    }
  return first;
}

const ControllerType* ControllerRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

namespace detail {

// Numbers that the handler's int or float cannot hold are refused, not
// converted (a conversion out of range has no defined result).
template <>
int fromValue<int>(const Value& v, std::size_t i) {
  if (auto* d = std::get_if<double>(&v)) {
    // The cast drops the fraction, so the open bounds admit 2147483647.9, which becomes
    // 2147483647. NaN fails both comparisons and is refused.
    if (*d > -2147483649.0 && *d < 2147483648.0) return static_cast<int>(*d);
    throw BadArguments("argument " + std::to_string(i + 1) +
                       " must be a number from -2147483648 to 2147483647, got " + describeValue(v));
  }
  throw BadArguments("argument " + std::to_string(i + 1) + " must be a number, got \"" +
                     describeValue(v) + "\"");
}
template <>
float fromValue<float>(const Value& v, std::size_t i) {
  if (auto* d = std::get_if<double>(&v)) {
    // Infinities and NaN fail this test too, so a handler gets only finite floats.
    if (std::abs(*d) <= std::numeric_limits<float>::max()) return static_cast<float>(*d);
    throw BadArguments("argument " + std::to_string(i + 1) + " is too large, got " +
                       describeValue(v));
  }
  throw BadArguments("argument " + std::to_string(i + 1) + " must be a number, got \"" +
                     describeValue(v) + "\"");
}
template <>
bool fromValue<bool>(const Value& v, std::size_t i) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  throw BadArguments("argument " + std::to_string(i + 1) + " must be true or false, got \"" +
                     describeValue(v) + "\"");
}
template <>
std::string fromValue<std::string>(const Value& v, std::size_t i) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  // A number is accepted where text is wanted, but a bool is not.
  if (std::holds_alternative<double>(v)) return describeValue(v);
  throw BadArguments("argument " + std::to_string(i + 1) + " must be a text, got \"" +
                     describeValue(v) + "\"");
}
template <>
GameObject* fromValue<GameObject*>(const Value& v, std::size_t i) {
  if (auto* r = std::get_if<ObjRef>(&v))
    if (GameObject* o = r->get()) return o;
  throw BadArguments("argument " + std::to_string(i + 1) + " must be an object, got \"" +
                     describeValue(v) + "\"");
}

}  // namespace detail

namespace {

// The parameters are taken by value because the coroutine outlives the call that made it;
// references would dangle after the first wait.
Routine callLater(double delay, std::function<void()> fn) {
  co_await wait(delay);
  fn();
}

Routine callRepeating(double delay, double period, std::function<void()> fn) {
  co_await wait(delay);
  for (;;) {
    fn();
    // The wait begins after fn returns. With delay 2 and period 5, calls are due about 2, 7 and 12
    // seconds in.
    co_await wait(period);
  }
}

}  // namespace

Controller::~Controller() {
  stopAllRoutines();
}

std::unique_ptr<Component> Controller::clone() const {
  // make() also sets type_, which the copy needs for its own typeName and clone.
  std::unique_ptr<Controller> c = type_->make();
  copyFields(type_->fields, const_cast<Controller&>(*this), *c);
  c->setEnabled(enabled());
  return c;
}

void Controller::remapLinks(const std::function<ObjRef(const ObjRef&)>& remap) {
  remapFieldLinks(type_->fields, *this, remap);
}

RoutineId Controller::startRoutine(std::string_view name, Routine routine, TimeBase clock) {
  // Ids of finished routines stay listed until this sweep, which runs when a start finds 17 or
  // more. Running ones are kept, so 16 is no limit.
  if (routines_.size() > 16) {
    auto& sched = engine().routines();
    std::erase_if(routines_, [&](RoutineId id) { return !sched.running(id); });
  }
  RoutineId id = engine().routines().start(this, name, std::move(routine), clock);
  if (engine().routines().running(id)) routines_.push_back(id);
  return id;
}

void Controller::stopRoutine(RoutineId id) {
  engine().routines().stop(id);
}

void Controller::stopAllRoutines() {
  if (routines_.empty()) return;
  // The loop walks a local list, so changes to routines_ during a stop cannot disturb it.
  auto ids = std::move(routines_);
  routines_.clear();
  for (RoutineId id : ids) engine().routines().stop(id);
}

RoutineId Controller::invoke(std::string_view name, double delay, std::function<void()> fn) {
  return startRoutine(name, callLater(delay, std::move(fn)));
}

RoutineId Controller::invokeRepeating(std::string_view name, double delay, double period,
                                      std::function<void()> fn) {
  return startRoutine(name, callRepeating(delay, period, std::move(fn)));
}

bool Controller::callHandler(std::string_view name, std::span<const Value> args) {
  const HandlerDesc* h = type_->handler(name, args.size());
  if (!h) {
    engine().reportError(describe(), name, "no such handler");
    return false;
  }
  return engine().runHandler(*this, *h, args);
}

GameObject& Controller::find(std::string_view name) const {
  if (GameObject* o = engine().findActive(name)) return *o;
  throw MissingThing("no active object named \"" + std::string(name) + "\"");
}

void Controller::log(std::string_view line) const {
  engine().log().write(line);
}

}  // namespace bride
