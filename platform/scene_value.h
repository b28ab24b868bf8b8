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
#include "platform/scene_doc.h"
#include "platform/scene_links.h"

namespace bride {

class Content;
class Engine;
class ControllerType;
struct HandlerDesc;
struct ComponentType;
struct TemplateScope;

// A value of a scene file and the scope it is read in.
struct SceneVal {
  const SceneDoc* doc = nullptr;
  std::uint32_t node = kNoNode;
  const TemplateScope* scope = nullptr;
  const SceneNode& at() const { return doc->node(node); }
};

// How the values of one file, or of one copy of a template, are read.
struct TemplateScope {
  // Where a placeholder's value is looked for: a repeated use's entry first,
  // then the use's "params" (each read in the scope it is written in).
  SceneVal entry, params;
  GameObject* base = nullptr;  // relative object paths start here (null: scene root)
  TopObjects* tops = nullptr;
  int depth = 0;  // templates used within templates
};

// The value a {"param": NAME} placeholder stands for (written into `slot`),
// else `v` itself; fails when the parameter is not given.
const SceneVal& followPlaceholders(const SceneVal& v, SceneVal& slot);
inline const SceneVal& resolve(const SceneVal& v, SceneVal& slot) {
  return v.at().type == SceneNode::Type::Placeholder ? followPlaceholders(v, slot) : v;
}

[[noreturn]] void failAt(const SceneDoc& doc, std::uint32_t node, std::string_view key,
                         const std::string& what);

class SceneValue {
 public:
  // Placeholders already followed. A SceneValue lives no longer than the
  // SceneVal it views (a reader's argument, or a callback's).
  explicit SceneValue(const SceneVal& v) : v_(&v) {}

  enum class Type : std::uint8_t { Array, Object, Number, Text, Flag, Null };
  Type type() const { return static_cast<Type>(node().type); }
  bool isNumber() const { return type() == Type::Number; }
  bool isObject() const { return type() == Type::Object; }
  // "a number", "an array", ... as messages name a value.
  std::string_view typeName() const;

  double number() const {  // "must be a number, not a text"
    if (!isNumber()) mustBe("a number");
    return node().number;
  }
  int integer() const;  // a whole number that fits an int
  bool flag() const {
    if (type() != Type::Flag) mustBe("true or false");
    return node().flag;
  }
  // Views into the scene file, which the builder keeps.
  std::string_view text() const {
    if (type() != Type::Text) mustBe("a text");
    return v_->doc->text(node());
  }
  std::string string() const { return std::string(text()); }
  // A number n is {n, n, fill}; an array holds 2 or 3 numbers, z being fill
  // when left out.
  Vec3 vector(float fill) const;
  Color color() const;
  // An array of min..max numbers into out[0..); false when this is no array
  // of that length.
  bool numbers(float* out, std::size_t min, std::size_t max) const;

  // Arrays: the number of entries, and each entry with its index.
  std::size_t count() const {
    if (type() != Type::Array) mustBe("an array");
    return node().count;
  }
  template <class F>
  void each(F&& f) const {
    count();
    std::size_t i = 0;
    for (std::uint32_t c = node().first; c != kNoNode; c = v_->doc->node(c).next, ++i) {
      SceneVal in{v_->doc, c, v_->scope}, slot;
      f(SceneValue(resolve(in, slot)), i);
    }
  }
  // Objects: each member in file order (false when this is no object), and
  // one member by key (false when absent).
  template <class F>
  bool members(F&& f) const {
    if (!isObject()) return false;
    for (std::uint32_t c = node().first; c != kNoNode; c = v_->doc->node(c).next) {
      SceneVal in{v_->doc, c, v_->scope}, slot;
      f(v_->doc->key(v_->doc->node(c)), SceneValue(resolve(in, slot)));
    }
    return true;
  }
  template <class F>
  bool member(std::string_view key, F&& f) const {
    std::uint32_t c = find(key);
    if (c == kNoNode) return false;
    SceneVal in{v_->doc, c, v_->scope}, slot;
    f(SceneValue(resolve(in, slot)));
    return true;
  }
  bool has(std::string_view key) const { return find(key) != kNoNode; }

  [[noreturn]] void fail(const std::string& what) const {
    bride::failAt(*v_->doc, v_->node, {}, what);
  }
  // Fails at a key of this object as written, whether or not it is there.
  [[noreturn]] void failAt(std::string_view key, const std::string& what) const {
    bride::failAt(*v_->doc, v_->node, key, what);
  }
  // Where this value is written, for a check made once the scene is built.
  SceneLocation location() const { return {v_->doc, v_->node}; }
  // Where a relative object path written here starts.
  LinkScope scope() const { return {v_->scope->base, v_->scope->tops}; }

 private:
  const SceneNode& node() const { return v_->doc->node(v_->node); }
  // The first member of that key, if this is an object.
  std::uint32_t find(std::string_view key) const {
    if (!isObject()) return kNoNode;
    for (std::uint32_t c = node().first; c != kNoNode; c = v_->doc->node(c).next)
      if (v_->doc->keyIs(v_->doc->node(c), key)) return c;
    return kNoNode;
  }
  [[noreturn]] void mustBe(std::string_view what) const;
  const SceneVal* v_;
};

// What was found for a text of a scene file, kept by where the text lies:
// a template's texts are read again, at the same place, for every copy of it.
template <class T>
class TextCache {
 public:
  template <class Find>
  const T& get(std::string_view s, Find&& find) {
    return get(
        s, [](const T&) { return true; }, find);
  }
  // The same, where serves(value) says whether what was found still holds.
  template <class Serves, class Find>
  const T& get(std::string_view s, Serves&& serves, Find&& find) {
    auto h = (reinterpret_cast<std::uintptr_t>(s.data()) * 0x9E3779B97F4A7C15ull) >> 56;
    Slot& slot = slots_[h];
    if (slot.at != s.data() || slot.size != s.size() || !serves(slot.value))
      slot = {s.data(), s.size(), find(s)};
    return slot.value;
  }

 private:
  struct Slot {
    const char* at = nullptr;
    std::size_t size = 0;
    T value{};
  };
  Slot slots_[256];
};

// What one scene build has looked up already.
struct SceneCaches {
  struct Type {
    const ControllerType* controller = nullptr;
    const ComponentType* builtIn = nullptr;
  };
  TextCache<Type> types;
  TextCache<bool> sprites;  // names found in the sprite catalogue
  // A field's key, in the table it was found in.
  struct Field {
    const std::vector<FieldDesc>* table = nullptr;
    const FieldDesc* desc = nullptr;
  };
  TextCache<Field> fields;
  // "Type.Handler" texts to their type and the handler for that many arguments.
  struct Call {
    const ControllerType* type = nullptr;
    const HandlerDesc* handler = nullptr;
    std::size_t arity = 0;
  };
  TextCache<Call> calls;
};

// What a field's reader may reach while a scene is built.
struct FieldContext {
  Engine& engine;
  Content& content;
  SceneLinks& links;
  SceneCaches& caches;
  GameObject& object;  // the object the component goes on
};

// A component or controller entry, made and placed on cx.object, each of its
// fields read through its type's table.
void buildComponent(const SceneValue& entry, FieldContext& cx);

// Reads one field's value into the member at `addr`, as its kind says.
void readField(const FieldDesc& f, void* addr, const SceneValue& v, FieldContext& cx);

// The readers behind the kinds, for custom readers that hold such values.
std::string readSprite(const SceneValue& v, FieldContext& cx);
void readLink(ObjRef& ref, const SceneValue& v, std::string_view label, FieldContext& cx);
// "Type.Handler", or {"call": "Type.Handler", "on": PATH, "args": [...]}; an
// animation event also holds its "time".
void readBinding(Binding& b, const SceneValue& v, FieldContext& cx, bool allowTime = false);

}  // namespace bride
