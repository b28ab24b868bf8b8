// One value of a scene file as the loader hands it to a field's reader, its
// template placeholders already followed. Every read checks the value's type
// and fails with a ContentError naming the file and the place in it, so a
// reader only says what it expects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/fields.h"
#include "platform/scene_links.h"

namespace bride {

class Content;
class Engine;
struct SceneVal;

// A callable passed down a call and not kept: no copy, no allocation.
template <class Sig>
class FunctionRef;
template <class R, class... A>
class FunctionRef<R(A...)> {
 public:
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>)
      FunctionRef(F&& f)  // NOLINT: made from lambdas at the call
      : obj_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        call_([](void* o, A... a) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<A>(a)...);
        }) {}
  R operator()(A... a) const { return call_(obj_, std::forward<A>(a)...); }

 private:
  void* obj_;
  R (*call_)(void*, A...);
};

class SceneValue {
 public:
  enum class Type : std::uint8_t { Array, Object, Number, Text, Flag, Null };
  Type type() const;
  bool isNumber() const { return type() == Type::Number; }
  bool isObject() const { return type() == Type::Object; }
  // "a number", "an array", ... as messages name a value.
  std::string_view typeName() const;

  double number() const;  // "must be a number, not a text"
  int integer() const;    // a whole number that fits an int
  bool flag() const;
  // Views into the parsed file, which the loader keeps.
  std::string_view text() const;
  std::string string() const { return std::string(text()); }
  // A number n is {n, n, fill}; an array holds 2 or 3 numbers, z being fill
  // when left out.
  Vec3 vector(float fill) const;
  Color color() const;

  // Arrays: the number of entries, and each entry with its index.
  std::size_t count() const;
  void each(FunctionRef<void(const SceneValue&, std::size_t)> f) const;
  // Objects: each member in file order (false when this is no object), and
  // one member by key (false when absent).
  bool members(FunctionRef<void(std::string_view, const SceneValue&)> f) const;
  bool member(std::string_view key, FunctionRef<void(const SceneValue&)> f) const;
  bool has(std::string_view key) const;

  [[noreturn]] void fail(const std::string& what) const;
  // Fails at a key of this object as written, whether or not it is there.
  [[noreturn]] void failAt(std::string_view key, const std::string& what) const;
  // For a check made once the scene is built: empty unless diagnosing.
  SceneLocation location() const;
  // Where a relative object path written here starts.
  LinkScope scope() const;

 private:
  friend struct SceneVal;
  explicit SceneValue(const SceneVal& v) : v_(&v) {}
  const SceneVal* v_;
};

// What a field's reader may reach while a scene is built.
struct FieldContext {
  Engine& engine;
  Content& content;
  SceneLinks& links;
  GameObject& object;  // the object the component goes on
};

// Reads one field's value into the member at `addr`, as its kind says.
void readField(const FieldDesc& f, void* addr, const SceneValue& v, FieldContext& cx);

// The readers behind the kinds, for custom readers that hold such values.
std::string readSprite(const SceneValue& v, FieldContext& cx);
void readLink(ObjRef& ref, const SceneValue& v, std::string_view label, FieldContext& cx);
// "Type.Handler", or {"call": "Type.Handler", "on": PATH, "args": [...]}; an
// animation event also holds its "time".
void readBinding(Binding& b, const SceneValue& v, FieldContext& cx, bool allowTime = false);

}  // namespace bride
