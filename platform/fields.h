// Field tables: the settings content may give a controller or a built-in
// component, each by the name the scene files use, with the kind of value it
// takes and where it is stored. The loader fills new objects through these
// tables, copies of an object are made through them, and the script runner
// reads controllers' fields through them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/object.h"

namespace bride {

class SceneValue;
struct FieldContext;
struct Binding;

enum class FieldKind {
  Int,
  Float,
  Bool,
  String,
  Sprite,  // a sprite resource path
  Object,
  Vec3,
  IntArray,
  FloatArray,
  StringArray,
  SpriteArray,
  ObjectArray,
  ColorArray,
  Color,     // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)]
  Clip,      // a sound clip name
  Bindings,  // handler calls ("Type.Handler" or {"call": ...})
  Custom,    // read by the field's own reader
};
std::string_view fieldKindName(FieldKind k);

// Reads a Custom field's value into the member at `addr`.
using FieldReader = std::function<void(const SceneValue&, void* addr, FieldContext&)>;

struct FieldDesc {
  std::string name;
  FieldKind kind;
  std::function<void*(Component&)> addr;
  FieldReader read;  // Custom fields only
};

// The field of that name in a table, or null.
const FieldDesc* findField(const std::vector<FieldDesc>& fields, std::string_view name);

// Adds fields to a table, each kind deduced from the member's type. Derived is
// the builder the calls chain on (a controller type also takes handlers).
template <class C, class Derived>
class FieldAdder {
 public:
  explicit FieldAdder(std::vector<FieldDesc>& fields) : fields_(fields) {}

  template <class M>
  Derived& field(std::string name, M C::*member) {
    return add(std::move(name), kindOf<M>(), addrOf(member));
  }
  // A member of a member (a tween setting of a TweenAnimation).
  template <class S, class M>
  Derived& field(std::string name, S C::*outer, M S::*member) {
    return add(std::move(name), kindOf<M>(), [outer, member](Component& c) -> void* {
      return &((static_cast<C&>(c).*outer).*member);
    });
  }
  // A text field or text array that names sprites: the loader checks each one
  // exists.
  template <class M>
  Derived& sprites(std::string name, M C::*member) {
    static_assert(std::is_same_v<M, std::string> || std::is_same_v<M, std::vector<std::string>>);
    FieldKind k = std::is_same_v<M, std::string> ? FieldKind::Sprite : FieldKind::SpriteArray;
    return add(std::move(name), k, addrOf(member));
  }
  // A text field naming a sound clip: the loader checks it exists.
  Derived& clip(std::string name, std::string C::*member) {
    return add(std::move(name), FieldKind::Clip, addrOf(member));
  }
  // A field read by its own reader: read(const SceneValue&, M& member, FieldContext&).
  template <class M, class F>
  Derived& custom(std::string name, M C::*member, F read) {
    add(std::move(name), FieldKind::Custom, addrOf(member));
    fields_.back().read = [read](const SceneValue& v, void* addr, FieldContext& cx) {
      read(v, *static_cast<M*>(addr), cx);
    };
    return static_cast<Derived&>(*this);
  }

 private:
  Derived& add(std::string name, FieldKind kind, std::function<void*(Component&)> addr) {
    fields_.push_back({std::move(name), kind, std::move(addr), {}});
    return static_cast<Derived&>(*this);
  }
  template <class M>
  static std::function<void*(Component&)> addrOf(M C::*member) {
    return [member](Component& c) -> void* { return &(static_cast<C&>(c).*member); };
  }
  template <class M>
  static constexpr FieldKind kindOf() {
    if constexpr (std::is_same_v<M, int>)
      return FieldKind::Int;
    else if constexpr (std::is_same_v<M, float>)
      return FieldKind::Float;
    else if constexpr (std::is_same_v<M, bool>)
      return FieldKind::Bool;
    else if constexpr (std::is_same_v<M, std::string>)
      return FieldKind::String;
    else if constexpr (std::is_same_v<M, ObjRef>)
      return FieldKind::Object;
    else if constexpr (std::is_same_v<M, Vec3>)
      return FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Color>)
      return FieldKind::Color;
    else if constexpr (std::is_same_v<M, std::vector<int>>)
      return FieldKind::IntArray;
    else if constexpr (std::is_same_v<M, std::vector<float>>)
      return FieldKind::FloatArray;
    else if constexpr (std::is_same_v<M, std::vector<std::string>>)
      return FieldKind::StringArray;
    else if constexpr (std::is_same_v<M, std::vector<ObjRef>>)
      return FieldKind::ObjectArray;
    else if constexpr (std::is_same_v<M, std::vector<Color>>)
      return FieldKind::ColorArray;
    else if constexpr (std::is_same_v<M, std::vector<Binding>>)
      return FieldKind::Bindings;
    else
      static_assert(sizeof(M) == 0, "field type not supported by content");
  }

 protected:
  std::vector<FieldDesc>& fields_;
};

// Copies every field of `from` to `to` (two components of one type) and
// re-points the object links of a copy.
void copyFields(const std::vector<FieldDesc>& fields, Component& from, Component& to);
void remapFieldLinks(const std::vector<FieldDesc>& fields, Component& c,
                     const std::function<ObjRef(const ObjRef&)>& remap);

}  // namespace bride
