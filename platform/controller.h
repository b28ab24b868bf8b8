// Controllers: the game's screen logic, placed on scene objects by content.
// Each controller type declares its fields and public handlers by name in one
// small table, so content, the loader and the script runner reach them by the
// names the game's scenes use.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/behaviour.h"
#include "platform/fields.h"
#include "platform/routine.h"
#include "platform/value.h"

namespace bride {

class Controller;

// Thrown when a handler gets arguments it cannot take.
class BadArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct HandlerDesc {
  std::string name;
  std::size_t arity = 0;
  std::function<void(Controller&, std::span<const Value>)> call;
};

struct ControllerType {
  std::string name;
  std::function<std::unique_ptr<Controller>()> make;
  std::vector<FieldDesc> fields;
  std::vector<HandlerDesc> handlers;

  const FieldDesc* field(std::string_view n) const;
  const HandlerDesc* handler(std::string_view n) const;
  // A handler may have forms of different arities under one name: the form
  // that takes `arity` arguments, else the first of that name (whose arity
  // then tells the caller what was expected).
  const HandlerDesc* handler(std::string_view n, std::size_t arity) const;
};

namespace detail {
template <class T>
T fromValue(const Value& v, std::size_t index);
template <class T>
using Bare = std::remove_cvref_t<T>;
}  // namespace detail

// A controller type's table: its fields (FieldAdder) and its handlers.
template <class C>
class TypeBuilder : public FieldAdder<C, TypeBuilder<C>> {
 public:
  explicit TypeBuilder(ControllerType& t) : FieldAdder<C, TypeBuilder<C>>(t.fields), t_(t) {}

  template <class... Args>
  TypeBuilder& handler(std::string name, void (C::*fn)(Args...)) {
    t_.handlers.push_back(
        {std::move(name), sizeof...(Args), [fn](Controller& c, std::span<const Value> args) {
           if (args.size() != sizeof...(Args))
             throw BadArguments("takes " + std::to_string(sizeof...(Args)) + " argument(s), got " +
                                std::to_string(args.size()));
           call(static_cast<C&>(c), fn, args, std::index_sequence_for<Args...>{});
         }});
    return *this;
  }

 private:
  template <class... Args, std::size_t... I>
  static void call(C& c, void (C::*fn)(Args...), std::span<const Value> args,
                   std::index_sequence<I...>) {
    (void)args;  // a handler without arguments reads none
    (c.*fn)(detail::fromValue<detail::Bare<Args>>(args[I], I)...);
  }
  ControllerType& t_;
};

// Every controller type the game knows, by name.
class ControllerRegistry {
 public:
  template <class C>
  TypeBuilder<C> add(std::string name) {
    auto t = std::make_unique<ControllerType>();
    t->name = name;
    t->make = [tp = t.get()]() -> std::unique_ptr<Controller> {
      auto c = std::make_unique<C>();
      c->type_ = tp;
      // Unset links still name their field in error lines.
      for (const FieldDesc& f : tp->fields)
        if (f.kind == FieldKind::Object) static_cast<ObjRef*>(f.addr(*c))->setLabel(f.name);
      return c;
    };
    ControllerType& ref = *t;
    byName_.erase(ref.name);  // before a type it replaces is freed: the key views its name
    types_[std::move(name)] = std::move(t);
    byName_.emplace(ref.name, &ref);
    return TypeBuilder<C>(ref);
  }
  const ControllerType* find(std::string_view name) const;
  const std::map<std::string, std::unique_ptr<ControllerType>, std::less<>>& all() const {
    return types_;
  }

 private:
  std::map<std::string, std::unique_ptr<ControllerType>, std::less<>> types_;
  // Every component of every scene is looked up here first, by its type name.
  std::unordered_map<std::string_view, const ControllerType*> byName_;
};

class Controller : public Behaviour {
 public:
  Controller() : Behaviour(Family::Controller) {}
  ~Controller() override;
  std::string_view typeName() const override { return type_->name; }
  const ControllerType& controllerType() const { return *type_; }
  // A copy carries the same field values (links into the copied tree are
  // re-pointed by remapLinks); routines are not copied.
  std::unique_ptr<Component> clone() const override;
  void remapLinks(const std::function<ObjRef(const ObjRef&)>& remap) override;

  // Timed routines and scheduled calls owned by this controller; they end when
  // it is destroyed.
  // A routine on TimeBase::Interface is a dialog's own: it runs on while the
  // dialog holds the game.
  RoutineId startRoutine(std::string_view name, Routine routine, TimeBase clock = TimeBase::Game);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();
  // Calls fn once after `delay` seconds of game time.
  RoutineId invoke(std::string_view name, double delay, std::function<void()> fn);
  // Calls fn after `delay` and then every `period` seconds until cancelled.
  RoutineId invokeRepeating(std::string_view name, double delay, double period,
                            std::function<void()> fn);

  // The device's back key (Escape in the window). A screen that has its own
  // answer (the studio's exit popup) takes it and returns true.
  virtual bool onBack() { return false; }

  // Runs a handler by name as content would (errors are logged, never thrown).
  bool callHandler(std::string_view name, std::span<const Value> args = {});

  // The first active object named `name` in the scene; throws MissingThing.
  GameObject& find(std::string_view name) const;
  // Logs one diagnostic line, as the game's log lines go.
  void log(std::string_view line) const;

 private:
  friend class ControllerRegistry;
  friend class SceneBuilder;
  friend class Engine;
  const ControllerType* type_ = nullptr;
  std::vector<RoutineId> routines_;
};

}  // namespace bride
